/*
 * Tests the bulk menu entries of the detail sheet through cli::Apply, reading the script from a
 * string stream and keeping only the status and the error text. The fixture writes one section
 * with four items. Each item has quantity 1, cost unit price 1000 and submitted unit prices 1234,
 * 2345, 3456 and 4567. The first test runs several menu entries over different selections and
 * checks the saved lines. The second checks that an unknown label, the breakdown sheet or a
 * refused answer ends the script with status 2.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// An estimate of one section with four items: 品n, 1 × the price.
class BulkMenuScriptTest : public ::testing::Test {
  protected:
    BulkMenuScriptTest() {
        EstimateImage image;
        image.sections.push_back(SectionRecord::NewSection());
        for (const char* price : {"1234", "2345", "3456", "4567"}) {
            LineRecord line;
            // The sheet's current size numbers the items 品1 to 品4, and the ';' ends the name
            // before an empty specification.
            line.set(line::Name, "品" + std::to_string(image.sheets[1].size() + 1) + ";");
            line.set(line::Kind, LineKind::Item);
            line.set(line::CostQuantity, M("1"));
            line.set(line::SubmittedQuantity, M("1"));
            line.set(line::CostUnitPrice, M("1000"));
            line.set(line::SubmittedUnitPrice, M(price));
            image.sheets[1].push_back(line);
        }
        WriteEstimateTextFile(dir / "in.est2", image);
    }

    struct Run {
        int status;
        std::string err;
    };
    Run apply(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        int status =
            cli::Apply({PathText(dir / "in.est2"), PathText(dir / "out.est2")}, in, out, err);
        return {status, err.str()};
    }

    testing::TempFolder dir;
};

TEST_F(BulkMenuScriptTest, MenuEntriesRunOnTheSelection) {
    // Trace: 3-digit rounding turns rows 2 and 3 into 2350 and 3460. Then ×1.05 rounded up gives
    // 1296, 2468 (2467.5) and 3633 on rows 1 to 3. Row 4 stays 4567.
    const Run r = apply(
        "@sheet 1\n"
        "@select 2 3\n"
        "@menu 単価を有効３桁にする(四捨五入)\n"
        "@select 1 3\n"
        "@answer 1.05\n"
        "@menu 提出単価=提出単価×入力値(切上げ)\n"
        "@select 2 4\n"
        "@answer まとめ\n"
        "@menu 選択中のデータを非掲載にしてまとめる\n"
        "@select 1\n"
        "@menu 選択中の数量の合計を表示\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The quantity summary of grid row 1 is written to the error stream.
    EXPECT_NE(r.err.find("■数量集計結果 仕切数量:1 提出数量:1"), std::string::npos) << r.err;

    const std::vector<LineRecord> lines = ReadEstimateTextFile(dir / "out.est2").sheets.at(1);
    ASSERT_EQ(lines.size(), 5u);
    const char* const prices[] = {"1296", "2468", "3633", "4567"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(lines[i].get(line::SubmittedUnitPrice), M(prices[i]));
        EXPECT_EQ(lines[i].get(line::CostUnitPrice), M("1000"));
        // Summarising rows 2 to 4 hides them, so only row 1 keeps no range mark.
        EXPECT_EQ(lines[i].get(line::RangeMarker), i == 0 ? RangeMark::None : RangeMark::Hidden);
    }
    EXPECT_EQ(lines[4].get(line::Name), "まとめ;");
    EXPECT_EQ(lines[4].get(line::Kind), LineKind::RatePercentage);
    // The added line's amount is the sum of the hidden rows' submitted prices, each with quantity
    // 1.
    EXPECT_EQ(lines[4].get(line::SubmittedAmount), M("2468") + M("3633") + M("4567"));
}

TEST_F(BulkMenuScriptTest, AnUnknownLabelTheBreakdownOrARefusalEndTheScript) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"@sheet 1\n@menu 単価を有効３桁にする\n", "そのメニュー項目はありません"},
        {"@sheet 0\n@menu 選択中の数量の合計を表示\n", "明細シートではありません"},
        {"@sheet 1\n@answer 1割\n@menu 提出単価=原単価×入力値(切捨て)\n", "拒否されました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Run r = apply(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace quorvel
