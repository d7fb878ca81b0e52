/*
 * Tests the cover-list dialog logic and the client-pick and cover-number helpers against the
 * fixture's address databases. The dialog state carries across calls: a tab chosen once survives a
 * later Open of the same list, a choice is cleared on reopen, and a registered entry stays marked
 * until the tabs change. Numbering tests build NumberingSettings per case and check both the
 * header fields and what the scripted user was shown.
 */
#include "forms/cover_list_dialog.h"

#include <gtest/gtest.h>

#include "database/cover_lists_fixture.h"

namespace quorvel {
namespace {

using testing::Clock;
using testing::CoverListsTest;

class CoverListDialogTest : public CoverListsTest {
  protected:
    // Each dialog gets a clock that always returns Clock(11), so every dialog built here sees the
    // same time.
    CoverListDialogLogic dialog(NumberingSettings settings = {}) {
        return CoverListDialogLogic(databases, settings, [] { return Clock(11); });
    }
};

TEST_F(CoverListDialogTest, TheTabStaysWhileTheListHasItAndAChoiceIsLookedUpAgain) {
    const std::string tokyo = addClient("株式会社髙橋設備", "東京");
    addClient("山本建設株式会社", "神奈川");
    auto d = dialog();
    // The text passed to Open stands as the result until a row is chosen.
    d.Open(kAddressBook, "いま入っている宛先");
    EXPECT_EQ(d.result().text, "いま入っている宛先");
    d.SelectTab("東京");
    ASSERT_EQ(d.rows().size(), 1u);
    // Renamed by someone else after it was listed: the choice takes the stored entry.
    addressRows("UPDATE address SET NAMAE1='株式会社髙橋設備 本社', keisho='様' WHERE ID=?",
                {tokyo});
    // Choose reads the entry again from the database, so the rename made after listing reaches the
    // result; an index past the single row fails.
    ASSERT_TRUE(d.Choose(0));
    EXPECT_TRUE(d.chosen());
    EXPECT_EQ(d.result().text, "株式会社髙橋設備 本社");
    EXPECT_EQ(d.result().honorific, "様");
    EXPECT_EQ(d.result().id, tokyo);
    EXPECT_FALSE(d.Choose(5));

    // Reopening the same list keeps 東京 but drops the choice; list 1 has no 東京 tab, so the tab
    // falls back to すべて.
    d.Open(kAddressBook, "");
    EXPECT_EQ(d.tab(), "東京");
    EXPECT_FALSE(d.chosen());
    d.Open(1, "");  // master list 1 has no such tab
    EXPECT_EQ(d.tab(), "すべて");

    // A new entry starts with 御中 under the tab shown, and is listed once registered.
    d.Open(kAddressBook, "");
    d.SelectTab("神奈川");
    // EntryFor with no row gives a blank entry: empty id, honorific 御中, and the tab currently
    // shown.
    CoverListEntry fresh = d.EntryFor(std::nullopt);
    EXPECT_EQ(fresh.id, "");
    EXPECT_EQ(fresh.honorific, "御中");
    EXPECT_EQ(fresh.tab, "神奈川");
    fresh.text = "横浜設備工業";
    ASSERT_TRUE(d.Register(fresh));
    EXPECT_EQ(texts(d.rows()), (std::vector<std::string>{"山本建設株式会社", "横浜設備工業"}));
    EXPECT_EQ(d.EntryFor(0).text, "山本建設株式会社");
    // After registering, the 神奈川 rows are 山本建設株式会社 at 0 and 横浜設備工業 at 1, so the registered row is
    // 1.
    EXPECT_EQ(d.registeredRow(), 1u);  // the new entry is the chosen row

    // Registered under a tab other than the one shown: its own tab is shown with it chosen; a
    // tab without it lists everything.
    struct Case {
        const char* text;
        const char* tab;
        const char* shown;
    };
    // 髙橋工務店 belongs to the existing tab 東京, so that tab is shown; 無所属設備 has an empty tab, so すべて
    // is shown, where every entry is listed.
    for (const Case& c : {Case{"髙橋工務店", "東京", "東京"}, Case{"無所属設備", "", "すべて"}}) {
        d.SelectTab("神奈川");
        CoverListEntry elsewhere = d.EntryFor(std::nullopt);
        elsewhere.text = c.text;
        elsewhere.tab = c.tab;
        ASSERT_TRUE(d.Register(elsewhere));
        EXPECT_EQ(d.tab(), c.shown);
        ASSERT_TRUE(d.registeredRow());
        EXPECT_EQ(d.rows()[*d.registeredRow()].text, c.text);
    }
    // 無所属設備 is not under 東京, so after this switch there is no registered row.
    d.SelectTab("東京");
    EXPECT_FALSE(d.registeredRow());
}

TEST_F(CoverListDialogTest, NumberingFieldsOnlyForClientsWithBothSettingsOn) {
    struct Case {
        int list;
        bool automatic, perClient, shown;
    };
    // The fields show only for the address book with both switches on; list 1 never shows them,
    // even with both on.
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
    // The client starts with sex=3; the single Yes answer below yields T0004 and leaves sex at 4,
    // checked after the loop.
    addressRows("UPDATE address SET club='T', class='5', sex=3 WHERE ID=?", {id});
    struct Case {
        bool automatic, askOnPick;
        const char* number;
        bool asked;
    };
    // Only the first case asks: automatic numbering, ask-on-pick on and an empty number; an
    // existing number or either switch off leaves the header's number as it was.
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
            // An answer is queued only when a question is expected, and the shown count must then
            // grow by exactly one.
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
    // Default settings are automatic: an empty number is filled with KT00001, and a second press
    // with a number already set returns false and changes nothing.
    EXPECT_TRUE(CoverNumberButton(databases, automatic, header, "Quorvel"));
    EXPECT_EQ(header.get(header::EstimateNumber), "KT00001");
    EXPECT_FALSE(CoverNumberButton(databases, automatic, header, "Quorvel"));
    EXPECT_EQ(header.get(header::EstimateNumber), "KT00001");

    NumberingSettings typed;
    typed.autoNumbering = false;
    // With typed numbering the prompt starts from the current number; a cancelled prompt and an
    // over-long text both return false and keep A-77.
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

}  // namespace
}  // namespace quorvel
