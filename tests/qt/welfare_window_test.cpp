/*
 * Drives the legal-welfare dialog of the estimate window end to end under a shown session. The
 * fixture opens a new estimate on the second page, puts one labour line on section 1 and moves the
 * selection to the next line. The test then arms a handler for the dialog and triggers the menu
 * entry. The handler's checks run while the dialog is shown, before the checks on the grid lines
 * the dialog's write leaves and on the rates it saves to its conf file.
 */
#include "estimate/welfare_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "dialog_driver.h"
#include "settle.h"
#include "shown_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// The row is one-based, as the grid numbers its lines, and the column is zero-based: row 2 reads
// model row 1.
QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row - 1, column).data().toString();
}

// The menu bar's entry of a menu, by their captions.
QAction* menuEntry(EstimateWindow& window, const QString& menu, const QString& entry) {
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != menu || !top->menu()) continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == entry) return action;
        }
    }
    // ADD_FAILURE records the failure without leaving, so the caller's ASSERT_TRUE on the null
    // result is what ends the test.
    ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << menu.toStdString();
    return nullptr;
}

// Clears the box through key events rather than setText, so the box sees the edit as typed; with
// an empty text the box is left empty.
void retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

class WelfareWindowTest : public ::testing::Test {
  protected:
    WelfareWindowTest() {
        // No is the answer to any question the scripted user is asked without a queued answer.
        user.setDefaultAnswer(Answer::No);
        testing::StartShownSession(session, window, root.path(), user);
        Settle();
        // Settle after each step lets the queued events run before the next step relies on them.
        window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
        Settle();
        // A labour line of ¥150,840 on section 1; the legal welfare goes below it.
        window.action(QStringLiteral("ActionNew"))->trigger();
        session->selection() = {1, 1};
        session->Intake(
            "WM_DATAWRITE;配管工;;人;150840;150840;0;0;1;1;0;0;10;11999;;30000;;;;1;;;");
        session->selection() = {2, 2};
        // The line and the selection were set on the session directly, so the window is told to
        // pick them up.
        window.sessionChanged();
        Settle();
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
};

TEST_F(WelfareWindowTest, TheMenuEntryOpensTheDialogAndItsWriteFillsTheGrid) {
    // The handler is registered before the menu entry is triggered and runs on the dialog once it
    // shows; an ASSERT inside the lambda only returns from the lambda.
    WhenDialogShows<WelfareWindow>([&](WelfareWindow* w) {
        auto* ratio = w->findChild<QLineEdit*>(QStringLiteral("fukuri1"));
        auto* sum = w->findChild<QLineEdit*>(QStringLiteral("valuesum"));
        ASSERT_TRUE(ratio && sum);
        EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(),
                  QStringLiteral("【法定福利費相当額】"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("itemname2"))->text(),
                  QStringLiteral("厚生年金保険 "));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("status0"))->text(),
                  QStringLiteral("労務費:150,840"));
        EXPECT_EQ(sum->text(), QStringLiteral("0"));

        // 比率取得, then the five rates typed, Enter moving from box to box.
        w->findChild<QPushButton*>(QStringLiteral("ratioButton"))->click();
        // The ratio button fills the labour ratio with 100.
        EXPECT_EQ(ratio->text(), QStringLiteral("100"));
        const char* rates[] = {"4.98", "0.395", "9.064", "1.1", "1.05"};
        auto* first = w->findChild<QLineEdit*>(QStringLiteral("itemValue1"));
        first->setFocus();
        for (int n = 1; n <= 5; ++n) {
            auto* box = w->findChild<QLineEdit*>(QStringLiteral("itemValue%1").arg(n));
            // The window's own focus: under a busy desktop the dialog may not be the active
            // window, and then no widget has the keyboard focus.
            EXPECT_EQ(w->focusWidget(), box) << n;
            QTest::keyClicks(box, QString::fromLatin1(rates[n - 1]));
            QTest::keyClick(box, Qt::Key_Return);
        }
        // The sum of the five rates: 4.98 + 0.395 + 9.064 + 1.1 + 1.05 = 16.589.
        EXPECT_EQ(sum->text(), QStringLiteral("16.589"));
        EXPECT_TRUE(w->isVisible());

        // A write with the labour ratio emptied is refused and the dialog stays.
        retype(ratio, QString());
        w->findChild<QPushButton*>(QStringLiteral("send2"))->click();
        // The refusal reaches the user as a message, which the scripted user keeps.
        EXPECT_EQ(user.lastMessage(), "掛け率が入力されていません。");
        EXPECT_TRUE(w->isVisible());
        retype(ratio, QStringLiteral("100"));
        w->findChild<QPushButton*>(QStringLiteral("send2"))->click();
        // With the ratio back at 100 the write is taken and the dialog closes.
        EXPECT_FALSE(w->isVisible());
    });
    QAction* entry =
        menuEntry(window, QStringLiteral("集計・経費(&K)"), QStringLiteral("法定福利費"));
    ASSERT_TRUE(entry);
    entry->trigger();
    Settle();

    QTableView* grid = window.grid();
    // Seven lines: the labour line, five welfare items and their total.
    ASSERT_EQ(session->document().lineCount(), 7);
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("健康保険"));
    // 150,840 × 4.98% = 7,511.832, shown as 7,512.
    EXPECT_EQ(Cell(grid, 2, 8), QStringLiteral("7,512"));
    EXPECT_EQ(Cell(grid, 7, 1), QStringLiteral("法定福利費事業主負担"));
    // The total matches both 16.589% of 150,840 (25,022.85) and the sum of the five rounded items
    // (7,512 + 596 + 13,672 + 1,659 + 1,584).
    EXPECT_EQ(Cell(grid, 7, 8), QStringLiteral("25,023"));

    // The rates stay for the next time.
    const auto conf = ReadTextLines(root / "work" / "conf" / "houteifukuri.conf");
    // The tenth line of the saved file holds the first rate.
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->at(9), "[ITEMVALUE1]=4.98");
}

}  // namespace
}  // namespace quorvel
