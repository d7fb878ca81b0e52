#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_run.h"
#include "common/files.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

testing::CliRun RunStyle(const Lines& args, const std::string& script = "") {
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = cli::Styles(args, in, out, err);
    return {status, out.str(), err.str()};
}

// A style in the editor's order: the first page's text and a cover field, the later pages'
// header, and the data positions.
Lines SmallStyle() {
    Lines lines{"header;30;10;2;0;0;1;0;9;0;0;",
                "line;10;30;110;30;1;実線;16711680;0;",
                "char;20;20;ＭＳ 明朝;12;;0;0;8388608;御見積書;0;",
                "data1;8;60;5;ＭＳ 明朝;10;;0;0;0;;",
                "[sub];0;0",
                "header;20;10;3;0;0;1;0",
                "[data]"};
    for (int i = 0; i < 60; ++i)
        lines.push_back("c;" + std::string(i == 0 ? "10" : "0") + ";ＭＳ 明朝;10;;0;0;0;0;");
    return lines;
}

TEST(StyleCommand, RebuildKeepsTheFileAndEditRunsTheEditorsActions) {
    testing::TempFolder dir;
    const fs::path in = dir / "in.sle";
    const fs::path out = dir / "out.sle";
    WriteTextLines(in, SmallStyle());
    testing::CliRun r = RunStyle({"rebuild", PathText(in), PathText(out)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(in));

    r = RunStyle({"edit", PathText(in), PathText(out)},
                 "@text 1\n"
                 "@set X 10.55\n"
                 "@enter\n"
                 "@nudge right\n"
                 "@select shapes 1 2\n"
                 "@delete shapes\n"
                 "@shape 1\n"
                 "@set 図形選択 四角形\n"
                 "@position 表紙印刷位置(2) 8\n"
                 "@set Y 7\n"
                 "@enter\n"
                 "@page 2\n"
                 "@set データの改行数 4\n"
                 "@picture 2 /styles/seal.png 100 20 30 0\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ページをまたいでの複数削除はできません。\n");
    Lines expected = SmallStyle();
    expected[1] = "rect;10;30;110;30;1;実線;16711680;0;";
    expected[2] = "char;11.5;20;ＭＳ 明朝;12;;0;0;8388608;御見積書;0;";
    expected.insert(expected.begin() + 4, {"data1;38;0;7;ＭＳ 明朝;10;;0;0;0;;",
                                           "image2;100;20;/styles/seal.png;0;30;0;"});
    expected[7] = "header;20;10;4;0;0;1;0";
    EXPECT_EQ(ReadTextLines(out), expected);

    // A mistaken script writes nothing.
    fs::remove(out);
    for (const std::string script :
         {"@nudge sideways\n", "@set 幅 3\n", "@shape 1\n@move down x\n"}) {
        r = RunStyle({"edit", PathText(in), PathText(out)}, script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_FALSE(fs::exists(out)) << script;
    }
    EXPECT_EQ(RunStyle({"rebuild", PathText(dir / "none.sle"), PathText(out)}).status, 1);
    EXPECT_EQ(RunStyle({"rebuild", PathText(in)}).status, 2);
}

}  // namespace
}  // namespace quorvel
