/*
 * Runs scripts through the command-line tool against an estimate that holds given breakdown tables
 * and, optionally, section settings lines. The estimate is written to a temporary folder and
 * applied with its own work folder. The first test takes two piping rows on the take-off page with
 * breakdown-reference pruning on. It then checks that the table printout holds only the two pipes'
 * rows, with the older table gone. The second test checks that no tables give only a notice, and
 * that the breakdown sheet is refused with status 2.
 */
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

// The printed header: a leading tab, then each column title followed by a tab.
const std::string kTitles =
    "\t名  称\t用　途\t種　別\t摘　要\t規　格\t単位\t採用単価\t単価\t補給数量(%)\t補給数量\t"
    "管継手(%)\t管継手\t接合材(%)\t接合材\t支持材\t支持材(%)\t材料費\t工数\t基礎工費\t金額\t"
    "はつり補修(%)\tはつり補修\t労務費\tその他(%)\tその他\t複合単価\t備考\t";

// A take-off row of a composite price code whose table names the pipe and its size.
std::string Row(const std::string& name, const char* code) {
    // The name appears once as the row's name and again among the breakdown fields, with the
    // composite price code after the 110 field.
    return "WM_DATAWRITE;" + name + ";20A;ｍ;100;120;0;0;2;2;0;0;110;" + code +
           ";;0;0.1;0;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;;;;;" + name +
           ";給水;;;20A;ｍ;\n";
}

class BreakdownTableScriptTest : public ::testing::Test {
  protected:
    testing::CliRun apply(const std::vector<std::string>& tables, const std::string& script,
                          std::vector<std::string> settings = {}) {
        EstimateImage image;
        image.sections = {SectionRecord::NewSection()};
        image.breakdownTables = tables;
        // The settings lines are stored under key 1 of the image's settings.
        if (!settings.empty()) image.settings[1] = std::move(settings);
        WriteEstimateTextFile(dir / "in.est2", image);
        return testing::ApplyScript({PathText(dir / "in.est2"), PathText(dir / "out.est2"),
                                     "--work", PathText(dir / "work")},
                                    script);
    }
    testing::TempFolder dir;
};

TEST_F(BreakdownTableScriptTest, ThePagePrintsTheTablesTheAggregationLeft) {
    // The section's settings with 備考に代価表参照ページを追加 on: the rows' tables are pruned to
    // those the lines use.
    TakeoffSettings settings;
    settings.breakdownReference = true;
    WriteSettingsFile(dir / "settings.conf", settings);
    // The preset table "古い" does not appear in the expected output, and 継手 prints before 白管
    // although it was received second.
    const testing::CliRun r =
        apply({"複合単価:0009999;古い;"},
              "@sheet 1\n@page takeoff\n@trade piping\n" + Row("白管", "1210") + Row("継手", "30") +
                  "@page estimate\n@ActionDaikaActive\n",
              ReadTextLines(dir / "settings.conf").value());
    ASSERT_EQ(r.status, 0) << r.err;
    // After the unit column, every printed row ends in 22 empty columns.
    const std::string rest(22, '\t');
    EXPECT_EQ(r.out, kTitles + "\n1\t継手\t給水\t\t\t20A\tｍ" + rest +
                         "\n2\t白管\t給水\t\t\t20A\tｍ" + rest + "\n" + PathText(dir / "out.est2") +
                         "\n");
}

TEST_F(BreakdownTableScriptTest, WithoutTablesOnlyTheNoticeIsShown) {
    const testing::CliRun r = apply({}, "@sheet 1\n@ActionDaikaActive\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // With no tables nothing goes to standard output but the written estimate's path.
    EXPECT_EQ(r.out, PathText(dir / "out.est2") + "\n");
    EXPECT_NE(r.err.find("代価データがありません。"), std::string::npos) << r.err;
    // The breakdown sheet has no tables to show.
    const testing::CliRun section =
        apply({"複合単価:0000001;甲;"}, "@sheet 0\n@ActionDaikaActive\n");
    // Status 2 is how the script reports a refused command.
    EXPECT_EQ(section.status, 2);
    EXPECT_NE(section.err.find("明細シートではありません"), std::string::npos) << section.err;
}

}  // namespace
}  // namespace quorvel
