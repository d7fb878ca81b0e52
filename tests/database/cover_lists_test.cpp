#include "database/cover_lists.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "database/cover_list_dialog.h"
#include "database_fixture.h"

namespace quorvel {
namespace {

using testing::DatabaseTest;

std::tm Clock(int hour) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = hour;
    t.tm_min = 30;
    t.tm_sec = 5;
    return t;
}

class CoverListsTest : public DatabaseTest {
  protected:
    std::string addClient(const std::string& name, const std::string& tab,
                          const std::string& honorific = "御中") {
        CoverListEntry entry;
        entry.text = name;
        entry.tab = tab;
        entry.honorific = honorific;
        auto id = SaveCoverListEntry(databases, kAddressBook, entry, Clock(9));
        EXPECT_TRUE(id.has_value());
        EXPECT_EQ(id, addressRows("SELECT max(ID) FROM address")[0][0]);
        return id.value_or("");
    }
    std::vector<Row> addressRows(const std::string& sql, const std::vector<SqlValue>& values = {}) {
        return databases.QueryRows(databases.paths().address, sql, values);
    }
    static std::vector<std::string> texts(const std::vector<CoverListEntry>& entries) {
        std::vector<std::string> result;
        for (const CoverListEntry& e : entries)
            result.push_back(e.text);
        return result;
    }
};

TEST_F(CoverListsTest, AddressBookTabsAndRowsByTab) {
    addClient("山本建設株式会社", "神奈川");
    addClient("株式会社髙橋設備", "東京");
    addClient("佐藤 一郎", "", "様");
    addClient("株式会社みなと総合管理", "東京");
    EXPECT_EQ(CoverListTabs(databases, kAddressBook),
              (std::vector<std::string>{"すべて", "神奈川", "東京"}));
    EXPECT_EQ(texts(CoverListEntries(databases, kAddressBook, "東京")),
              (std::vector<std::string>{"株式会社髙橋設備", "株式会社みなと総合管理"}));
    EXPECT_EQ(CoverListEntries(databases, kAddressBook, "すべて").size(), 4u);
    EXPECT_EQ(CoverListEntries(databases, kAddressBook, "").size(), 4u);
    EXPECT_TRUE(CoverListEntries(databases, kAddressBook, "大阪").empty());
    // Added as clients (KIND 2) of no company.
    EXPECT_EQ(addressRows("SELECT DISTINCT KIND, companyid FROM address"),
              (std::vector<Row>{{"2", "0"}}));
}

TEST_F(CoverListsTest, ChangingAClientKeepsItsIdAndResetsItsCompany) {
    const std::string id = addClient("株式会社髙橋設備", "東京");
    ASSERT_EQ(addressRows("UPDATE address SET companyid=5, club='TK', class='7', sex=41 "
                          "WHERE ID=?",
                          {id})
                  .size(),
              0u);
    CoverListEntry entry = FindCoverListEntry(databases, kAddressBook, id).value();
    EXPECT_EQ(entry.header, "TK");
    EXPECT_EQ(entry.width, "7");
    EXPECT_EQ(entry.counter, "41");
    entry.text = "株式会社髙橋設備 工事部";
    entry.honorific = "様";
    ASSERT_TRUE(SaveCoverListEntry(databases, kAddressBook, entry, Clock(10)));
    EXPECT_EQ(addressRows("SELECT ID,KIND,NAMAE1,keisho,sex,club,class,companyid,tagchr1 "
                          "FROM address"),
              (std::vector<Row>{
                  {id, "2", "株式会社髙橋設備 工事部", "様", "41", "TK", "7", "0", "東京"}}));
    // An id no entry has changes nothing, and is no failed statement.
    entry.id = "999";
    EXPECT_FALSE(SaveCoverListEntry(databases, kAddressBook, entry, Clock(10)).has_value());
    EXPECT_TRUE(user.shown().empty());
    EXPECT_EQ(addressRows("SELECT count(*) FROM address")[0][0], "1");
}

TEST_F(CoverListsTest, QuotesAndLineBreaksAreTextNotStatement) {
    const std::string name = "O'Brien's 設備'); DELETE FROM address; --";
    const std::string tab = "'東京'";
    addClient("株式会社髙橋設備", "東京");
    const std::string id = addClient(name, tab);
    EXPECT_EQ(FindCoverListEntry(databases, kAddressBook, id)->text, name);
    EXPECT_EQ(texts(CoverListEntries(databases, kAddressBook, tab)),
              std::vector<std::string>{name});
    EXPECT_FALSE(FindCoverListEntry(databases, kAddressBook, id + "' OR '1'='1").has_value());

    CoverListEntry master;
    master.text = "別途\r\n協議'";
    master.tab = "a'b";
    ASSERT_TRUE(SaveCoverListEntry(databases, 3, master, Clock(9)));
    EXPECT_EQ(texts(CoverListEntries(databases, 3, "a'b")), std::vector<std::string>{"別途協議'"});
    EXPECT_EQ(addressRows("SELECT count(*) FROM address")[0][0], "2");
}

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
    rows("UPDATE masteritems SET HEADER='H', KETA=6, NUMBER=12 WHERE ID=?", {id});
    CoverListEntry stored = FindCoverListEntry(databases, 5, id).value();
    stored.text = "受注後 6ヶ月";
    ASSERT_TRUE(SaveCoverListEntry(databases, 5, stored, Clock(14)));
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
    EXPECT_THROW(CoverListTabs(databases, 8), std::invalid_argument);
}

TEST(CoverChoiceText, CutsAtOneHundredBytesBetweenCharacters) {
    const std::string ascii(120, 'a');
    EXPECT_EQ(CoverChoiceText(ascii), std::string(100, 'a'));
    std::string kanji;
    for (int i = 0; i < 60; ++i)
        kanji += "設";
    const std::string odd = "a" + kanji;  // the 50th double-byte character would straddle 100
    EXPECT_EQ(EncodeCp932(CoverChoiceText(kanji)).size(), 100u);
    EXPECT_EQ(EncodeCp932(CoverChoiceText(odd)).size(), 99u);
    EXPECT_EQ(CoverChoiceText("短い"), "短い");
}

class CoverListDialogTest : public CoverListsTest {
  protected:
    CoverListDialogLogic dialog(NumberingSettings settings = {}) {
        return CoverListDialogLogic(databases, settings, [] { return Clock(11); });
    }
};

TEST_F(CoverListDialogTest, TheTabStaysWhileTheListHasItAndAChoiceIsLookedUpAgain) {
    const std::string tokyo = addClient("株式会社髙橋設備", "東京");
    addClient("山本建設株式会社", "神奈川");
    auto d = dialog();
    d.Open(kAddressBook, "いま入っている宛先");
    EXPECT_EQ(d.result().text, "いま入っている宛先");
    d.SelectTab("東京");
    ASSERT_EQ(d.rows().size(), 1u);
    // Renamed by someone else after it was listed: the choice takes the stored entry.
    addressRows("UPDATE address SET NAMAE1='株式会社髙橋設備 本社', keisho='様' WHERE ID=?",
                {tokyo});
    ASSERT_TRUE(d.Choose(0));
    EXPECT_TRUE(d.chosen());
    EXPECT_EQ(d.result().text, "株式会社髙橋設備 本社");
    EXPECT_EQ(d.result().honorific, "様");
    EXPECT_EQ(d.result().id, tokyo);
    EXPECT_FALSE(d.Choose(5));

    d.Open(kAddressBook, "");
    EXPECT_EQ(d.tab(), "東京");
    EXPECT_FALSE(d.chosen());
    d.Open(1, "");  // master list 1 has no such tab
    EXPECT_EQ(d.tab(), "すべて");

    // A new entry starts with 御中 under the tab shown, and is listed once registered.
    d.Open(kAddressBook, "");
    d.SelectTab("神奈川");
    CoverListEntry fresh = d.EntryFor(std::nullopt);
    EXPECT_EQ(fresh.id, "");
    EXPECT_EQ(fresh.honorific, "御中");
    EXPECT_EQ(fresh.tab, "神奈川");
    fresh.text = "横浜設備工業";
    ASSERT_TRUE(d.Register(fresh));
    EXPECT_EQ(texts(d.rows()), (std::vector<std::string>{"山本建設株式会社", "横浜設備工業"}));
    EXPECT_EQ(d.EntryFor(0).text, "山本建設株式会社");
}

TEST_F(CoverListDialogTest, NumberingFieldsOnlyForClientsWithBothSettingsOn) {
    struct Case {
        int list;
        bool automatic, perClient, shown;
    };
    for (const Case& c :
         {Case{kAddressBook, true, true, true}, Case{kAddressBook, true, false, false},
          Case{kAddressBook, false, true, false}, Case{1, true, true, false}}) {
        NumberingSettings settings;
        settings.autoNumbering = c.automatic;
        settings.perClient = c.perClient;
        auto d = dialog(settings);
        d.Open(c.list, "");
        EXPECT_EQ(d.showsNumbering(), c.shown) << c.list << c.automatic << c.perClient;
    }
}

TEST_F(CoverListDialogTest, PickingAClientOffersANumberOnlyWhenAllSwitchesSayItMay) {
    const std::string id = addClient("株式会社髙橋設備", "東京", "様");
    addressRows("UPDATE address SET club='T', class='5', sex=3 WHERE ID=?", {id});
    struct Case {
        bool automatic, askOnPick;
        const char* number;
        bool asked;
    };
    for (const Case& c : {Case{true, true, "", true}, Case{true, true, "KT00001", false},
                          Case{true, false, "", false}, Case{false, true, "", false},
                          Case{false, false, "KT00001", false}}) {
        for (int answer : {Answer::No, Answer::Yes}) {
            NumberingSettings settings;
            settings.autoNumbering = c.automatic;
            settings.perClient = true;
            settings.askOnClientPick = c.askOnPick;
            HeaderBlock header;
            header.set(header::EstimateNumber, c.number);
            const std::size_t shownBefore = user.shown().size();
            if (c.asked) user.queueAnswer(answer);
            TakeClientChoice(databases, settings, header, {"株式会社髙橋設備", "様", id},
                             "Quorvel");
            const std::string what = std::to_string(c.automatic) + std::to_string(c.askOnPick) +
                                     c.number + std::to_string(answer);
            EXPECT_EQ(header.get(header::Addressee1), "株式会社髙橋設備") << what;
            EXPECT_EQ(header.get(header::Honorific), "様") << what;
            EXPECT_EQ(header.get(header::ClientId), id) << what;
            ASSERT_EQ(user.shown().size(), shownBefore + (c.asked ? 1 : 0)) << what;
            if (!c.asked) {
                EXPECT_EQ(header.get(header::EstimateNumber), c.number) << what;
                continue;
            }
            EXPECT_EQ(user.lastMessage(), "新規見積番号を取得しますか？");
            EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Question);
            EXPECT_EQ(user.shown().back().request.buttons, Buttons::YesNo);
            if (answer == Answer::Yes) {
                EXPECT_EQ(header.get(header::EstimateNumber), "T0004") << what;
            } else {
                EXPECT_EQ(header.get(header::EstimateNumber), "") << what;
            }
        }
    }
    EXPECT_EQ(addressRows("SELECT sex FROM address WHERE ID=?", {id})[0][0], "4");
}

TEST_F(CoverListDialogTest, TheCoverNumberButton) {
    HeaderBlock header;
    NumberingSettings automatic;
    EXPECT_TRUE(CoverNumberButton(databases, automatic, header, "Quorvel"));
    EXPECT_EQ(header.get(header::EstimateNumber), "KT00001");
    EXPECT_FALSE(CoverNumberButton(databases, automatic, header, "Quorvel"));
    EXPECT_EQ(header.get(header::EstimateNumber), "KT00001");

    NumberingSettings typed;
    typed.autoNumbering = false;
    user.queuePrompt("A-77");
    EXPECT_TRUE(CoverNumberButton(databases, typed, header, "Quorvel"));
    EXPECT_EQ(user.promptsShown().back().caption, "見積番号を入力してください");
    EXPECT_EQ(user.promptsShown().back().initialText, "KT00001");
    EXPECT_EQ(header.get(header::EstimateNumber), "A-77");
    user.queuePrompt(std::nullopt);
    EXPECT_FALSE(CoverNumberButton(databases, typed, header, "Quorvel"));
    user.queuePrompt("ABCDEFGHIJKLM");  // would be cut to 12 bytes
    EXPECT_FALSE(CoverNumberButton(databases, typed, header, "Quorvel"));
    EXPECT_EQ(header.get(header::EstimateNumber), "A-77");
}

TEST(NumberingSettings, MissingAutomaticLineMeansOnAndTheClientPickQuestion) {
    struct Case {
        const char* text;
        bool automatic, perClient, askOnPick;
    };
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
