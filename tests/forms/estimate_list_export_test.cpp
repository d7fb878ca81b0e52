/*
 * Tests the estimate list exports: the CSV text and its CP932 bytes, display-column counting, the
 * export flows driven through a started session and a scripted user, and the workbook writer over
 * rows stored in a test database. The session flows check the save dialog's starting folder and
 * proposed name, the opener callback and the closing notice. Workbook tests read the written file
 * back, where each cell is shown as a prefix s: for text, n: for a number or d: for a date, plus
 * its number format and column width. Filters, sort and totals are checked through ListQuery, and
 * failing targets must throw FileError and leave the old file.
 */
#include "forms/estimate_list_export.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/files.h"
#include "database/database_fixture.h"
#include "editing/storage_notices.h"
#include "support/started_session.h"
#include "support/workbook_reader.h"

namespace quorvel {
namespace {

using testing::DatabaseTest;
using testing::ReadWorkbook;
using testing::Workbook;
namespace fs = std::filesystem;

// number, status, client, nwhere, CONSTRACT_1, amount, requester, created
ListRow row(std::string number, std::string status, std::string client, std::string nwhere,
            std::string constract, std::string amount, std::string requester, std::string created) {
    // The braces fill ListRow in the field order named in the comment above.
    return {number, status, client, nwhere, constract, amount, requester, created};
}

TEST(EstimateListCsv, RowsOfThePage) {
    const ListRow plain = row("00042", "1", "株式会社A", "山田邸新築工事", "東京都", "1234.5",
                              "佐藤", "2026-12-12 09:30:00");
    struct Case {
        const char* name;
        std::vector<ListRow> rows;
        bool showClient;
        std::string text;  // UTF-8, before encoding
    } cases[] = {
        {"client shown",
         {plain},
         true,
         "00042,提出済,株式会社A,山田邸新築工事,東京都,1234.5,佐藤,2026-12-12 09:30:00,\r\n"},
        {"client hidden",
         {plain},
         false,
         "00042,提出済,山田邸新築工事,東京都,1234.5,佐藤,2026-12-12 09:30:00,\r\n"},
        {"comma, quote and line breaks quoted",
         {row("A-1", "0", "A,B", "say \"hi\"", "1行\r\n2行", "-5", "", "x\ny")},
         true,
         "A-1,下書き,\"A,B\",\"say \"\"hi\"\"\",\"1行\r\n2行\",-5,,\"x\ny\",\r\n"},
        {"rows without a number left out, a stored code outside the names kept",
         {row("", "1", "empty", "", "", "", "", ""), row("B-2", "9", "", "", "", "", "", ""),
          row("", "", "", "", "", "", "", "")},
         false,
         "B-2,9,,,,,,\r\n"},
        {"texts a spreadsheet would evaluate marked, a negative amount kept",
         {row("=1", "0", "+81 3", "-配管", "@SUM(A1)", "-5", "\t=2", "\r=3"),
          row("A-2", "0", "", "=HYPERLINK(\"http://x\")", "", "=1+1", "", "")},
         true,
         "'=1,下書き,'+81 3,'-配管,'@SUM(A1),-5,'\t=2,\"'\r=3\",\r\n"
         "A-2,下書き,,\"'=HYPERLINK(\"\"http://x\"\")\",,'=1+1,,,\r\n"},
        {"no rows", {}, true, ""},
    };
    // Each result is decoded back from CP932 for comparison; status 0 and 1 print as 下書き and 提出済
    // while 9 is kept, every line ends with a comma and CRLF, rows without a number are dropped,
    // and fields holding a comma, quote, CR or LF are quoted with quotes doubled. Texts starting
    // with =, +, -, @, a tab or CR get a leading apostrophe, yet the amount -5 stays as it is.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeCp932(EstimateListCsv(c.rows, c.showClient)), c.text) << c.name;
    }
    // The file bytes are CP932.
    EXPECT_EQ(EstimateListCsv({row("00042", "0", "高橋", "", "", "", "", "")}, true),
              "00042,\x89\xBA\x8F\x91\x82\xAB,\x8D\x82\x8B\xB4,,,,,,\r\n");
}

TEST(EstimateListExport, DisplayColumnsCountFullWidthTwice) {
    struct Case {
        const char* text;
        int columns;
    } cases[] = {
        {"", 0},    {"abc 123", 7}, {"見積番号", 8}, {"ｱｲｳｴｵ", 5},         {"ＡＢ", 4},
        {"é×α", 3}, {"①※", 4},      {"😀", 2},        {"工事-A1（2）", 12},
    };
    // Worked example: 工事 counts 4, -A1 counts 3, each full-width parenthesis counts 2 and the 2
    // counts 1, giving 12; half-width katakana, é, × and α count 1 each, while ①, ※ and the emoji
    // count 2.
    for (const Case& c : cases)
        EXPECT_EQ(DisplayColumns(c.text), c.columns) << c.text;
}

// The list's exports start in the folder they are given (the desktop); the workbook's notice
// names the file, and says so when no program opened it.
TEST(EstimateListExports, StartInTheGivenFolderAndEndWithANotice) {
    testing::TempFolder root;
    ScriptedUser user;
    // The session runs in a temporary root with the scripted user answering its dialogs and
    // messages.
    auto session = testing::StartSession(root.path(), user);
    const Databases* databases = ReadyDatabases(*session);
    ASSERT_NE(databases, nullptr);
    const fs::path desktop = root / "デスクトップ";

    const fs::path csv = root / "一覧.csv";
    // The queued path answers the save dialog; status 1 becomes 提出済 and, with the client hidden,
    // the row has seven fields.
    user.queueFile(PathText(csv));
    ASSERT_TRUE(ExportEstimateListCsv(*session, {row("00042", "1", "", "", "", "5", "", "")}, false,
                                      desktop));
    // The save dialog starts in the folder passed in, here the desktop under the root.
    EXPECT_EQ(user.filesShown().back().folder, PathText(desktop));
    EXPECT_EQ(user.lastMessage(), "出力しました。");
    EXPECT_EQ(ReadFileBytes(csv), EncodeCp932("00042,提出済,,,5,,,\r\n"));

    const fs::path file = root / "一覧.xlsx";
    const std::string written =
        "ファイル一覧をエクセルファイルに出力しました。\r\n" + PathText(file);
    struct Case {
        bool opens;
        std::string notice;
    };
    // An opener that succeeds leaves only the written notice; one that fails appends the sentence
    // that no program could open the file.
    for (const Case& c :
         {Case{true, written},
          Case{false, written + "\r\nこのファイルを開くプログラムが見つからないため、開けませんで"
                                "した。"}}) {
        user.queueFile(PathText(file));
        std::vector<fs::path> opened;
        ASSERT_TRUE(ExportEstimateListWorkbook(*session, *databases, {}, true, "受渡場所",
                                               "物件名称", desktop, [&](const fs::path& f) {
                                                   opened.push_back(f);
                                                   // The opener records each path it is handed, so
                                                   // exactly one call with the written file is
                                                   // expected.
                                                   return c.opens;
                                               }));
        EXPECT_EQ(user.filesShown().back().folder, PathText(desktop));
        EXPECT_EQ(user.filesShown().back().proposedName, "見積一覧表.xlsx");
        EXPECT_EQ(opened, std::vector<fs::path>{file});
        EXPECT_EQ(user.lastMessage(), c.notice);
        // Cell (1,4) holds the title even when the workbook has no data rows.
        EXPECT_EQ(ReadWorkbook(file).at(1, 4), "s:見積一覧表");
    }

    // Cancelled, or not written: nothing is opened and no notice says it was written.
    int opens = 0;
    // The opener counts its calls; neither failure below may reach it.
    const auto opener = [&](const fs::path&) { return ++opens > 0; };
    // A cancelled save dialog returns false.
    user.queueFile(std::nullopt);
    EXPECT_FALSE(
        ExportEstimateListWorkbook(*session, *databases, {}, true, "", "", desktop, opener));
    // A target inside a missing folder cannot be written: the export returns false and shows an
    // error naming that path.
    user.queueFile(PathText(root / "missing" / "x.xlsx"));
    EXPECT_FALSE(
        ExportEstimateListWorkbook(*session, *databases, {}, true, "", "", desktop, opener));
    EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
    EXPECT_NE(user.lastMessage().find(PathText(root / "missing" / "x.xlsx")), std::string::npos);
    EXPECT_EQ(opens, 0);
}

class ListWorkbookTest : public DatabaseTest {
  protected:
    // Stores a row with created also used as modified and the tag in tag1str, so tag filters can
    // be tried.
    void store(const ListRow& r, const std::string& tag = "") {
        ASSERT_TRUE(databases.ExecStatement(
            databases.paths().estimate,
            "INSERT INTO estimate(estnumber,status,ATESAKI_1,NWHERE,CONSTRACT_1,ALLGTOTAL,"
            "OUTTANTO,created,modified,tag1str,data) VALUES(?,?,?,?,?,?,?,?,?,?,'')",
            {r.number, r.status, r.client, r.constructionName, r.site, r.amount, r.requester,
             r.created, r.created, tag}));
    }

    // Writes to folder/一覧.xlsx and reads it back, so each call replaces the previous workbook.
    Workbook write(const ListQuery& query, bool showClient) {
        const fs::path file = folder / "一覧.xlsx";
        WriteEstimateListWorkbook(databases, query, showClient, "受渡場所", "物件名称", file);
        return ReadWorkbook(file);
    }

    // The cells of a row from column 1 to 9, joined by " | ".
    static std::string line(const Workbook& book, int r) {
        std::string text;
        for (int c = 1; c <= 9; ++c)
            text += (c > 1 ? " | " : "") + book.at(r, c);
        return text;
    }
};

TEST_F(ListWorkbookTest, EveryMatchingRowWithTextAndNumberCells) {
    store(row("00042", "2", "株式会社髙橋設備", "山田邸新築工事", "東京都", "1234.5678", "佐藤",
              "2026-12-12\r\n09:30:00"));
    store(row("A-7", "0", "", "", "", "0.1", "", "2026-12-01 08:00:00"));
    store(row("A-8", "9", "O'Brien", "", "", "0.2", "", "2026-12-02"));
    store(row("A-9", "1", "", "", "", "98765432109", "", "2026-12-03"));
    store(row("Z-1", "1", "", "", "", "5", "", "2026-12-04"), "別件");
    ListQuery query;
    // Sort 9 orders by amount ascending; page and perPage are ignored, so all five rows, the 別件
    // one included, are written.
    query.sort = 9;  // amount ascending
    query.page = 2;  // a page and its size do not apply
    query.perPage = 1;
    Workbook book = write(query, true);

    EXPECT_EQ(book.at(1, 4), "s:見積一覧表");
    // Row 2 holds the total of every written row: 0.1 + 0.2 + 5 + 1234.5678 + 98765432109 =
    // 98765433348.8678.
    EXPECT_EQ(line(book, 2), " |  |  |  |  | s:合計金額 | n:98765433348.8678 |  | ");
    EXPECT_EQ(line(book, 3),
              "s:No | s:見積番号 | s:ステータス | s:宛  先  名  称 | s:物件名称 | s:受渡場所 | "
              "s:金    額 | s:御依頼者 | s:日  付");
    // Status 2 prints as 成約, the unknown 9 is kept, and the created value cut at its line break
    // gives the date alone.
    const char* rows[] = {
        "n:1 | s:A-7 | s:下書き |  |  |  | n:0.1 |  | d:2026-12-01",
        "n:2 | s:A-8 | s:9 | s:O'Brien |  |  | n:0.2 |  | d:2026-12-02",
        "n:3 | s:Z-1 | s:提出済 |  |  |  | n:5 |  | d:2026-12-04",
        "n:4 | s:00042 | s:成約 | s:株式会社髙橋設備 | s:山田邸新築工事 | s:東京都 | n:1234.5678 "
        "| s:佐藤 | d:2026-12-12",
        "n:5 | s:A-9 | s:提出済 |  |  |  | n:98765432109 |  | d:2026-12-03",
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(line(book, 4 + i), rows[i]);
    // Nothing is written below the last data row.
    EXPECT_EQ(line(book, 9), " |  |  |  |  |  |  |  | ");
}

TEST_F(ListWorkbookTest, FiltersAndTheHiddenClientColumn) {
    store(row("T-1", "1", "株式会社A", "", "", "100", "", "2026-12-01"), "タグ");
    store(row("T-2", "1", "株式会社A", "", "", "250", "", "2026-12-02"), "タグ");
    store(row("T-3", "1", "株式会社B", "", "", "400", "", "2026-12-03"), "タグ");
    store(row("T-4", "0", "株式会社A", "", "", "800", "", "2026-12-04"), "タグ");
    ListQuery query;
    // Status 1, client 株式会社A and tag タグ leave T-1 and T-2 (T-3 has another client, T-4 status 0),
    // totalling 350; sort 0 puts T-2 first.
    query.status = 1;
    query.client = "株式会社A";
    query.tag = "タグ";
    query.sort = 0;  // number descending
    Workbook book = write(query, false);
    EXPECT_EQ(book.at(2, 7), "n:350");
    // With the client hidden, column 4 has no header and stays empty in the rows while the other
    // columns keep their places.
    EXPECT_EQ(book.at(3, 4), "");
    EXPECT_EQ(line(book, 4), "n:1 | s:T-2 | s:提出済 |  |  |  | n:250 |  | d:2026-12-02");
    EXPECT_EQ(line(book, 5), "n:2 | s:T-1 | s:提出済 |  |  |  | n:100 |  | d:2026-12-01");
    EXPECT_EQ(line(book, 6), " |  |  |  |  |  |  |  | ");

    // Nothing matches: the headers and a total of 0.
    query.client = "株式会社C";
    // With no matches the title, total and headers are still written.
    book = write(query, true);
    EXPECT_EQ(book.at(2, 7), "n:0");
    EXPECT_EQ(book.at(3, 2), "s:見積番号");
    EXPECT_EQ(line(book, 4), " |  |  |  |  |  |  |  | ");
}

// Amounts stay numbers and show their thousands separators; dates are dates without the time.
TEST_F(ListWorkbookTest, AmountsAndDatesAreShownAsAnOfficeReadsThem) {
    const std::string grouped = "#,##0";
    const std::string withDecimals = "#,##0.0###";
    const std::string day = "yyyy\"年\"mm\"月\"dd\"日\"";
    struct Case {
        std::string amount, created;
        std::string amountCell, amountFormat, dateCell, dateFormat;
    };
    // Whole amounts take the grouped format and fractional ones the decimal format; a non-number
    // stays text without a format, 2026/02/29 and the era date are not real dates here and stay
    // text, and an empty date stays empty.
    const std::vector<Case> cases{
        {"1234567", "2026-12-01 08:00:00", "n:1234567", grouped, "d:2026-12-01", day},
        {"1234.5678", "2024/02/29 23:59:59", "n:1234.5678", withDecimals, "d:2024-02-29", day},
        {"-5000", "2026-12-12\r\n09:30:00", "n:-5000", grouped, "d:2026-12-12", day},
        {"見積中", "2026/02/29", "s:見積中", "", "s:2026/02/29", ""},  // no such day
        {"0", "令和8年12月1日", "n:0", grouped, "s:令和8年12月1日", ""},
        {"7", "", "n:7", grouped, "", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        store(
            row("D-" + std::to_string(i), "0", "", "", "", cases[i].amount, "", cases[i].created));
    ListQuery query;
    query.sort = 1;  // number ascending
    Workbook book = write(query, true);
    // 1234567 + 1234.5678 - 5000 + 0 + 7 = 1230808.5678, fractional, so the total takes the
    // decimal format.
    EXPECT_EQ(book.at(2, 7), "n:1230808.5678");
    EXPECT_EQ(book.format(2, 7), withDecimals);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int r = 4 + static_cast<int>(i);
        EXPECT_EQ(book.at(r, 7), c.amountCell) << c.amount;
        EXPECT_EQ(book.format(r, 7), c.amountFormat) << c.amount;
        EXPECT_EQ(book.at(r, 9), c.dateCell) << c.created;
        EXPECT_EQ(book.format(r, 9), c.dateFormat) << c.created;
    }
    EXPECT_EQ(book.format(4, 1), "");  // the row numbers are plain
    // The date column is at least as wide as a formatted date's 14 display columns.
    EXPECT_GE(book.width(9), DisplayColumns("2026年12月01日"));
}

TEST_F(ListWorkbookTest, ColumnsAreAsWideAsTheirTexts) {
    // Thirteen characters each: full-width in nwhere, half-width in CONSTRACT_1; the requester
    // is far too long to be shown whole.
    store(row("W-1", "0", "", "東京都千代田区丸の内一丁目", "ABCDEFGHIJKLM", "1",
              std::string(200, 'x'), "2026-12-12"));
    Workbook book = write(ListQuery{}, true);
    // Thirteen full-width characters need at least 26 columns and thirteen half-width ones between
    // 13 and 19; the 200-character requester widens column 8 beyond column 5 but stays under 100.
    EXPECT_GE(book.width(5), 26);
    EXPECT_GE(book.width(6), 13);
    EXPECT_LT(book.width(6), 20);
    EXPECT_GT(book.width(5), book.width(6) + 10);
    EXPECT_GT(book.width(8), book.width(5));
    EXPECT_LT(book.width(8), 100);
    // ステータス is five full-width characters, so its column needs at least 10.
    EXPECT_GE(book.width(3), 10);  // the header ステータス
}

// The count takes the rows with a number, with and without filters; the page and the workbook
// take every row the filters match.
TEST_F(ListWorkbookTest, TheCountLeavesOutRowsWithoutANumber) {
    store(row("N-1", "1", "", "", "", "10", "", ""));
    store(row("N-2", "0", "", "", "", "20", "", ""));
    // A row with a NULL number and status 1 is counted by the filters but not by the count.
    ASSERT_TRUE(databases.ExecStatement(databases.paths().estimate,
                                        "INSERT INTO estimate(estnumber,status,ALLGTOTAL,data) "
                                        "VALUES(NULL,'1','5','')"));
    ListQuery all;
    ListQuery submitted;
    submitted.status = 1;
    // All: N-1 and N-2 give 2; submitted: the count is 1 (N-1) while the page holds N-1 and the
    // NULL row, and the workbook totals 10 + 5 = 15.
    EXPECT_EQ(QueryEstimateList(databases, all).count, 2);
    EXPECT_EQ(QueryEstimateList(databases, submitted).count, 1);
    EXPECT_EQ(QueryEstimateList(databases, submitted).rows.size(), 2u);
    EXPECT_EQ(write(submitted, true).at(2, 7), "n:15");
}

TEST_F(ListWorkbookTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
    store(row("F-1", "0", "", "", "", "1", "", ""));
    const fs::path file = folder / "old.xlsx";
    WriteFileAtomically(file, "old");
    // A folder named like the workbook, with content inside, cannot be replaced by a file.
    fs::create_directories(folder / "a folder.xlsx" / "inside");
    // A target in a missing folder and a target that is a folder both throw FileError.
    for (const fs::path& target : {folder / "missing" / "x.xlsx", folder / "a folder.xlsx"}) {
        EXPECT_THROW(WriteEstimateListWorkbook(databases, {}, true, "", "", target), FileError)
            << target;
    }
    // A read-only file also throws; after permissions are restored the old bytes are still there,
    // and the next write succeeds.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_THROW(WriteEstimateListWorkbook(databases, {}, true, "", "", file), FileError);
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(file).value(), "old");
    WriteEstimateListWorkbook(databases, {}, true, "", "", file);
    EXPECT_EQ(ReadWorkbook(file).at(4, 2), "s:F-1");
    // No file with .tmp in its name is left in the folder after the failures and the successful
    // write.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace quorvel
