/*
 * Checks how the estimate's list of breakdown tables (代価表) is pruned, numbered, shown, printed,
 * saved and laid out. Leaving a take-off sheet, or running DataSortSet, keeps only the entries
 * whose key a section line carries. When the section's settings turn the reference on, it also
 * writes "代価表 P-1 No.n" into those lines' remarks, in list order. The fixture opens sheet 1 of a
 * take-off session. Each test seeds doc().breakdownTables and, where needed, the settings file
 * before it runs a command by id, then reads back the lines, the list, files on disk and the
 * messages the scripted user saw.
 */
#include "editing/breakdown_table_page.h"

#include <gtest/gtest.h>

#include "common/compiler.h"
#include "common/conf_file.h"
#include "common/cp932.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "core/print_launch.h"
#include "core/session.h"
#include "core/work_files.h"
#include "editing/actions.h"
#include "support/detail_lines.h"
#include "support/started_session.h"
#include "support/takeoff_page_session.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_settings.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {
namespace {

using testing::M;

// A take-off row of a composite price code; its first breakdown field (field 50) names it.
std::string Row(const std::string& name, const char* code, const std::string& table) {
    // The code ends up in the key padded to seven digits, so "30" becomes 複合単価:0000030 and "1210"
    // becomes 複合単価:0001210, as the first test expects.
    return "WM_DATAWRITE;" + name + ";20A;ｍ;100;120;0;0;2;2;0;0;110;" + code +
           ";;0;0.1;0;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;;;;;" + table + ";";
}
// The entry such a row adds: its key, the field, 41 empty fields.
std::string Entry(const char* key, const std::string& table) {
    // Counting the key as field 1 and the table as field 2, the empty fields run up to field 43,
    // the same width as the f2 to f43 entry built in the columns test.
    return std::string(key) + ";" + table + ";" + std::string(41, ';');
}

class BreakdownTablePageTest : public ::testing::Test, public testing::TakeoffPageSession {
  protected:
    BreakdownTablePageTest() { session->ShowSheet(1); }
    EstimateDocument& doc() { return session->document(); }
    const WorkFiles& files() { return session->workspace().files(); }
    void run(const char* id) { MainWindowActions().at(id)(*session); }
    // The open section's settings with 備考に代価表参照ページを追加 on or off.
    void referToTables(bool on) {
        // A default TakeoffSettings is written with only breakdownReference changed, so anything
        // else in the section's settings file goes back to its default; the command or sheet leave
        // that follows reads this file.
        TakeoffSettings settings;
        settings.breakdownReference = on;
        WriteSettingsFile(files().settings(1), settings);
    }
    std::vector<std::string> remarks() {
        std::vector<std::string> out;
        // Starting at index 1 leaves lines[0] out; lines without a breakdown key are skipped and
        // each kept line yields its key and remark joined by one space.
        for (std::size_t i = 1; i < doc().lines.size(); ++i) {
            if (!doc().lines[i].get(line::BreakdownKey).empty())
                out.push_back(doc().lines[i].get(line::BreakdownKey) + " " +
                              doc().lines[i].get(line::Remark));
        }
        return out;
    }
};

TEST_F(BreakdownTablePageTest, TheAggregationLeavesTheTablesItsLinesUseForThePageAndThePrint) {
    // A table of an earlier estimate that no line uses.
    doc().breakdownTables = {Entry("複合単価:0009999", "古い")};
    referToTables(true);
    ASSERT_TRUE(sheet->Show());
    // Code 1210 twice: "１" comes before "あ" in CP932 (after it in UTF-8) and is kept.
    for (const std::string& row :
         {Row("白管", "1210", "あ"), Row("白管", "1210", "１"), Row("継手", "30", "継手表")}) {
        ASSERT_EQ(session->Intake(row), "OK;");
    }
    // Leaving the sheet runs the aggregation: 複合単価:0009999 goes because no line uses it, and the
    // two 1210 rows leave a single entry.
    sheet->Leave();
    // The kept list is ordered by key, 0000030 before 0001210, and the remarks number the entries
    // by that position, so No.1 is the 継手表 entry.
    const std::vector<std::string> kept{Entry("複合単価:0000030", "継手表"),
                                        Entry("複合単価:0001210", "１")};
    EXPECT_EQ(doc().breakdownTables, kept);
    EXPECT_EQ(remarks(), (std::vector<std::string>{"複合単価:0000030 代価表 P-1 No.1",
                                                   "複合単価:0001210 代価表 P-1 No.2"}));

    // The page shows them, and 代価表印刷 prints exactly them in that order.
    run(CommandId::DaikaActive);
    EXPECT_EQ(session->page(), Page::BreakdownTables);
    // Column 0 holds the 1-based row number as text and column 1 the entry's second field, the
    // table name.
    const auto rows = BreakdownTableRows(doc().breakdownTables);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[1][1], "１");
    run(CommandId::PrintBreakdownTables);
    // The print data is CP932, one CRLF-ended record per entry: its number, its table, then 27
    // empty fields, 29 fields in all to match the page's columns.
    EXPECT_EQ(ReadFileBytes(PrintDataFolder(session->folders().work) / "print_Data.dat"),
              EncodeCp932("1;継手表;" + std::string(27, ';') + "\r\n2;１;" + std::string(27, ';') +
                          "\r\n"));
    // The estimate written next holds the pruned list; its print data refers to the tables.
    session->workspace().WriteEstimateFile(root.path() / "out.est2");
    EXPECT_EQ(ReadEstimateTextFile(root.path() / "out.est2").breakdownTables, kept);
}

TEST_F(BreakdownTablePageTest, DataSortSetWritesTheLinesAndTheirReferencesAsOneUndoStep) {
    TakeoffRecord row;
    row.set(takeoff::Name, "配管;SGP 20A");
    row.set(takeoff::SortKey, M("3"));
    row.set(takeoff::LineKind, LineKind::TakeoffItem);
    row.set(takeoff::Unit, "ｍ");
    row.set(takeoff::CostQuantity, M("4"));
    row.set(takeoff::SubmittedQuantity, M("4"));
    row.set(takeoff::Remark, "現場");
    row.set(takeoff::BreakdownKey, "複合単価:0000003");
    WriteTakeoffFile(files().takeoff(1), {row});
    // Only 複合単価:0000003 is carried by the take-off row, so 0000001 is the entry the pruning can
    // drop.
    doc().breakdownTables = {Entry("複合単価:0000001", "甲"), Entry("複合単価:0000003", "乙")};
    testing::SetSectionLines(*session,
                             {testing::Line(LineKind::ItemDecimal, "1", "10", "手入力;")});
    const auto before = doc().lines;
    const int writes = session->workspace().counters().count;

    // Off: the remarks are the take-off's and the list stays whole.
    referToTables(false);
    run(CommandId::DataSortSet);
    EXPECT_EQ(remarks(), (std::vector<std::string>{"複合単価:0000003 現場"}));
    EXPECT_EQ(doc().breakdownTables.size(), 2u);
    // On: one more step, with the pruned list's reference in the remark.
    referToTables(true);
    run(CommandId::DataSortSet);
    EXPECT_EQ(remarks(), (std::vector<std::string>{"複合単価:0000003 代価表 P-1 No.1"}));
    EXPECT_EQ(doc().breakdownTables, (std::vector<std::string>{Entry("複合単価:0000003", "乙")}));
    // Two writes more than before, one per DataSortSet run, the run with the reference off
    // included.
    EXPECT_EQ(session->workspace().counters().count, writes + 2);
    // Each run is its own undo step: this Undo takes back only the second run's remark, and the
    // next one returns the lines to the snapshot taken before both runs.
    session->Undo();
    EXPECT_EQ(remarks(), (std::vector<std::string>{"複合単価:0000003 現場"}));
    session->Undo();
    EXPECT_EQ(doc().lines, before);
}

TEST_F(BreakdownTablePageTest, ThePageShowsFieldsTwoToTwentyNineUnderTheirTitles) {
    const std::vector<Column> columns = BreakdownTableColumns();
    ASSERT_EQ(columns.size(), 29u);
    for (const auto& [c, title, align] :
         {std::tuple{0, "", Align::Left}, std::tuple{1, "名  称", Align::Left},
          std::tuple{5, "規　格", Align::Left}, std::tuple{6, "単位", Align::Centre},
          std::tuple{7, "採用単価", Align::Right}, std::tuple{21, "はつり補修(%)", Align::Right},
          std::tuple{26, "複合単価", Align::Right}, std::tuple{27, "備考", Align::Left},
          std::tuple{28, "", Align::Left}}) {
        EXPECT_EQ(columns[c].header, title) << c;
        EXPECT_EQ(columns[c].align, align) << c;
    }
    // Key plus f2 to f43 makes an entry 43 fields wide; only fields 2 to 29 reach the 28 columns
    // after the number, so f30 onward are not shown.
    std::string entry = "複合単価:0000001;";
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    for (int field = 2; field <= 43; ++field)
        entry += "f" + std::to_string(field) + ";";
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    const auto rows = BreakdownTableRows({entry, "複合単価:0000002;短い;"});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 29u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "f2");
    EXPECT_EQ(rows[0][28], "f29");
    std::vector<std::string> shortRow(29);
    shortRow[0] = "2";
    shortRow[1] = "短い";
    EXPECT_EQ(rows[1], shortRow);
    // 0, 28 and 29 tables all give 30 grid rows; past that it is one row more than the tables, so
    // 30 give 31 and 75 give 76.
    for (const auto& [tables, gridRows] :
         {std::pair{0, 30}, {28, 30}, {29, 30}, {30, 31}, {75, 76}})
        EXPECT_EQ(BreakdownTableRowCount(tables), gridRows) << tables;
}

TEST_F(BreakdownTablePageTest, WithoutTablesThePageIsNotShownAndTheUserIsTold) {
    doc().breakdownTables.clear();
    run(CommandId::DaikaActive);
    EXPECT_EQ(user.lastMessage(), kNoBreakdownData);
    EXPECT_EQ(session->page(), Page::Estimate);
    // The breakdown sheet has no take-off: nothing happens there.
    doc().breakdownTables = {Entry("複合単価:0000001", "甲")};
    session->ShowSheet(0);
    const std::size_t shown = user.shown().size();
    run(CommandId::DaikaActive);
    EXPECT_EQ(session->page(), Page::Estimate);
    EXPECT_EQ(user.shown().size(), shown);
}

TEST_F(BreakdownTablePageTest, TheWidthFileKeepsColumnsOneToTheLast) {
    const auto work = session->folders().work;
    const auto file = work / "conf" / "daika_display.ini";
    std::filesystem::remove(file);
    const std::vector<int> defaults = DefaultBreakdownTableWidths();
    ASSERT_EQ(defaults.size(), 28u);
    EXPECT_EQ(LoadBreakdownTableWidths(work), defaults);

    // Widths 50 to 77, so column n is saved as 49 + n: column 1 holds 50 and column 28 holds 77.
    std::vector<int> widths(28);
    for (int i = 0; i < 28; ++i)
        widths[i] = 50 + i;
    SaveBreakdownTableWidths(work, widths);
    const auto text = ReadTextLines(file);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), 29u);
    EXPECT_EQ((*text)[0], "[Version]=2.00");
    EXPECT_EQ((*text)[1], "[StrColGrid1_Colwidths[1]]=50");
    EXPECT_EQ((*text)[28], "[StrColGrid1_Colwidths[28]]=77");
    EXPECT_EQ(LoadBreakdownTableWidths(work), widths);

    // A value that is not a whole number reads as 100; a column without a line keeps its
    // default; column 0 is not stored.
    WriteConfFile(file, {{"[Version]", "2.00"},
                         {"[StrColGrid1_Colwidths[0]]", "7"},
                         {"[StrColGrid1_Colwidths[1]]", "wide"},
                         {"[StrColGrid1_Colwidths[3]]", "66"}});
    // Index 0 is column 1, whose "wide" reads as 100; index 2 is column 3's 66; the column 0 line
    // is ignored, and columns 2 and 4 to 28 keep their defaults.
    std::vector<int> expected = defaults;
    expected[0] = 100;
    expected[2] = 66;
    EXPECT_EQ(LoadBreakdownTableWidths(work), expected);
}

}  // namespace
}  // namespace quorvel
