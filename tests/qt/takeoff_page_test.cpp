#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "common/files.h"
#include "core/session.h"
#include "estimate/command_intake.h"
#include "estimate/estimate_window.h"
#include "estimate/takeoff/breakdown_table_page.h"
#include "estimate/takeoff/takeoff_page.h"
#include "settle.h"
#include "shown_session.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {
namespace {

// A take-off row as the take-off tools send it: its system, its row mode (3 for a duct row) and
// the first field of its breakdown table.
QString Row(const QString& name, int system, int mode = 0, const QString& breakdown = {}) {
    return QStringLiteral(
               "WM_DATAWRITE;%1;20A;ｍ;100;120;0;0;2;2;0;0;110;1210;;0;0.1;0;%2;%3;;"
               "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;;;;;%4;")
        .arg(name)
        .arg(system)
        .arg(mode)
        .arg(breakdown);
}

QString Cell(const QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}
QString Title(const QTableView* grid, int column) {
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

// The main window with a take-off sheet in the run, on the first detail sheet; the rows reach it
// through the window's command intake, as the message channel hands them over.
class TakeoffPageTest : public ::testing::Test {
  protected:
    TakeoffPageTest() {
        SessionHooks hooks;
        hooks.takeoffRow = [this](const TakeoffRowInput& row) { sheet->Receive(row); };
        hooks.takeoffSheet = [this] { return sheet.get(); };
        user.setDefaultAnswer(Answer::Ok);
        testing::StartShownSession(session, window, root.path(), user, hooks);
        sheet = std::make_unique<TakeoffSheet>(*session);
        // The aggregation has tests of its own; here only the rows of the page count.
        sheet->aggregateOpenSection = [](Session&, TakeoffTrade) {};
        intake = std::make_unique<CommandIntake>(*session, window);
        window.activateWindow();
        Settle();
        window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
        Settle();
        page = window.findChild<TakeoffPage*>(QStringLiteral("TakeoffPage"));
        grid = page->grid();
    }

    QWidget* shownPage() const {
        return window.findChild<QStackedWidget*>(QStringLiteral("MainArea"))->currentWidget();
    }
    void send(const QString& row) {
        ASSERT_EQ(intake->deliver(row), QStringLiteral("OK;")) << row.toStdString();
        Settle();
    }
    void run(const char* id) {
        window.action(QString::fromUtf8(id))->trigger();
        Settle();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        grid->setFocus();
        QTest::keyClick(grid, static_cast<Qt::Key>(key), modifiers);
        Settle();
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
    std::unique_ptr<TakeoffSheet> sheet;
    std::unique_ptr<CommandIntake> intake;
    TakeoffPage* page = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(TakeoffPageTest, OpensOnlyFromADetailSheetAndGoesBackToIt) {
    session->ShowSheet(0);
    Settle();
    run("PickupShow");
    EXPECT_EQ(user.lastMessage(), "現在は内訳モードです。");
    EXPECT_NE(shownPage(), page);

    session->ShowSheet(1);
    Settle();
    for (const char* entry : {"PickupShow", "PickupShowEX"}) {
        run(entry);
        ASSERT_EQ(shownPage(), page) << entry;
        EXPECT_EQ(session->page(), Page::Takeoff);
        // The page's own commands work here, the estimate's file commands do not.
        EXPECT_TRUE(window.action(QStringLiteral("ActionPickupCsv"))->isEnabled());
        EXPECT_FALSE(window.action(QStringLiteral("PickupShow"))->isEnabled());
        page->findChild<QPushButton*>(QStringLiteral("PickupClose"))->click();
        Settle();
        EXPECT_NE(shownPage(), page);
        EXPECT_EQ(session->page(), Page::Estimate);
        EXPECT_FALSE(window.action(QStringLiteral("ActionPickupCsv"))->isEnabled());
    }
}

// Rows land on the tab of their system, which the page switches to; the titles follow the
// layout of the last row of the tab shown, the widths of the display file stay through both.
TEST_F(TakeoffPageTest, RowsSentWhileShownAppearOnTheirTabInTheLayoutOfTheirTrade) {
    WriteFileAtomically(session->folders().work / "conf" / "Pickup_display.dat",
                        "[StrColGrid1_Colwidths[0]]=80\r\n[StrColGrid1_Colwidths[1]]=210\r\n");
    run("PickupShow");
    ASSERT_EQ(shownPage(), page);
    ASSERT_EQ(Title(grid, 3), QStringLiteral("単位"));
    EXPECT_EQ(grid->columnWidth(0), 30);
    EXPECT_EQ(grid->columnWidth(1), 210);

    send(Row(QStringLiteral("白ガス管"), 0));
    EXPECT_EQ(page->tabs()->currentIndex(), 0);
    EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("白ガス管"));
    EXPECT_EQ(Cell(grid, 0, 0), QStringLiteral("1"));

    send(Row(QStringLiteral("冷媒管"), 3));
    EXPECT_EQ(page->tabs()->currentIndex(), 3);
    EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("冷媒管"));
    EXPECT_TRUE(Cell(grid, 1, 1).isEmpty());
    EXPECT_EQ(Title(grid, 3), QStringLiteral("単位"));

    send(Row(QStringLiteral("角ダクト"), 3, 3));
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("角ダクト"));
    EXPECT_EQ(Title(grid, 3), QStringLiteral("サイズ"));
    EXPECT_EQ(grid->model()->columnCount(), takeoff_columns::kDuctColumns);
    EXPECT_EQ(grid->columnWidth(1), 210);

    // The user's tab change draws the other system in the piping layout again.
    page->tabs()->setCurrentIndex(0);
    Settle();
    EXPECT_EQ(sheet->tab(), 0);
    EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("白ガス管"));
    EXPECT_EQ(Title(grid, 3), QStringLiteral("単位"));
    EXPECT_EQ(grid->model()->columnCount(), takeoff_columns::kPipingColumns);
}

// The grid's selection is the sheet's: 削除 removes the rows selected with the keyboard, the
// keys of the detail sheet undo and copy on the sheet.
TEST_F(TakeoffPageTest, GridSelectionDrivesTheSheetsCommands) {
    run("PickupShow");
    for (const char* name : {"甲", "乙", "丙"})
        send(Row(QString::fromUtf8(name), 0));

    grid->setCurrentIndex(grid->model()->index(0, 1));
    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(sheet->selectedRow(), 2);
    EXPECT_EQ(sheet->selectionBottom(), 3);
    page->findChild<QPushButton*>(QStringLiteral("ActionDelete"))->click();
    Settle();
    EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("甲"));
    EXPECT_TRUE(Cell(grid, 1, 1).isEmpty());
    ASSERT_EQ(session->document().takeoff.size(), 1u);

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(session->document().takeoff.size(), 3u);
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("乙"));
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("丙"));
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(session->document().takeoff.size(), 1u);

    // Ctrl+C on the first row, Ctrl+V on the empty row below appends its copy; Delete
    // removes the selected row.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_Down);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(session->document().takeoff.size(), 2u);
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("甲"));
    grid->setCurrentIndex(grid->model()->index(1, 1));
    key(Qt::Key_Delete);
    EXPECT_EQ(session->document().takeoff.size(), 1u);
}

// A received row brings its breakdown table; the table page shows it without the side panel
// and gives the estimate back with the panel.
TEST_F(TakeoffPageTest, TheBreakdownTablePageShowsTheTablesOfTheReceivedRows) {
    run("PickupShow");
    send(Row(QStringLiteral("白ガス管"), 0, 0, QStringLiteral("配管工事")));
    run("PickupClose");
    auto* dock = window.findChild<QDockWidget*>();
    ASSERT_TRUE(dock->isVisible());

    run("ActionDaikaActive");
    auto* tables = window.findChild<BreakdownTablePage*>(QStringLiteral("BreakdownTablePage"));
    ASSERT_EQ(shownPage(), tables);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(Cell(tables->grid(), 0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(tables->grid(), 0, 1), QStringLiteral("配管工事"));
    EXPECT_EQ(Title(tables->grid(), 1), QStringLiteral("名  称"));
    EXPECT_FALSE(window.action(QStringLiteral("ActionInsert"))->isEnabled());

    tables->findChild<QPushButton*>(QStringLiteral("ActionDaikaClose"))->click();
    Settle();
    EXPECT_NE(shownPage(), tables);
    EXPECT_EQ(session->page(), Page::Estimate);
    EXPECT_TRUE(dock->isVisible());
}

}  // namespace
}  // namespace quorvel
