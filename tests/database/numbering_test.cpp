/*
 * Tests how estimate numbers are formed and issued. SeriesNumber pads a counter after a header to
 * a total width. NextEstimateNumber advances either the shared series in estconf or a client's
 * series in the address table, stores the new counter and passes over numbers already stored.
 * EstimateNumberProblem rejects text that cannot name an estimate. The database tests start from
 * the fixture's series, which issues KT and five digits; the last one runs two worker processes on
 * one database to show no number is issued twice.
 */
#include "database/numbering.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "common/files.h"
#include "database_fixture.h"

namespace quorvel {
namespace {

using testing::DatabaseTest;

TEST(Numbering, SeriesNumbers) {
    struct Case {
        const char* header;
        int width;
        long long counter;
        const char* number;
    };
    // Width counts the header too: KT plus 5 digits makes 7, and 見積 plus 4 digits makes 6
    // characters. A header as long as or longer than the width gets no padding, and width 0 pads
    // nothing.
    for (const Case& c :
         {Case{"KT", 7, 42, "KT00042"}, Case{"A-", 0, 10, "A-10"},
          Case{"LONGHEADER", 7, 5, "LONGHEADER5"}, Case{"ABCDEFG", 7, 1, "ABCDEFG1"},
          Case{"見積", 6, 7, "見積0007"}, Case{"", 0, 0, "0"}}) {
        EXPECT_EQ(SeriesNumber(c.header, c.width, c.counter), c.number) << c.header;
    }
}

TEST_F(DatabaseTest, SharedSeries) {
    // With the counter set to 41, the next issue is 42.
    databases.ExecStatement(databases.paths().estimate,
                            "UPDATE estconf SET number='41' WHERE conf='QUORVEL'");
    NumberingSettings shared{true, false};
    // With shared numbering the client argument plays no part, and issuing stores the new counter.
    EXPECT_EQ(NextEstimateNumber(databases, shared, "ignored").value(), "KT00042");
    EXPECT_EQ(rows("SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0], "42");
    EXPECT_EQ(NextEstimateNumber(databases, shared, "").value(), "KT00043");

    // Without any series the number is "0" and nothing is stored.
    databases.ExecStatement(databases.paths().estimate, "DELETE FROM estconf");
    EXPECT_EQ(NextEstimateNumber(databases, shared, "").value(), "0");
    EXPECT_TRUE(rows("SELECT * FROM estconf").empty());
}

TEST_F(DatabaseTest, PerClientSeries) {
    // Client 7's series uses club as the header, class as the width and sex as the counter, so
    // counter 3 issues T0004 and stores 4.
    databases.ExecStatement(databases.paths().address,
                            "INSERT INTO address(ID,KIND,NAMAE1,club,class,sex) "
                            "VALUES(7,2,'株式会社テスト','T','5','3')");
    NumberingSettings perClient{true, true};
    EXPECT_EQ(NextEstimateNumber(databases, perClient, "7").value(), "T0004");
    EXPECT_EQ(databases.QueryRows(databases.paths().address, "SELECT sex FROM address")[0][0], "4");
    // Per-client numbering with no client is refused with a notice.
    auto noClient = NextEstimateNumber(databases, perClient, "");
    EXPECT_FALSE(noClient.has_value());
    EXPECT_EQ(noClient.notice(), "得意先が選択されていません。");
    EXPECT_EQ(rows("SELECT number FROM estconf")[0][0], "0");  // the shared series is untouched
}

TEST(Numbering, NumbersThatCannotNameAnEstimate) {
    struct Case {
        const char* number;
        bool usable;
    };
    // The limit is 12 bytes. Twelve digits pass and thirteen fail; six full-width characters (12
    // bytes) pass and seven fail. A character CP932 cannot encode, an invalid byte, line breaks, a
    // tab and the empty string are all refused.
    for (const Case& c :
         {Case{"KT00042", true}, Case{"123456789012", true}, Case{"1234567890123", false},
          Case{"見積第一二号", true}, Case{"見積第一二三号", false}, Case{"①-Ⅱ", true},
          Case{"A-😀", false}, Case{"A-\xff", false}, Case{"A\r\nB", false}, Case{"A\tB", false},
          Case{"", false}}) {
        EXPECT_EQ(EstimateNumberProblem(c.number).has_value(), !c.usable) << c.number;
    }
}

// Numbers typed by hand, or left from a counter that was set back, are passed over.
TEST_F(DatabaseTest, IssuedNumbersPassOverStoredOnes) {
    for (const char* number : {"KT00001", "KT00002", "KT00004", "T0004"}) {
        openEstimate(number);
        store.Save(workspace);
    }
    NumberingSettings shared{true, false};
    // Starting from counter 0, KT00001 and KT00002 are stored, so KT00003 is issued and 3 is
    // stored; the next issue skips the stored KT00004.
    EXPECT_EQ(NextEstimateNumber(databases, shared, "").value(), "KT00003");
    EXPECT_EQ(rows("SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0], "3");
    EXPECT_EQ(NextEstimateNumber(databases, shared, "").value(), "KT00005");

    databases.ExecStatement(databases.paths().address,
                            "INSERT INTO address(ID,KIND,NAMAE1,club,class,sex) "
                            "VALUES(7,2,'株式会社テスト','T','5','3')");
    // The client counter is at 3, but T0004 is stored, so T0005 is issued and 5 is stored.
    EXPECT_EQ(NextEstimateNumber(databases, {true, true}, "7").value(), "T0005");
    EXPECT_EQ(databases.QueryRows(databases.paths().address, "SELECT sex FROM address")[0][0], "5");

    // Without a series the number is "0" each time, unless that one is stored.
    databases.ExecStatement(databases.paths().estimate, "DELETE FROM estconf");
    openEstimate("0");
    store.Save(workspace);
    // Without a series, the stored "0" is passed over, giving "1".
    EXPECT_EQ(NextEstimateNumber(databases, shared, "").value(), "1");
}

// A number that does not fit is not issued and the counter stays: cut to its field it would
// repeat the numbers before it.
TEST_F(DatabaseTest, ANumberThatDoesNotFitIsNotIssued) {
    databases.ExecStatement(databases.paths().estimate,
                            "UPDATE estconf SET header='ABCDEFGHIJ',keta='0',number='98' "
                            "WHERE conf='QUORVEL'");
    NumberingSettings shared{true, false};
    // Header ABCDEFGHIJ with no padding and counter 98 issues ABCDEFGHIJ99, exactly 12 bytes.
    EXPECT_EQ(NextEstimateNumber(databases, shared, "").value(), "ABCDEFGHIJ99");
    auto tooLong = NextEstimateNumber(databases, shared, "");
    EXPECT_FALSE(tooLong.has_value());
    // The next number, ABCDEFGHIJ100, is 13 bytes, so it is refused and the counter stays at 99.
    EXPECT_EQ(tooLong.notice(), "見積番号は 12 バイト (全角 6 文字) までです。\r\nABCDEFGHIJ100");
    EXPECT_EQ(rows("SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0], "99");
}

TEST(NumberingSettings, FromTheSettingsText) {
    // EDIT_OPT1 sets autoNumbering and NUMBER_OPT4 sets perClient; lowercase "true" does not
    // count.
    auto s = testing::NumberingOfRowText("[TITLE1]=x\r\n[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT4]=FALSE");
    EXPECT_TRUE(s.autoNumbering);
    EXPECT_FALSE(s.perClient);
    EXPECT_TRUE(testing::NumberingOfRowText("[NUMBER_OPT4]=TRUE").perClient);
    EXPECT_FALSE(testing::NumberingOfRowText("[EDIT_OPT1]=true").autoNumbering);
}

// Two installations take numbers from one series at the same moment.
TEST_F(DatabaseTest, TwoProcessesNeverGetTheSameNumber) {
    std::string worker = QUORVEL_NUMBERING_WORKER;
    std::string dir = PathText(folder / "db");
    std::string out1 = PathText(folder / "one.txt"), out2 = PathText(folder / "two.txt");
    // One shell starts both workers in the background and waits for both; each takes 200 numbers
    // and writes one per line.
    std::string command = "sh -c '\"" + worker + "\" \"" + dir + "\" 200 > \"" + out1 + "\" & \"" +
                          worker + "\" \"" + dir + "\" 200 > \"" + out2 + "\" & wait'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::set<std::string> numbers;
    int lines = 0;
    for (const std::string& file : {out1, out2}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line); ++lines)
            numbers.insert(line);
    }
    // 400 lines, all distinct, with the counter at 400, mean no take was lost or repeated.
    EXPECT_EQ(lines, 400);
    EXPECT_EQ(numbers.size(), 400u);
    EXPECT_EQ(rows("SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0], "400");
    EXPECT_TRUE(numbers.count("KT00001"));
    EXPECT_TRUE(numbers.count("KT00400"));
}

}  // namespace
}  // namespace quorvel
