/*
 * Builds message boxes from MessageRequest values with BuildMessageBox and checks their buttons,
 * icons, texts and width, then drives QtUserInteraction's ask, prompt, promptValues and clipboard
 * through real dialogs. WhenDialogShows registers a callback that acts on the next dialog of the
 * given type once it is shown, so it must be set before the blocking call that opens that dialog.
 * Every box here is built with no parent and is checked on its own.
 */
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <map>
#include <vector>

#include "dialog_driver.h"
#include "qstring_printer.h"
#include "qt/qt_user_interaction.h"

namespace quorvel {
namespace {

using SB = QMessageBox::StandardButton;

// Only the button bit set and the icon vary between callers; the title, heading and message stay
// fixed so texts can be compared.
MessageRequest Request(int buttons, MessageIcon icon = MessageIcon::None) {
    MessageRequest request;
    request.windowTitle = "積算・見積";
    request.heading = "保存しますか?";
    request.icon = icon;
    request.buttons = buttons;
    request.message = "変更内容が失われます。";
    return request;
}

// One case: a button bit set, every standard button the box must show, and the buttons Enter and
// Escape must pick.
struct ButtonCase {
    int buttons;
    std::vector<SB> shown;
    SB defaultButton;
    SB escapeButton;  // NoButton: none is set
};

TEST(MessageBox, ShowsTheButtonsOfTheBitSetWithDefaultAndEscape) {
    // The bit sets 0 and 64 still show a single OK button, and Retry alone leaves no escape
    // button. SafeDefault keeps the buttons but moves both Enter and Escape to いいえ, or to キャンセル
    // when it is present.
    const std::vector<ButtonCase> cases = {
        {Buttons::Ok, {SB::Ok}, SB::Ok, SB::Ok},
        {Buttons::YesNo, {SB::Yes, SB::No}, SB::Yes, SB::No},
        {Buttons::YesNoCancel, {SB::Yes, SB::No, SB::Cancel}, SB::Yes, SB::Cancel},
        {Buttons::Ok | Buttons::Cancel, {SB::Ok, SB::Cancel}, SB::Ok, SB::Cancel},
        {Buttons::Retry | Buttons::Cancel, {SB::Retry, SB::Cancel}, SB::Retry, SB::Cancel},
        {Buttons::Yes | Buttons::Close, {SB::Yes, SB::Close}, SB::Yes, SB::Close},
        {Buttons::Retry, {SB::Retry}, SB::Retry, SB::NoButton},
        {0, {SB::Ok}, SB::Ok, SB::Ok},
        {64, {SB::Ok}, SB::Ok, SB::Ok},
        // Questions whose はい deletes or replaces: Enter keeps what is there.
        {Buttons::YesNo | Buttons::SafeDefault, {SB::Yes, SB::No}, SB::No, SB::No},
        {Buttons::YesNoCancel | Buttons::SafeDefault,
         {SB::Yes, SB::No, SB::Cancel},
         SB::Cancel,
         SB::Cancel},
    };
    // Each shown button must carry this Japanese label, with its keyboard mnemonic in the label.
    const std::map<SB, QString> texts = {
        {SB::Yes, "はい(&Y)"}, {SB::No, "いいえ(&N)"},    {SB::Cancel, "キャンセル"},
        {SB::Ok, "OK"},        {SB::Retry, "再試行(&R)"}, {SB::Close, "閉じる(&C)"},
    };
    // AnswerForButton must map each standard button back to the Answer value that ask returns for
    // it.
    const std::map<SB, int> answers = {
        {SB::Yes, Answer::Yes}, {SB::No, Answer::No},       {SB::Cancel, Answer::Cancel},
        {SB::Ok, Answer::Ok},   {SB::Retry, Answer::Retry}, {SB::Close, Answer::Close},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons);
        const auto box = BuildMessageBox(Request(c.buttons), nullptr);
        // Checking the count first makes an extra button fail the case even when every expected
        // button is present.
        ASSERT_EQ(box->buttons().size(), static_cast<qsizetype>(c.shown.size()));
        for (SB expected : c.shown) {
            QAbstractButton* button = box->button(expected);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), texts.at(expected));
            EXPECT_EQ(AnswerForButton(box->standardButton(button)), answers.at(expected));
        }
        EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
        // For NoButton, QMessageBox::button returns nullptr, so this also checks that no escape
        // button was set.
        EXPECT_EQ(box->escapeButton(), box->button(c.escapeButton));
    }
}

TEST(MessageBox, MapsTheSystemIcons) {
    // An icon value outside the enum, here 32512, must give no icon rather than fail.
    const std::vector<std::pair<MessageIcon, QMessageBox::Icon>> cases = {
        {MessageIcon::Error, QMessageBox::Critical},
        {MessageIcon::Question, QMessageBox::Question},
        {MessageIcon::Warning, QMessageBox::Warning},
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::None, QMessageBox::NoIcon},
        {static_cast<MessageIcon>(32512), QMessageBox::NoIcon},
    };
    for (const auto& [icon, expected] : cases) {
        EXPECT_EQ(BuildMessageBox(Request(Buttons::Ok, icon), nullptr)->icon(), expected)
            << static_cast<int>(icon);
    }
}

// What a rich-text label shows.
QString Shown(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(MessageBox, ShowsHeadingAndMessageAsPlainText) {
    MessageRequest request = Request(Buttons::Ok);
    request.heading = "単価 <b>未設定</b>";
    request.message = "行 3 & 行 4\n  <合計>";
    const auto box = BuildMessageBox(request, nullptr);
    EXPECT_EQ(box->windowTitle(), "積算・見積");
    // Getting the tags back as plain text means the heading was escaped and shown literally, not
    // rendered as bold.
    EXPECT_EQ(Shown(box->text()), "単価 <b>未設定</b>");
    EXPECT_EQ(Shown(box->informativeText()), "行 3 & 行 4\n  <合計>");

    // With no heading the message itself is the main text.
    request.heading.clear();
    const auto plain = BuildMessageBox(request, nullptr);
    EXPECT_EQ(plain->text(), "行 3 & 行 4\n  <合計>");
    // The plain format keeps "<合計>" and the line break from being read as markup.
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_TRUE(plain->informativeText().isEmpty());
}

// A short Japanese sentence has no space to wrap at: the box is wide enough for it and its title.
TEST(MessageBox, IsWideEnoughForShortSentencesAndTheTitle) {
    MessageRequest request = Request(Buttons::YesNoCancel);
    request.windowTitle = "Quorvel・配管工事版";
    request.heading.clear();
    request.message = "編集中のデータを保存しますか？";
    const auto box = BuildMessageBox(request, nullptr);
    // The box is shown and events are processed so that the layout has real sizes before they are
    // measured.
    box->show();
    QApplication::processEvents();
    const QFontMetrics metrics(box->font());
    EXPECT_GE(box->width(), metrics.horizontalAdvance(QString::fromStdString(request.windowTitle)));
    // The main text label is found by the object name QMessageBox gives it.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // One line: the label is no taller than a line of its font.
    EXPECT_LT(label->height(), 2 * metrics.height());
    box->hide();
}

struct AskCase {
    int buttons;
    SB clicked;  // NoButton: the user presses Escape
    int expected;
};

TEST(QtUserInteraction, AskReturnsTheAnswerOfTheButtonUsed) {
    // Escape picks Cancel when it is present; with No, OK or Close alone it picks that button.
    const std::vector<AskCase> cases = {
        {Buttons::YesNoCancel, SB::Yes, Answer::Yes},
        {Buttons::YesNoCancel, SB::No, Answer::No},
        {Buttons::YesNoCancel, SB::NoButton, Answer::Cancel},
        {Buttons::YesNo, SB::NoButton, Answer::No},
        {Buttons::Ok, SB::NoButton, Answer::Ok},
        {Buttons::Close, SB::NoButton, Answer::Close},
        {Buttons::Retry | Buttons::Cancel, SB::Retry, Answer::Retry},
    };
    QtUserInteraction user;
    for (const AskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " clicked " << c.clicked);
        // The callback must be registered before ask below, because ask blocks in the modal box
        // until it is answered.
        WhenDialogShows<QMessageBox>([&c](QMessageBox* box) {
            if (c.clicked != SB::NoButton) {
                box->button(c.clicked)->click();
            } else {
                // Escape is sent as a key press, not as reject, so the box's own escape-button
                // choice decides the answer.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
            }
        });
        EXPECT_EQ(user.ask(Request(c.buttons)), c.expected);
    }
}

TEST(QtUserInteraction, PromptReturnsTheTextOrNothingWhenCancelled) {
    QtUserInteraction user;
    // The fields are the title, the caption, and the text the field starts with, as the checks
    // below show.
    const PromptRequest request{"名前の変更", "新しい名前:", "第1工区"};

    QString shownText;
    QString shownCaption;
    WhenDialogShows<QInputDialog>([&](QInputDialog* dialog) {
        shownText = dialog->textValue();
        shownCaption = dialog->labelText();
        dialog->setTextValue("第2工区");
        dialog->accept();
    });
    EXPECT_EQ(user.prompt(request), "第2工区");
    EXPECT_EQ(shownText, "第1工区");
    EXPECT_EQ(shownCaption, "新しい名前:");

    // Rejecting the dialog must give nullopt, not the text the field held.
    WhenDialogShows<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(user.prompt(request), std::nullopt);
}

// The form asks all its values at once: typed into its fields, Enter gives them in order,
// Escape gives nothing.
TEST(QtUserInteraction, FormReturnsItsValuesInOrderOrNothingWhenCancelled) {
    QtUserInteraction user;
    // Each pair is a field's label and its starting text, in the order the values come back.
    const ValuesRequest request{"基礎工費変更", {{"仕切", "0"}, {"提出", "0"}}};

    QStringList labels;
    WhenDialogShows<QDialog>([&](QDialog* dialog) {
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        // The dialog must hold exactly the two fields of the request, so edits[0] and edits[1] are
        // the first and second values.
        ASSERT_EQ(edits.size(), 2);
        // The first field has the focus with its text selected: typing replaces it.
        QTest::keyClicks(edits[0], "1500");
        // Focusing and selecting the second field makes the typed text replace its "0" instead of
        // adding to it.
        edits[1]->setFocus();
        edits[1]->selectAll();
        QTest::keyClicks(edits[1], "1800");
        // Return in the last field accepts the whole dialog, so both typed values must come back.
        QTest::keyClick(edits[1], Qt::Key_Return);
    });
    EXPECT_EQ(user.promptValues(request), (std::vector<std::string>{"1500", "1800"}));
    EXPECT_EQ(labels, (QStringList{"仕切", "提出"}));

    WhenDialogShows<QDialog>(
        [](QDialog* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(user.promptValues(request), std::nullopt);
}

// The prompt shows its whole title, however short its caption and its field.
TEST(QtUserInteraction, PromptIsAsWideAsItsTitle) {
    QtUserInteraction user;
    // The long title must widen the dialog past its short caption and empty field; the short title
    // checks the ordinary case.
    for (const char* title : {"見積・見積ソフト「Quorvel」 ユーザーパスワードの確認", "QUORVEL"}) {
        int width = 0, titleWidth = 0;
        WhenDialogShows<QInputDialog>([&](QInputDialog* dialog) {
            width = dialog->width();
            titleWidth = QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle());
            dialog->reject();
        });
        user.prompt({title, "入力", ""});
        EXPECT_GE(width, titleWidth) << title;
        // A zero title width would make the width check above pass without testing anything.
        EXPECT_GT(titleWidth, 0);
    }
}

TEST(QtUserInteraction, ClipboardKeepsJapaneseText) {
    QtUserInteraction user;
    // The tab and the multibyte characters must come back unchanged from the system clipboard.
    user.setClipboardText("鉄筋コンクリート造\t1,234円");
    EXPECT_EQ(user.clipboardText(), "鉄筋コンクリート造\t1,234円");
}

}  // namespace
}  // namespace quorvel
