#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "common/files.h"
#include "common/platform.h"
#include "core/estimate_text.h"
#include "core/session.h"
#include "settings_stores/system_names_file.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A take-off row of a system; the breakdown field tells the rows apart in the tables.
std::string Row(const std::string& name, int system, const std::string& quantity) {
    return "WM_DATAWRITE;" + name + ";20A;ｍ;100;120;0;0;" + quantity + ";" + quantity +
           ";0;0;110;1210.3;;0;0.1;0;" + std::to_string(system) +
           ";0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;;;;;" + name + ";\n";
}

// An estimate of two sections, the scripts run on it with one work folder.
class TakeoffScriptTest : public ::testing::Test {
  protected:
    TakeoffScriptTest() {
        EstimateImage image;
        image.sections = {SectionRecord::NewSection(), SectionRecord::NewSection()};
        WriteEstimateTextFile(dir / "in.est2", image);
    }
    testing::CliRun apply(const std::string& script) {
        fs::remove(dir / "out.est2");
        return testing::ApplyScript({PathText(dir / "in.est2"), PathText(dir / "out.est2"),
                                     "--work", PathText(dir / "work")},
                                    script);
    }
    testing::TempFolder dir;
};

TEST_F(TakeoffScriptTest, RowsSentOnTheTakeoffPageAreTheStoredTakeoffOfTheSection) {
    const testing::CliRun r = apply(
        "@sheet 2\n"
        "@page takeoff\n"
        "@trade none\n" +
        Row("甲", 0, "2") + Row("乙", 2, "3.5") +
        // Back on tab 1, its first row is written again.
        "@tab 1\n"
        "@select 1\n" +
        Row("丙", 0, "4") + Row("丁", 0, "5") +
        "@undo\n"
        "@systemname 3 冷温水 2系統\n"
        "@page estimate\n"
        // The estimate page takes a write as a detail line again.
        "WM_DATAWRITE;配管;;ｍ;0;100;0;0;1;1;0;0;10;11999;;0;0;0;0;0;;\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage written = ReadEstimateTextFile(dir / "out.est2");
    EXPECT_TRUE(!written.takeoffs.contains(1) || written.takeoffs.at(1).empty());
    const std::vector<TakeoffRecord>& rows = written.takeoffs.at(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].get(takeoff::Name), "丙;20A");
    EXPECT_EQ(rows[0].get(takeoff::CostQuantity), Money::fromInteger(4));
    EXPECT_EQ(rows[1].get(takeoff::Name), "乙;20A");
    EXPECT_EQ(rows[1].get(takeoff::SystemIndex), 2);
    EXPECT_EQ(rows[1].get(takeoff::SubmittedQuantity), Money::fromPlainText("3.5").value());
    EXPECT_EQ(rows[1].get(takeoff::BreakdownKey), "複合単価:0001210");
    // Every row sent gave its breakdown entry, the undone one too, in the order of their CP932
    // text (乙 89B3, 甲 8D62, 丁 929A, 丙 95B8).
    ASSERT_EQ(written.breakdownTables.size(), 4u);
    EXPECT_TRUE(written.breakdownTables[0].starts_with("複合単価:0001210;乙;"));
    ASSERT_EQ(written.sheets.at(2).size(), 1u);
    EXPECT_EQ(written.sheets.at(2)[0].get(line::Name), "配管;");

    const SystemNames names =
        ReadSystemNames(SystemNamesFile(dir / "work", Session::DetectEditions(ExecutableFolder())));
    EXPECT_EQ(names[2], "冷温水 2系統");
}

TEST_F(TakeoffScriptTest, ARowThatCannotBeReadOrAPageThatCannotBeShownEndsTheScript) {
    for (const auto& [script, message] : {
             std::pair{"@sheet 1\n@page takeoff\nWM_DATAWRITE;甲;;ｍ;1;1;0;0;x;\n",
                       "'x' は正しい数値ではありません。"},
             std::pair{"@sheet 0\n@page takeoff\n", "現在は内訳モードです。"},
             std::pair{"@tab 2\n", "数量調書ではありません"},
             std::pair{"@sheet 1\n@page takeoff\n@tab 11\n", "系統は 1〜10 です"},
             std::pair{"@trade gas\n", "@trade piping|duct|none です"},
         }) {
        const testing::CliRun r = apply(script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace quorvel
