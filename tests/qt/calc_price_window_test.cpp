/*
 * Drives the calculated-price dialog and the data-selection dialog against a session with three
 * items and a small estimate database. The fixture fills the database with two catalogue prices,
 * two section names and one note, then writes the items through Intake. Each test registers a
 * WhenDialogShows callback that works the dialog by keys, clicks and field text while openNew or
 * run shows it modally, then checks the lines or sections written once the call returns.
 */
#include "estimate/calc_price_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "database/calc_prices.h"
#include "dialog_driver.h"
#include "estimate/data_select_window.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// A session whose first section holds three items, and an estimate database with a catalogue of
// two calculated prices and a section-name list of two names.
class CalcWindows : public ::testing::Test {
  protected:
    CalcWindows() {
        session = testing::StartSession(root.path(), user);
        // Prepares the databases before any entry is added.
        databases.Prepare(root / "program", {});
        // The first entry has the unit "%", so it is a rate, the entry the search for "材料" finds.
        AddCalcPrice(databases, {"", "諸経費", "雑材料費", "配管", "%", M("5"), M("6"), 0, "率"},
                     "2026/12/12");
        AddCalcPrice(databases, {"", "労務", "配管工", "", "人", M("24000"), M("30000"), 1, ""},
                     "2026/12/12");
        AddSelectionText(databases, kSectionNameGroup, "空調設備", "2026/12/12");
        AddSelectionText(databases, kSectionNameGroup, "衛生設備", "2026/12/12");
        AddSelectionText(databases, kNoteGroup, "夜間作業は別途", "2026/12/12");
        for (int i = 1; i <= 3; ++i) {
            // Intake writes at the current selection, so the items fill rows 1 to 3.
            session->selection() = {i, i};
            session->Intake("WM_DATAWRITE;品" + std::to_string(i) +
                            ";;m;800;1000;0;0;2;2;0;0;10;11999;;;;;;;;;");
        }
    }

    template <typename T>
    static T* child(QWidget* window, const char* name) {
        // A missing child is recorded as a test failure but still returned as null, so the
        // caller's next use stops that callback.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void enter(QWidget* widget) {
        // The key goes to the widget with focus, so focus is set first.
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
    }

    testing::TempFolder root;
    ScriptedUser user;
    Databases databases{DatabasePaths::In(root / "db"), user, "Quorvel"};
    std::unique_ptr<Session> session;
};

TEST_F(CalcWindows, ACatalogueEntryIsPickedAndTransferredByKeys) {
    CalcPriceWindow window(*session, databases);
    // Row 4 follows the three items, so the transfer appends a fourth line.
    session->selection() = {4, 4};
    WhenDialogShows<CalcPriceWindow>([&](CalcPriceWindow* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("選択範囲に対して単価計算"));
        EXPECT_FALSE(child<QWidget>(w, "quantityBox")->isVisible());
        EXPECT_EQ(child<QSpinBox>(w, "from")->value(), 1);
        // The range defaults to the session's lines, 1 to 3.
        EXPECT_EQ(child<QSpinBox>(w, "to")->value(), 3);
        EXPECT_EQ(child<QListWidget>(w, "categories")->count(), 2);
        // Enter in the search box searches; a click on the row fills the fields.
        auto* search = child<QLineEdit>(w, "search");
        search->setText(QStringLiteral("材料"));
        enter(search);
        auto* grid = child<QTableWidget>(w, "grid");
        ASSERT_EQ(grid->rowCount(), 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        EXPECT_EQ(child<QLineEdit>(w, "name")->text(), QStringLiteral("雑材料費"));
        EXPECT_EQ(child<QLineEdit>(w, "cost")->text(), QStringLiteral("5"));
        // The third group instead of all of them; Enter moves on, F5 transfers.
        child<QCheckBox>(w, "allGroups")->setChecked(false);
        child<QComboBox>(w, "group")->setCurrentIndex(2);
        auto* name = child<QLineEdit>(w, "name");
        enter(name);
        // Enter in the name field moves focus instead of transferring; the F5 that follows then
        // acts on the focused widget.
        EXPECT_NE(QApplication::focusWidget(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    });
    window.openNew(1);
    EXPECT_FALSE(window.isVisible());
    const LineRecord& line = session->document().lines[4];
    // Name and the entry's third field are joined with ";" in the name column.
    EXPECT_EQ(line.get(line::Name), "雑材料費;配管");
    EXPECT_EQ(line.get(line::Kind), 53);
    EXPECT_EQ(session->document().lineCount(), 4);
}

TEST_F(CalcWindows, ARefusedRateKeepsTheDialogAndEscClosesIt) {
    CalcPriceWindow window(*session, databases);
    // Mode 3 shows the range box instead of the quantity box.
    session->selection() = {2, 2};
    WhenDialogShows<CalcPriceWindow>([&](CalcPriceWindow* w) {
        EXPECT_TRUE(child<QWidget>(w, "rangeBox")->isVisible());
        child<QLineEdit>(w, "name")->setText(QStringLiteral("率"));
        child<QLineEdit>(w, "cost")->setText(QStringLiteral("600"));
        child<QPushButton>(w, "transfer")->click();
        // 600 is refused for the rate entry, and the dialog stays open with the user's message
        // shown.
        EXPECT_EQ(user.lastMessage(), "%の値が大きすぎます。");
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    window.openNew(3);
    // Nothing was transferred, so the line count stays 3.
    EXPECT_EQ(session->document().lineCount(), 3);
    EXPECT_TRUE(window.logic().fields().name.empty());  // closing empties the fields
}

TEST_F(CalcWindows, ModeFourShowsTheQuantitiesAndWritesAnOrdinaryLine) {
    CalcPriceWindow window(*session, databases);
    session->selection() = {4, 4};
    WhenDialogShows<CalcPriceWindow>([&](CalcPriceWindow* w) {
        EXPECT_FALSE(child<QWidget>(w, "rangeBox")->isVisible());
        EXPECT_TRUE(child<QWidget>(w, "quantityBox")->isVisible());
        child<QLineEdit>(w, "name")->setText(QStringLiteral("配管工"));
        child<QLineEdit>(w, "cost")->setText(QStringLiteral("24000"));
        child<QLineEdit>(w, "costQuantity")->setText(QStringLiteral("2.5"));
        child<QLineEdit>(w, "quantity")->setText(QStringLiteral("3"));
        child<QComboBox>(w, "kind")->setCurrentIndex(1);
        // The group2 button transfers directly, with group 2 and the chosen kind.
        child<QPushButton>(w, "group2")->click();
    });
    window.openNew(4);
    const LineRecord& line = session->document().lines[4];
    EXPECT_EQ(line.get(line::Kind), 20);
    EXPECT_EQ(line.get(line::CostQuantity), M("2.5"));
    EXPECT_EQ(line.get(line::SubmittedQuantity), M("3"));
    // The data group is taken from the button pressed rather than the one the items were written
    // with.
    EXPECT_EQ(line.get(line::DataGroup), M("14999"));
}

// The rate boxes of 付帯単価 read a trailing ％, the price boxes of mode 4 a trailing 円, and
// both full-width figures: the rate over the limit is caught, the price is written.
TEST_F(CalcWindows, RateAndPriceBoxesTakeWhatAnInputMethodTypes) {
    CalcPriceWindow rates(*session, databases);
    session->selection() = {2, 2};
    WhenDialogShows<CalcPriceWindow>([&](CalcPriceWindow* w) {
        child<QLineEdit>(w, "name")->setText(QStringLiteral("率"));
        // The full-width figures and the trailing "％" are read as 600, so the same limit message
        // appears.
        child<QLineEdit>(w, "cost")->setText(QStringLiteral("６００％"));
        child<QPushButton>(w, "transfer")->click();
        EXPECT_EQ(user.lastMessage(), "%の値が大きすぎます。");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    rates.openNew(3);

    CalcPriceWindow prices(*session, databases);
    session->selection() = {4, 4};
    WhenDialogShows<CalcPriceWindow>([&](CalcPriceWindow* w) {
        child<QLineEdit>(w, "name")->setText(QStringLiteral("配管工"));
        child<QLineEdit>(w, "cost")->setText(QStringLiteral("２４，０００円"));
        // Full-width digits, commas and point must read as 30000.5.
        child<QLineEdit>(w, "submitted")->setText(QStringLiteral("３０，０００．５"));
        child<QLineEdit>(w, "costQuantity")->setText(QStringLiteral("２．５"));
        child<QComboBox>(w, "kind")->setCurrentIndex(1);  // 数量小数
        child<QPushButton>(w, "group1")->click();
    });
    prices.openNew(4);
    const LineRecord& line = session->document().lines[4];
    // The trailing "円" is dropped and the full-width comma ignored, so the cost reads as 24000.
    EXPECT_EQ(line.get(line::CostUnitPrice), M("24000"));
    EXPECT_EQ(line.get(line::SubmittedUnitPrice), M("30000.5"));
    EXPECT_EQ(line.get(line::CostQuantity), M("2.5"));
}

TEST_F(CalcWindows, TheSectionNameListNamesRowsInTurn) {
    DataSelectWindow window(*session, databases);
    // The section-name list names sections, which is done from sheet 0 with row 1 selected.
    session->ShowSheet(0);
    session->selection() = {1, 1};
    WhenDialogShows<DataSelectWindow>([&](DataSelectWindow* w) {
        EXPECT_TRUE(child<QComboBox>(w, "sectionNumber")->isVisible());
        EXPECT_FALSE(child<QComboBox>(w, "amountText")->isVisible());
        auto* grid = child<QTableWidget>(w, "grid");
        ASSERT_EQ(grid->rowCount(), 2);
        // The text typed in the sectionNumber box is put before the chosen name.
        child<QComboBox>(w, "sectionNumber")->setEditText(QStringLiteral("A."));
        grid->setCurrentCell(1, 1);
        // Enter names the selected section and keeps the dialog open, so the next name goes to the
        // next section.
        enter(grid);  // 衛生設備 for row 1; the dialog stays for row 2
        EXPECT_TRUE(w->isVisible());
        child<QComboBox>(w, "sectionNumber")->setEditText(QStringLiteral("B."));
        grid->setCurrentCell(0, 1);
        // The choose button names the next section with "B." and the first list row; Escape then
        // closes the dialog.
        child<QPushButton>(w, "choose")->click();
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    window.run(kSectionNameGroup, "");
    const EstimateDocument& doc = session->document();
    EXPECT_EQ(doc.sections[1].get(section::Name), "A.衛生設備");
    EXPECT_EQ(doc.sections[2].get(section::Name), "B.空調設備");
    // After two sections are named, the selection has moved on to row 3.
    EXPECT_EQ(session->selection().top, 3);
}

TEST_F(CalcWindows, TheNoteListWritesANoteLineWithItsQuantityChoice) {
    DataSelectWindow window(*session, databases);
    // Row 4 follows the items, so the note becomes a fourth line.
    session->selection() = {4, 4};
    WhenDialogShows<DataSelectWindow>([&](DataSelectWindow* w) {
        EXPECT_FALSE(child<QComboBox>(w, "sectionNumber")->isVisible());
        auto* amountText = child<QComboBox>(w, "amountText");
        EXPECT_EQ(amountText->currentText(), QStringLiteral("別途工事"));
        // Four amount texts are offered, with 別途工事 chosen at first.
        EXPECT_EQ(amountText->count(), 4);
        amountText->setCurrentIndex(0);                       // 御支給品
        child<QComboBox>(w, "quantity")->setCurrentIndex(1);  // 数量なし
        auto* grid = child<QTableWidget>(w, "grid");
        const QPoint row = grid->visualRect(grid->model()->index(0, 1)).center();
        // A double-click is a press, a release and the second press.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
        // The chosen amount text heads the list now.
        EXPECT_EQ(amountText->itemText(0), QStringLiteral("御支給品"));
        child<QPushButton>(w, "cancel")->click();
    });
    window.run(kNoteGroup, "");
    ASSERT_EQ(session->document().lineCount(), 4);
    const LineRecord& note = session->document().lines[4];
    // The note name is written with an empty second part after ";".
    EXPECT_EQ(note.get(line::Name), "夜間作業は別途;");
    EXPECT_EQ(note.get(line::Kind), 30);
    // 数量なし leaves the unit empty.
    EXPECT_EQ(note.get(line::Unit), "");
    EXPECT_EQ(note.get(line::AmountText), "御支給品");
}

}  // namespace
}  // namespace quorvel
