/*
 * Tests for the line entry logic, run against a started session with a scripted user in a
 * temporary folder. Each check reads the written lines back from the work sheet file. The fixture
 * creates the entry and shows row 1. Each test then fills the fields and calls Write or Enter, and
 * checks one of these: the stored record, focus and row movement, refusals, rows loaded from
 * intake commands, or the remembered unit list.
 */
#include "editing/line_entry.h"

#include <gtest/gtest.h>

#include "common/compiler.h"
#include "common/files.h"
#include "core/work_files.h"
#include "support/line_fields.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// Unwraps the parse result with value(), so every literal passed here must be valid money text.
Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

class LineEntryTest : public ::testing::Test {
  protected:
    // The session must exist before the entry is built on it. Create and then Show(1) leave the
    // entry at row 1, so the first Write lands in record 0.
    LineEntryTest() {
        session = testing::StartSession(root.path(), user);
        entry = std::make_unique<LineEntryLogic>(*session);
        entry->Create();
        entry->Show(1);
    }

    // Rereads the whole file on every call, so it holds every line written so far; row n is record
    // n-1.
    std::vector<LineRecord> written() {
        return ReadSheetFile(root / "work" / "temp" / "WITEM1.WRK");
    }

    // Declared before session and entry, so root and user are constructed before the constructor
    // body uses them and are destroyed after the session and entry.
    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
    std::unique_ptr<LineEntryLogic> entry;
};

TEST_F(LineEntryTest, TheKindFollowsWhatWasTyped) {
    struct Case {
        const char* what;
        int choice;
        const char* quantity;
        const char* price;
        const char* unit;
        int kind;
        const char* amountText;
    };
    // Every case types "別途" as the amount text, but only kinds 30 and 15 keep it. For example, a
    // name with zero quantity and price gives kind 30 and keeps the text, while 2.5 with choice 0
    // gives kind 20 and clears it.
    const std::vector<Case> cases{
        {"decimal quantity with 数量実数", 0, "2.5", "100", "m", 20, ""},
        {"decimal quantity with a discount", 2, "2.5", "100", "m", 21, ""},
        {"a name only", 0, "0", "0", "", 30, "別途"},
        {"a price with 金額欄摘要", 4, "3", "100", "式", 10, ""},
        {"金額欄摘要 without prices", 4, "3", "0", "式", 15, "別途"},
    };
    // Tracks the entry's row: each successful write moves it on by one, so the first case is read
    // from record 0.
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineEntryFields& f = entry->fields();
        f.name = "配管";
        f.choice = c.choice;
        f.costQuantity = f.quantity = M(c.quantity);
        f.costPrice = f.price = M(c.price);
        f.unit = c.unit;
        f.amountText = "別途";
        ASSERT_TRUE(entry->Write());
        LineRecord line = written().at(row - 1);
        EXPECT_EQ(line.get(line::Kind), c.kind);
        EXPECT_EQ(line.get(line::AmountText), c.amountText);
        EXPECT_EQ(line.get(line::Origin), 30000);
        // Kind 15 also has to leave the submitted unit price at the default Money.
        if (c.kind == 15) {
            EXPECT_EQ(line.get(line::SubmittedUnitPrice), Money());
        }
        EXPECT_EQ(entry->row(), ++row);  // continuous entry goes on with the next row
    }
}

// A ';' typed into any text box becomes the full-width one in that field alone: the line
// record is ';'-separated, and before it was split at the typed one, shifting every later field.
TEST_F(LineEntryTest, ASemicolonTypedInAnyBoxStaysInItsField) {
    auto fill = [this] {
        LineEntryFields& f = entry->fields();
        f.name = "配管";
        f.specification = "SGP";
        f.unit = "m";
        f.remark = "北側";
        f.amountText = "別途";
        f.choice = 4;  // 金額欄摘要: the amount text is kept
        f.costQuantity = f.quantity = M("2");
        f.labourFactor = M("0.5");
    };
    fill();
    ASSERT_TRUE(entry->Write());
    // Written from the same fill without any ';'. Each later case expects this record with exactly
    // one stored field changed.
    const LineRecord base = written().at(0);
    struct Box {
        std::string LineEntryFields::*field;
        StrField stored;
        const char* typed;
        const char* expected;
    };
    // Name and specification share line::Name, stored as "name;spec". Only the typed ';' turns
    // full-width, while the ';' joining the two parts stays as it is.
    const std::vector<Box> boxes{
        {&LineEntryFields::name, line::Name, "配;管", "配；管;SGP"},
        {&LineEntryFields::specification, line::Name, "SGP;20A", "配管;SGP；20A"},
        {&LineEntryFields::unit, line::Unit, "m;2", "m；2"},
        {&LineEntryFields::remark, line::Remark, "north;side", "north；side"},
        {&LineEntryFields::amountText, line::AmountText, "別;途", "別；途"},
    };
    // Case i is read from record i+1, because record 0 holds base.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].typed);
        fill();
        // fill() has just reset every box, so this pointer-to-member write changes exactly one
        // box.
        entry->fields().*boxes[i].field = boxes[i].typed;
        ASSERT_TRUE(entry->Write());
        LineRecord expected = base;
        expected.set(boxes[i].stored, boxes[i].expected);
        EXPECT_EQ(testing::LineFields(written().at(i + 1)), testing::LineFields(expected));
        EXPECT_EQ(entry->lastWrite().origin, LineOrigin::LineEntry);
    }
}

TEST_F(LineEntryTest, RefusalsWriteNothing) {
    // The queued Ok answers the message box that the refusal shows.
    user.queueAnswer(Answer::Ok);
    entry->fields().name = "配管";
    entry->fields().quantity = M("-1");
    entry->fields().unit = "m";
    EXPECT_FALSE(entry->Write());
    EXPECT_EQ(user.lastMessage(), "減額機能を使用し、－抜きで入力して下さい。");
    EXPECT_EQ(user.shown().back().request.windowTitle, "QUORVEL");
    EXPECT_TRUE(written().empty());
}

TEST_F(LineEntryTest, EnterStopsAtTheCheckedFields) {
    // stopBoxes is indexed by field number. With 1 and 4 checked, Enter in 1 skips to 4, and Enter
    // in 4 writes the row.
    entry->stopBoxes[1] = entry->stopBoxes[4] = true;
    entry->fields().name = "配管";
    entry->fields().unit = "m";
    entry->Enter(1);
    EXPECT_EQ(entry->focus(), 4);
    entry->fields().costQuantity = entry->fields().quantity = M("3");
    entry->fields().price = M("100");
    entry->Enter(4);  // the last checked field writes
    ASSERT_EQ(written().size(), 1u);
    EXPECT_EQ(entry->row(), 2);
    EXPECT_EQ(entry->focus(), 1);  // the next row opens in the name

    // A second entry with no stop boxes checked, so Enter just moves to the following field.
    LineEntryLogic plain(*session);
    plain.Show(1);
    EXPECT_EQ(plain.focus(), 1);
    plain.Enter(10);
    EXPECT_EQ(plain.focus(), 11);
    plain.Enter(11);  // nothing after the remark
    EXPECT_EQ(plain.focus(), 11);
    plain.Enter(-1);  // Enter in the amount text counts as the unit
    EXPECT_EQ(plain.focus(), 4);
}

TEST_F(LineEntryTest, RowsLoadWithTheirFormAndNavigation) {
    // For the first line, quantity 2 times cost price 2450 gives the cost preview of 4900.
    // Selecting {2, 2} puts the kind 55 line at row 2.
    session->Intake(
        "WM_DATAWRITE;仕切弁;10K 20A;個;2450;3260;0;0;2;2;0;0;10;14999;予備;30000;0.15;;;1;;;");
    session->selection() = {2, 2};
    session->Intake("WM_DATAWRITE;単価掛率;;％;10;10;0;0;1;1;0;0;55;11999;;;;;;;;;");
    entry->Show(1);
    EXPECT_EQ(entry->fields().name, "仕切弁");
    EXPECT_EQ(entry->fields().specification, "10K 20A");
    EXPECT_EQ(entry->fields().labourFactor, M("0.15"));
    EXPECT_EQ(entry->fields().category, 1);
    EXPECT_EQ(entry->groupTitle(), "データグループ指定[Group2]");
    EXPECT_EQ(entry->costPreview(), M("4900"));
    // Moving to the kind 55 row changes the headings and label, disables field 10, and the session
    // selection follows to row 2.
    entry->Next();
    EXPECT_EQ(entry->quantityHeading(), "範　囲");
    EXPECT_EQ(entry->priceHeading(), "掛  率(%)");
    EXPECT_EQ(entry->label(), "単価掛率");
    EXPECT_FALSE(entry->enabled(10));
    EXPECT_EQ(session->selection().top, 2);
    entry->Next();  // past the last line: an empty entry for a new line
    EXPECT_EQ(entry->fields().name, "");
    EXPECT_EQ(entry->row(), 3);
    // Copies the previous row's fields into the new row; the row stays at 3.
    entry->TakePrevious();
    EXPECT_EQ(entry->fields().name, "単価掛率");
    EXPECT_EQ(entry->row(), 3);

    // A picked unit price arrives as a pending command.
    entry->Show(4, ParseCommand("[code];保温;t20;m;500;650;10;10;0;0;0.06;1;;").preset);
    // The preset's fields fill the form: name 保温, price 650, quantity 10, choice 1.
    EXPECT_EQ(entry->fields().name, "保温");
    EXPECT_EQ(entry->fields().price, M("650"));
    EXPECT_EQ(entry->fields().quantity, M("10"));
    EXPECT_EQ(entry->fields().choice, 1);
}

TEST_F(LineEntryTest, TheCommandAndTheRememberedLists) {
    LineEntryFields& f = entry->fields();
    f.name = "配管";
    f.specification = "SGP 20A";
    f.unit = "ｍ";
    f.costQuantity = f.quantity = M("12.5");
    f.costPrice = M("520");
    f.price = M("690");
    f.remark = "屋内";
    // With continuous off, a write closes the entry instead of moving to the next row.
    entry->continuous = false;
    // A 12.5 quantity with choice 0 gives kind 20 in the command, followed by the 17999 passed
    // here.
    ASSERT_TRUE(entry->Write(17999));
    EXPECT_EQ(
        FormatCommand(Command::Write(CommandName::DataWrite, entry->lastWrite())),
        "WM_DATAWRITE;配管;SGP 20A;ｍ;520;690;0;0;12.5;12.5;0;0;20;17999;屋内;30000;0;1;0;0;;");
    EXPECT_FALSE(entry->open());

    // Twenty-one different units keep the twenty most recent.
    for (int i = 0; i < 21; ++i) {
        entry->Show(1);
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
        entry->fields().name = "x";
        entry->fields().unit = "u" + std::to_string(i);
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        entry->Write();
    }
    // 22 distinct units were written ("ｍ", then u0 to u20). The list keeps the 20 newest, newest
    // first, so "ｍ" and u0 drop out.
    ASSERT_EQ(entry->units().size(), 20u);
    EXPECT_EQ(entry->units().front(), "u20");
    EXPECT_EQ(std::count(entry->units().begin(), entry->units().end(), "ｍ"), 0);
    // A new entry created after Destroy sees the same list, so the units outlive the entry.
    entry->Destroy();
    LineEntryLogic again(*session);
    again.Create();
    EXPECT_EQ(again.units().front(), "u20");
}

}  // namespace
}  // namespace quorvel
