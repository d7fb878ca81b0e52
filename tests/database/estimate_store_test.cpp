/*
 * Exercises EstimateStore and the estimate list queries against the fixture's database. The flows
 * covered are saving a workspace into one estimate row, opening a row back into a transfer file,
 * changing status and deleting by number, duplicating estimates under new numbers, and listing
 * with filters, sorting and pages. Results are checked in two ways: straight from the columns
 * through the fixture's rows helper, and by re-encoding the stored text to CP932 and parsing it
 * back. The last tests show that a duplication failing partway undoes its writes and counters, and
 * that two concurrent saves of one new number store it once.
 */
#include "database/estimate_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "database/estimate_list.h"
#include "database_fixture.h"

namespace quorvel {
namespace {

using testing::DatabaseTest;

// A second save of the same number replaces the row instead of adding one, so exactly one row
// remains and NWHERE holds the construction name set between the saves.
TEST_F(DatabaseTest, SavingTwiceKeepsOneRowWithEveryColumn) {
    openEstimate("2026-0042");
    document.header.set(header::DateYear, 30);
    document.header.set(header::DateMonth, 3);
    document.header.set(header::DateDay, 13);
    document.totals.grandSubmitted = Money::fromInteger(1234567);
    // SaveItems writes the document into the workspace's Work checkpoint so the following Save
    // stores the header and totals just set.
    workspace.SaveItems(Checkpoint::Work);
    ASSERT_TRUE(store.Save(workspace));
    document.header.set(header::ConstructionName, "改修工事");
    workspace.SaveItems(Checkpoint::Work);
    ASSERT_TRUE(store.Save(workspace));
    auto saved = rows(
        "SELECT estnumber,NUMBER,ATESAKI_1,NWHERE,created,modified,ALLGTOTAL,"
        "cutlevel,status,keta,tag1str FROM estimate");
    ASSERT_EQ(saved.size(), 1u);
    // The expected created value adds 1988 to the header year 30, while modified is the fixture's
    // fixed clock time and not the header date.
    EXPECT_EQ(saved[0],
              (Row{"2026-0042", "2026-0042", "株式会社髙橋設備", "改修工事", "2018-03-13 00:00:00",
                   "2026-12-12 09:30:00", "1234567", "0.9", "0", "1000", "空調;改修"}));
    // The stored text is the estimate, whole.
    std::string data = rows("SELECT data FROM estimate")[0][0];
    // The data column is read as decoded text, so it is encoded back to CP932 because
    // ParseEstimateText is given bytes.
    EstimateImage image = ParseEstimateText(EncodeCp932(data), "db");
    EXPECT_EQ(image.sheets.at(1).size(), testing::SampleEstimate().sheets.at(1).size());
    // The saved text ends at the end marker with no status line after it; Open is what appends
    // one, as the next test shows.
    EXPECT_TRUE(data.ends_with("</EOF>\r\n"));
}

TEST_F(DatabaseTest, OpeningAStoredEstimateCarriesItsStatus) {
    openEstimate("A-1", "株式会社髙橋設備", 2);
    ASSERT_TRUE(store.Save(workspace));
    auto transfer = folder / "work" / "temp" / "dbsavefile.est2";
    // Open writes the row's text to the transfer path and returns the row's status, here the 2
    // passed to openEstimate.
    auto status = store.Open("A-1", transfer);
    ASSERT_EQ(status, "2");
    std::string text = DecodeCp932(ReadFileBytes(transfer).value());
    // The status follows the end marker as ";2;" on its own CRLF-terminated line.
    EXPECT_TRUE(text.ends_with("</EOF>\r\n;2;\r\n"));
    EstimateDocument other;
    Workspace otherSpace(other, folder / "other");
    // A separate workspace loads the transfer file, showing the trailing status line does not stop
    // the estimate being read.
    otherSpace.LoadEstimateFile(transfer);
    EXPECT_EQ(other.header.get(header::EstimateNumber), "A-1");
    // An unknown number yields an empty result.
    EXPECT_FALSE(store.Open("nothing", transfer).has_value());
}

// Whatever writes it (the save dialog, the command-line tool), a row is found by the status
// filters.
TEST_F(DatabaseTest, ARowNeverKeepsAnUnsetStatus) {
    // Status -1 is stored as 0, the value the status filters can find.
    openEstimate("A-1", "株式会社髙橋設備", -1);
    ASSERT_TRUE(store.Save(workspace));
    EXPECT_EQ(rows("SELECT status FROM estimate"), (std::vector<Row>{{"0"}}));
}

TEST_F(DatabaseTest, DeleteAndStatusTouchOnlyTheirRows) {
    // A'3 carries a quote, so SetStatus and Delete must treat each number as data.
    for (const char* number : {"A-1", "A-2", "A'3"}) {
        openEstimate(number);
        store.Save(workspace);
    }
    // Kept to show that SetStatus leaves every modified time as it was.
    std::string modified = rows("SELECT modified FROM estimate WHERE estnumber='A-2'")[0][0];
    store.SetStatus({"A-2", "A'3"}, 5);
    EXPECT_EQ(
        rows("SELECT estnumber,status,modified FROM estimate ORDER BY estnumber"),
        (std::vector<Row>{{"A'3", "5", modified}, {"A-1", "0", modified}, {"A-2", "5", modified}}));
    // The second number is one literal string containing an OR clause; it matches no estnumber, so
    // only A'3 goes and A-1 stays.
    store.Delete({"A'3", "A-1' OR '1'='1"});
    EXPECT_EQ(rows("SELECT estnumber FROM estimate ORDER BY estnumber"),
              (std::vector<Row>{{"A-1"}, {"A-2"}}));
}

TEST_F(DatabaseTest, DuplicateWithItsOwnSeries) {
    for (const char* number : {"A-1", "A-2"}) {
        openEstimate(number);
        store.Save(workspace);
    }
    // CopySeries reports the copy series defaults: header MA, width 7, next number 1.
    DuplicateDefaults defaults = store.CopySeries();
    EXPECT_EQ(defaults.header, "MA");
    EXPECT_EQ(defaults.width, 7);
    EXPECT_EQ(defaults.number, 1);
    DuplicateRequest request;
    request.numbering = DuplicateRequest::Numbering::Series;
    request.tag = "複製;タグ";
    request.date = CalendarDate{2027, 4, 1};
    // Series numbering issues one number per source in source order, MA00001 then MA00002, which
    // leaves the ESTCOPY counter at 3.
    auto made = store.Duplicate({"A-1", "A-2"}, request, {}, "").value();
    EXPECT_EQ(made, (std::vector<std::string>{"MA00001", "MA00002"}));
    EXPECT_EQ(rows("SELECT number FROM estconf WHERE conf='ESTCOPY'")[0][0], "3");
    auto copy = rows(
        "SELECT NUMBER,tag1str,created,modified,status FROM estimate WHERE "
        "estnumber='MA00002'");
    // created takes the request date at midnight, while modified keeps the fixture's clock time.
    EXPECT_EQ(copy[0],
              (Row{"MA00002", "複製;タグ", "2027-04-01 00:00:00", "2026-12-12 09:30:00", "0"}));
    // The copy's text reads back with the new number, tag and date.
    std::string data = rows("SELECT data FROM estimate WHERE estnumber='MA00002'")[0][0];
    EstimateImage image = ParseEstimateText(EncodeCp932(data), "copy");
    EXPECT_EQ(image.header.get(header::EstimateNumber), "MA00002");
    EXPECT_EQ(image.header.get(header::Tag), "複製;タグ");
    // The header year is stored as the calendar year less 1988, so 2027 reads back as 39.
    EXPECT_EQ(image.header.get(header::DateYear), 2027 - 1988);
    EXPECT_EQ(image.header.get(header::DateMonth), 4);

    // Again from 1: MA00001 exists, so nothing is copied.
    auto clash = store.Duplicate({"A-1"}, request, {}, "");
    EXPECT_FALSE(clash.has_value());
    // The notice gives the clash message, then CRLF, then the clashing number.
    EXPECT_EQ(clash.notice(), "番号が重複しています\r\nMA00001");
}

// A series wider than an estimate's number field could issue no number: refused before anything
// is padded to that width (two thousand million zeros took minutes and gigabytes), the copy
// series kept as it was. The widest field still issues its numbers.
TEST_F(DatabaseTest, DuplicateRefusesASeriesWiderThanTheNumberField) {
    openEstimate("A-1");
    store.Save(workspace);
    DuplicateRequest request;
    request.numbering = DuplicateRequest::Numbering::Series;
    request.header = "MA";
    request.start = 5;
    const auto series = rows("SELECT header,keta,number FROM estconf WHERE conf='ESTCOPY'");
    // 13 is one past the widest field, 2000000000 would demand enormous padding, and -1 is
    // negative; all three must be refused with the same notice.
    for (int width : {13, 2000000000, -1}) {
        request.width = width;
        auto refused = store.Duplicate({"A-1"}, request, {}, "");
        ASSERT_FALSE(refused.has_value()) << width;
        EXPECT_EQ(refused.notice(), "桁数には0から12までの数字を指定してください。");
        // The copy series row must equal its state from before the loop.
        EXPECT_EQ(rows("SELECT header,keta,number FROM estconf WHERE conf='ESTCOPY'"), series);
    }
    // Width 12 fills the 12-byte field exactly: MA plus ten digits padding the start value 5.
    request.width = 12;
    EXPECT_EQ(store.Duplicate({"A-1"}, request, {}, "").value(),
              (std::vector<std::string>{"MA0000000005"}));
}

TEST_F(DatabaseTest, DuplicateWithAPrefixOrAutomaticNumbers) {
    openEstimate("A-100");
    store.Save(workspace);
    DuplicateRequest prefix;
    prefix.numbering = DuplicateRequest::Numbering::Prefix;
    // Prefix numbering puts the affix before each source number, so A-100 becomes R-A-100.
    prefix.affix = "R-";
    EXPECT_EQ(store.Duplicate({"A-100"}, prefix, {}, "").value(),
              (std::vector<std::string>{"R-A-100"}));
    std::string data = rows("SELECT data FROM estimate WHERE estnumber='R-A-100'")[0][0];
    // The CRLF on both sides makes only a whole NUMBER line with the new value count.
    EXPECT_NE(data.find("\r\n[NUMBER]=R-A-100\r\n"), std::string::npos);

    DuplicateRequest automatic;
    // A default-constructed request numbers automatically from the shared series when settings
    // {true, false} turn auto numbering on without per-client series.
    EXPECT_EQ(store.Duplicate({"A-100"}, automatic, {true, false}, "").value(),
              (std::vector<std::string>{"KT00001"}));
}

// A key in a remark or a name is only text: the copy rewrites the cover lines of its title
// block and keeps every other line.
TEST_F(DatabaseTest, DuplicateRewritesOnlyTheCoverLines) {
    EstimateImage image = testing::SampleEstimate();
    image.header.set(header::EstimateNumber, "A-100");
    // These three edits plant cover-line keys inside a remark, an item name and a section name;
    // the copy must leave each one untouched.
    image.sheets.at(1).at(0).set(line::Remark, "[DY]確認");
    image.sheets.at(1).at(1).set(line::Name, "[NUMBER]銘板;[Opt1Str]");
    image.sections.at(0).set(section::Name, "[ULIMIT]工事");
    workspace.Unpack(image);
    workspace.RestoreHead(Checkpoint::Work);
    ASSERT_TRUE(store.Save(workspace));

    DuplicateRequest request;
    request.numbering = DuplicateRequest::Numbering::Prefix;
    request.affix = "R-";
    request.deliveryDate = "2027年5月末";
    request.validity = "3ヶ月";
    request.tag = "複製";
    request.date = CalendarDate{2027, 4, 1};
    ASSERT_EQ(store.Duplicate({"A-100"}, request, {}, "").value(),
              (std::vector<std::string>{"R-A-100"}));
    // Reads a row's text through a bound parameter and parses it, so the source and the copy are
    // compared as images.
    auto text = [&](const char* number) {
        return ParseEstimateText(
            EncodeCp932(rows("SELECT data FROM estimate WHERE estnumber=?", {number})[0][0]),
            number);
    };
    const EstimateImage source = text("A-100");
    const EstimateImage copy = text("R-A-100");
    // Equal sheets and sections show that keys inside ordinary text were not rewritten.
    EXPECT_EQ(copy.sheets, source.sheets);
    EXPECT_EQ(copy.sections, source.sections);
    EXPECT_EQ(copy.header.get(header::EstimateNumber), "R-A-100");
    EXPECT_EQ(copy.header.get(header::DeliveryDate), "2027年5月末");
    EXPECT_EQ(copy.header.get(header::ValidUntil), "3ヶ月");
    EXPECT_EQ(copy.header.get(header::Tag), "複製");
    EXPECT_EQ(copy.header.get(header::DateYear), 2027 - 1988);
    EXPECT_EQ(copy.header.get(header::DateDay), 1);
    // The submitted grand total carries over unchanged.
    EXPECT_EQ(copy.header.get(header::GrandTotalSubmitted),
              source.header.get(header::GrandTotalSubmitted));

    // A value with a line break would add lines of its own; a number that does not fit would
    // be cut. Either refuses the duplication.
    struct Refusal {
        const char* affix;
        std::optional<std::string> tag;
        const char* says;
    };
    // The first case puts a CRLF and a NUMBER line into the tag. The second affix is five
    // full-width characters plus a hyphen, 11 bytes, and with A-100 that makes 16 bytes, past the
    // 12-byte limit.
    for (const Refusal& r : {Refusal{"S-", "複製\r\n[NUMBER]=X", "改行を含む値"},
                             Refusal{"長い接頭辞-", std::nullopt, "12 バイト"}}) {
        SCOPED_TRACE(r.says);
        request.affix = r.affix;
        request.tag = r.tag;
        auto refused = store.Duplicate({"A-100"}, request, {}, "");
        EXPECT_FALSE(refused.has_value());
        // Each notice must contain its case's phrase; the whole notice is printed on failure.
        EXPECT_NE(refused.notice().find(r.says), std::string::npos) << refused.notice();
    }
    // Neither refusal added a row: only A-100 and R-A-100 exist.
    EXPECT_EQ(rows("SELECT count(*) FROM estimate")[0][0], "2");
}

// Texts that would break a statement built by pasting are only data here.
TEST_F(DatabaseTest, QuotesSemicolonsAndLineBreaksAreJustText) {
    // Each client name holds a quote, a semicolon, a statement fragment, a LIKE wildcard or a line
    // break.
    const std::vector<std::string> names{"O'Brien設備", "株式会社;テスト",
                                         "x'); DROP TABLE estimate;--", "100%満足", "改行\r\nあり"};
    int n = 0;
    for (const std::string& name : names) {
        openEstimate("N-" + std::to_string(++n), name);
        ASSERT_TRUE(store.Save(workspace));
    }
    auto stored = rows("SELECT ATESAKI_1 FROM estimate ORDER BY estnumber");
    ASSERT_EQ(stored.size(), names.size());
    EXPECT_EQ(stored[0][0], "O'Brien設備");
    EXPECT_EQ(stored[1][0], "株式会社;テスト");
    EXPECT_EQ(stored[2][0], "x'); DROP TABLE estimate;--");
    EXPECT_EQ(stored[4][0], "改行あり");  // line breaks never enter a column but the text

    for (const std::string& client :
         {std::string("O'Brien設備"), std::string("x'); DROP TABLE estimate;--")}) {
        ListQuery byClient;
        byClient.client = client;
        // An exact client filter finds the single row whose client matches, quotes included.
        ListPage page = QueryEstimateList(databases, byClient);
        ASSERT_EQ(page.count, 1) << client;
        EXPECT_EQ(page.rows[0].client, client);
    }
    ListQuery search;
    search.search = "100%";
    EXPECT_EQ(QueryEstimateList(databases, search).count, 1);
    // This matches inside 100%満足 only when % is taken literally.
    search.search = "0%満";
    EXPECT_EQ(QueryEstimateList(databases, search).count, 1);
    search.search = "%";  // a literal percent sign, not "anything"
    EXPECT_EQ(QueryEstimateList(databases, search).count, 1);
    // No stored name has a quote directly followed by two hyphens, so nothing matches.
    search.search = "'--";
    EXPECT_EQ(QueryEstimateList(databases, search).count, 0);
    // Only the third name contains this text.
    search.search = "DROP TABLE estimate;--";
    EXPECT_EQ(QueryEstimateList(databases, search).count, 1);
}

TEST_F(DatabaseTest, ListFiltersSortsAndPages) {
    // Odd i goes to one client and even i to the other, the status is i mod 3 and the total is
    // 1000*(8-i), so L-7 has the smallest amount (1000) and L-1 the largest (7000).
    for (int i = 1; i <= 7; ++i) {
        openEstimate("L-" + std::to_string(i), i % 2 ? "奇数工業" : "偶数建設", i % 3);
        document.totals.grandSubmitted = Money::fromInteger(1000 * (8 - i));
        workspace.SaveItems(Checkpoint::Work);
        store.Save(workspace);
    }
    ListQuery q;
    q.sort = 9;  // amount, ascending
    q.perPage = 3;
    ListPage first = QueryEstimateList(databases, q);
    EXPECT_EQ(first.count, 7);
    // Seven rows at three per page make three pages.
    EXPECT_EQ(first.pages, 3);
    ASSERT_EQ(first.rows.size(), 3u);
    EXPECT_EQ(first.rows[0].number, "L-7");
    // Page -1 selects the last page, which holds only the seventh row, L-1.
    q.page = -1;
    ListPage last = QueryEstimateList(databases, q);
    EXPECT_EQ(last.page, 3);
    ASSERT_EQ(last.rows.size(), 1u);
    EXPECT_EQ(last.rows[0].number, "L-1");

    ListQuery filtered;
    filtered.client = "奇数工業";
    // The odd-numbered estimates 1, 3, 5 and 7 have statuses 1, 0, 2 and 1, so status 1 keeps L-1
    // and L-7.
    filtered.status = 1;
    ListPage page = QueryEstimateList(databases, filtered);
    EXPECT_EQ(page.count, 2);  // L-1 and L-7
    EXPECT_EQ(ListedClients(databases).size(), 2u);
    // Sort code 8 is amount descending; code 14 gives an empty clause, so the list stays unsorted.
    EXPECT_EQ(ListOrderClause(8), " order by ALLGTOTAL desc");
    EXPECT_EQ(ListOrderClause(14), "");
}

// A write that fails in the middle of a duplication takes back the copies already written and
// leaves both counters as they were: the copy series and the shared estimate series.
TEST_F(DatabaseTest, ADuplicateThatFailsHalfwayLeavesNothingBehind) {
    QUORVEL_FILES_ONLY(engine);
    std::vector<std::string> sources;
    for (int i = 1; i <= 10; ++i) {
        sources.push_back("S-" + std::to_string(i));
        openEstimate(sources.back());
        ASSERT_TRUE(store.Save(workspace));
    }
    // Called before the snapshot so the copy series row is part of what must stay unchanged.
    store.CopySeries();
    // The disk fills up at the sixth copy.
    databases.ExecStatement(databases.paths().estimate,
                            "CREATE TRIGGER full BEFORE INSERT ON estimate "
                            "WHEN (SELECT count(*) FROM estimate) >= 15 "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    // Snapshots both counters: ESTCOPY for Series numbering and QUORVEL for Automatic numbering.
    auto counters = [&] {
        return rows(
            "SELECT conf,number FROM estconf WHERE conf IN ('ESTCOPY','QUORVEL') "
            "ORDER BY conf");
    };
    const auto before = counters();
    for (auto numbering :
         {DuplicateRequest::Numbering::Series, DuplicateRequest::Numbering::Automatic}) {
        SCOPED_TRACE(static_cast<int>(numbering));
        DuplicateRequest request;
        request.numbering = numbering;
        // Each run must throw DatabaseError and roll back to exactly the ten sources.
        EXPECT_THROW(store.Duplicate(sources, request, {true, false}, ""), DatabaseError);
        EXPECT_EQ(rows("SELECT count(*) FROM estimate")[0][0], "10");
        EXPECT_EQ(counters(), before);
    }
    // The failure reaches the caller only as the exception; no notice is shown to the user.
    EXPECT_TRUE(user.shown().empty());
}

// Two installations save an estimate under the same new number at the same moment, neither
// allowed to replace a stored one: one of them stores it, the other is told it exists.
TEST_F(DatabaseTest, TwoSavesOfOneNewNumberStoreItOnce) {
    // Five rounds with fresh numbers give the race several chances to store a number twice.
    for (int round = 0; round < 5; ++round) {
        const std::string number = "C-" + std::to_string(round);
        std::array<EstimateDocument, 2> documents;
        std::vector<std::unique_ptr<Workspace>> spaces;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            spaces.push_back(std::make_unique<Workspace>(
                documents[i], folder / ("work" + std::to_string(i)) / number));
            EstimateImage image = testing::SampleEstimate();
            image.header.set(header::EstimateNumber, number);
            // A different site per installation makes the two texts differ.
            image.header.set(header::Site1, "installation " + std::to_string(i));
            spaces[i]->Unpack(image);
            spaces[i]->RestoreHead(Checkpoint::Work);
        }
        std::atomic<int> stored = 0;
        // The latch releases both threads together, so their saves overlap.
        std::latch start(2);
        std::vector<std::thread> threads;
        for (auto& space : spaces) {
            threads.emplace_back([&, space = space.get()] {
                start.arrive_and_wait();
                // Existing::Keep refuses a number already stored, so the losing save returns
                // false.
                if (store.Save(*space, EstimateStore::Existing::Keep)) ++stored;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Exactly one save succeeds and exactly one row holds the number.
        EXPECT_EQ(stored, 1) << number;
        EXPECT_EQ(rows("SELECT count(*) FROM estimate WHERE estnumber=?", {number})[0][0], "1");
    }
}

}  // namespace
}  // namespace quorvel
