/*
 * Checks the welfare commands run from a script: the ratio, rates and options given as key=value,
 * and sending the result to the sheet or the breakdown. The fixture's estimate has one section and
 * one labour line of 150,840 on sheet 1. apply deletes out.est2 before each run, so a refused run
 * can be shown to write nothing. The shared work folder carries the dialog's settings into the
 * next run.
 */
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "common/files.h"
#include "common/text.h"
#include "core/estimate_text.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Shorthand for building expected Money values from decimal text.
Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// An estimate of one section whose one line is ¥150,840 of labour, and the scripts run on it
// with one work folder, so the dialog keeps its settings from one run to the next.
class WelfareScriptTest : public ::testing::Test {
  protected:
    WelfareScriptTest() {
        EstimateImage image;
        image.sections.push_back(SectionRecord::NewSection());
        LineRecord labour;
        labour.set(line::Name, "配管工;");
        labour.set(line::Kind, 10);
        for (MoneyField f : {line::CostQuantity, line::SubmittedQuantity})
            labour.set(f, M("1"));
        for (MoneyField f : {line::CostUnitPrice, line::SubmittedUnitPrice})
            labour.set(f, M("150840"));
        labour.set(line::PriceCategory, M("1"));
        image.sheets[1].push_back(labour);
        WriteEstimateTextFile(dir / "in.est2", image);
    }

    testing::CliRun apply(const std::string& script) {
        // Removing the previous output first lets the refusal test's exists check see only this
        // run's result.
        fs::remove(dir / "out.est2");
        return testing::ApplyScript({PathText(dir / "in.est2"), PathText(dir / "out.est2"),
                                     "--work", PathText(dir / "work")},
                                    script);
    }
    EstimateImage result() { return ReadEstimateTextFile(dir / "out.est2"); }

    testing::TempFolder dir;
};

// The five rates add up to 16.589 %. Sent in mode 2, they become five lines and a total after the
// labour line, each rate applied to 150,840 and rounded. For example, 4.98 % gives 7,511.83 → 7512
// and 0.395 % gives 595.82 → 596. The five lines sum to 25023 on the kind-98 line.
TEST_F(WelfareScriptTest, TheWorkedExampleWrittenFromAScriptInBothModes) {
    testing::CliRun r = apply(
        "@sheet 1\n"
        "@select 2\n"
        "@welfareratio\n"
        "@welfare rates=4.98,0.395,9.064,1.1,1.05 formula=remark\n"
        "@welfaresend 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage written = result();
    const auto& lines = written.sheets.at(1);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].get(line::CostQuantity), M("100"));
    std::vector<std::string> amounts;
    for (std::size_t i = 1; i < lines.size(); ++i)
        amounts.push_back(lines[i].get(line::SubmittedAmount).toPlainText());
    EXPECT_EQ(amounts, (std::vector<std::string>{"7512", "596", "13672", "1659", "1584", "25023"}));
    EXPECT_EQ(lines[6].get(line::Kind), 98);
    EXPECT_EQ(lines[1].get(line::AmountText), "False");

    // The next run starts from what the dialog kept; on the breakdown it writes rows.
    r = apply(
        "@sheet 0\n"
        "@select 2\n"
        "@welfare name=法定福利費 covered=90\n"
        "@welfaresend 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage breakdown = result();
    const auto& rows = breakdown.sections;
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[1].get(section::Kind), 96);
    EXPECT_EQ(rows[2].get(section::Kind), 101);
    EXPECT_EQ(rows[2].get(section::Name), "法定福利費(A)");
    EXPECT_EQ(rows[2].get(section::WelfareRateY), M("100"));
    EXPECT_EQ(rows[2].get(section::WelfareRateU), M("16.589"));
    EXPECT_EQ(rows[2].get(section::WelfareRateR), M("90"));
    // 150,840 × 16.589 % × 90 %
    EXPECT_EQ(rows[2].get(section::TotalSubmitted), M("22521"));
    EXPECT_EQ(rows[7].get(section::Name), "Ｒ：適用労働者率(90%)");
}

TEST_F(WelfareScriptTest, MistakesAndRefusalsEndTheScript) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Cases: sending before any rate is entered, two rates instead of five, a ratio that is not a
    // number, an unknown key, a send mode outside 1 to 3, welfare on the first breakdown row, and
    // a second welfare on a sheet that already holds one.
    for (const Case c : {
             Case{"@sheet 1\n@select 2\n@welfaresend 1\n", "掛け率が入力されていません。"},
             Case{"@sheet 1\n@welfare rates=1,2\n", "五つの値"},
             Case{"@sheet 1\n@welfare ratio=abc\n", "数値ではありません"},
             Case{"@sheet 1\n@welfare colour=red\n", "colour"},
             Case{"@sheet 1\n@welfaresend 4\n", "@welfaresend 1 か 2 か 3"},
             Case{"@sheet 0\n@select 1\n@welfare ratio=30\n",
                  "先頭行に法定福利費を入れる事はできません。"},
             Case{"@sheet 1\n@select 2\n@welfare ratio=30 rates=5,0,0,0,0\n@welfaresend 1\n"
                  "@welfare ratio=30\n",
                  "すでに法定福利費が入力されています"},
         }) {
        SCOPED_TRACE(c.script);
        const testing::CliRun r = apply(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.est2"));
    }
}

}  // namespace
}  // namespace quorvel
