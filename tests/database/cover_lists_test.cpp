/*
 * Tests the cover lists: the address book and the numbered master lists. They cover tab lists,
 * entries by tab, saving new and changed entries, parameter binding of quoted text, the full-width
 * ';' rule, time columns, and fields a save keeps. Separate tests check the 100-byte cut of
 * CoverChoiceText in CP932 and how NumberingSettings reads the settings row text.
 */
#include "database/cover_lists.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/text.h"
#include "database/cover_lists_fixture.h"

namespace quorvel {
namespace {

using testing::Clock;
using testing::CoverListsTest;

TEST_F(CoverListsTest, AddressBookTabsAndRowsByTab) {
    addClient("山本建設株式会社", "神奈川");
    addClient("株式会社髙橋設備", "東京");
    // An empty tab adds no tab of its own, but the entry still counts under the all tab.
    addClient("佐藤 一郎", "", "様");
    addClient("株式会社みなと総合管理", "東京");
    EXPECT_EQ(CoverListTabs(databases, kAddressBook),
              (std::vector<std::string>{"すべて", "神奈川", "東京"}));
    EXPECT_EQ(texts(CoverListEntries(databases, kAddressBook, "東京")),
              (std::vector<std::string>{"株式会社髙橋設備", "株式会社みなと総合管理"}));
    EXPECT_EQ(CoverListEntries(databases, kAddressBook, "すべて").size(), 4u);
    // An empty tab name acts like the all tab.
    EXPECT_EQ(CoverListEntries(databases, kAddressBook, "").size(), 4u);
    EXPECT_TRUE(CoverListEntries(databases, kAddressBook, "大阪").empty());
    // Added as clients (KIND 2) of no company.
    EXPECT_EQ(addressRows("SELECT DISTINCT KIND, companyid FROM address"),
              (std::vector<Row>{{"2", "0"}}));
}

TEST_F(CoverListsTest, ChangingAClientKeepsItsIdAndResetsItsCompany) {
    const std::string id = addClient("株式会社髙橋設備", "東京");
    // The UPDATE runs through the query helper, so it returns no rows; it fills columns that the
    // entry form does not set.
    ASSERT_EQ(addressRows("UPDATE address SET companyid=5, club='TK', class='7', sex=41 "
                          "WHERE ID=?",
                          {id})
                  .size(),
              0u);
    CoverListEntry entry = FindCoverListEntry(databases, kAddressBook, id).value();
    // club, class and sex come back as the entry's header, width and counter.
    EXPECT_EQ(entry.header, "TK");
    EXPECT_EQ(entry.width, "7");
    EXPECT_EQ(entry.counter, "41");
    entry.text = "株式会社髙橋設備 工事部";
    entry.honorific = "様";
    ASSERT_TRUE(SaveCoverListEntry(databases, kAddressBook, entry, Clock(10)));
    // The changed row keeps its ID, KIND 2 and the three fields, while companyid goes back to 0.
    EXPECT_EQ(addressRows("SELECT ID,KIND,NAMAE1,keisho,sex,club,class,companyid,tagchr1 "
                          "FROM address"),
              (std::vector<Row>{
                  {id, "2", "株式会社髙橋設備 工事部", "様", "41", "TK", "7", "0", "東京"}}));
    // An id no entry has changes nothing, and is no failed statement.
    entry.id = "999";
    // Updating an id no row has returns no id, and nothing is shown to the user.
    EXPECT_FALSE(SaveCoverListEntry(databases, kAddressBook, entry, Clock(10)).has_value());
    EXPECT_TRUE(user.shown().empty());
    EXPECT_EQ(addressRows("SELECT count(*) FROM address")[0][0], "1");
}

TEST_F(CoverListsTest, QuotesAndLineBreaksAreTextNotStatement) {
    // Quotes, a semicolon and comment marks must end up as stored text, because values are bound
    // as parameters.
    const std::string name = "O'Brien's 設備'); DELETE FROM address; --";
    const std::string tab = "'東京'";
    addClient("株式会社髙橋設備", "東京");
    const std::string id = addClient(name, tab);
    // Stored as typed, but for the ';', which the estimate's records keep full-width.
    EXPECT_EQ(FindCoverListEntry(databases, kAddressBook, id)->text, FieldSafeText(name));
    EXPECT_EQ(texts(CoverListEntries(databases, kAddressBook, tab)),
              std::vector<std::string>{FieldSafeText(name)});
    // Extra quoted text after the id matches no row, since the whole string is compared as one
    // value.
    EXPECT_FALSE(FindCoverListEntry(databases, kAddressBook, id + "' OR '1'='1").has_value());

    CoverListEntry master;
    // The line break is dropped and the quote is kept: the list returns the two words joined, then
    // the quote.
    master.text = "別途\r\n協議'";
    master.tab = "a'b";
    ASSERT_TRUE(SaveCoverListEntry(databases, 3, master, Clock(9)));
    EXPECT_EQ(texts(CoverListEntries(databases, 3, "a'b")), std::vector<std::string>{"別途協議'"});
    // A save to list 3 goes to masteritems, so the address table still has its 2 rows.
    EXPECT_EQ(addressRows("SELECT count(*) FROM address")[0][0], "2");
}

// The chosen entry goes into the estimate's ';'-separated header fields: a ';' typed into it
// (the cover lists' windows, db address, db master) is stored as the full-width one.
TEST_F(CoverListsTest, ASemicolonInAnEntryIsStoredFullWidth) {
    const std::string id = addClient("髙橋;設備", "東;京");
    const auto client = FindCoverListEntry(databases, kAddressBook, id);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->text, "髙橋；設備");
    EXPECT_EQ(client->tab, "東；京");
    CoverListEntry master;
    master.text = "別途;協議";
    ASSERT_TRUE(SaveCoverListEntry(databases, 3, master, Clock(9)));
    EXPECT_EQ(texts(CoverListEntries(databases, 3, kAllTabs)),
              std::vector<std::string>{"別途；協議"});
}

// Lists 3, 4 and 5 are master lists in masteritems, told apart by the FLAG column.
TEST_F(CoverListsTest, MasterListsKeepTheirFlagTimesAndHiddenNumbering) {
    CoverListEntry entry;
    entry.text = "受注後 3ヶ月";
    entry.tab = "標準";
    entry.honorific = "御中";
    ASSERT_TRUE(SaveCoverListEntry(databases, 5, entry, Clock(9)));
    entry.text = "現場渡し";
    ASSERT_TRUE(SaveCoverListEntry(databases, 3, entry, Clock(9)));
    EXPECT_EQ(texts(CoverListEntries(databases, 5, "すべて")),
              std::vector<std::string>{"受注後 3ヶ月"});
    EXPECT_EQ(CoverListTabs(databases, 5), (std::vector<std::string>{"すべて", "標準"}));
    EXPECT_EQ(CoverListTabs(databases, 4), std::vector<std::string>{"すべて"});

    const std::string id = rows("SELECT ID FROM masteritems WHERE FLAG=5")[0][0];
    // Sets fields the entry form does not edit, to check that a save keeps them.
    rows("UPDATE masteritems SET HEADER='H', KETA=6, NUMBER=12 WHERE ID=?", {id});
    CoverListEntry stored = FindCoverListEntry(databases, 5, id).value();
    stored.text = "受注後 6ヶ月";
    ASSERT_TRUE(SaveCoverListEntry(databases, 5, stored, Clock(14)));
    // created keeps the first save's Clock(9) time and modefied takes Clock(14); HEADER, KETA and
    // NUMBER are kept.
    EXPECT_EQ(rows("SELECT FLAG,data1,data2,TAG,KEISYO,TANKALEVEL,HEADER,KETA,NUMBER,created,"
                   "modefied FROM masteritems WHERE ID=?",
                   {id}),
              (std::vector<Row>{{"5", "受注後 6ヶ月", "", "標準", "御中", "0", "H", "6", "12",
                                 "2026-12-12 09:30:05", "2026-12-12 14:30:05"}}));
    // A master entry is found and changed in its own list only.
    EXPECT_FALSE(FindCoverListEntry(databases, 3, id).has_value());
    stored.text = "別の一覧から";
    EXPECT_FALSE(SaveCoverListEntry(databases, 3, stored, Clock(15)).has_value());
    EXPECT_EQ(FindCoverListEntry(databases, 5, id)->text, "受注後 6ヶ月");
    // 8 is not a cover list, so asking for its tabs throws.
    EXPECT_THROW(CoverListTabs(databases, 8), std::invalid_argument);
}

TEST(CoverChoiceText, CutsAtOneHundredBytesBetweenCharacters) {
    const std::string ascii(120, 'a');
    EXPECT_EQ(CoverChoiceText(ascii), std::string(100, 'a'));
    std::string kanji;
    for (int i = 0; i < 60; ++i)
        kanji += "設";
    const std::string odd = "a" + kanji;  // the 50th double-byte character would straddle 100
    // 60 double-byte characters are 120 bytes, and the cut keeps 50 of them, exactly 100 bytes.
    EXPECT_EQ(EncodeCp932(CoverChoiceText(kanji)).size(), 100u);
    // After one ASCII byte, 49 characters make 99 bytes; a 50th would make 101, so the cut stops
    // at 99.
    EXPECT_EQ(EncodeCp932(CoverChoiceText(odd)).size(), 99u);
    EXPECT_EQ(CoverChoiceText("短い"), "短い");
}

TEST(NumberingSettings, MissingAutomaticLineMeansOnAndTheClientPickQuestion) {
    struct Case {
        const char* text;
        bool automatic, perClient, askOnPick;
    };
    // A missing EDIT_OPT1 means automatic numbering is on; NUMBER_OPT4 turns on per-client
    // numbering and NUMBER_OPT5 the question on client pick.
    for (const Case& c :
         {Case{"", true, false, false}, Case{"[TITLE1]=x\r\n[NUMBER_OPT5]=TRUE", true, false, true},
          Case{"[EDIT_OPT1]=FALSE\r\n[NUMBER_OPT4]=TRUE", false, true, false},
          Case{"[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT5]=FALSE", true, false, false}}) {
        auto s = testing::NumberingOfRowText(c.text);
        EXPECT_EQ(s.autoNumbering, c.automatic) << c.text;
        EXPECT_EQ(s.perClient, c.perClient) << c.text;
        EXPECT_EQ(s.askOnClientPick, c.askOnPick) << c.text;
    }
}

}  // namespace
}  // namespace quorvel
