#include "takeoff/breakdown_tables.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/user_interaction.h"
#include "core/breakdown_list.h"
#include "support/started_session.h"
#include "support/takeoff_page_session.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {
namespace {

std::string Key(int code) {
    std::string digits = std::to_string(code);
    return "複合単価:" + std::string(7 - digits.size(), '0') + digits;
}
std::string Entry(int code, const std::string& name) {
    return Key(code) + ";" + name + ";";
}
LineRecord Keyed(const std::string& key, const std::string& remark = "手書き") {
    LineRecord line;
    line.set(line::Kind, LineKind::TakeoffItemDecimal);
    line.set(line::Name, "配管;SGP 20A");
    line.set(line::Remark, remark);
    line.set(line::BreakdownKey, key);
    return line;
}

TEST(BreakdownTables, ReferencesCountFifteenTablesAPage) {
    for (const auto& [k, text] : {std::pair<std::size_t, const char*>{0, "代価表 P-1 No.1"},
                                  {14, "代価表 P-1 No.15"},
                                  {15, "代価表 P-2 No.16"},
                                  {29, "代価表 P-2 No.30"},
                                  {30, "代価表 P-3 No.31"}}) {
        EXPECT_EQ(BreakdownReference(k), text) << k;
    }
    // Sixteen tables: the sixteenth line's table is the first of the second page. A line whose
    // key has no table, and a line without a key, keep their remarks.
    std::vector<std::string> list;
    std::vector<LineRecord> lines;
    for (int code = 1; code <= 16; ++code) {
        list.push_back(Entry(code, "管" + std::to_string(code)));
        lines.push_back(Keyed(Key(code)));
    }
    lines.push_back(Keyed(Key(99), "そのまま"));
    lines.push_back(Keyed("", "キーなし"));
    ReferToBreakdownTables(lines, list);
    EXPECT_EQ(lines[0].get(line::Remark), "代価表 P-1 No.1");
    EXPECT_EQ(lines[14].get(line::Remark), "代価表 P-1 No.15");
    EXPECT_EQ(lines[15].get(line::Remark), "代価表 P-2 No.16");
    EXPECT_EQ(lines[16].get(line::Remark), "そのまま");
    EXPECT_EQ(lines[17].get(line::Remark), "キーなし");
    // A key is matched with its ';': code 1 does not match the table of code 10.
    EXPECT_EQ(FindBreakdownEntry({Entry(10, "a"), Entry(1, "b")}, Key(1)), 1u);
}

TEST(BreakdownTables, TheListKeepsTheOrderOfItsStoredText) {
    // "１" (82 50) < "あ" (82 A0) < "①" (87 40) in CP932; in UTF-8 the order is the reverse.
    std::vector<std::string> list;
    EXPECT_TRUE(AddBreakdownEntry(list, Entry(1, "あ")));
    EXPECT_TRUE(AddBreakdownEntry(list, Entry(1, "①")));
    EXPECT_TRUE(AddBreakdownEntry(list, Entry(1, "１")));
    EXPECT_FALSE(AddBreakdownEntry(list, Entry(1, "あ")));
    EXPECT_EQ(list, (std::vector<std::string>{Entry(1, "１"), Entry(1, "あ"), Entry(1, "①")}));
    // A list as an estimate file held it is put in that order first.
    std::vector<std::string> read{Entry(2, "①"), Entry(1, "あ"), Entry(2, "①")};
    AddBreakdownEntry(read, Entry(1, "１"));
    EXPECT_EQ(read, (std::vector<std::string>{Entry(1, "１"), Entry(1, "あ"), Entry(2, "①")}));
    // Texts stored alike are one: WAVE DASH is stored as FULLWIDTH TILDE.
    std::vector<std::string> twins{"a～", "a〜"};
    SortUniqueCp932(twins);
    EXPECT_EQ(twins.size(), 1u);
}

TEST(BreakdownTables, PruningKeepsTheFirstTableOfEachKeyInUse) {
    // As read from a file: out of order. Code 5 twice (the first in CP932 order is kept), code 7
    // used by no line, code 9 named by a line but without a table.
    const std::vector<std::string> list{Entry(7, "未使用"), Entry(5, "あ"), Entry(3, "丙"),
                                        Entry(5, "１")};
    const std::vector<std::string> keys{Key(5), Key(9), Key(3), Key(5)};
    EXPECT_EQ(PrunedBreakdownList(list, keys),
              (std::vector<std::string>{Entry(3, "丙"), Entry(5, "１")}));
    EXPECT_TRUE(PrunedBreakdownList(list, {}).empty());
}

TEST(BreakdownTables, TheBuildTakesTheKeysOfEverySectionAndReferencesOnlyTheOpenOne) {
    testing::TempFolder root;
    const WorkFiles files(root.path());
    std::filesystem::create_directories(files.folder());
    EstimateDocument document;
    document.sections.push_back(SectionRecord::NewSection());
    document.sections.push_back(SectionRecord::NewSection());
    document.openSection = 2;
    // Section 1 refers to code 20 in its work file; section 3 has none; the open section's
    // file is out of date (code 40): its lines in memory count.
    WriteSheetFile(files.sheet(1), {Keyed(Key(20))}, 1);
    WriteSheetFile(files.sheet(2), {Keyed(Key(40))}, 2);
    LineRecord plain = Keyed("", "自由記入");
    document.lines.push_back(Keyed(Key(30)));
    document.lines.push_back(plain);
    document.lines.push_back(Keyed(Key(30)));
    document.breakdownTables = {Entry(10, "x"), Entry(20, "y"), Entry(30, "z"), Entry(40, "w")};

    BuildBreakdownTables(document, files);
    EXPECT_EQ(document.breakdownTables, (std::vector<std::string>{Entry(20, "y"), Entry(30, "z")}));
    EXPECT_EQ(document.lines[1].get(line::Remark), "代価表 P-1 No.2");
    EXPECT_EQ(document.lines[2], plain);
    EXPECT_EQ(document.lines[3].get(line::Remark), "代価表 P-1 No.2");
    EXPECT_EQ(ReadSheetFile(files.sheet(1))[0].get(line::Remark), "手書き");
}

// A take-off row as the tools send it, field n (from 2) replaced where asked.
std::string Row(std::vector<std::pair<int, std::string>> replaced = {}) {
    std::vector<std::string> fields{
        "WM_DATAWRITE", "配管", "20A", "ｍ", "100", "120", "0", "0", "2", "2", "0", "0",
        "110",          "1210", "",    "0",  "0.1", "0",   "0", "0"};
    for (auto& [n, text] : replaced)
        fields[n - 1] = text;
    std::string text;
    for (const std::string& field : fields)
        text += field + ";";
    return text;
}

TEST(BreakdownTables, AReceivedRowWithAnEmptyRequiredNumberIsRefusedByName) {
    testing::TakeoffPageSession page;
    auto& [root, user, session, sheet] = page;
    sheet->aggregateOpenSection = nullptr;
    ASSERT_TRUE(sheet->Show());
    for (const auto& [n, text, message] :
         {std::tuple{17, "", "項目17（歩掛）が空です。数値を指定してください。"},
          std::tuple{17, "  ", "項目17（歩掛）が空です。数値を指定してください。"},
          std::tuple{18, "", "項目18（引継値）が空です。数値を指定してください。"},
          std::tuple{18, "\"\"", "項目18（引継値）が空です。数値を指定してください。"}}) {
        EXPECT_EQ(session->Intake(Row({{n, text}})), std::string("ERROR;") + message + ";")
            << n << text;
        EXPECT_EQ(user.lastMessage(), message);
    }
    EXPECT_TRUE(session->document().takeoff.empty());
    EXPECT_TRUE(session->document().breakdownTables.empty());
    // Zero written out is a number.
    EXPECT_EQ(session->Intake(Row({{17, "0"}, {18, "0"}})), "OK;");
    EXPECT_EQ(session->document().takeoff.size(), 1u);
}

}  // namespace
}  // namespace quorvel
