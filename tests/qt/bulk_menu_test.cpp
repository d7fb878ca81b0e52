/*
 * Drives the estimate window's conversion menu and the grid's line menu against a shown session
 * holding three items. The fixture shows the first detail sheet, writes the items through the
 * session's Intake, and finds the menu by its title. Tests select rows through the grid's
 * selection model and trigger menu entries found by text. Settle must follow each step so that the
 * session and grid are up to date before they are checked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelection>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>

#include "core/session.h"
#include "estimate/estimate_window.h"
#include "estimate/sheet/sheet_tabs.h"
#include "settle.h"
#include "shown_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

QString Cell(QTableView* grid, int row, int column) {
    // Rows are counted from 1 as on the sheet, while model rows start at 0.
    return grid->model()->index(row - 1, column).data().toString();
}

// The entry of a menu by its text; the submenu's own entry when the text names a submenu.
QAction* Entry(const QMenu* menu, const QString& text) {
    // Compares the full action text, "&" mnemonics included, and searches only this menu's own
    // entries, not those of its submenus; it returns null when no entry matches.
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The main window on the first detail sheet, holding three items of 1 × 1,234 / 2,345 / 3,456.
class BulkMenuTest : public ::testing::Test {
  protected:
    BulkMenuTest() {
        // Any question the session asks during setup or in the tests is answered No unless a test
        // queues another answer.
        user.setDefaultAnswer(Answer::No);
        testing::StartShownSession(session, window, root.path(), user);
        Settle();
        // Page 1 and then sheet tab 1 select the first detail sheet, where line-mode menus are
        // enabled.
        window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
        tabs = window.findChild<SheetTabs*>(QStringLiteral("TabControl1"));
        tabs->setCurrentIndex(1);
        Settle();
        grid = window.grid();
        const char* const prices[] = {"1234", "2345", "3456"};
        for (int row = 1; row <= 3; ++row) {
            // Intake writes at the current selection, so each item goes to its own row, 1 to 3.
            session->selection() = {row, row};
            session->Intake("WM_DATAWRITE;品" + std::to_string(row) + ";;個;1000;" +
                            prices[row - 1] + ";0;0;1;1;0;0;10;11999;;;;;;;;;");
        }
        // Items written through Intake reach the grid only after sessionChanged and Settle.
        window.sessionChanged();
        Settle();
        menuBar = window.menuBar();
        for (QAction* top : menuBar->actions()) {
            if (top->text() == QStringLiteral("各種変換＆計算(&V)")) conversion = top->menu();
        }
    }

    // Selects rows first to last in the grid, as a drag of the mouse does.
    void selectRows(int first, int last) {
        const QAbstractItemModel* model = grid->model();
        // Selects whole rows, all columns, replacing any earlier selection. The following Settle
        // lets the session selection follow, as the next test checks.
        grid->selectionModel()->select(
            QItemSelection(model->index(first - 1, 0),
                           model->index(last - 1, model->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        Settle();
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
    SheetTabs* tabs = nullptr;
    QTableView* grid = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* conversion = nullptr;
};

TEST_F(BulkMenuTest, TheMenuStandsAfterThePricesMenuWithItsSubmenus) {
    ASSERT_NE(conversion, nullptr);
    QStringList titles;
    for (const QAction* top : menuBar->actions())
        titles << top->text();
    EXPECT_EQ(titles.indexOf(QStringLiteral("各種変換＆計算(&V)")),
              titles.indexOf(QStringLiteral("単価関係(&C)")) + 1);
    const struct {
        const char* submenu;
        int entries;
        const char* first;
    } submenus[] = {
        {"単価有効桁計算", 9, "単価を有効４桁にする(四捨五入)"},
        {"単価計算", 6, "提出単価=提出単価×入力値(四捨五入)"},
        {"数量計算", 9, "提出数量=提出数量×入力値(四捨五入)"},
    };
    for (const auto& s : submenus) {
        SCOPED_TRACE(s.submenu);
        const QAction* entry = Entry(conversion, QString::fromUtf8(s.submenu));
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->menu(), nullptr);
        EXPECT_EQ(entry->menu()->actions().size(), s.entries);
        EXPECT_EQ(entry->menu()->actions().first()->text(), QString::fromUtf8(s.first));
    }
    EXPECT_NE(Entry(conversion, QStringLiteral("特定文字除去")), nullptr);
    EXPECT_TRUE(conversion->isEnabled());

    // Tab 0 is not in line mode, so the whole menu and its entries must be disabled.
    tabs->setCurrentIndex(0);
    Settle();
    ASSERT_FALSE(session->lineMode());
    EXPECT_FALSE(conversion->isEnabled());
    EXPECT_FALSE(Entry(conversion, QStringLiteral("特定文字除去"))->isEnabled());
}

TEST_F(BulkMenuTest, EntriesOfTheMenusChangeTheSelectedLines) {
    ASSERT_NE(conversion, nullptr);
    // Row 1 is left out, so its price must stay 1,234 while rows 2 and 3 change.
    selectRows(2, 3);
    ASSERT_EQ(session->selection().top, 2);
    ASSERT_EQ(session->selection().bottom, 3);
    Entry(Entry(conversion, QStringLiteral("単価有効桁計算"))->menu(),
          QStringLiteral("単価を有効２桁にする(切上げ)"))
        ->trigger();
    Settle();
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("1,234"));
    // Rounded up to two significant digits, 2,345 gives 2,400 and 3,456 gives 3,500.
    EXPECT_EQ(Cell(grid, 2, 7), QStringLiteral("2,400"));
    EXPECT_EQ(Cell(grid, 3, 7), QStringLiteral("3,500"));

    selectRows(1, 2);
    user.queuePrompt("1.05");
    Entry(Entry(conversion, QStringLiteral("単価計算"))->menu(),
          QStringLiteral("提出単価=提出単価×入力値(切捨て)"))
        ->trigger();
    Settle();
    // Times 1.05 and truncated: 1,234 gives 1,295.7, shown as 1,295, and 2,400 gives 2,520.
    EXPECT_EQ(Cell(grid, 1, 7), QStringLiteral("1,295"));
    EXPECT_EQ(Cell(grid, 2, 7), QStringLiteral("2,520"));

    // The grid's context menu gathers rows 1 and 2 behind one line below them.
    auto* lineMenu = window.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(lineMenu, nullptr);
    // The queued text answers the name prompt of the gathering line.
    user.queuePrompt("まとめ");
    Entry(lineMenu, QStringLiteral("選択中のデータを非掲載にしてまとめる"))->trigger();
    Settle();
    // The two selected rows stay but are hidden, and the new line named by the prompt is inserted
    // below them as row 3, pushing 品3 to row 4.
    EXPECT_EQ(session->document().lineCount(), 4);
    EXPECT_EQ(Cell(grid, 3, 1), QStringLiteral("まとめ"));
    EXPECT_EQ(Cell(grid, 4, 1), QStringLiteral("品3"));

    window.action(QStringLiteral("ActionUndo"))->trigger();
    Settle();
    // Undo removes the gathering line in one step and restores three lines.
    EXPECT_EQ(session->document().lineCount(), 3);
    EXPECT_EQ(Cell(grid, 3, 1), QStringLiteral("品3"));
}

}  // namespace
}  // namespace quorvel
