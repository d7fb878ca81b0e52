/*
 * Tests `LineEntryDialog`, the window for typing estimate lines, over a real `Session` started on
 * a fresh work folder. A `ScriptedUser` answers any message boxes. Each test opens the window with
 * `openAt`, usually through `drive()`. Its `WhenDialogShows` callback plays keys and clicks while
 * the window is up, then rejects it if it is still open. Checks on the document, the redraw count
 * taken from the session's `changed` hook, and saved settings run once `openAt` has returned.
 * Widgets are found by object name, so the names used here tie the tests to the window's layout.
 */
#include "estimate/line_entry_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "common/conf_file.h"
#include "common/files.h"
#include "dialog_driver.h"
#include "qstring_printer.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

Money M(const char* text) {
    // Takes the parsed value directly; every text passed here is a valid figure.
    return Money::fromPlainText(text).value();
}

// The order in which Enter moves focus when no stop box is checked; the names are the widgets'
// object names as they stand.
const char* const kFieldOrder[] = {
    "X_Appellation",      "X_Specificaion",  "X_Ci",
    "X_Net_Quantity",     "X_Net_Price",     "X_Net_Additional",
    "X_Present_Quantity", "X_Present_Price", "X_Present_Additional",
    "X_Construction",     "X_Note",
};
// The seven number boxes, which must come up empty and enabled on a new row.
const char* const kNumberBoxes[] = {"X_Net_Quantity",     "X_Net_Price",     "X_Net_Additional",
                                    "X_Present_Quantity", "X_Present_Price", "X_Present_Additional",
                                    "X_Construction"};

// The entry window over a session on a fresh work folder, answered by a scripted user.
class LineEntryWindow : public ::testing::Test {
  protected:
    LineEntryWindow() {
        SessionHooks hooks;
        // Counts every `changed` call the session makes, so each test can tell how many writes
        // reached the document.
        hooks.changed = [this] { ++redraws; };
        session = testing::StartSession(root.path(), user, hooks);
        dialog = std::make_unique<LineEntryDialog>(*session, nullptr);
        // Reset after the session and the dialog are built, so only what a test itself does is
        // counted.
        redraws = 0;
    }

    // Opens the window on a row and plays the user inside it; the window is closed
    // afterwards whatever the gestures did, so a failed expectation cannot leave it open.
    void drive(LineEntryDialog& window, int row, const std::function<void()>& gestures) {
        // Set before `openAt` because `openAt` returns only once the window closes. Without the
        // reject here, a gesture list that leaves the window open would keep the test waiting.
        WhenDialogShows<LineEntryDialog>([&](LineEntryDialog* shown) {
            gestures();
            if (shown->isVisible()) shown->reject();
        });
        window.openAt(row);
    }
    void drive(int row, const std::function<void()>& gestures) { drive(*dialog, row, gestures); }

    template <typename T>
    T* child(const char* name) {
        // A missing name is reported by that name in the failure output.
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(name); }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    QString panel(int n) {
        // The row-number and folder labels are named "panel0" to "panel2". The tests read panel 1
        // as the current row and panel 2 as the work folder path.
        return child<QLabel>(QStringLiteral("panel%1").arg(n).toLatin1())->text();
    }

    // The field holding the keyboard focus; an editable list counts for its own line edit.
    static QString focusedField() {
        QWidget* widget = QApplication::focusWidget();
        if (!widget) return QStringLiteral("(none)");
        // An editable combo box gives focus to its inner `QLineEdit`. That widget is mapped back
        // to the combo's name so tests can expect "X_Ci" or "x_opt3".
        auto* list = qobject_cast<QComboBox*>(widget->parentWidget());
        if (list && list->lineEdit() == widget) return list->objectName();
        return widget->objectName();
    }
    static void press(Qt::Key key) {
        QWidget* widget = QApplication::focusWidget();
        ASSERT_NE(widget, nullptr);
        // Keys go to whichever widget holds focus, as a user's typing would.
        QTest::keyClick(widget, key);
    }
    static void type(const char* keys) {
        QWidget* widget = QApplication::focusWidget();
        ASSERT_NE(widget, nullptr);
        QTest::keyClicks(widget, QString::fromLatin1(keys));
    }

    // Rows are counted as the window numbers them; `at()` checks the index.
    const LineRecord& line(int row) { return session->document().lines.at(row); }

    // Declaration order matters. The session is started on `root` and answered by `user`, and the
    // dialog is built over `*session`. Members are destroyed in reverse order, so the dialog goes
    // before the session and the session before the folder and user.
    testing::TempFolder root;
    ScriptedUser user;
    int redraws = 0;
    std::unique_ptr<Session> session;
    std::unique_ptr<LineEntryDialog> dialog;
};

TEST_F(LineEntryWindow, CheckedStopBoxesTakeEnterAndTheLastOneWrites) {
    // Stop boxes 1 and 4 mark the name and net quantity fields, the first and fourth in
    // `kFieldOrder`. Enter jumps from the name straight to the quantity. Enter in the last checked
    // field writes the line, moves the row counter to 2, clears the fields and returns focus to
    // the first field.
    child<QCheckBox>("SB1")->setChecked(true);
    child<QCheckBox>("SB4")->setChecked(true);
    drive(1, [&] {
        EXPECT_EQ(focusedField(), "X_Appellation");
        edit("X_Appellation")->setText(QStringLiteral("配管"));
        combo("X_Ci")->setEditText(QStringLiteral("ｍ"));
        press(Qt::Key_Return);
        EXPECT_EQ(focusedField(), "X_Net_Quantity");
        type("12.5");
        press(Qt::Key_Return);  // the last checked field writes
        EXPECT_EQ(panel(1), "2");
        EXPECT_EQ(focusedField(), "X_Appellation");
        EXPECT_EQ(edit("X_Appellation")->text(), "");
        EXPECT_EQ(edit("X_Net_Quantity")->text(), "");
    });
    ASSERT_EQ(session->document().lineCount(), 1);
    EXPECT_EQ(line(1).get(line::Name), "配管;");
    EXPECT_EQ(line(1).get(line::CostQuantity), M("12.5"));
    EXPECT_EQ(line(1).get(line::Kind), 20);  // a decimal quantity
    // One write, one redraw.
    EXPECT_EQ(redraws, 1);
    // The boxes stay as the user left them for the next opening.
    EXPECT_TRUE(child<QCheckBox>("SB4")->isChecked());
    // The stop boxes take no focus, so walking with Enter never lands on them.
    EXPECT_EQ(child<QCheckBox>("SB4")->focusPolicy(), Qt::NoFocus);
}

// With no stop box checked, Enter visits all eleven fields in order, and in the remark field it
// does nothing more. Enter in the amount-text list jumps to the net quantity. Escape rejects the
// window with nothing written and no redraw.
TEST_F(LineEntryWindow, WithoutStopBoxesEnterWalksTheFieldsAndStopsAtTheRemark) {
    drive(1, [&] {
        for (const char* field : kFieldOrder) {
            EXPECT_EQ(focusedField(), field);
            press(Qt::Key_Return);
        }
        EXPECT_EQ(focusedField(), "X_Note");  // Enter in the remark did nothing
        combo("x_opt3")->setFocus();
        press(Qt::Key_Return);  // the amount text counts as the unit
        EXPECT_EQ(focusedField(), "X_Net_Quantity");
        EXPECT_TRUE(dialog->isVisible());
        press(Qt::Key_Escape);  // キャンセル
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(session->document().lineCount(), 0);
    EXPECT_EQ(redraws, 0);
}

TEST_F(LineEntryWindow, ContinuousEntryWritesOneLineAfterAnother) {
    struct Typed {
        const char* name;
        const char* unit;
        const char* quantity;
        const char* price;
        int choice;
        const char* amountText;
        int kind;
        const char* amount;
        const char* storedAmountText;
    };
    // Each line is typed into both the net and the present boxes. Amounts are quantity × price:
    // 2.5 × 1000 = 2500, 1 × 3000 = 3000, 4 × 650 = 2600. The text-only line with choice 4 has
    // amount 0. Its amount text is stored, while the text typed with choice 2 is not.
    const Typed lines[] = {
        {"配管", "ｍ", "2.5", "1000", 0, "", 20, "2500", ""},
        {"値引", "式", "1", "3000", 2, "御支給品", 11, "3000", ""},
        {"撤去品", "", "", "", 4, "別途見積", 30, "0", "別途見積"},  // text only
        {"保温", "ｍ", "4", "650", 0, "", 10, "2600", ""},
    };
    // With only the remark's stop box checked, focus starts in the remark and returns there after
    // each write, which the loop expects at the start of every line.
    child<QCheckBox>("SB11")->setChecked(true);  // Enter in the remark writes
    int result = -1;
    // One callback plays all four lines, so the window stays open across the writes while
    // continuous entry is on.
    WhenDialogShows<LineEntryDialog>([&](LineEntryDialog* shown) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Typed& t = lines[i];
            // The last line ends the entry: without 連続入力 the window closes.
            if (i == 3) child<QCheckBox>("Renzoku")->setChecked(false);
            EXPECT_EQ(focusedField(), "X_Note");
            edit("X_Appellation")->setText(QString::fromUtf8(t.name));
            combo("X_Ci")->setEditText(QString::fromUtf8(t.unit));
            for (const char* box : {"X_Net_Quantity", "X_Present_Quantity"})
                edit(box)->setText(QString::fromLatin1(t.quantity));
            for (const char* box : {"X_Net_Price", "X_Present_Price"})
                edit(box)->setText(QString::fromLatin1(t.price));
            combo("edata")->setCurrentIndex(t.choice);
            combo("x_opt3")->setEditText(QString::fromUtf8(t.amountText));
            press(Qt::Key_Return);
            if (i < 3) {
                // After write i the counter shows the next row, i + 2, since rows start at 1.
                EXPECT_EQ(panel(1), QString::number(i + 2));
                EXPECT_EQ(edit("X_Appellation")->text(), "");
            }
            if (i == 2) {
                // The lists show what was used: the last unit on top, a new text at the end.
                EXPECT_EQ(combo("X_Ci")->itemText(0), "式");
                EXPECT_EQ(combo("X_Ci")->itemText(1), "ｍ");
                QComboBox* texts = combo("x_opt3");
                EXPECT_EQ(texts->itemText(texts->count() - 1), "別途見積");
            }
        }
        EXPECT_FALSE(shown->isVisible());
        // Rejecting only if still open keeps a failed close from leaving `openAt` waiting.
        if (shown->isVisible()) shown->reject();
    });
    dialog->openAt(1);
    result = dialog->result();
    // Unchecking continuous entry before the fourth write lets that write close the window as
    // accepted.
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(session->document().lineCount(), 4);
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const Typed& t = lines[row - 1];
        EXPECT_EQ(line(row).get(line::Name), std::string(t.name) + ";");
        EXPECT_EQ(line(row).get(line::Kind), t.kind);
        EXPECT_EQ(line(row).get(line::SubmittedAmount), M(t.amount));
        EXPECT_EQ(line(row).get(line::AmountText), t.storedAmountText);
        EXPECT_EQ(line(row).get(line::Origin), 30000);
    }
    // Four writes, four redraws.
    EXPECT_EQ(redraws, 4);
}

TEST_F(LineEntryWindow, RowsLoadWithTheirFormAndNavigationReachesPastTheEnd) {
    // `Intake` writes lines as messages do; setting the selection to row 2 first places the second
    // message there.
    session->Intake(
        "WM_DATAWRITE;仕切弁;10K 20A;個;2450;3260;0;0;2;2;0;0;10;14999;予備;30000;0.15;;;1;;;");
    session->selection() = {2, 2};
    session->Intake("WM_DATAWRITE;単価掛率;;％;10;10;0;0;1;1;0;0;55;11999;;;;;;;;;");
    // Reset so only what happens inside the window is counted.
    redraws = 0;
    drive(1, [&] {
        EXPECT_EQ(panel(0), "1");
        EXPECT_EQ(panel(1), "1");
        EXPECT_EQ(panel(2), QString::fromStdString(PathText(root / "work")));
        EXPECT_EQ(edit("X_Appellation")->text(), "仕切弁");
        EXPECT_EQ(edit("X_Specificaion")->text(), "10K 20A");
        EXPECT_EQ(combo("X_Ci")->currentText(), "個");
        EXPECT_EQ(edit("X_Net_Price")->text(), "2450");
        // A stored zero shows as an empty box.
        EXPECT_EQ(edit("X_Net_Additional")->text(), "");  // zero is an empty box
        EXPECT_EQ(edit("X_Construction")->text(), "0.15");
        EXPECT_EQ(edit("X_Note")->text(), "予備");
        EXPECT_EQ(combo("x_opt2")->currentIndex(), 1);
        // Both amounts are twice the unit prices: 2 × 2450 = 4,900 and 2 × 3260 = 6,520, with
        // digit grouping.
        EXPECT_EQ(edit("netPrice")->text(), "4,900");
        EXPECT_EQ(edit("grossPrice")->text(), "6,520");
        EXPECT_EQ(child<QGroupBox>("dataGroups")->title(), "データグループ指定[Group2]");

        // Moving on also moves the session's selection. Row 2 holds a rate line, which changes two
        // headings and disables the additional, construction, choice and amount-text fields.
        click("Button2");  // a rate line: its own headings, fewer fields
        EXPECT_EQ(panel(1), "2");
        EXPECT_EQ(session->selection().top, 2);
        EXPECT_EQ(child<QLabel>("quantityHeading")->text(), "範　囲");
        EXPECT_EQ(child<QLabel>("priceHeading")->text(), "掛  率(%)");
        EXPECT_EQ(child<QLabel>("a1")->text(), "単価掛率");
        for (const char* off : {"X_Net_Additional", "X_Present_Additional", "X_Construction"})
            EXPECT_FALSE(edit(off)->isEnabled()) << off;
        EXPECT_FALSE(combo("edata")->isEnabled());
        EXPECT_FALSE(combo("x_opt3")->isEnabled());
        EXPECT_TRUE(edit("X_Net_Price")->isEnabled());

        // One step past the last line gives a blank entry. All number boxes are re-enabled, the
        // headings reset, and focus goes back to the name.
        click("Button2");  // past the last line: an empty entry for a new one
        EXPECT_EQ(panel(1), "3");
        EXPECT_EQ(edit("X_Appellation")->text(), "");
        EXPECT_EQ(combo("X_Ci")->currentText(), "");
        for (const char* box : kNumberBoxes) {
            EXPECT_EQ(edit(box)->text(), "") << box;
            EXPECT_TRUE(edit(box)->isEnabled()) << box;
        }
        EXPECT_EQ(child<QLabel>("quantityHeading")->text(), "数　　 量");
        EXPECT_EQ(child<QLabel>("a1")->text(), "");
        EXPECT_EQ(focusedField(), "X_Appellation");

        // The copy fills the fields but stays on row 3 and writes nothing.
        click("Button5");  // the line above as a template, on the same row
        EXPECT_EQ(edit("X_Appellation")->text(), "単価掛率");
        EXPECT_EQ(panel(1), "3");

        click("Button1");
        EXPECT_EQ(panel(1), "2");
        EXPECT_EQ(child<QLabel>("a1")->text(), "単価掛率");
    });
    // Only two lines exist afterwards: the copied template was never written.
    EXPECT_EQ(child<QLabel>("a1")->text(), "");  // emptied when the window closes
    EXPECT_EQ(session->document().lineCount(), 2);
}

TEST_F(LineEntryWindow, RefusedEntriesLeaveTheDocumentAndTheFields) {
    struct Refusal {
        const char* name;
        const char* quantity;
        const char* message;
    };
    const Refusal refusals[] = {
        {"配管", "-1", "減額機能を使用し、－抜きで入力して下さい。"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        // The queued Ok answers the refusal message so the scripted user does not block.
        user.queueAnswer(Answer::Ok);
        drive(1, [&] {
            edit("X_Appellation")->setText(QString::fromUtf8(r.name));
            combo("X_Ci")->setEditText(QStringLiteral("ｍ"));
            edit("X_Net_Quantity")->setText(QString::fromLatin1(r.quantity));
            // A negative quantity is refused with the message shown. The window stays on row 1
            // with the typed name kept, and nothing is written.
            click("GradBtn1");
            EXPECT_EQ(user.lastMessage(), r.message);
            EXPECT_EQ(user.shown().back().request.windowTitle, "QUORVEL");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(panel(1), "1");
            EXPECT_EQ(edit("X_Appellation")->text(), QString::fromUtf8(r.name));
        });
    }
    EXPECT_EQ(session->document().lineCount(), 0);
    EXPECT_EQ(redraws, 0);
}

TEST_F(LineEntryWindow, AmountsAreExactProductsOfWhatWasTyped) {
    struct Product {
        const char* quantity;
        const char* price;
        const char* shown;
    };
    // Amounts follow from the typed text in decimal: 0.1 × 3 = 0.3 exactly, 1234567.5 × 2 =
    // 2,469,135 with grouping, and 2.5 × 0.5 = 1.25. A zero quantity leaves the amount box empty.
    const Product products[] = {
        {"0.1", "3", "0.3"},  // no binary fraction creeps in
        {"1234567.5", "2", "2,469,135"},
        {"2.5", "0.5", "1.25"},
        {"0", "100", ""},
    };
    drive(1, [&] {
        for (const Product& p : products) {
            SCOPED_TRACE(p.quantity);
            // Runs each product through both the net and the present pairs; the amount box updates
            // as the price is typed.
            for (const auto& [quantity, price, amount] :
                 {std::tuple{"X_Net_Quantity", "X_Net_Price", "netPrice"},
                  std::tuple{"X_Present_Quantity", "X_Present_Price", "grossPrice"}}) {
                edit(quantity)->clear();
                edit(price)->clear();
                edit(quantity)->setFocus();
                type(p.quantity);
                edit(price)->setFocus();
                type(p.price);
                EXPECT_EQ(edit(amount)->text(), QString::fromLatin1(p.shown)) << amount;
            }
        }
        // What the boxes hold reaches the line unchanged.
        edit("X_Net_Quantity")->setText(QStringLiteral("0.1"));
        edit("X_Appellation")->setText(QStringLiteral("配管"));
        click("GradBtn1");
    });
    ASSERT_EQ(session->document().lineCount(), 1);
    EXPECT_EQ(line(1).get(line::CostQuantity), M("0.1"));
    EXPECT_EQ(line(1).get(line::SubmittedUnitPrice), M("100"));
}

// What a Japanese input method types reaches the line: full-width figures with separators and a
// trailing 円 in a price; a ％ has no place in these boxes. The unit box takes no more than the
// unit field holds (4 bytes: two full-width or four half-width characters).
TEST_F(LineEntryWindow, BoxesTakeWhatAnInputMethodTypes) {
    // One key event per character, as an input method commits them.
    auto typeWide = [](QWidget* box, const char* utf8) {
        box->setFocus();
        for (QChar c : QString::fromUtf8(utf8)) {
            // One key event per character, with the character as its text and `Qt::Key_unknown` as
            // its key; `sendEvent` delivers it at once.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    };
    drive(1, [&] {
        // Full-width digits, comma and point are taken as 1234.5, and "円" is dropped from the
        // price: 1234.5 × 120 = 148,140.
        typeWide(edit("X_Net_Quantity"), "１，２３４．５");
        typeWide(edit("X_Net_Price"), "１２０円");
        EXPECT_EQ(edit("netPrice")->text(), "148,140");
        typeWide(edit("X_Present_Quantity"), "－２");
        // The full-width minus becomes "-", and "％" is dropped, which leaves "8".
        EXPECT_EQ(edit("X_Present_Quantity")->text(), "-2");
        edit("X_Present_Quantity")->clear();
        typeWide(edit("X_Present_Price"), "８％");
        EXPECT_EQ(edit("X_Present_Price")->text(), "8");
        typeWide(edit("X_Construction"), "０．１５");

        // The unit box counts bytes up to 4. A full-width character counts as two: "ｍｍｍ" stops at
        // "ｍｍ" and "abcdef" at "abcd". "本" then "a", "b" fills four, so "c" is refused.
        QLineEdit* unit = combo("X_Ci")->lineEdit();
        unit->clear();
        typeWide(unit, "ｍｍｍ");
        EXPECT_EQ(unit->text(), QString::fromUtf8("ｍｍ"));
        unit->clear();
        typeWide(unit, "abcdef");
        EXPECT_EQ(unit->text(), "abcd");
        unit->clear();
        typeWide(unit, "本a");
        typeWide(unit, "bc");
        EXPECT_EQ(unit->text(), QString::fromUtf8("本ab"));

        edit("X_Appellation")->setText(QStringLiteral("配管"));
        click("GradBtn1");
    });
    ASSERT_EQ(session->document().lineCount(), 1);
    // What was typed reaches the line as normalised figures and the clipped unit.
    EXPECT_EQ(line(1).get(line::CostQuantity), M("1234.5"));
    EXPECT_EQ(line(1).get(line::CostUnitPrice), M("120"));
    EXPECT_EQ(line(1).get(line::SubmittedUnitPrice), M("8"));
    EXPECT_EQ(line(1).get(line::LabourFactor), M("0.15"));
    EXPECT_EQ(line(1).get(line::Unit), "本ab");
}

TEST_F(LineEntryWindow, ButtonCaptionsComeFromTheSettings) {
    WriteConfFile(root / "work" / "conf" / "Quorvel.conf",
                  {{"[CI_1]", "本体"}, {"[GROUP_NAME2]", "配管材"}});
    session->ReloadSettings();
    session->Intake("WM_DATAWRITE;配管;;ｍ;1;1;0;0;1;1;0;0;10;14999;;;;;;;;;");
    drive(1, [&] {
        // Buttons with no setting keep their defaults, such as "㎡", "kg" and "Group1". The group
        // box title shows group 2's configured name for the line written by `Intake`.
        EXPECT_EQ(child<QPushButton>("ci1")->text(), "本体");
        EXPECT_EQ(child<QPushButton>("ci2")->text(), "㎡");
        EXPECT_EQ(child<QPushButton>("ci9")->text(), "kg");
        EXPECT_EQ(child<QPushButton>("kb1")->text(), "Group1");
        EXPECT_EQ(child<QPushButton>("kb2")->text(), "配管材");
        EXPECT_EQ(child<QGroupBox>("dataGroups")->title(), "データグループ指定[配管材]");
        click("ci1");
        EXPECT_EQ(combo("X_Ci")->currentText(), "本体");
        // The group button writes the line, which then carries that group's code.
        click("kb3");  // writes under that group's code
    });
    EXPECT_EQ(line(1).get(line::Unit), "本体");
    EXPECT_EQ(line(1).get(line::DataGroup), M("17999"));
}

TEST_F(LineEntryWindow, ListsAndPlaceAreKeptForTheNextStart) {
    drive(1, [&] {
        // Geometry set while the window is open is what `saveLists` later stores under
        // "FDataedit_Dlg" in the work folder.
        dialog->setGeometry(40, 50, 720, 540);
        edit("X_Appellation")->setText(QStringLiteral("配管"));
        combo("X_Ci")->setEditText(QStringLiteral("巻"));
        click("GradBtn1");
    });
    dialog->saveLists();
    EXPECT_EQ(LoadWindowPlacement(root / "work", "FDataedit_Dlg"),
              (WindowPlacement{40, 50, 720, 540}));

    // A new window over the same session starts at the saved place and lists "巻" first among the
    // units.
    LineEntryDialog again(*session, nullptr);
    EXPECT_EQ(again.geometry(), QRect(40, 50, 720, 540));
    drive(again, 2, [&] {
        auto* units = again.findChild<QComboBox*>(QStringLiteral("X_Ci"));
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->itemText(0), "巻");
    });
}

TEST_F(LineEntryWindow, ATitleLinePutInFrontDoesNotSwallowTheNextEntry) {
    // The title line is only put in front when this option is on and the open section has a name.
    session->document().options.addSectionTitleLine = true;
    session->document().openRow().set(section::Name, std::string("衛生設備"));
    drive(1, [&] {
        edit("X_Appellation")->setText(QStringLiteral("配管"));
        click("GradBtn1");
        // The calculation put the title in row 1 and moved the line to row 2.
        EXPECT_EQ(panel(1), "3");
        EXPECT_EQ(edit("X_Appellation")->text(), "");
        edit("X_Appellation")->setText(QStringLiteral("継手"));
        click("GradBtn1");
    });
    ASSERT_EQ(session->document().lineCount(), 3);
    EXPECT_EQ(line(2).get(line::Name), "配管;");
    EXPECT_EQ(line(3).get(line::Name), "継手;");
}

}  // namespace
}  // namespace quorvel
