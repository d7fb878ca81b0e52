#include "estimate/expense_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "dialog_driver.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

template <typename Button = QPushButton>
Button* buttonWithText(QWidget* root, const QString& text) {
    for (Button* button : root->findChildren<Button*>()) {
        if (button->text() == text) return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

template <typename Widget>
Widget* named(QWidget* root, const QString& name) {
    auto* widget = root->findChild<Widget*>(name);
    if (!widget) ADD_FAILURE() << "no widget " << name.toStdString();
    return widget;
}

// Typed text: ASCII key by key, Japanese as the input method commits it.
void type(QWidget* box, const QString& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c < u'\x80'; });
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// Replaces the text of a box the way a user does: select everything, erase, type.
void retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    type(box, text);
}

// A click on the radio's mark: a radio button takes clicks on its mark and label only, not on
// the rest of its width.
void choose(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->height() / 2, radio->height() / 2));
}

// Plays the user's part in the dialog, then closes whatever the test left open, so a failing
// expectation cannot leave the test waiting for a click.
template <typename Dialog, typename Action>
void Drive(Action action) {
    WhenDialogShows<Dialog>([action](Dialog* dialog) {
        action(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

class ExpenseWindowTest : public ::testing::Test {
  protected:
    ExpenseWindowTest() {
        SessionHooks hooks;
        session = testing::StartSession(root.path(), user, hooks);
        // An item on the first line of section 1; the expense goes below it.
        session->selection() = {1, 1};
        session->Intake("WM_DATAWRITE;仕切弁;25A;個;800;1000;0;0;2;2;0;0;10;11999;;30000;;;;;;;");
        session->selection() = {2, 2};
    }

    const LineRecord& line(int r) { return session->document().lines.at(r); }
    fs::path pattern1() { return root / "work" / "data" / "keihi_01.dat"; }

    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

TEST_F(ExpenseWindowTest, ExpensesEnteredInTheWindowBecomeLinesAndTheWindowStaysOpen) {
    Drive<ExpenseWindow>([&](ExpenseWindow* w) {
        auto* cost = named<QLineEdit>(w, "costRate");
        auto* submitted = named<QLineEdit>(w, "submittedRate");
        auto* cut = named<QComboBox>(w, "cut");
        // As the dialog opens: 式, empty rate boxes, no digit level for the rounded targets.
        EXPECT_TRUE(buttonWithText<QRadioButton>(w, "式")->isChecked());
        EXPECT_TRUE(buttonWithText<QRadioButton>(w, "経費全て含(端数処理有)")->isChecked());
        EXPECT_EQ(cost->text(), "");
        EXPECT_FALSE(cut->isEnabled());

        QTest::mouseClick(buttonWithText(w, "現場管理費"), Qt::LeftButton);
        QTest::mouseClick(buttonWithText(w, "5%"), Qt::LeftButton);
        EXPECT_EQ(cost->text(), "5");
        EXPECT_EQ(submitted->text(), "5");
        QTest::mouseClick(buttonWithText(w, "計　算"), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(GetField(line(2).get(line::Name), 1), "現場管理費");
        EXPECT_EQ(line(2).get(line::Unit), "式");
        EXPECT_EQ(line(2).get(line::Kind), 83);
        EXPECT_EQ(line(2).get(line::DataGroup), Money::fromInteger(99995));
        EXPECT_EQ(line(2).get(line::SubmittedQuantity), Money::fromInteger(5));

        // The next one typed: its own unit, target, digit level and rates to four decimals.
        choose(buttonWithText<QRadioButton>(w, "経費対象内(端数処理無)"));
        EXPECT_TRUE(cut->isEnabled());
        cut->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(cut, Qt::Key_Down);
        choose(buttonWithText<QRadioButton>(w, "％"));
        retype(cost, "12.3456");
        retype(submitted, "7");
        QTest::mouseClick(buttonWithText(w, "計　算"), Qt::LeftButton);
        EXPECT_EQ(line(3).get(line::Kind), 81);
        EXPECT_EQ(line(3).get(line::DataGroup), Money::fromInteger(99993));
        EXPECT_EQ(line(3).get(line::RangeMarker), 3);
        EXPECT_EQ(line(3).get(line::Unit), "％");
        EXPECT_EQ(line(3).get(line::CostQuantity), M("12.3456"));
        EXPECT_EQ(line(3).get(line::SubmittedQuantity), M("7"));

        // A rate box emptied again means no rate.
        retype(submitted, "");
        QTest::mouseClick(buttonWithText(w, "計　算"), Qt::LeftButton);
        EXPECT_EQ(user.lastMessage(), "掛け率が入力されていません。");
        EXPECT_EQ(session->document().lineCount(), 3);

        QTest::mouseClick(buttonWithText(w, "閉じる"), Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    });
    RunExpenseWindow(*session, nullptr);
}

TEST_F(ExpenseWindowTest, RightClickRenamesANameButtonWithTheChosenTarget) {
    user.queuePrompt("仮設費");
    Drive<ExpenseWindow>([&](ExpenseWindow* w) {
        choose(buttonWithText<QRadioButton>(w, "経費外抜(端数処理有)"));
        auto* fifth = named<QPushButton>(w, "nameButton5");
        const QPoint at = fifth->rect().center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, fifth->mapToGlobal(at));
        QApplication::sendEvent(fifth, &rightClick);
        EXPECT_EQ(fifth->text(), "仮設費");
        EXPECT_EQ(user.promptsShown().at(0).initialText, "諸 経 費");
    });
    RunExpenseWindow(*session, nullptr);
    auto names = ReadTextLines(root / "work" / "data" / "KEIHI_name.DAT");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->at(4), "仮設費;3;");
}

TEST_F(ExpenseWindowTest, ShiftClickEditsAPatternAndAPlainClickEntersIt) {
    const std::string kept = "共通仮設費;仮設;％;2.5;3;82;";
    fs::create_directories(pattern1().parent_path());
    WriteTextLines(pattern1(), {kept});

    Drive<ExpenseWindow>([&](ExpenseWindow* w) {
        auto* first = named<QPushButton>(w, "patternButton1");
        EXPECT_EQ(first->text(), "仮設(3%) ");

        // The editor shows the pattern; a cancel writes nothing.
        Drive<ExpensePatternWindow>([&](ExpensePatternWindow* editor) {
            EXPECT_EQ(named<QLineEdit>(editor, "name1")->text(), "共通仮設費");
            EXPECT_EQ(named<QComboBox>(editor, "unit1")->currentText(), "％");
            EXPECT_EQ(named<QComboBox>(editor, "target1")->currentIndex(), 1);
            EXPECT_EQ(named<QLineEdit>(editor, "costRate1")->text(), "2.5");
            EXPECT_EQ(named<QComboBox>(editor, "target2")->currentIndex(), -1);
            type(named<QLineEdit>(editor, "name2"), "捨てる");
            QTest::mouseClick(buttonWithText(editor, "キャンセル"), Qt::LeftButton);
        });
        QTest::mouseClick(first, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(ReadTextLines(pattern1()), std::vector<std::string>{kept});

        // 登　録 writes all ten rows; untouched rows keep what they held.
        Drive<ExpensePatternWindow>([&](ExpensePatternWindow* editor) {
            type(named<QLineEdit>(editor, "name2"), "現場管理費");
            type(named<QLineEdit>(editor, "shortName2"), "管理");
            type(named<QComboBox>(editor, "unit2")->lineEdit(), "式");
            named<QComboBox>(editor, "target2")->setCurrentIndex(3);
            type(named<QLineEdit>(editor, "costRate2"), "4");
            type(named<QLineEdit>(editor, "submittedRate2"), "5");
            QTest::mouseClick(buttonWithText(editor, "登　録"), Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        });
        QTest::mouseClick(first, Qt::LeftButton, Qt::ShiftModifier);
        auto lines = ReadTextLines(pattern1());
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), 10u);
        EXPECT_EQ((*lines)[0], kept);
        EXPECT_EQ((*lines)[1], "現場管理費;管理;式;4;5;84;");
        EXPECT_EQ((*lines)[2], ";;;;;0;");
        EXPECT_EQ(first->text(), "仮設(3%) 管理(5%) ");

        // Without Shift the pattern goes into the lines and the dialog closes.
        QTest::mouseClick(first, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    });
    RunExpenseWindow(*session, nullptr);

    EXPECT_EQ(line(2).get(line::Kind), 82);
    EXPECT_EQ(line(2).get(line::CostQuantity), M("2.5"));
    EXPECT_EQ(GetField(line(3).get(line::Name), 1), "現場管理費");
    EXPECT_EQ(line(3).get(line::Kind), 84);
    EXPECT_EQ(line(4).get(line::Kind), LineKind::SumLine);
    EXPECT_EQ(session->document().lineCount(), 4);
}

}  // namespace
}  // namespace quorvel
