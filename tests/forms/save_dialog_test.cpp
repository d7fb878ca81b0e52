/*
 * Tests SaveDialogLogic over the database fixture: each case opens an estimate, builds a dialog
 * with the NumberingSettings under test, calls Open and then Save, NewNumber or TypeNumber, and
 * checks the user stub's messages, the dialog's number and flags, the head file and the estimate
 * table. Answers and prompts are queued on the user stub before the call that asks for them.
 * Save's result says whether the dialog closes, while saved() says whether a write counted, and
 * the failed-write case shows the two can differ.
 */
#include "forms/save_dialog.h"

#include <gtest/gtest.h>

#include "database/database_fixture.h"
#include "database/estimate_list.h"

namespace quorvel {
namespace {

using testing::DatabaseTest;

class SaveDialogTest : public DatabaseTest {
  protected:
    // Each dialog shares the fixture's databases, store, workspace and document, so it sees what
    // earlier steps of the same test saved or changed.
    SaveDialogLogic dialog(NumberingSettings settings) {
        return SaveDialogLogic(databases, store, workspace, document, settings, "Quorvel");
    }
};

TEST_F(SaveDialogTest, WithoutANumberTheDialogAsksOrRefuses) {
    // With {true, true} the missing client is reported after the number message, joined by CRLF;
    // with {false, false} the user is only told to type a number.
    openEstimate("");
    document.header.set(header::ClientId, "");
    struct Case {
        NumberingSettings settings;
        const char* message;
        int icon;
    };
    for (const Case& c : {
             Case{{true, true},
                  "保存には見積番号が必要です。\r\n得意先が選択されていません。",
                  32516},
             Case{
                 {false, false}, "保存には見積番号が必要です。見積番号を入力してください。", 32516},
         }) {
        auto d = dialog(c.settings);
        d.Open();
        // Save returns false in both cases, and the message offers only a Yes button.
        EXPECT_FALSE(d.saved());
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(user.lastMessage(), c.message);
        EXPECT_EQ(static_cast<int>(user.shown().back().request.icon), c.icon);
        EXPECT_EQ(user.shown().back().request.buttons, Buttons::Yes);
    }
    EXPECT_TRUE(rows("SELECT * FROM estimate").empty());
}

TEST_F(SaveDialogTest, AutomaticNumberThenSaveWithASecondPress) {
    openEstimate("");
    auto d = dialog({true, false});
    d.Open();
    // The first Save asks whether to fetch a number; No leaves the number empty and the dialog
    // open.
    user.queueAnswer(Answer::No);
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(user.lastMessage(), "保存には見積番号が必要です。見積番号を取得しますか？");
    EXPECT_EQ(d.number(), "");
    user.queueAnswer(Answer::Yes);
    // Yes issues KT00001, writes it to the head file at once and disables the new-number button,
    // yet Save still returns false, so storing the row takes the second press below.
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(d.number(), "KT00001");
    EXPECT_FALSE(d.newNumberEnabled());
    EXPECT_EQ(ReadHeadFile(workspace.files().head())->header.get(header::EstimateNumber),
              "KT00001");
    EXPECT_TRUE(d.Save());
    EXPECT_TRUE(d.saved());
    EXPECT_EQ(rows("SELECT estnumber FROM estimate"), (std::vector<Row>{{"KT00001"}}));
}

TEST_F(SaveDialogTest, OverwritingAsksFirst) {
    openEstimate("A-1");
    // Storing A-1 first makes the dialog's Save find an existing row and ask before overwriting
    // it.
    store.Save(workspace);
    auto d = dialog({false, false});
    d.Open();
    user.queueAnswer(Answer::No);
    EXPECT_FALSE(d.Save());  // the dialog stays open
    EXPECT_EQ(user.lastMessage(), "A-1\r\nデータは既に存在します。上書き保存しますか？");
    EXPECT_FALSE(d.saved());
    user.queueAnswer(Answer::Yes);
    EXPECT_TRUE(d.Save());
    EXPECT_TRUE(d.saved());
}

TEST_F(SaveDialogTest, TypedAndNewNumbers) {
    openEstimate("");
    document.header.set(header::ClientId, "");
    auto d = dialog({true, true});
    d.Open();
    // With the client check on and no client, NewNumber is refused and the button stays enabled
    // for another try.
    d.NewNumber();
    EXPECT_EQ(user.lastMessage(), "得意先が選択されていません。");
    EXPECT_TRUE(d.newNumberEnabled());
    // An over-long typed entry is refused whole and quoted in the message, so the number stays
    // empty. The nullopt further down stands for a cancelled prompt and keeps the number typed
    // before it.
    user.queuePrompt("手入力-0001-長すぎる番号");
    d.TypeNumber();
    // Cut to the 12 bytes of the field it would be "手入力-0001-": refused instead.
    EXPECT_EQ(d.number(), "");
    EXPECT_EQ(user.lastMessage(),
              "見積番号は 12 バイト (全角 6 文字) までです。\r\n手入力-0001-長すぎる番号");
    EXPECT_EQ(user.promptsShown().back().caption, "見積番号を入力してください");
    user.queuePrompt("手入力-0001");
    d.TypeNumber();
    EXPECT_EQ(d.number(), "手入力-0001");
    user.queuePrompt(std::nullopt);
    d.TypeNumber();
    EXPECT_EQ(d.number(), "手入力-0001");
}

// A number stored by hand is never issued again: the estimate under it would be replaced.
TEST_F(SaveDialogTest, ANewNumberPassesOverNumbersInUse) {
    // KT00001 is stored under a typed number first; NewNumber for the next, empty estimate skips
    // it and issues KT00002.
    openEstimate("KT00001");
    store.Save(workspace);
    openEstimate("");
    auto d = dialog({true, false});
    d.Open();
    d.NewNumber();
    EXPECT_EQ(d.number(), "KT00002");
}

TEST_F(SaveDialogTest, AnEstimateWithoutAStatusIsStoredAsADraftAndTheSaveIsTold) {
    struct Case {
        const char* number;
        int status, stored;
    };
    // Status -1 is stored as 0, and 3 stays 3. Each case checks the document header, the head
    // file, the status column, the [STATUS]= entry inside the stored data text, and a list query
    // on that status, which must find exactly one row.
    for (const Case& c : {Case{"A-1", -1, 0}, Case{"A-2", 3, 3}}) {
        SCOPED_TRACE(c.number);
        openEstimate(c.number, "株式会社髙橋設備", c.status);
        auto d = dialog({false, false});
        d.Open();
        EXPECT_TRUE(d.Save());
        EXPECT_TRUE(d.saved());
        ASSERT_EQ(user.lastMessage(), "データを保存しました。");
        EXPECT_EQ(user.shown().back().request.heading, "確認");
        EXPECT_EQ(document.header.get(header::Status), c.stored);
        EXPECT_EQ(ReadHeadFile(workspace.files().head())->header.get(header::Status), c.stored);
        EXPECT_EQ(rows("SELECT status FROM estimate WHERE estnumber=?", {c.number}),
                  (std::vector<Row>{{std::to_string(c.stored)}}));
        auto text = rows("SELECT data FROM estimate WHERE estnumber=?", {c.number});
        EXPECT_NE(text.at(0).at(0).find("[STATUS]=" + std::to_string(c.stored)), std::string::npos);
        ListQuery query;
        query.status = c.stored;
        EXPECT_EQ(QueryEstimateList(databases, query).count, 1);
    }
}

TEST_F(SaveDialogTest, TheDateShowsAsOnTheCover) {
    openEstimate("A-1");
    // The day is saved to the work checkpoint before Open so that the dialog reads it; the second
    // shown field carries the date with its day padded to 01.
    document.header.set(header::DateDay, 1);
    workspace.SaveItems(Checkpoint::Work);
    auto d = dialog({false, false});
    d.Open();
    const auto shown = d.ShownFields("受渡場所", "物件名称");
    EXPECT_EQ(shown.at(1), (std::pair<std::string, std::string>{"日  付", "2026年12月01日"}));
}

TEST_F(SaveDialogTest, AFailedWriteIsNotASave) {
    openEstimate("A-1");
    // Without the table, Save throws. With a table that holds only estnumber, Save closes the
    // dialog with the failure message while saved() stays false.
    databases.ExecStatement(databases.paths().estimate, "DROP TABLE estimate");
    auto d = dialog({false, false});
    d.Open();
    EXPECT_THROW(d.Save(), DatabaseError);  // the count query cannot run without its table
    databases.ExecStatement(databases.paths().estimate,
                            "CREATE TABLE estimate (estnumber VARCHAR(12) PRIMARY KEY)");
    EXPECT_TRUE(d.Save());  // the dialog closes ...
    EXPECT_EQ(user.lastMessage().rfind("見積をデータベースに保存できませんでした。", 0), 0u)
        << user.lastMessage();
    EXPECT_FALSE(d.saved());  // ... but nothing counts as saved
}

}  // namespace
}  // namespace quorvel
