#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "common/files.h"
#include "core/session.h"
#include "core/work_files.h"
#include "dialog_driver.h"
#include "estimate/cover_page.h"
#include "estimate/estimate_window.h"
#include "estimate/line_entry_dialog.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row - 1, column).data().toString();
}

// The estimating program as it runs: a session in a fresh work folder (filled from the factory
// settings, as at a first start), shown in its window.
class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest() {
        SessionHooks hooks;
        hooks.changed = [this] { window.sessionChanged(); };
        hooks.today = [] { return EstimateDate{2026, 12, 12}; };
        user.setDefaultAnswer(Answer::No);
        session = std::make_unique<Session>(
            Folders{root / "work", root / "db", QUORVEL_PROGRAM_FOLDER}, user, hooks);
        session->PrepareMainWindow("");
        window.attachSession(*session);
        session->FirstShow();
        window.show();
        window.activateWindow();
        Settle();
        grid = window.grid();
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
    const Money total = session->document().totals.grandSubmitted;
    EXPECT_EQ(total, Money::fromInteger(25750 + 2060));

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
    EXPECT_EQ(Cell(grid, 5, 8), QStringLiteral("2,060"));
    EXPECT_TRUE(user.allAnswersUsed());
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
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("TabControl1"));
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

// The line property box shows the line under the selection, with the notice heading.
TEST_F(MainWindowTest, LinePropertiesOfTheSelectedLine) {
    session->Intake("WM_DATAWRITE;継手;25A;個;300;400;0;0;3;3;0;0;10;11999;;30000;;;;;;;");
    session->selection() = {1, 1};
    window.sessionChanged();
    keyInGrid(Qt::Key_I, Qt::ControlModifier);
    const std::string text = user.lastMessage();
    EXPECT_NE(text.find("No : 1 データのプロパティ"), std::string::npos) << text;
    EXPECT_NE(text.find("提 出 単 価  =  400"), std::string::npos) << text;

    const std::size_t shown = user.shown().size();
    session->selection() = {5, 5};  // past the last line: nothing to show
    window.sessionChanged();
    window.runAction(QStringLiteral("ActionProperty"));
    EXPECT_EQ(user.shown().size(), shown);
}

}  // namespace
}  // namespace quorvel
