#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "common/cp932.h"
#include "common/files.h"
#include "core/calculation.h"
#include "core/session.h"
#include "core/work_files.h"
#include "database/databases.h"
#include "database/settings_store.h"
#include "dialog_driver.h"
#include "estimate/calc_price_window.h"
#include "estimate/command_intake.h"
#include "estimate/cover_page.h"
#include "estimate/estimate_window.h"
#include "estimate/line_entry_dialog.h"
#include "estimate/parts_panel.h"
#include "estimate/sheet/sheet_tabs.h"
#include "estimate/side_panel.h"
#include "settle.h"
#include "shown_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row - 1, column).data().toString();
}

// The estimating program as it runs: a session in a fresh work folder (filled from the factory
// settings, as at a first start), shown in its window.
class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest() {
        SessionHooks hooks;
        hooks.startProgram = [this](const fs::path& program, const std::vector<std::string>&) {
            started.push_back(program);
            return true;
        };
        user.setDefaultAnswer(Answer::No);
        testing::StartShownSession(session, window, root.path(), user, hooks);
        window.activateWindow();
        Settle();
        grid = window.grid();
        pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
        tabs = window.findChild<SheetTabs*>(QStringLiteral("TabControl1"));
        // The program starts on the cover page; most tests work on the sheets.
        startPage = pages->currentIndex();
        pages->setCurrentIndex(1);
        Settle();
    }

    // Types one line into the open line entry dialog and writes it with 積算転記.
    static void typeLine(LineEntryDialog* dialog, const QString& name, const QString& unit,
                         const QString& quantity, const QString& cost, const QString& price) {
        auto box = [dialog](const char* field) {
            return dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        };
        box("X_Appellation")->setText(name);
        dialog->findChild<QComboBox*>(QStringLiteral("X_Ci"))->setEditText(unit);
        for (const char* field : {"X_Net_Quantity", "X_Present_Quantity"}) {
            box(field)->clear();
            QTest::keyClicks(box(field), quantity);
        }
        box("X_Net_Price")->clear();
        QTest::keyClicks(box("X_Net_Price"), cost);
        box("X_Present_Price")->clear();
        QTest::keyClicks(box("X_Present_Price"), price);
        dialog->findChild<QPushButton*>(QStringLiteral("GradBtn1"))->click();
    }

    void keyInGrid(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A closed modal dialog gives the activation back through the window manager, which
        // the offscreen platform does not have.
        window.activateWindow();
        Settle();
        grid->setFocus();
        QTest::keyClick(grid, static_cast<Qt::Key>(key), modifiers);
        Settle();
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
    QTableView* grid = nullptr;
    QTabWidget* pages = nullptr;
    SheetTabs* tabs = nullptr;
    int startPage = -1;
    std::vector<fs::path> started;  // the programs the window started
};

// New estimate, three lines typed in the line entry dialog, a subtotal and the tax from the
// keyboard and menus, saved to a file and opened again: the same lines and totals.
TEST_F(MainWindowTest, FullSessionThroughTheWindow) {
    window.action(QStringLiteral("ActionNew"))->trigger();
    ASSERT_TRUE(session->lineMode());
    session->selection() = {1, 1};

    WhenDialogShows<LineEntryDialog>([](LineEntryDialog* dialog) {
        typeLine(dialog, QStringLiteral("配管用炭素鋼鋼管 SGP 白 25A"), QStringLiteral("ｍ"),
                 QStringLiteral("12"), QStringLiteral("800"), QStringLiteral("1000"));
        typeLine(dialog, QStringLiteral("仕切弁 10K 25A"), QStringLiteral("台"),
                 QStringLiteral("2"), QStringLiteral("4000"), QStringLiteral("5000"));
        typeLine(dialog, QStringLiteral("保温工事 グラスウール"), QStringLiteral("ｍ"),
                 QStringLiteral("2.5"), QStringLiteral("1200"), QStringLiteral("1500"));
        dialog->findChild<QPushButton*>(QStringLiteral("Button4"))->click();
    });
    keyInGrid(Qt::Key_Return);  // the row edit of row 1
    ASSERT_EQ(session->document().lineCount(), 3);
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("配管用炭素鋼鋼管 SGP 白 25A"));
    EXPECT_EQ(Cell(grid, 3, 6), QStringLiteral("2.50"));  // kind 20, the default two decimals
    EXPECT_EQ(Cell(grid, 3, 8), QStringLiteral("3,750"));
    EXPECT_EQ(session->selection().top, 4);

    // Subtotal with Shift+¥ on row 4, then the tax line below it from the menu.
    keyInGrid(Qt::Key_Backslash, Qt::ShiftModifier);
    ASSERT_EQ(session->document().lineCount(), 4);
    EXPECT_EQ(Cell(grid, 4, 8), QStringLiteral("25,750"));
    EXPECT_EQ(Cell(grid, 4, 4), QStringLiteral("="));
    user.queueAnswer(Answer::No);  // the tax on the submitted amounts only
    window.action(QStringLiteral("ActionTax"))->trigger();
    Settle();
    ASSERT_EQ(session->document().lineCount(), 5) << user.lastMessage();
    EXPECT_EQ(Cell(grid, 5, 4), QStringLiteral("税"));
    // The factory settings tax at today's rate.
    EXPECT_EQ(session->document().lines[5].get(line::SubmittedQuantity), Money::fromInteger(10));
    const Money total = session->document().totals.grandSubmitted;
    EXPECT_EQ(total, Money::fromInteger(25750 + 2575));

    user.queueFile(PathText(root / "みなと.est2"));
    window.action(QStringLiteral("ActionSaveFile"))->trigger();
    EXPECT_EQ(user.lastMessage(), "データを保存しました。");
    window.action(QStringLiteral("ActionNew"))->trigger();
    EXPECT_EQ(session->document().lineCount(), 0);
    EXPECT_EQ(Cell(grid, 1, 1), QString());

    user.queueFile(PathText(root / "みなと.est2"));
    window.action(QStringLiteral("ActionOpenFile"))->trigger();
    Settle();
    ASSERT_TRUE(session->lineMode());  // a single section opens on its detail sheet
    EXPECT_EQ(session->document().lineCount(), 5);
    EXPECT_EQ(session->document().totals.grandSubmitted, total);
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("仕切弁 10K 25A"));
    EXPECT_EQ(Cell(grid, 5, 8), QStringLiteral("2,575"));
    EXPECT_TRUE(user.allAnswersUsed());
}

// The cover of the factory sample, whose breakdown has a tax row: the tax is counted once, the
// 差額 and 粗利率 leave it out, and the date and the status show as everywhere else.
TEST_F(MainWindowTest, CoverOfTheFactorySample) {
    ASSERT_TRUE(session->OpenEstimateFile(
        fs::path(QUORVEL_PROGRAM_FOLDER) /
        PathFromText("sampledata/サンプル_みなとビル給排水衛生設備改修工事.est2")));
    window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(0);
    Settle();
    auto* cover = window.findChild<CoverPage*>();
    auto shown = [cover](const char* name) {
        auto* label = cover->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("no label");
    };
    EXPECT_EQ(shown("TOTALWITHOUTTAX"), QStringLiteral("￥1,445,782"));
    EXPECT_EQ(shown("TAXGTOTAL"), QStringLiteral("￥144,578"));
    EXPECT_EQ(shown("TOTALWITHTAX"), QStringLiteral("￥1,590,360"));
    // Of the totals before tax: 329,059 of 1,445,782 (20.69 % with the tax on both sides).
    EXPECT_EQ(shown("PROFITRATE"), QStringLiteral("22%"));  // 22.76 %
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("Totals"))
                    ->text()
                    .endsWith("差額 329,059   利益率 22%"));
    EXPECT_EQ(cover->findChild<QDateEdit*>(QStringLiteral("DATE"))->text(),
              QStringLiteral("2026年12月01日"));

    // A new estimate has no status until it is stored; it shows as a draft and stays unchanged.
    window.action(QStringLiteral("ActionNew"))->trigger();
    Settle();
    EXPECT_EQ(cover->findChild<QComboBox*>(QStringLiteral("STATUS"))->currentText(),
              QStringLiteral("下書き"));
    emit cover->field("[ATESAKI_1]")->lineEdit()->editingFinished();  // leaving a cover box
    EXPECT_FALSE(session->document().modified);
    EXPECT_EQ(session->document().header.get(header::Status), -1);
}

// The grid's keys act while the grid has the focus; in the cover page's boxes the same keys
// type text.
TEST_F(MainWindowTest, GridKeysStayInTheGrid) {
    session->Intake("WM_DATAWRITE;一;;m;0;100;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    session->Intake("WM_DATAWRITE;二;;m;0;200;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    session->selection() = {1, 1};
    window.sessionChanged();

    keyInGrid(Qt::Key_I, Qt::ShiftModifier);  // 割込
    ASSERT_EQ(session->document().lineCount(), 3);
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("一"));
    keyInGrid(Qt::Key_Delete, Qt::ShiftModifier);  // 削除
    EXPECT_EQ(session->document().lineCount(), 2);
    keyInGrid(Qt::Key_PageDown);  // 最終行へ移動
    EXPECT_EQ(session->selection().top, 2);
    keyInGrid(Qt::Key_Z, Qt::ControlModifier);  // 取り消し: the line deleted is back
    EXPECT_EQ(session->document().lineCount(), 3);

    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
    pages->setCurrentIndex(0);
    Settle();
    auto* cover = window.findChild<CoverPage*>();
    QComboBox* addressee = cover->field("[ATESAKI_1]");
    addressee->setFocus();
    addressee->lineEdit()->clear();
    QTest::keyClicks(addressee, QStringLiteral("ABC"), Qt::ShiftModifier);
    QTest::keyClick(addressee, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(session->document().lineCount(), 3);
    // The cover text is in the header and in the work file of the breakdown.
    EXPECT_EQ(session->document().header.get(header::Addressee1), "ABC");
    EXPECT_TRUE(session->document().modified);
    EXPECT_EQ(ReadHeadFile(session->workspace().files().head())->header.get(header::Addressee1),
              "ABC");
}

// Tabs follow the section list; choosing one enters the section, tab 0 the section list, and
// the menus of the other mode are disabled.
TEST_F(MainWindowTest, SectionTabsAndModes) {
    auto* tabs = window.findChild<SheetTabs*>(QStringLiteral("TabControl1"));
    ASSERT_GE(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("内訳一覧表"));

    tabs->setCurrentIndex(0);
    Settle();
    EXPECT_FALSE(session->lineMode());
    EXPECT_FALSE(window.action(QStringLiteral("ActionErase"))->isEnabled());
    EXPECT_FALSE(window.action(QStringLiteral("ViewCost"))->isEnabled());
    user.queuePrompt("二階 給水設備");
    session->selection() = {2, 2};
    window.runAction(QStringLiteral("ActionItemNameIn"));
    Settle();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("二階 給水設備"));
    EXPECT_EQ(Cell(grid, 2, 2), QStringLiteral("二階 給水設備"));

    tabs->setCurrentIndex(2);
    Settle();
    EXPECT_EQ(session->sheet(), 2);
    EXPECT_TRUE(session->lineMode());
    EXPECT_TRUE(window.action(QStringLiteral("ActionErase"))->isEnabled());
    EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("単  価"));
    window.action(QStringLiteral("ViewExtraCost"))->trigger();
    EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("付帯単価"));
    EXPECT_EQ(grid->model()->headerData(8, Qt::Horizontal).toString(),
              QStringLiteral("金  額[仕 切]"));
    EXPECT_EQ(window.action(QStringLiteral("ViewExtraToggle"))->text(),
              QStringLiteral("通常単価を表示"));
}

// A detail sheet offers ten empty rows below its last line and the add-rows commands more; a
// click on the last of them and a line written there make the sheet that long.
TEST_F(MainWindowTest, SpareRowsBelowTheLastLine) {
    tabs->setCurrentIndex(1);
    Settle();
    ASSERT_TRUE(session->lineMode());
    const int lines = session->document().lineCount();
    EXPECT_EQ(grid->model()->rowCount(), lines + 10);
    window.action(QStringLiteral("AddGridRows"))->trigger();
    window.action(QStringLiteral("AddGridRow"))->trigger();
    ASSERT_EQ(grid->model()->rowCount(), lines + 21);

    grid->selectRow(lines + 20);
    Settle();
    EXPECT_EQ(session->selection().top, lines + 21);
    session->Intake("WM_DATAWRITE;継手;25A;個;300;400;0;0;3;3;0;0;10;11999;;;;;;;;;");
    window.sessionChanged();
    Settle();
    EXPECT_EQ(session->document().lineCount(), lines + 21);
    EXPECT_EQ(Cell(grid, lines + 21, 1), QStringLiteral("継手"));
    EXPECT_EQ(grid->model()->rowCount(), lines + 21 + 10 + 11);
}

// Every entry of the menus, the tool bar and the context menus does something: its id has a
// command in the window's dispatcher, as a script's @id has in the command-line tool's.
TEST_F(MainWindowTest, EveryEntryHasItsCommand) {
    int entries = 0;
    for (const QAction* entry : window.findChildren<QAction*>()) {
        if (entry->objectName().isEmpty() || entry->isSeparator() || entry->menu()) continue;
        if (!window.action(entry->objectName())) continue;  // a page's own buttons and menus
        ++entries;
        EXPECT_TRUE(window.dispatcher().has(entry->objectName().toStdString()))
            << entry->objectName().toStdString();
    }
    EXPECT_GT(entries, 80);
}

// The line property box shows the line under the selection, with the notice heading.
TEST_F(MainWindowTest, LinePropertiesOfTheSelectedLine) {
    session->Intake("WM_DATAWRITE;継手;25A;個;300;400;0;0;3;3;0;0;10;11999;;30000;;;;;;;");
    session->selection() = {1, 1};
    window.sessionChanged();
    QString text;
    bool fixedPitch = false;
    WhenDialogShows<QDialog>([&](QDialog* box) {
        auto* view = box->findChild<QPlainTextEdit*>();
        if (view) {
            text = view->toPlainText();
            // Half-width letters all one width, a full-width one two of them.
            const QFontMetrics metrics(view->font());
            const int half = metrics.horizontalAdvance(u'1');
            fixedPitch = metrics.horizontalAdvance(u'i') == half &&
                         metrics.horizontalAdvance(u'W') == half &&
                         metrics.horizontalAdvance(u' ') == half &&
                         metrics.horizontalAdvance(QStringLiteral("提")) == 2 * half;
        }
        box->accept();
    });
    keyInGrid(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(text.contains(QStringLiteral("No : 1 データのプロパティ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("提 出 単 価  =  400"))) << text.toStdString();
    // The columns of the box line up.
    EXPECT_TRUE(fixedPitch);

    session->selection() = {5, 5};  // past the last line: nothing to show
    window.sessionChanged();
    window.runAction(QStringLiteral("ActionProperty"));
    Settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A fresh start shows the cover page with the section tabs already in place, and the
// caption names the estimate and marks unsaved changes.
TEST_F(MainWindowTest, FreshStartShowsTheCoverAndTheTabs) {
    EXPECT_EQ(startPage, 0);
    ASSERT_GE(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("内訳一覧表"));
    EXPECT_GT(tabs->height(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("積算・見積ソフト「Quorvel」"));
    session->Intake("WM_DATAWRITE;一;;m;0;100;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    Settle();  // the window shows a change on the next turn of the event loop
    EXPECT_EQ(window.windowTitle(), QStringLiteral("積算・見積ソフト「Quorvel」 *"));
    user.queueFile(PathText(root / "港ビル.est2"));
    window.action(QStringLiteral("ActionSaveFile"))->trigger();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("積算・見積ソフト「Quorvel」 - 港ビル.est2"));
}

// While the cover page hides the sheet, nothing the grid's commands would change can be
// reached: menus, tool buttons and keys are off.
TEST_F(MainWindowTest, SheetCommandsAreOffWhileTheCoverIsShown) {
    session->Intake("WM_DATAWRITE;一;;m;0;100;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    session->Intake("WM_DATAWRITE;二;;m;0;200;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    session->selection() = {1, 2};
    pages->setCurrentIndex(0);
    Settle();
    for (const char* name : {"ActionDelete", "ActionErase", "ActionInsert", "Actionpaste1",
                             "ActionSmallSum", "ActionTax", "ActionUndo"}) {
        EXPECT_FALSE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
        window.action(QString::fromLatin1(name))->trigger();
        window.runAction(QString::fromLatin1(name));
    }
    EXPECT_EQ(session->document().lineCount(), 2);
    EXPECT_TRUE(window.action(QStringLiteral("ActionSave"))->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("ActionNew"))->isEnabled());

    pages->setCurrentIndex(1);
    Settle();
    EXPECT_TRUE(window.action(QStringLiteral("ActionDelete"))->isEnabled());
    window.runAction(QStringLiteral("ActionDelete"));
    EXPECT_EQ(session->document().lineCount(), 0);
}

// Ctrl+P prints from the cover page too, with the text just typed into a cover box; both
// prints are on the tool bar and the grid's context menus print what their sheet shows.
TEST_F(MainWindowTest, PrintCommandsOfTheWindow) {
    QList<QString> withCtrlP;
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_P)))
            withCtrlP << a->objectName();
    }
    EXPECT_EQ(withCtrlP, QList<QString>{QStringLiteral("ActionPrint2Execute")});
    auto* tools = window.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    for (const char* name : {"ActionPrint1Execute", "ActionPrint2Execute"})
        EXPECT_TRUE(tools->actions().contains(window.action(QString::fromLatin1(name)))) << name;
    for (const char* menu : {"PopupMenu1", "Popup_item_Menu"}) {
        EXPECT_TRUE(window.findChild<QMenu*>(QString::fromLatin1(menu))
                        ->actions()
                        .contains(window.action(QStringLiteral("PopupPrint"))))
            << menu;
    }
    // Its program is not beside the estimate program here.
    EXPECT_EQ(window.action(QStringLiteral("ActionEXdaikaprintExecute")), nullptr);

    session->document().header.set(header::EstimateNumber, "W-1");
    pages->setCurrentIndex(0);
    Settle();
    QComboBox* site = window.findChild<CoverPage*>()->field("[WHERE]");
    site->setFocus();
    site->lineEdit()->insert(QStringLiteral("駅前ビル"));  // typed, not confirmed
    QTest::keyClick(site, Qt::Key_P, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].filename(), "folioscope");
    const auto printed = ReadTextLines(root / "work" / "printdata" / "W-1.dat").value();
    EXPECT_NE(std::find(printed.begin(), printed.end(), "[WHERE]=駅前ビル"), printed.end());
}

// CSV出力 from the file menu and the detail sheet's context menu writes the open section where
// the save dialog says, starting on the desktop; the side panel has the parts tab.
TEST_F(MainWindowTest, CsvOutputAndThePartsTab) {
    QAction* csv = window.action(QStringLiteral("ActionCsvOut"));
    ASSERT_NE(csv, nullptr);
    for (const char* menu : {"PopupMenu1", "FileMenu"}) {
        EXPECT_TRUE(window.findChild<QMenu*>(QString::fromLatin1(menu))->actions().contains(csv))
            << menu;
    }
    LineRecord pipe;
    pipe.set(line::Name, "配管;20A");
    pipe.set(line::Kind, LineKind::Item);
    pipe.set(line::SubmittedQuantity, Money::fromInteger(2));
    pipe.set(line::SubmittedUnitPrice, Money::fromInteger(300));
    session->document().lines.push_back(pipe);
    Recalculate(session->document(), 0);
    const fs::path file = root / "内訳.csv";
    user.queueFile(PathText(file));
    csv->trigger();
    EXPECT_EQ(user.filesShown().back().folder,
              QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
    EXPECT_EQ(user.lastMessage(), "CSVファイルへ出力しました。");
    EXPECT_EQ(ReadFileBytes(file), EncodeCp932("配管,20A,,2,300,600\r\n"));

    SidePanel* side = window.sidePanel();
    EXPECT_EQ(side->tabText(side->indexOf(window.partsPanel())), QStringLiteral("パーツファイル"));
}

// The side panel's tab captions are read whole, without scrolling, on the cover, the sheets and
// the list.
TEST_F(MainWindowTest, SidePanelTabCaptionsShowWhole) {
    QTabBar* bar = window.sidePanel()->tabBar();
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        pages->setCurrentIndex(page);
        Settle();
        int shown = 0;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            ++shown;
            const QRect tab = bar->tabRect(i);
            EXPECT_GE(tab.left(), 0) << bar->tabText(i).toStdString();
            EXPECT_LE(tab.right(), bar->width() - 1) << bar->tabText(i).toStdString();
            EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                << bar->tabText(i).toStdString();
        }
        EXPECT_GT(shown, 0);
    }
}

// Text typed into a cover box and not confirmed with Enter or Tab is not lost on Ctrl+Q: the
// box is committed before the close question.
TEST_F(MainWindowTest, UnconfirmedCoverTextIsAskedAboutOnClose) {
    pages->setCurrentIndex(0);
    Settle();
    QComboBox* site = window.findChild<CoverPage*>()->field("[WHERE]");
    site->setFocus();
    site->lineEdit()->insert(QStringLiteral("駅前ビル"));  // typed, not confirmed
    ASSERT_FALSE(session->document().modified);
    user.queueAnswer(Answer::Cancel);
    EXPECT_FALSE(session->CloseQuery());
    EXPECT_EQ(user.lastMessage(), "編集中のデータを保存しますか？");
    EXPECT_EQ(session->document().header.get(header::ConstructionName), "駅前ビル");
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" *")));
}

// Ctrl+PgDn / Ctrl+PgUp and Ctrl+Tab / Ctrl+Shift+Tab move between the section list and the
// sections; F2 and the section list's context menu rename a section.
TEST_F(MainWindowTest, SheetKeysAndRename) {
    session->ShowSheet(0);
    Settle();
    ASSERT_EQ(tabs->currentIndex(), 0);
    keyInGrid(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(session->sheet(), 1);
    keyInGrid(Qt::Key_PageDown, Qt::ControlModifier);  // the last tab stays
    EXPECT_EQ(session->sheet(), 1);
    keyInGrid(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(session->sheet(), 0);
    keyInGrid(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(session->sheet(), 1);
    keyInGrid(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(session->sheet(), 0);

    session->selection() = {1, 1};
    window.sessionChanged();
    user.queuePrompt("一階 給水設備");
    keyInGrid(Qt::Key_F2);
    EXPECT_EQ(user.promptsShown().back().caption, "内訳名入力");
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("一階 給水設備"));
    auto* menu = window.findChild<QMenu*>(QStringLiteral("Popup_item_Menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(window.action(QStringLiteral("ActionItemNameIn"))));
}

// The row edit of a calculated line opens its dialog filled from the line, and the transfer
// replaces the line; on the section list the dialog's commands refuse.
TEST_F(MainWindowTest, CalculatedLinesAreEditedInTheirDialog) {
    for (int i = 1; i <= 2; ++i) {
        session->selection() = {i, i};
        session->Intake("WM_DATAWRITE;品" + std::to_string(i) +
                        ";;m;800;1000;0;0;2;2;0;0;10;11999;;;;;;;;;");
    }
    session->Intake("WM_CALCDATA;雑材料費;;%;5;6;0;0;1;2;0;0;50;11999;;0;0;0;0;0;;;");
    const EstimateDocument& doc = session->document();
    int row = 0;
    for (int r = 1; r <= doc.lineCount(); ++r)
        if (doc.lines[static_cast<std::size_t>(r)].get(line::Kind) == 50) row = r;
    ASSERT_GT(row, 0);
    const int lines = doc.lineCount();
    session->selection() = {row, row};
    window.sessionChanged();
    Settle();
    WhenDialogShows<CalcPriceWindow>([](CalcPriceWindow* w) {
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("name"))->text(),
                  QStringLiteral("雑材料費"));
        auto* cost = w->findChild<QLineEdit*>(QStringLiteral("cost"));
        EXPECT_EQ(cost->text(), QStringLiteral("5"));
        cost->setText(QStringLiteral("7"));
        QTest::keyClick(cost, Qt::Key_F5);
    });
    keyInGrid(Qt::Key_Return);
    EXPECT_EQ(doc.lineCount(), lines);
    EXPECT_EQ(doc.lines[static_cast<std::size_t>(row)].get(line::Kind), 50);
    EXPECT_EQ(doc.lines[static_cast<std::size_t>(row)].get(line::CostUnitPrice),
              Money::fromInteger(7));

    session->ShowSheet(0);
    Settle();
    window.runAction(QStringLiteral("ActionCalcRate"));
    EXPECT_EQ(user.lastMessage(), "現在は内訳モードです。");
}

// 標準に戻す: the views as the settings set them, whatever was chosen since; 備考 takes the
// grid's spare width.
TEST_F(MainWindowTest, StandardViewAndTheStretchingRemark) {
    window.action(QStringLiteral("ViewExtraCost"))->trigger();
    ASSERT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("付帯単価"));
    window.action(QStringLiteral("ViewJoined"))->trigger();
    ASSERT_TRUE(window.action(QStringLiteral("ViewJoined"))->isChecked());
    window.action(QStringLiteral("ViewStandard"))->trigger();
    EXPECT_TRUE(window.action(QStringLiteral("ViewSplit"))->isChecked());
    EXPECT_TRUE(window.action(QStringLiteral("ViewSubmittedMenu"))->isChecked());
    EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("単  価"));
    EXPECT_TRUE(grid->horizontalHeader()->stretchLastSection());
}

// A hand-over while a modal dialog is open waits until it has closed: the dialog's next write
// goes into the estimate it was opened on, and the handed-over file opens afterwards.
TEST_F(MainWindowTest, HandOverWaitsForTheOpenDialog) {
    const fs::path other = root / "other.est2";
    session->Intake("WM_DATAWRITE;別;;m;0;900;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    user.queueFile(PathText(other));
    window.action(QStringLiteral("ActionSaveFile"))->trigger();
    user.queueAnswer(Answer::No);
    window.action(QStringLiteral("ActionNew"))->trigger();
    ASSERT_EQ(session->document().lineCount(), 0);

    CommandIntake intake(*session, window);
    const QString handOver =
        QStringLiteral("WM_FILESELECT;") + QString::fromStdString(PathText(other)) + u';';
    QString reply;
    WhenDialogShows<LineEntryDialog>([&](LineEntryDialog* dialog) {
        reply = intake.deliver(handOver);
        EXPECT_EQ(intake.waiting().size(), 1u);
        typeLine(dialog, QStringLiteral("手元の品"), QStringLiteral("個"), QStringLiteral("1"),
                 QStringLiteral("80"), QStringLiteral("100"));
        EXPECT_EQ(session->document().lineCount(), 1);
        dialog->findChild<QPushButton*>(QStringLiteral("Button4"))->click();
    });
    session->selection() = {1, 1};
    window.sessionChanged();
    user.queueAnswer(Answer::No);  // the line typed is not kept when the file opens
    keyInGrid(Qt::Key_Return);
    EXPECT_EQ(reply, QStringLiteral("OK;"));
    for (int i = 0; i < 100 && !intake.waiting().empty(); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(intake.waiting().empty());
    EXPECT_EQ(user.lastMessage(), "編集中のデータを保存しますか？");
    ASSERT_EQ(session->document().lineCount(), 1);
    EXPECT_EQ(session->document().lines[1].get(line::Name), "別;");
    window.refreshNow();  // the change notice of the open may still wait for the event loop
    EXPECT_EQ(window.windowTitle(), QStringLiteral("積算・見積ソフト「Quorvel」 - other.est2"));

    // With no dialog open it runs at once.
    user.queueAnswer(Answer::No);
    EXPECT_EQ(intake.deliver(QStringLiteral("WM_INITIALIZE;")), QStringLiteral("OK;"));
    EXPECT_EQ(session->document().lineCount(), 0);
}

// Starting on the cover page, the grid has no width yet: its default column widths (shares of
// its width) wait until it shows, and nothing narrower is stored for the next start.
TEST_F(MainWindowTest, ColumnWidthsWaitForTheGridToShow) {
    const int viewport = grid->viewport()->width();
    ASSERT_GT(viewport, 600);
    EXPECT_EQ(grid->columnWidth(1), static_cast<int>(0.2 * viewport));
    session->ShowSheet(0);  // the line view's widths are stored on the way
    Settle();
    const ColumnWidths stored = LoadColumnWidths(root / "work", GridView::LinesSplit, 100);
    ASSERT_GE(stored.widths.size(), 2u);
    EXPECT_EQ(stored.widths[1], static_cast<int>(0.2 * viewport));
}

// Many commands taken in before the event loop turns are shown once; a series of lines that
// streams in through the message channel is shown a few times, not once per line, and its last
// state is what the window ends with.
TEST_F(MainWindowTest, ChangesAreShownOncePerTurnOfTheEventLoop) {
    CommandIntake intake(*session, window);
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    for (int i = 1; i <= 30; ++i) {
        session->Intake("WM_DATAWRITE;行" + std::to_string(i) +
                        ";;m;0;100;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    }
    EXPECT_EQ(resets.count(), 0);
    Settle();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(Cell(grid, 30, 1), QStringLiteral("行30"));

    resets.clear();
    const int lines = 200;
    for (int i = 1; i <= lines; ++i) {
        ASSERT_EQ(intake.deliver(
                      QStringLiteral("WM_MULTIWRITE;連続%1;;m;0;10;0;0;1;1;0;0;10;11999;;;;;;;;;")
                          .arg(i)),
                  QStringLiteral("OK;"));
        QTest::qWait(1);  // each line on its own turn, as the channel delivers them
    }
    ASSERT_EQ(intake.deliver(QStringLiteral("WM_SAVERECORD;")), QStringLiteral("OK;"));
    Settle();
    // The redraw follows on its timer, which a loaded machine may run late.
    QTest::qWaitFor(
        [&] { return Cell(grid, 30 + lines, 1) == QStringLiteral("連続%1").arg(lines); }, 2000);
    EXPECT_GE(resets.count(), 1);
    EXPECT_LT(resets.count(), lines / 2);
    EXPECT_EQ(Cell(grid, 30 + lines, 1), QStringLiteral("連続%1").arg(lines));
    EXPECT_FALSE(session->workspace().holdsWrites());
}

// The four calculated-price buttons under the side panel open the dialog in their mode (here
// refused on the first line, as the dialog is), and take their captions from the settings.
TEST_F(MainWindowTest, CalculatedPriceButtonsOfTheSidePanel) {
    // The databases come after the window, as at a first start.
    Databases databases(DatabasePaths::In(session->folders().database), user, "Quorvel");
    databases.Prepare(fs::path(QUORVEL_PROGRAM_FOLDER), {});
    auto* rate = window.findChild<QPushButton*>(QStringLiteral("CalcButton1"));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text(), QStringLiteral("単価計算"));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("CalcButton4"))->text(),
              QStringLiteral("通常単価"));
    ASSERT_TRUE(session->lineMode());
    session->selection() = {1, 1};
    user.setDefaultAnswer(Answer::Ok);
    rate->click();
    Settle();
    EXPECT_EQ(user.lastMessage(), "計算単価は先頭行に入力することはできません。");

    // The further names of two modes: 単価計算 and 計算単価を通常単価で使用 open modes 1 and 4.
    session->Intake("WM_DATAWRITE;管;;m;0;100;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
    session->selection() = {2, 2};
    for (const auto& [action, mode] :
         {std::pair{"ActionTankaCalc", 1}, {"ActionCalcAsNormal", 4}}) {
        int shown = 0;
        WhenDialogShows<CalcPriceWindow>([&](CalcPriceWindow* w) {
            shown = w->logic().mode();
            w->reject();
        });
        window.runAction(QString::fromLatin1(action));
        EXPECT_EQ(shown, mode) << action;
    }

    // Once the settings are read again, a window takes its captions from the stored row.
    auto row = LoadSettingsRow(databases);
    ASSERT_TRUE(row);
    // The row as seeded may not name the button yet; the first line of a key counts.
    const std::string stored = "[tankaBtnName3]=単価計算";
    if (const auto at = row->notes.find(stored); at != std::string::npos) {
        row->notes.replace(at, stored.size(), "[tankaBtnName3]=掛率計算");
    } else {
        row->notes = "[tankaBtnName3]=掛率計算\r\n" + row->notes;
    }
    ASSERT_TRUE(StoreSettingsRow(databases, *row, false));
    session->ReloadSettings();
    EstimateWindow second;
    second.attachSession(*session);
    EXPECT_EQ(second.findChild<QPushButton*>(QStringLiteral("CalcButton1"))->text(),
              QStringLiteral("掛率計算"));
}

}  // namespace
}  // namespace quorvel
