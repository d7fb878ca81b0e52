/*
 * Checks that takeoff-page commands in a script act on the rows picked with @select, and that
 * their effects reach the estimate the run writes. Each test's fixture writes an estimate holding
 * one new section to in.est2. apply then pipes a script through ApplyScript, which reads that file
 * and writes out.est2 using a work folder. Row builds the data lines the script adds, and Describe
 * reduces the written takeoff rows to short strings so a whole table is compared in one
 * expectation. Refused scripts are checked for exit status 2 and their message.
 */
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/platform.h"
#include "core/estimate_text.h"
#include "core/session.h"
#include "settings_stores/system_names_file.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_parts.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Builds one WM_DATAWRITE data line in which only the name and the quantity vary. The quantity
// fills two neighbouring fields, and the fixed 120 is the price the submitted CSV line shows.
std::string Row(const std::string& name, const std::string& quantity) {
    return "WM_DATAWRITE;" + name + ";20A;ｍ;100;120;0;0;" + quantity + ";" + quantity +
           ";0;0;110;1210;;0;0.1;0;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;;;;;;\n";
}

// "name@system", and ":cost/submitted" for a row with base costs.
std::vector<std::string> Describe(const std::vector<TakeoffRecord>& rows) {
    std::vector<std::string> out;
    for (const TakeoffRecord& row : rows) {
        // The name part comes from SplitLineName. Rows loaded after "@tab 2" carry system index 1,
        // which is how the expected strings tell the tabs apart.
        std::string text = SplitLineName(row.get(takeoff::Name)).name + "@" +
                           std::to_string(row.get(takeoff::SystemIndex));
        // Rows never given base costs stay plain "name@system", so only rows touched by a
        // base-cost command gain the ":cost/submitted" suffix.
        if (!row.get(takeoff::CostBaseCost).isZero())
            text += ":" + row.get(takeoff::CostBaseCost).toPlainText() + "/" +
                    row.get(takeoff::SubmittedBaseCost).toPlainText();
        out.push_back(text);
    }
    return out;
}

class TakeoffSheetScriptTest : public ::testing::Test {
  protected:
    TakeoffSheetScriptTest() {
        EstimateImage image;
        image.sections = {SectionRecord::NewSection()};
        WriteEstimateTextFile(dir / "in.est2", image);
    }
    // Each run reads the same in.est2 and overwrites out.est2. The work folder is also where the
    // CSV check below reads system names from.
    testing::CliRun apply(const std::string& script) {
        return testing::ApplyScript({PathText(dir / "in.est2"), PathText(dir / "out.est2"),
                                     "--work", PathText(dir / "work")},
                                    script);
    }
    std::string path(const char* name) const { return PathText(dir / name); }
    testing::TempFolder dir;
};

// Trace: the rows start as 甲 乙 丙. Copying 1–2 and pasting at 3 gives 甲 乙 甲 乙 丙, and deleting row 5
// is undone. Moving row 1 down gives 乙 甲 甲 乙 丙. Rows 2–3 get base costs 100/200 and are saved as
// parts, then loaded on tab 2, which appends two 甲 rows under system 1. The blank in "two
// rows.epp" shows that a file argument may hold spaces.
TEST_F(TakeoffSheetScriptTest, TheSheetsCommandsRunByTheirNamesOnTheSelectedRange) {
    const testing::CliRun r = apply("@sheet 1\n@page takeoff\n@trade none\n" + Row("甲", "2") +
                                    Row("乙", "3") + Row("丙", "4.5") +
                                    "@select 1 2\n@ActionCopy\n"
                                    "@select 3\n@Actionpaste1\n"  // 甲 乙 甲 乙 丙
                                    "@select 5\n@ActionDelete\n@ActionUndo\n"
                                    "@select 1\n@ActionMoveDown\n"  // 乙 甲 甲 乙 丙
                                    "@select 2 3\n@takeoffbasecost 100 200\n"
                                    "@takeoffparts save " +
                                    path("two rows.epp") +
                                    "\n"
                                    "@tab 2\n@takeoffparts load " +
                                    path("two rows.epp") + "\n@takeoffcsv " + path("out.csv") +
                                    " submitted\n"
                                    "@page estimate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage written = ReadEstimateTextFile(dir / "out.est2");
    const std::vector<TakeoffRecord>& rows = written.takeoffs.at(1);
    EXPECT_EQ(Describe(rows),
              (std::vector<std::string>{"乙@0", "甲@0:100/200", "甲@0:100/200", "乙@0", "丙@0",
                                        "甲@1:100/200", "甲@1:100/200"}));
    // The parts file opens with a version line ended by CR LF.
    EXPECT_TRUE(ReadFileBytes(dir / "two rows.epp")->starts_with("[Version]=2.00\r\n"));
    const std::string csv = ReadFileBytes(dir / "out.csv").value();
    // The expected CSV is built by TakeoffCsv from the written rows with the same system names the
    // run would see, so the file must match it byte for byte.
    const SystemNames names =
        ReadSystemNames(SystemNamesFile(dir / "work", Session::DetectEditions(ExecutableFolder())));
    EXPECT_EQ(csv, TakeoffCsv(rows, names, TakeoffSide::Submitted));
    // The file holds CP932 bytes, so the expected 丙 line is encoded before searching. Its 0.1
    // field comes out as 0.100.
    EXPECT_NE(csv.find(EncodeCp932(",丙,20A,ｍ,4.5,120,0,0.100,屋内一般,,0,0,0,0,0,0,0,,,\r\n")),
              std::string::npos);
}

// The command's form takes its two values from the script's answers, in the order of its fields.
TEST_F(TakeoffSheetScriptTest, TheBaseCostFormTakesTheScriptsAnswers) {
    // The two @answer values are queued before the command and fill its form in field order, so
    // only the selected row 乙 gets cost 70 and submitted 90.
    const testing::CliRun r =
        apply("@sheet 1\n@page takeoff\n@trade none\n" + Row("甲", "2") + Row("乙", "3") +
              "@select 2\n@answer 70\n@answer 90\n@ActionPickupBaseCost\n"
              "@page estimate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage written = ReadEstimateTextFile(dir / "out.est2");
    EXPECT_EQ(Describe(written.takeoffs.at(1)), (std::vector<std::string>{"甲@0", "乙@0:70/90"}));
}

TEST_F(TakeoffSheetScriptTest, AMistakenLineOrOneOffThePageEndsTheScript) {
    // Cases in order: exporting before any takeoff page is open, a mode other than cost or
    // submitted, a parts verb other than save or load, saving with no rows, a base cost with one
    // value, and a second value that is not a number.
    for (const auto& [script, message] : {
             std::pair{"@takeoffcsv out.csv cost\n", "数量調書ではありません"},
             std::pair{"@sheet 1\n@page takeoff\n@takeoffcsv out.csv both\n",
                       "@takeoffcsv OUT.csv cost|submitted です"},
             std::pair{"@sheet 1\n@page takeoff\n@takeoffparts keep a.epp\n",
                       "@takeoffparts save|load FILE です"},
             std::pair{"@sheet 1\n@page takeoff\n@takeoffparts save a.epp\n",
                       "保存する行がありません"},
             std::pair{"@sheet 1\n@page takeoff\n@takeoffbasecost 1\n",
                       "@takeoffbasecost 仕切 提出 です"},
             std::pair{"@sheet 1\n@page takeoff\n@takeoffbasecost 1 x\n",
                       "'x' は正しい数値ではありません。"},
         }) {
        const testing::CliRun r = apply(script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace quorvel
