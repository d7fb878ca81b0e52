/*
 * Checks the duct aggregation two ways. quorvel-cli takeoff --duct prints a section as JSON
 * without touching the file, and an apply script's @DX_DataSortSet rewrites the open section and
 * its stored settings. DuctSection builds the shared image: a typed line, two equal round ducts
 * with a submitted price of 1200, and settings holding the piping lines followed by duct lines
 * that give category 2 an installation unit of ｍ.
 */
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "support/duct_rows.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"
#include "takeoff/duct_settings.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

using testing::Amount;
using testing::TempFolder;

// One section: a typed line, two equal round ducts that merge, and the duct settings stored in
// the file beside the piping ones, with the installation line in metres.
EstimateImage DuctSection() {
    EstimateImage image;
    image.sections.push_back(SectionRecord::NewSection());
    image.sheets[1] = {testing::Line(LineKind::ItemDecimal, "1", "100", "手入力;")};
    for (const char* quantity : {"2", "3"}) {
        TakeoffRecord row = testing::DuctRow(2, "丸ダクト;φ300", quantity);
        row.set(takeoff::SubmittedUnitPrice, Amount("1200"));
        row.set(takeoff::WholeNumber1, Amount("200"));
        row.set(takeoff::WholeNumber2, Amount("250"));
        image.takeoffs[1].push_back(row);
    }
    DuctSettings duct;
    duct.category(2).installationUnit = "ｍ";
    // The piping settings come first here and the duct lines are appended; the script test checks
    // that the written file puts the duct lines first.
    image.settings[1] = SettingsFileLines(TakeoffSettings());
    const auto lines = DuctSettingsLines(duct);
    image.settings[1].insert(image.settings[1].end(), lines.begin(), lines.end());
    return image;
}

TEST(CliDuctTakeoff, PrintsTheAggregatedSectionAsThePipingOneDoes) {
    TempFolder folder;
    const auto file = folder.path() / "duct.est2";
    WriteEstimateTextFile(file, DuctSection());
    const auto before = ReadFileBytes(file);

    const auto run = testing::RunCli(cli::Takeoff, {PathText(file), "--duct"});
    // The two rows merge to 5 × 1200 = 6000 submitted and 5 × 1000 = 5000 cost. The totals add the
    // typed line and the installation line: 100 + 5000 + 1000 = 6100 cost and 100 + 6000 + 1250 =
    // 7350 submitted.
    ASSERT_EQ(run.status, 0) << run.err;
    // The typed line first (key 1); the merged duct in size class 11; its installation line,
    // a labour line, after it.
    EXPECT_EQ(run.out,
              "{\"section\":1,\"lines\":["
              "{\"row\":1,\"kind\":20,\"name\":\"手入力;\",\"unit\":\"ｍ\","
              "\"quantity\":{\"cost\":\"1\",\"submitted\":\"1\"},"
              "\"unitPrice\":{\"cost\":\"100\",\"submitted\":\"100\"},"
              "\"amount\":{\"cost\":\"100\",\"submitted\":\"100\"},\"key\":\"1\",\"labour\":0},"
              "{\"row\":2,\"kind\":120,\"name\":\"丸ダクト;φ300\",\"unit\":\"ｍ\","
              "\"quantity\":{\"cost\":\"5\",\"submitted\":\"5\"},"
              "\"unitPrice\":{\"cost\":\"1000\",\"submitted\":\"1200\"},"
              "\"amount\":{\"cost\":\"5000\",\"submitted\":\"6000\"},\"key\":\"2000011\","
              "\"labour\":0},"
              "{\"row\":3,\"kind\":160,\"name\":\"取付費;\",\"unit\":\"ｍ\","
              "\"quantity\":{\"cost\":\"1\",\"submitted\":\"1\"},"
              "\"unitPrice\":{\"cost\":\"1000\",\"submitted\":\"1250\"},"
              "\"amount\":{\"cost\":\"1000\",\"submitted\":\"1250\"},\"key\":\"2000013\","
              "\"labour\":1}],"
              "\"totals\":{\"cost\":\"6100\",\"submitted\":\"7350\"}}\n");
    // Takeoff only reads; the file's bytes are unchanged after printing.
    EXPECT_EQ(ReadFileBytes(file), before);

    // A section the file does not have is a failure (status 1), and the message names the number.
    const auto missing =
        testing::RunCli(cli::Takeoff, {PathText(file), "--duct", "--section", "2"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("内訳番号 2"), std::string::npos) << missing.err;
}

TEST(CliDuctTakeoff, TheScriptRunsTheDuctAggregationOnTheOpenSection) {
    TempFolder dir;
    EstimateImage image = DuctSection();
    WriteEstimateTextFile(dir.path() / "in.est2", image);
    const auto run =
        testing::ApplyScript({PathText(dir.path() / "in.est2"), PathText(dir.path() / "out.est2"),
                              "--work", PathText(dir.path() / "work")},
                             "@sheet 1\n@DX_DataSortSet\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const EstimateImage written = ReadEstimateTextFile(dir.path() / "out.est2");
    const std::vector<LineRecord>& lines = written.sheets.at(1);
    // The typed line, the merged duct and its installation line; the two duct rows became one with
    // quantity 2 + 3 = 5.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].get(line::Name), "丸ダクト;φ300");
    EXPECT_EQ(lines[1].get(line::SubmittedQuantity), Amount("5"));
    EXPECT_EQ(lines[2].get(line::Name), "取付費;");
    // The section's settings went back to its file: both editions' lines, the duct ones first.
    const std::vector<std::string>& settings = written.settings.at(1);
    EXPECT_EQ(settings.front(), "[dact_opt_01]=1");
    EXPECT_NE(std::find(settings.begin(), settings.end(), "[dact_ni_2]=ｍ"), settings.end());
    // [HN1]=配管工事費 comes from the piping lines that SettingsFileLines wrote, kept after the duct
    // lines.
    EXPECT_NE(std::find(settings.begin(), settings.end(), "[HN1]=配管工事費"), settings.end());
}

}  // namespace
}  // namespace quorvel
