/*
 * Tests calculated-price lines and list choices through cli::Apply with a database folder. The
 * fixture writes one section of four kind-10 items and creates the estimate tables in the
 * database. It adds a labour price, a section-name text and a note text, whose ids 1 to 3 the
 * scripts refer to. Each run first removes the output file, so a failing run can be seen to write
 * nothing. The tests add and edit calculated lines, fill a section name and a note from the lists,
 * and check that refusals end the script with status 2.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/files.h"
#include "common/user_interaction.h"
#include "core/estimate_text.h"
#include "database/calc_prices.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// An estimate of one unnamed section (no title line) with four items, and a database folder whose
// catalogue and lists hold a few rows with known ids.
class CalcScriptTest : public ::testing::Test {
  protected:
    CalcScriptTest() {
        EstimateImage image;
        image.sections.push_back(SectionRecord::NewSection());
        for (int i = 1; i <= 4; ++i) {
            LineRecord line;
            line.set(line::Name, "品" + std::to_string(i) + ";");
            line.set(line::Kind, 10);
            line.set(line::CostQuantity, M("1"));
            line.set(line::SubmittedQuantity, M("1"));
            line.set(line::CostUnitPrice, M("1000"));
            line.set(line::SubmittedUnitPrice, M("1200"));
            image.sheets[1].push_back(line);
        }
        WriteEstimateTextFile(dir / "in.est2", image);
        fs::create_directories(dir / "db");
        ScriptedUser user;
        Databases databases(DatabasePaths::In(dir / "db"), user, "test");
        databases.CreateEstimateTables(databases.paths().estimate);
        CalcPriceEntry labour{"", "労務", "配管工", "", "人", M("24000"), M("30000"), 1, ""};
        AddCalcPrice(databases, labour, "2026/12/12");                             // id 1
        AddSelectionText(databases, kSectionNameGroup, "空調設備", "2026/12/12");  // id 2
        AddSelectionText(databases, kNoteGroup, "夜間作業は別途", "2026/12/12");   // id 3
    }

    struct Run {
        int status;
        std::string err;
    };
    Run apply(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        // Removing the old output lets RefusalsAndMistakesEndTheScript prove that a failing run
        // writes no file.
        fs::remove(dir / "out.est2");
        int status = cli::Apply(
            {PathText(dir / "in.est2"), PathText(dir / "out.est2"), "--db", PathText(dir / "db")},
            in, out, err);
        return {status, err.str()};
    }
    EstimateImage result() { return ReadEstimateTextFile(dir / "out.est2"); }

    testing::TempFolder dir;
};

TEST_F(CalcScriptTest, CalculatedLinesAreAddedAndEditedInPlace) {
    // Trace: the rate line goes in before item 4. Selecting grid row 6, past the 5 lines, appends
    // the labour line. Reselecting row 4 and editing replaces only the cost price, so submitted 6
    // stays.
    Run r = apply(
        "@sheet 1\n"
        "@select 4\n"
        "@calc mode=1 cost=5 submitted=6 unit=% name=雑材料費 spec=配管 remark=材料 round=1\n"
        "@calcsend\n"
        "@select 6\n"
        "@calc mode=2 group=3 cost=24000 submitted=30000 unit=人 name=配管工 category=1 from=1 "
        "to=3\n"
        "@calcgroup 4\n"
        "@select 4\n"
        "@edit\n"
        "@calc cost=7\n"
        "@calcsend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage image = result();
    const auto& lines = image.sheets.at(1);
    std::vector<std::string> names;
    for (const LineRecord& line : lines)
        names.push_back(line.get(line::Name));
    // Both calculated lines were added in front of the selected line; the edit replaced one.
    ASSERT_EQ(names, (std::vector<std::string>{"品1;", "品2;", "品3;", "雑材料費;配管", "品4;",
                                               "配管工;"}));
    const LineRecord& rate = lines[3];
    EXPECT_EQ(rate.get(line::Kind), 50);
    EXPECT_EQ(rate.get(line::DataGroup), M("11999"));
    EXPECT_EQ(rate.get(line::CostUnitPrice), M("7"));
    EXPECT_EQ(rate.get(line::SubmittedUnitPrice), M("6"));
    EXPECT_EQ(rate.get(line::LabourFactor), M("1"));
    EXPECT_EQ(rate.get(line::Remark), "材料");
    const LineRecord& labour = lines[5];
    EXPECT_EQ(labour.get(line::Kind), 63);
    EXPECT_EQ(labour.get(line::DataGroup), M("20999"));
    EXPECT_EQ(labour.get(line::CostQuantity), M("1"));
    // The labour line keeps cost quantity 1 while its submitted quantity is 3.
    EXPECT_EQ(labour.get(line::SubmittedQuantity), M("3"));
    EXPECT_EQ(labour.get(line::PriceCategory), M("1"));
}

TEST_F(CalcScriptTest, SectionNamesAndNotesFromTheLists) {
    // Grid row 5 is past the four items, so the note is appended at the end of the sheet.
    Run r = apply(
        "@sheet 0\n"
        "@select 1\n"
        "@choose 30 2 prefix=B.\n"
        "@sheet 1\n"
        "@select 5\n"
        "@choose 40 3 qty=none\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EstimateImage image = result();
    // The section's name is the prefix followed by the chosen text.
    EXPECT_EQ(image.sections[0].get(section::Name), "B.空調設備");
    const LineRecord& note = image.sheets.at(1).back();
    EXPECT_EQ(note.get(line::Name), "夜間作業は別途;");
    EXPECT_EQ(note.get(line::Kind), 30);
    // qty=none leaves the note without a unit.
    EXPECT_EQ(note.get(line::Unit), "");
}

TEST_F(CalcScriptTest, RefusalsAndMistakesEndTheScript) {
    struct Case {
        const char* script;
        const char* says;
    };
    // Each script fails at its last command. The expected text must appear in the error stream.
    const Case cases[] = {
        {"@sheet 1\n@select 1\n@calc mode=1\n", "計算単価は先頭行に入力することはできません。"},
        {"@sheet 0\n@calc mode=1\n", "現在は内訳モードです。"},
        {"@sheet 1\n@select 3\n@calc mode=3 cost=600\n@calcsend\n", "%の値が大きすぎます。"},
        {"@sheet 1\n@calcsend\n", "開いていません"},
        {"@sheet 1\n@select 2\n@edit\n", "計算単価の行ではありません"},
        {"@sheet 1\n@select 3\n@calc mode=1 colour=red\n", "不明な項目です"},
        {"@sheet 1\n@select 3\n@calc mode=4 kind=13\n", "kind は"},
        {"@sheet 0\n@choose 30 99\n", "一覧にない ID"},
        {"@sheet 0\n@select 1\n@choose 40 3\n", "先頭行にコメントを入れる事はできません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Run r = apply(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // No refusal leaves an output estimate behind.
        EXPECT_FALSE(fs::exists(dir / "out.est2"));
    }
}

}  // namespace
}  // namespace quorvel
