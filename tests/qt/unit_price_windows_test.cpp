/*
 * Checks the side panel's unit price tabs and the unit price picker window against a started
 * session on fresh databases in a temporary folder. The fixture's prepareDatabases hook builds the
 * databases while the session starts, and the constructor then fills them with seven prices in
 * groups 1 and 10; each test drives the widgets with QTest and reads back the lines written into
 * the session's document. Picker tests register their WhenDialogShows handler before the call that
 * opens the modal window, and the handler ends the dialog by choosing, Esc or reject().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "core/records.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/unit_prices.h"
#include "dialog_driver.h"
#include "estimate/estimate_window.h"
#include "estimate/line_entry_dialog.h"
#include "estimate/side_panel.h"
#include "estimate/unit_price_picker_window.h"
#include "forms/unit_price_picker.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// Each caller passes a literal meant to parse, since the result of fromPlainText is dereferenced
// without a check.
Money M(const char* text) {
    return *Money::fromPlainText(text);
}

// A started session on fresh databases with a few unit prices of both groups.
class UnitPriceWindowsTest : public ::testing::Test {
  protected:
    // add() writes through *databases, so the hook must have run inside StartSession before the
    // first add call.
    UnitPriceWindowsTest() {
        SessionHooks hooks;
        hooks.prepareDatabases = [this] {
            databases = std::make_unique<Databases>(DatabasePaths::In(root / "db"), user,
                                                    Session::kBaseTitle);
            databases->Prepare(root / "program", {});
        };
        session = testing::StartSession(root.path(), user, hooks);
        // Group 1 gets three prices in 弁類 and 鋼管; group 10 gets four under 給水 and 排水. The tests
        // depend on these counts, for example a search for 弁 matching exactly 仕切弁 and 逆止弁.
        add(1, "弁類", "仕切弁", "10K 20A", "2450.5");
        add(1, "弁類", "逆止弁", "10K 25A", "4200");
        add(1, "鋼管", "鋼管", "SGP 20A", "520");
        add(10, "給水", "鋼管", "SGP 20A", "530");
        add(10, "給水", "鋼管", "SGP 25A", "760");
        add(10, "給水", "銅管", "20Su", "980");
        add(10, "排水", "塩ビ管", "VP 50", "610");
    }

    // Every price gets unit 個 and the same cost and submitted price, so both price fields of a
    // transferred line carry the cost given here.
    void add(int group, const char* category, const char* name, const char* spec,
             const char* cost) {
        UnitPrice p;
        p.group = group;
        p.category = category;
        p.name = name;
        p.specification = spec;
        p.unit = "個";
        p.costPrice = M(cost);
        p.submittedPrice = M(cost);
        UnitPriceMaster(*databases).Add(p, "2026/12/12");
    }
    // Transferred lines are counted from 1: after two transfers lineCount() is 2 and they are
    // line(1) and line(2).
    const LineRecord& line(int n) { return session->document().lines.at(n); }
    QStringList texts(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Reads item(r, c) for every row, so each row needs an item in column c.
    QStringList column(QTableWidget* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, c)->text();
        return out;
    }

    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Databases> databases;
    std::unique_ptr<Session> session;
};

// The registered tab lists group 1 only; 鋼管 comes before 弁類, so row 1 selects 弁類 and its two
// prices, shown as name followed by specification.
TEST_F(UnitPriceWindowsTest, SidePanelListsTransfersWithTheQuantityKeysAndSearches) {
    SidePanel panel(*session, *databases);
    panel.show();
    UnitPriceTab* tab = panel.registeredTab();
    EXPECT_EQ(texts(tab->categories()), (QStringList{"鋼管", "弁類"}));
    tab->categories()->setCurrentRow(1);
    EXPECT_EQ(column(tab->grid(), 1), (QStringList{"仕切弁10K 20A", "逆止弁10K 25A"}));

    // "20" then "3" transfers the selected row with 23; a double-click with 1.
    tab->grid()->setCurrentCell(1, 1);
    QTest::mouseClick(tab->findChild<QPushButton*>("Key20"), Qt::LeftButton);
    QTest::mouseClick(tab->findChild<QPushButton*>("Key3"), Qt::LeftButton);
    EXPECT_EQ(line(1).get(line::Name), "逆止弁;10K 25A");
    EXPECT_EQ(line(1).get(line::CostQuantity), M("23"));
    const QRect cell = tab->grid()->visualItemRect(tab->grid()->item(0, 1));
    QTest::mouseClick(tab->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tab->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(line(2).get(line::Name), "仕切弁;10K 20A");
    EXPECT_EQ(line(2).get(line::CostQuantity), M("1"));
    EXPECT_EQ(line(2).get(line::CostUnitPrice), M("2450.5"));
    QTest::keyClick(tab->grid(), Qt::Key_Return);  // Enter sends the row with 1 as well
    EXPECT_EQ(line(3).get(line::Name), "仕切弁;10K 20A");

    // Searches: none, one (transferred at once), several (the picker is wanted).
    QSignalSpy wanted(&panel, &SidePanel::pickerWanted);
    auto* search = tab->findChild<QLineEdit*>("SearchEdit");
    // A search with no match writes no line and only shows a message.
    search->setText("ない");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(user.lastMessage(), "見つかりませんでした");
    search->setText("逆止");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(line(4).get(line::Name), "逆止弁;10K 25A");
    EXPECT_EQ(line(4).get(line::AmountText), "");
    search->setText("弁");
    QTest::keyClick(search, Qt::Key_Return);
    // 弁 matches two rows, so nothing is written; pickerWanted instead carries group 1 and the
    // search text, and the line count stays at 4.
    ASSERT_EQ(wanted.size(), 1);
    EXPECT_EQ(wanted[0][0].toInt(), 1);
    EXPECT_EQ(wanted[0][1].toString(), "弁");
    EXPECT_EQ(session->document().lineCount(), 4);

    // The 仕様単価 tab: category, name, 仕様.
    panel.setCurrentWidget(panel.specificationTab());
    // The specification tab shows group 10: its category box opens on 給水, the names are 鋼管 and 銅管,
    // and column 1 holds specifications, narrowed to 20Su once 銅管 is chosen.
    UnitPriceTab* spec = panel.specificationTab();
    EXPECT_EQ(spec->categoryBox()->currentText(), "給水");
    EXPECT_EQ(texts(spec->names()), (QStringList{"鋼管", "銅管"}));
    EXPECT_EQ(column(spec->grid(), 1), (QStringList{"SGP 20A", "SGP 25A"}));
    spec->names()->setCurrentRow(1);
    EXPECT_EQ(column(spec->grid(), 1), (QStringList{"20Su"}));

    // On the take-off page both price tabs are hidden; going back restores them.
    panel.setTakeoffPage(true);
    EXPECT_FALSE(panel.isTabVisible(0));
    EXPECT_FALSE(panel.isTabVisible(1));
    panel.setTakeoffPage(false);
    EXPECT_TRUE(panel.isTabVisible(1));
}

// The picker is opened with 弁 as its search, as the side panel would pass it, so it starts on the
// two valve rows.
TEST_F(UnitPriceWindowsTest, CodePickerSearchesEditsTransfersAndChooses) {
    UnitPricePickerWindow picker(*session, *databases, kRegisteredPrices);
    bool ran = false;
    WhenDialogShows<UnitPricePickerWindow>([&](UnitPricePickerWindow* w) {
        // Preset from the side panel's search.
        EXPECT_EQ(column(w->grid(), 1), (QStringList{"仕切弁", "逆止弁"}));
        // 修正登録 with no row shown (so none picked) is refused.
        auto* search = w->findChild<QLineEdit*>("SearchEdit");
        search->setText("ない");
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_EQ(w->grid()->rowCount(), 0);
        // An empty grid leaves no row picked, so 修正登録 is refused with kNoRowPicked.
        QTest::mouseClick(w->findChild<QPushButton*>("ChangeButton"), Qt::LeftButton);
        EXPECT_EQ(user.lastMessage(), kNoRowPicked);
        search->setText("弁");
        QTest::keyClick(search, Qt::Key_Return);

        w->grid()->setCurrentCell(1, 1);
        EXPECT_EQ(w->findChild<QComboBox*>("NameBox")->currentText(), "逆止弁");
        QTest::mouseClick(w->findChild<QPushButton*>("Quantity3"), Qt::LeftButton);
        EXPECT_EQ(line(1).get(line::CostQuantity), M("3"));
        EXPECT_TRUE(w->findChild<QLabel*>("StatusBar")->text().contains("転記 1 件"));

        // A new row under a new category: listed and remembered.
        w->findChild<QComboBox*>("CategoryBox")->setEditText("継手");
        w->findChild<QComboBox*>("NameBox")->setEditText("エルボ弁");
        // The cost is entered with a thousands separator.
        w->findChild<QLineEdit*>("CostEdit")->setText("1,200");
        QTest::mouseClick(w->findChild<QPushButton*>("AddButton"), Qt::LeftButton);
        auto* categories = w->findChild<QListWidget*>("CategoryList");
        EXPECT_TRUE(texts(categories).contains("継手"));
        EXPECT_EQ(w->findChild<QComboBox*>("CategoryBox")->itemText(0), "継手");
        // The grid now holds 3 rows because the new name エルボ弁 also matches the current 弁 search.
        EXPECT_EQ(w->grid()->rowCount(), 3);

        // The category matches whole; Enter on a row chooses it.
        categories->setCurrentRow(static_cast<int>(texts(categories).indexOf("弁類")));
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                          categories->visualItemRect(categories->currentItem()).center());
        // Choosing category 弁類 leaves 2 rows: エルボ弁 belongs to 継手, so a partial match on the
        // category name does not count.
        EXPECT_EQ(w->grid()->rowCount(), 2);
        w->grid()->setCurrentCell(0, 1);
        QTest::keyClick(w->grid(), Qt::Key_Return);
        ran = true;
    });
    // Enter on row 0 accepts the window, and preset() then holds 仕切弁 with the same fields as the
    // parsed command line.
    ASSERT_EQ(picker.open("弁"), QDialog::Accepted);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(picker.preset());
    EXPECT_EQ(*picker.preset(),
              ParseCommand("[code];仕切弁;10K 20A;個;2450.5;2450.5;0;0;0;0;0;0;;").preset);
    // Closing the picker leaves its grid settings and the remembered categories as files under
    // work/conf.
    EXPECT_TRUE(std::filesystem::exists(root / "work" / "conf" / "grid_code.ini"));
    EXPECT_TRUE(std::filesystem::exists(root / "work" / "conf" / "CD_CATEGORY.lst"));

    // Esc closes without a choice.
    WhenDialogShows<UnitPricePickerWindow>(
        [](UnitPricePickerWindow* w) { QTest::keyClick(w->grid(), Qt::Key_Escape); });
    EXPECT_EQ(picker.open(""), QDialog::Rejected);
}

// The digit keys on a chosen row transfer as the quantity keys do (0 stands for 10); other keys
// and a grid without a chosen row transfer nothing.
TEST_F(UnitPriceWindowsTest, DigitKeysOnAChosenRowTransfer) {
    // Each digit key on the current 逆止弁 row writes one more line: 3, 1 and 9 give their own
    // quantity and 0 gives 10. A and minus write nothing, so four lines result.
    UnitPricePickerWindow picker(*session, *databases, kRegisteredPrices);
    WhenDialogShows<UnitPricePickerWindow>([&](UnitPricePickerWindow* w) {
        w->grid()->setCurrentCell(1, 1);
        struct Case {
            Qt::Key key;
            const char* quantity;  // nullptr: nothing written
        };
        int written = 0;
        for (const Case& c :
             {Case{Qt::Key_3, "3"}, Case{Qt::Key_1, "1"}, Case{Qt::Key_9, "9"},
              Case{Qt::Key_0, "10"}, Case{Qt::Key_A, nullptr}, Case{Qt::Key_Minus, nullptr}}) {
            SCOPED_TRACE(c.key);
            QTest::keyClick(w->grid(), c.key);
            if (!c.quantity) {
                EXPECT_EQ(session->document().lineCount(), written);
                continue;
            }
            ++written;
            ASSERT_EQ(session->document().lineCount(), written);
            EXPECT_EQ(line(written).get(line::CostQuantity), M(c.quantity));
            EXPECT_EQ(SplitLineName(line(written).get(line::Name)).name, "逆止弁");
        }
        EXPECT_TRUE(w->findChild<QLabel*>("StatusBar")->text().contains("転記 4 件"));
        // The search box takes its digits as text.
        auto* search = w->findChild<QLineEdit*>("SearchEdit");
        search->setFocus();
        QTest::keyClick(search, Qt::Key_2);
        // The search box still holds the 弁 the window was opened with, so the digit is appended as
        // text and no line is written.
        EXPECT_EQ(search->text(), "弁2");
        EXPECT_EQ(session->document().lineCount(), written);
        w->reject();
    });
    EXPECT_EQ(picker.open("弁"), QDialog::Rejected);
}

// A quantity key writes a line and moves the selection; 選　択 afterwards opens the line entry on
// the row below it, and 積算転記 writes there instead of over the line just written.
TEST_F(UnitPriceWindowsTest, ChoosingAfterATransferWritesBelowTheTransferredLine) {
    EstimateWindow window;
    window.attachSession(*session);
    int entryRow = 0;
    WhenDialogShows<UnitPricePickerWindow>([&](UnitPricePickerWindow* w) {
        w->grid()->setCurrentCell(1, 1);  // 逆止弁
        QTest::mouseClick(w->findChild<QPushButton*>("Quantity3"), Qt::LeftButton);
        w->grid()->setCurrentCell(0, 1);  // 仕切弁
        QTest::mouseClick(w->findChild<QPushButton*>("ChooseButton"), Qt::LeftButton);
    });
    WhenDialogShows<LineEntryDialog>([&](LineEntryDialog* d) {
        entryRow = d->logic().row();
        // GradBtn1 writes 仕切弁 on row 2 before the dialog is rejected, which leaves the document
        // with two lines.
        QTest::mouseClick(d->findChild<QPushButton*>("GradBtn1"), Qt::LeftButton);
        d->reject();
    });
    window.openPicker(kRegisteredPrices);
    EXPECT_EQ(entryRow, 2);
    ASSERT_EQ(session->document().lineCount(), 2);
    EXPECT_EQ(SplitLineName(line(1).get(line::Name)).name, "逆止弁");
    EXPECT_EQ(line(1).get(line::CostQuantity), M("3"));
    EXPECT_EQ(SplitLineName(line(2).get(line::Name)).name, "仕切弁");
}

TEST_F(UnitPriceWindowsTest, SpecificationPickerBrowsesAndDeletes) {
    // The search texts 鋼 and 25 narrow each level: only 給水 has a name containing 鋼, its name list
    // keeps 鋼管, and only SGP 25A matches 25.
    UnitPricePickerWindow picker(*session, *databases, kSpecificationPrices);
    WhenDialogShows<UnitPricePickerWindow>([&](UnitPricePickerWindow* w) {
        EXPECT_EQ(w->objectName(), "Tftreetanka_dlg");
        // Both texts from the side panel narrow every level.
        EXPECT_EQ(texts(w->findChild<QListWidget*>("CategoryList")), (QStringList{"給水"}));
        EXPECT_EQ(texts(w->findChild<QListWidget*>("NameList")), (QStringList{"鋼管"}));
        EXPECT_EQ(column(w->grid(), 2), (QStringList{"SGP 25A"}));
        auto* specSearch = w->findChild<QLineEdit*>("SearchSpecEdit");
        // Clearing the specification search and pressing Enter shows both 鋼管 specifications again.
        specSearch->clear();
        QTest::keyClick(specSearch, Qt::Key_Return);
        EXPECT_EQ(column(w->grid(), 2), (QStringList{"SGP 20A", "SGP 25A"}));
        w->grid()->setCurrentCell(0, 1);
        // The queued Yes answers the delete confirmation, so SGP 20A is removed and only SGP 25A
        // stays.
        user.queueAnswer(Answer::Yes);
        QTest::mouseClick(w->findChild<QPushButton*>("DeleteButton"), Qt::LeftButton);
        EXPECT_EQ(user.lastMessage(), "削除していいですか");
        EXPECT_EQ(column(w->grid(), 2), (QStringList{"SGP 25A"}));
        w->reject();
    });
    EXPECT_EQ(picker.open("鋼", "25"), QDialog::Rejected);
}

// Sheet 0 is the breakdown sheet, where the window shows the breakdown-mode message instead of
// opening the specification picker.
TEST_F(UnitPriceWindowsTest, TheWindowRefusesTheSpecificationPickerOnTheBreakdownSheet) {
    EstimateWindow window;
    window.attachSession(*session);
    ASSERT_NE(window.sidePanel(), nullptr);
    session->ShowSheet(0);
    window.openPicker(kSpecificationPrices);
    EXPECT_EQ(user.lastMessage(), "現在は内訳モードです。");
}

}  // namespace
}  // namespace quorvel
