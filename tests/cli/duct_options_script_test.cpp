/*
 * Runs quorvel-cli apply scripts that open the duct options window on section 1, set and check its
 * values, and close it. The fixture writes in.est2 with a typed line and two round ducts, and
 * every run reads that file and writes out.est2 with the same work folder. One test reads back the
 * stored settings and lines and compares them with AggregateStoredDuctSection run on the original
 * image holding the expected settings. The other feeds malformed window lines, expects status 2
 * with a given message, then saves the defaults.
 */
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "support/duct_rows.h"
#include "support/temp_folder.h"
#include "takeoff/duct_aggregation.h"
#include "takeoff/duct_settings.h"

namespace quorvel {
namespace {

// One section with a typed line and two round ducts; the scripts run with one work folder.
class DuctOptionsScriptTest : public ::testing::Test {
  protected:
    DuctOptionsScriptTest() {
        image.sections.push_back(SectionRecord::NewSection());
        image.sheets[1] = {testing::Line(LineKind::ItemDecimal, "1", "100", "手入力;")};
        for (const char* quantity : {"2.26", "3"}) {
            // Quantities 2.26 and 3 at unit price 1004; the surcharge set later rounds them apart,
            // as the note in the first test traces.
            TakeoffRecord row = testing::DuctRow(2, "丸ダクト;φ300", quantity, "1004");
            row.set(takeoff::WholeNumber1, testing::M("200"));
            row.set(takeoff::WholeNumber2, testing::M("250"));
            image.takeoffs[1].push_back(row);
        }
        // Each run reads this same input, so no case sees another's edits.
        WriteEstimateTextFile(dir.path() / "in.est2", image);
    }

    testing::CliRun apply(const std::string& script) {
        return testing::ApplyScript(
            {PathText(dir.path() / "in.est2"), PathText(dir.path() / "out.est2"), "--work",
             PathText(dir.path() / "work")},
            script);
    }

    EstimateImage image;
    testing::TempFolder dir;
};

// The window's lines reach its settings, a click renames a line, and closing (either way)
// aggregates as the stored section with those settings aggregates.
TEST_F(DuctOptionsScriptTest, TheWindowsSettingsAggregateAsTheyWouldStored) {
    // Send and cancel are expected to leave the same settings and lines, so the window's values
    // are kept whichever way it closes.
    for (const char* close : {"send", "cancel"}) {
        SCOPED_TRACE(close);
        const auto run = apply(std::string("@sheet 1\n@dactopt\n"
                                           "@dactoptset dact_ni_2=ｍ dact_adtanka_2=10 "
                                           "dact_calcopt_01=1 dact_calcopt_05=1 dact_cutcb_2=1\n"
                                           "@answer ダクト取付\n@dactoptrename 2 nn\n"
                                           "@dactoptclose ") +
                               close + "\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const EstimateImage written = ReadEstimateTextFile(dir.path() / "out.est2");

        // Only the fields the script touched differ from a default DuctSettings. The installation
        // name is the @answer text, not the rename argument.
        DuctSettings expected;
        expected.category(2).installationUnit = "ｍ";
        expected.category(2).installationName = "ダクト取付";
        expected.category(2).priceSurcharge = "10";
        expected.category(2).noConsumables = true;
        expected.tallyDecimals = 1;
        expected.unitPriceLevel = 1;
        DuctSettings stored;
        // Parses the settings lines stored with section 1; false means a line could not be
        // applied.
        ASSERT_TRUE(ApplyDuctSettingsLines(written.settings.at(1), stored));
        EXPECT_EQ(stored, expected);

        // The untouched input image, given the expected settings, is the reference the written
        // section must equal.
        EstimateImage withSettings = image;
        withSettings.settings[1] = DuctSettingsLines(expected);
        const StoredAggregation aggregated = AggregateStoredDuctSection(withSettings, 1);
        const std::vector<LineRecord>& lines = written.sheets.at(1);
        // The aggregation holds one more line than the written sheet, so written line i is
        // compared with aggregated line i + 1.
        ASSERT_EQ(lines.size() + 1, aggregated.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The estimate file numbers each line with its section.
            LineRecord line = aggregated.lines[i + 1];
            line.set(line::SectionNumber, 1);
            EXPECT_EQ(lines[i], line) << i;
        }
        // The surcharged rows stay apart, rounded as the window says: 3 × 1.1 = 3.3 → 3 and
        // 1004 × 1.1 = 1104.4 → 1100; the installation line is the renamed one.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1].get(line::SubmittedUnitPrice), testing::M("1100"));
        EXPECT_EQ(lines[1].get(line::SubmittedQuantity), testing::M("3"));
        EXPECT_EQ(lines.back().get(line::Name), "ダクト取付;");
    }
}

// Each case ends with @dactoptclose send, and the run must stop with status 2 and the expected
// fragment on standard error.
TEST_F(DuctOptionsScriptTest, MistakenLinesAreRefusedAndTheDefaultsSave) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"@dactoptset dact_tn_1=a\n", "開いていません"},
        {"@dactopt\n@dactoptset dact_tn_1=a dact_opt_01=2\n", "dact_opt_01 は 0 から 1 です"},
        {"@dactopt\n@dactoptset dact_tn_1=a dact_cutcb_15=1\n", "dact_cutcb_15 はありません"},
        {"@dactopt\n@dactoptset dact_tn_1=a dact_cuttn_3=x\n", "0 か 1"},
        {"@dactopt\n@dactoptset dact_tn_1=a dact_adtanka_3=十\n", "数値ではありません"},
        {"@dactopt\n@dactoptset dact_tn_1=a tn\n", "KEY=VALUE"},
        {"@dactopt\n@dactoptclose later\n", "send か cancel"},
        {"@dactopt\n@dactoptdefaults keep\n", "load か save"},
        {"@dactopt\n@dactoptrename 15 tn\n", "1〜14"},
        {"@dactopt\n@dactopt\n", "開いています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Every case starts on sheet 1 of the unchanged input.
        const auto run = apply(std::string("@sheet 1\n") + c.script + "@dactoptclose send\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // 初期設定保存 from a script: the defaults go under the work folder.
    const auto run = apply("@sheet 1\n@dactopt\n@dactoptdefaults save\n@dactoptclose send\n");
    ASSERT_EQ(run.status, 0) << run.err;
    DuctSettings stored;
    ASSERT_TRUE(ApplyDuctSettingsLines(ReadEstimateTextFile(dir.path() / "out.est2").settings.at(1),
                                       stored));
    // Saving the defaults leaves the section's settings equal to a default DuctSettings and writes
    // datasort_dx.conf under the work folder.
    EXPECT_EQ(stored, DuctSettings());
    EXPECT_TRUE(FileExists(dir.path() / "work" / "dx_data" / "datasort_dx.conf"));
}

}  // namespace
}  // namespace quorvel
