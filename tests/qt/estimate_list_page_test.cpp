/*
 * Drives the estimate list page of a shown estimating window against a real database in a
 * temporary folder. The fixture starts the session with a hook that builds the Databases object.
 * store() then fills the estimate table with one SQL statement. Each test opens the list and
 * checks one area: menus and side-panel tabs, status-bar text, sorting from header clicks, Space
 * marks, status change, delete, duplicate, CSV export, or the per-mode layout files. Settle()
 * follows each page switch or layout change before the checks.
 */
#include "estimate/list/estimate_list_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "common/conf_file.h"
#include "common/cp932.h"
#include "common/files.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/estimate_store.h"
#include "dialog_driver.h"
#include "estimate/estimate_window.h"
#include "estimate/list/duplicate_window.h"
#include "estimate/side_panel.h"
#include "forms/estimate_list_form.h"
#include "settle.h"
#include "shown_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The estimating program in a fresh work folder with stored estimates A-1 to A-n
// (amount n × 1000, status n mod 7, client 宛先(n mod 2)).
class EstimateListTest : public ::testing::Test {
  protected:
    EstimateListTest() {
        SessionHooks hooks;
        // The hook captures this, so it reads session and user from the fixture when it runs; it
        // opens the databases under the session's database folder and prepares them for the
        // program folder and editions.
        hooks.prepareDatabases = [this] {
            databases = std::make_unique<Databases>(DatabasePaths::In(session->folders().database),
                                                    user, session->title());
            databases->Prepare(session->folders().program, session->editions());
        };
        // page and grid are only read once the session is started and the window has settled.
        testing::StartShownSession(session, window, root.path(), user, hooks);
        Settle();
        page = window.listPage();
        grid = page->grid();
    }

    // The stored texts are the new estimate's, each under its own number.
    void store(int n) {
        // A template estimate T0 is saved from the new document, so every generated row can copy
        // its stored data.
        session->document().header.set(header::EstimateNumber, "T0");
        session->workspace().SaveItems(Checkpoint::Work);
        ASSERT_TRUE(EstimateStore(*databases).Save(session->workspace()));
        // The recursive CTE yields i = 1..n and inserts one row per i. For n = 3 the rows are: A-1
        // (1000, status 1, 宛先1), A-2 (2000, status 2, 宛先0) and A-3 (3000, status 3, 宛先1). The data
        // text is T0's, with its number entry rewritten to A-i.
        databases->ExecStatement(
            databases->paths().estimate,
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<CAST(? AS "
            "INTEGER)) INSERT INTO estimate(estnumber,NUMBER,ALLGTOTAL,status,ATESAKI_1,tag1str,"
            "modified,data) SELECT 'A-'||i,'A-'||i,i*1000,i%7,'宛先'||(i%2),'',"
            "printf('2026-12-01 00:00:%02d',i),"
            "replace((SELECT data FROM estimate WHERE estnumber='T0'),'[NUMBER]=T0',"
            "'[NUMBER]=A-'||i) FROM k",
            {std::to_string(n)});
        // T0 is removed so only the A-rows count. Clearing modified stops opening the list from
        // asking about unsaved changes unless a test sets it again.
        EstimateStore(*databases).Delete({"T0"});
        session->document().modified = false;
    }

    // The header text carries the sort arrow, so the checks compare against texts such as 見積番号↓.
    QString header(int column) const { return grid->horizontalHeaderItem(column)->text(); }

    // The ordering is by text, so with 12 rows the result runs A-1, A-10, A-11, A-12, A-2 and so
    // on.
    std::vector<std::string> numbers() {
        std::vector<std::string> stored;
        for (const Row& row : databases->QueryRows(databases->paths().estimate,
                                                   "SELECT estnumber FROM estimate ORDER BY 1"))
            stored.push_back(row[0]);
        return stored;
    }

    // The old selection is cleared and the current cell placed on the first row before the range
    // is selected, so Space, Delete and Return act on exactly rows first..last.
    void selectRows(int first, int last) {
        grid->setFocus();
        grid->clearSelection();
        grid->setCurrentCell(first, 1);
        grid->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, grid->columnCount() - 1),
                               true);
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
    std::unique_ptr<Databases> databases;
    EstimateListPage* page = nullptr;
    QTableWidget* grid = nullptr;
};

TEST_F(EstimateListTest, OpeningTheListSwitchesMenusAndClosingRestoresThem) {
    // Three rows give a total of 1000+2000+3000 = ￥6,000, two clients (宛先0 and 宛先1) and the status
    // text 3件 1/1.
    store(3);
    auto* main = window.findChild<QStackedWidget*>(QStringLiteral("MainArea"));
    QAction* fileMenu = window.findChild<QMenu*>(QStringLiteral("FileMenu"))->menuAction();
    QAction* listMenu = window.findChild<QMenu*>(QStringLiteral("ListMenu"))->menuAction();
    SidePanel* side = window.sidePanel();
    const int clientTab = side->indexOf(page->clientPanel());
    // Tab visibility is recorded here so that closing the list can be checked against it.
    std::vector<bool> tabsBefore;
    for (int i = 0; i < side->count(); ++i)
        tabsBefore.push_back(side->isTabVisible(i));
    EXPECT_FALSE(listMenu->isEnabled());
    EXPECT_FALSE(window.action(QStringLiteral("ListCsv"))->isEnabled());

    // Unsaved changes: the question, and No stays on the estimate.
    session->document().modified = true;
    // The first trigger is answered No, so the page stays hidden. The second goes through
    // ActionListButton and is answered Yes.
    user.queueAnswer(Answer::No);
    window.action(QStringLiteral("ActionFileList"))->trigger();
    EXPECT_EQ(user.lastMessage(), "編集中のデータが失われますが、よろしいですか？");
    EXPECT_NE(main->currentWidget(), page);
    user.queueAnswer(Answer::Yes);
    window.action(QStringLiteral("ActionListButton"))->trigger();
    Settle();
    ASSERT_EQ(main->currentWidget(), page);
    EXPECT_EQ(session->page(), Page::List);
    EXPECT_FALSE(fileMenu->isEnabled());
    EXPECT_TRUE(listMenu->isEnabled());
    for (const char* name :
         {"ListShowClient", "ListHideClient", "ListDefaultWidths", "ListCsv", "ListWorkbook"})
        EXPECT_TRUE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : {"ActionSave", "ActionInsert", "ActionUndo", "ActionNew"})
        EXPECT_FALSE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    for (int i = 0; i < side->count(); ++i)
        EXPECT_EQ(side->isTabVisible(i), i == clientTab) << i;
    EXPECT_EQ(page->clientPanel()->clients()->count(), 2);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("3件 1/1"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("TotalLabel"))->text(),
              QStringLiteral("￥6,000"));

    // ファイル一覧表をCSV出力: the page's rows, then the notice.
    const fs::path csv = root / "list.csv";
    user.queueFile(PathText(csv));
    window.action(QStringLiteral("ListCsv"))->trigger();
    EXPECT_EQ(user.lastMessage(), "出力しました。");
    const auto bytes = ReadFileBytes(csv);
    ASSERT_TRUE(bytes);
    // The default sort is estimate number descending, so A-3 leads the CSV. Its status 3 appears
    // as 不成約 and its amount as 3000, and the file is CP932 with CRLF line ends.
    EXPECT_TRUE(bytes->starts_with(EncodeCp932("A-3,不成約,宛先1,,,3000,,,\r\nA-2,")));

    // Closing the list must re-enable the file menu and Save and restore every tab's earlier
    // visibility.
    page->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    Settle();
    EXPECT_NE(main->currentWidget(), page);
    EXPECT_TRUE(fileMenu->isEnabled());
    EXPECT_FALSE(listMenu->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("ActionSave"))->isEnabled());
    for (int i = 0; i < side->count(); ++i)
        EXPECT_EQ(side->isTabVisible(i), tabsBefore[static_cast<std::size_t>(i)]) << i;
}

TEST_F(EstimateListTest, HeaderClicksMarksAndTheOperations) {
    store(12);
    window.openList();
    Settle();
    // The factory settings show the client: 9 columns; the amount is column 6.
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(header(1), QStringLiteral("見積番号↓"));
    // A real click on the amount header sorts by amount descending, moving the arrow off the
    // number column. A-12 (12000) is then first.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(6) + 5, 5));
    EXPECT_EQ(header(6), QStringLiteral("金    額↓"));
    EXPECT_EQ(header(1), QStringLiteral("見積番号"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("A-12"));
    // A second click flips to ascending, giving A-1 (1000) first and A-2 next. Sorting by text
    // would instead put A-10 ahead of A-2.
    emit grid->horizontalHeader()->sectionClicked(6);
    EXPECT_EQ(header(6), QStringLiteral("金    額↑"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("A-1"));  // numerically: 1000 first
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("A-2"));
    EXPECT_EQ(grid->item(0, 6)->textAlignment() & Qt::AlignRight, Qt::AlignRight);

    // Nothing marked: each operation says so.
    page->findChild<QPushButton*>(QStringLiteral("ListButton1"))->click();
    EXPECT_EQ(user.lastMessage(), "削除するデータが選択されていません。");
    page->findChild<QPushButton*>(QStringLiteral("ListButton2"))->click();
    EXPECT_EQ(user.lastMessage(), "複製するデータが選択されていません。");
    page->findChild<QPushButton*>(QStringLiteral("ListButton3"))->click();
    EXPECT_EQ(user.lastMessage(), "印刷するデータが選択されていません。");
    // The status menu's actions are picked by position; index 1 is only used here to reach the
    // nothing-marked message.
    page->findChild<QMenu*>(QStringLiteral("StatusMenu"))->actions()[1]->trigger();
    EXPECT_EQ(user.lastMessage(), "ステータスを変更するデータが選択されていません。");

    // Space marks the selected rows and shows it; again unmarks.
    selectRows(0, 2);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->verticalHeaderItem(1)->text(), QStringLiteral("●"));
    selectRows(1, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->verticalHeaderItem(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(page->model().markedNumbers(), (std::vector<std::string>{"A-1", "A-3"}));

    // 発行済にする from the context menu: the rows change, the marks go.
    QMenu* menu = page->findChild<QMenu*>(QStringLiteral("StatusMenu"));
    // Action 5 sets 発行済 on both marked rows and clears the marks. The estimate opened at the end
    // of this test shows that status as 5.
    menu->actions()[5]->trigger();
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("発行済"));
    EXPECT_EQ(grid->item(2, 2)->text(), QStringLiteral("発行済"));
    EXPECT_TRUE(page->model().markedNumbers().empty());

    // Delete: the question with the count and the numbers; No (the default) keeps the rows, Yes
    // deletes them.
    selectRows(0, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    user.queueAnswer(Answer::No);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(user.lastMessage(), "2件、削除していいですか？\r\nA-1\r\nA-2");
    EXPECT_EQ(user.shown().back().request.buttons, Buttons::YesNo | Buttons::SafeDefault);
    EXPECT_EQ(numbers().size(), 12u);
    user.queueAnswer(Answer::Yes);
    page->findChild<QPushButton*>(QStringLiteral("ListButton1"))->click();
    const auto left = numbers();
    EXPECT_EQ(left.size(), 10u);
    EXPECT_EQ(std::count(left.begin(), left.end(), "A-2"), 0);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("10件 1/1"));

    // Double-click (here Enter) opens the row's estimate and leaves the list.
    selectRows(0, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(window.listShown());
    EXPECT_EQ(session->document().header.get(header::EstimateNumber), "A-3");
    EXPECT_EQ(session->document().header.get(header::Status), 5);
}

// In a window 1366 pixels wide every column of either mode is in view with its default width,
// 金額 among them.
TEST_F(EstimateListTest, DefaultWidthsFitAScreen1366PixelsWide) {
    // Each mode is switched to and reset to default widths. The amount column must be third from
    // last, and the last column's right edge must lie inside the viewport.
    store(2);
    window.resize(1366, 740);
    window.openList();
    Settle();
    for (const char* mode : {"ListShowClient", "ListHideClient"}) {
        window.action(QString::fromLatin1(mode))->trigger();
        window.action(QStringLiteral("ListDefaultWidths"))->trigger();
        Settle();
        const int last = grid->columnCount() - 1;
        EXPECT_TRUE(header(last - 2).startsWith(QStringLiteral("金"))) << mode;
        EXPECT_LE(grid->horizontalHeader()->sectionViewportPosition(last) + grid->columnWidth(last),
                  grid->viewport()->width())
            << mode;
    }
}

TEST_F(EstimateListTest, EachModeKeepsItsLayoutFile) {
    store(2);
    // Each mode has its own settings file under work, chosen by whether the client column is
    // shown.
    const fs::path shown = ListSettingsPath(root / "work", true);
    const fs::path hidden = ListSettingsPath(root / "work", false);
    // The hidden-client file is pre-written with column 3 at 321, sort 9 and splitter 150. The
    // test then checks these values are applied when that mode is chosen.
    WriteListSettings(hidden, [] {
        ListSettings s = DefaultListSettings(false);
        s.widths[3] = 321;
        s.sort = 9;
        s.splitter = 150;
        return s;
    }());
    // The shown-client file already exists at start-up, before the list is opened.
    EXPECT_TRUE(FileExists(shown));  // written at start-up
    window.openList();
    Settle();
    grid->setColumnWidth(3, 199);
    window.action(QStringLiteral("ListHideClient"))->trigger();
    Settle();
    ASSERT_EQ(grid->columnCount(), 8);
    EXPECT_EQ(grid->columnWidth(3), 321);
    EXPECT_EQ(header(5), QStringLiteral("金    額↑"));
    EXPECT_EQ(page->clientPanel()->clientListHeight(), 150);  // the client list's height
    // In the hidden-client layout, column 3 holds the site, which the generated rows leave empty.
    EXPECT_EQ(grid->item(0, 3)->text(), QString());           // the site, not the client
    window.action(QStringLiteral("ListShowClient"))->trigger();
    Settle();
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(grid->columnWidth(3), 190);  // the change was not stored
    EXPECT_EQ(header(1), QStringLiteral("見積番号↓"));
    grid->setColumnWidth(4, 111);
    page->clientPanel()->setClientListHeight(90);
    // Closing the window writes the current mode's widths and splitter. The hidden file keeps its
    // 321.
    window.close();
    EXPECT_EQ(ReadListSettings(shown, true)->widths[4], 111);
    EXPECT_EQ(ReadListSettings(shown, true)->splitter, 90);
    EXPECT_EQ(ReadListSettings(hidden, false)->widths[3], 321);
}

TEST_F(EstimateListTest, DuplicateWindowCopiesTheMarkedRows) {
    store(3);
    // copy1.lst is seeded with OLD- so the affix box can be checked for offering earlier entries.
    fs::create_directories(root / "work" / "temp");
    WriteTextLines(root / "work" / "temp" / "copy1.lst", {"OLD-"});
    window.openList();
    Settle();
    // The list is re-sorted with setSort(1) so that rows 0 and 1 are A-1 and A-2 before they are
    // marked.
    page->model().setSort(1);
    page->refresh(false);
    selectRows(0, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    QStringList offered;
    // The handler is registered before the click that opens the dialog. It picks the prefix radio
    // with affix R-, turns on the tag with 複製, and presses GoButton.
    WhenDialogShows<DuplicateWindow>([&](DuplicateWindow* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("見積複製"));
        auto* affix = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        for (int i = 0; i < affix->count(); ++i)
            offered << affix->itemText(i);
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("HeaderEdit"))->text(), "MA");
        w->findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->setChecked(true);
        affix->setEditText(QStringLiteral("R-"));
        w->findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->setChecked(true);
        w->findChild<QComboBox*>(QStringLiteral("ComboBox4"))->setEditText(QStringLiteral("複製"));
        w->findChild<QPushButton*>(QStringLiteral("GoButton"))->click();
    });
    page->findChild<QPushButton*>(QStringLiteral("ListButton2"))->click();
    EXPECT_EQ(offered, QStringList{"OLD-"});
    EXPECT_EQ(numbers(), (std::vector<std::string>{"A-1", "A-2", "A-3", "R-A-1", "R-A-2"}));
    const auto tags = databases->QueryRows(
        databases->paths().estimate, "SELECT tag1str FROM estimate WHERE estnumber=?", {"R-A-2"});
    EXPECT_EQ(tags[0][0], "複製");
    // The new affix goes to the head of copy1.lst, ahead of OLD-, and copy4.lst is created for the
    // tag box.
    EXPECT_EQ(*ReadTextLines(root / "work" / "temp" / "copy1.lst"),
              (std::vector<std::string>{"R-", "OLD-"}));
    EXPECT_EQ(*ReadTextLines(root / "work" / "temp" / "copy4.lst"),
              std::vector<std::string>{"複製"});
    EXPECT_TRUE(page->model().markedNumbers().empty());
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("5件 1/1"));
    EXPECT_EQ(window.sidePanel()->currentWidget(), page->clientPanel());

    // The client list filters on a double-click; 指定解除 lifts it.
    QListWidget* clients = page->clientPanel()->clients();
    auto found = clients->findItems(QStringLiteral("宛先0"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found.front()->setSelected(true);
    emit clients->itemDoubleClicked(found.front());
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("2件 1/1"));
    page->clientPanel()->findChild<QPushButton*>(QStringLiteral("ClearFilter"))->click();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("5件 1/1"));
}

}  // namespace
}  // namespace quorvel
