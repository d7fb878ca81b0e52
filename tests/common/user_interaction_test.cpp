/*
 * Tests AskUser and ShowNotice through ScriptedUser, which records every request it is shown
 * together with the answer it gave, and replies from answers queued in advance. The tests check
 * three things: requests reach the user unchanged, texts over kMessageTextLimit characters are
 * blanked, and an unplanned question or a file choice with nothing queued throws std::logic_error.
 */
#include "common/user_interaction.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(AskUser, PassesEverythingAndReturnsTheAnswer) {
    ScriptedUser user;
    user.queueAnswer(Answer::No);
    int answer = AskUser(user, "Quorvel", "確認", MessageIcon::Question, Buttons::YesNoCancel,
                         "編集中のデータを保存しますか？");
    EXPECT_EQ(answer, Answer::No);
    ASSERT_EQ(user.shown().size(), 1u);
    const MessageRequest& shown = user.shown()[0].request;
    EXPECT_EQ(shown.windowTitle, "Quorvel");
    EXPECT_EQ(shown.heading, "確認");
    EXPECT_EQ(shown.icon, MessageIcon::Question);
    EXPECT_EQ(shown.buttons, 14);
    EXPECT_EQ(shown.message, "編集中のデータを保存しますか？");
}

// A text of exactly kMessageTextLimit characters passes through. One character more in the heading
// or the message makes that field empty, while the window title is left as given.
TEST(AskUser, TextsOverTheLimitAreShownEmpty) {
    ScriptedUser user;
    std::string atLimit;
    for (std::size_t i = 0; i < kMessageTextLimit; ++i)
        atLimit += "あ";  // characters, not bytes
    ShowNotice(user, "Quorvel", "確認", atLimit);
    ShowNotice(user, "Quorvel", atLimit + "x", atLimit + "い");
    EXPECT_EQ(user.shown()[0].request.message, atLimit);
    EXPECT_EQ(user.shown()[1].request.message, "");
    EXPECT_EQ(user.shown()[1].request.heading, "");
    EXPECT_EQ(user.shown()[1].request.windowTitle, "Quorvel");
}

// A notice is answered Ok without any queued answer. A question with nothing queued throws until
// setDefaultAnswer supplies a reply.
TEST(ScriptedUser, NoticeNeedsNoAnswerButAnUnplannedQuestionFails) {
    ScriptedUser user;
    ShowNotice(user, "Quorvel", "確認", "データを保存しました。");
    EXPECT_EQ(user.shown().back().request.icon, MessageIcon::None);
    EXPECT_EQ(user.shown().back().request.buttons, Buttons::Ok);
    EXPECT_EQ(user.shown().back().answer, Answer::Ok);
    EXPECT_THROW(AskUser(user, "Quorvel", "確認", MessageIcon::Question, Buttons::YesNo, "?"),
                 std::logic_error);
    user.setDefaultAnswer(Answer::Yes);
    EXPECT_EQ(AskUser(user, "Quorvel", "確認", MessageIcon::Question, Buttons::YesNo, "?"),
              Answer::Yes);
}

TEST(ScriptedUser, PromptsFilesClipboardAndBeeps) {
    ScriptedUser user;
    user.queuePrompt("内訳名");
    user.queuePrompt(std::nullopt);
    user.queueFile("/tmp/a.est2");
    EXPECT_EQ(user.prompt({"Quorvel", "名称", ""}).value(), "内訳名");
    EXPECT_FALSE(user.prompt({"Quorvel", "名称", ""}).has_value());
    EXPECT_EQ(user.chooseFile({}).value(), "/tmp/a.est2");
    // Only one file was queued, so the second chooseFile throws.
    EXPECT_THROW(user.chooseFile({}), std::logic_error);
    user.setClipboardText("a\tb");
    EXPECT_EQ(user.clipboardText(), "a\tb");
    user.beep();
    EXPECT_EQ(user.beeps(), 1);
    // This holds because both queued prompts and the one queued file have been consumed.
    EXPECT_TRUE(user.allAnswersUsed());
}

}  // namespace
}  // namespace quorvel
