/*
 * Drives the main window's line commands on a started session and checks the lines, the section's
 * work file and the write counter after each command. The fixture starts a session in a temporary
 * folder with a scripted user and shows sheet 1. Each command is run by name from
 * MainWindowActions after the selection is set, which is the same path the menu uses. The commands
 * covered are insert, delete, erase, move, copy, cut and paste, both through the copydata.tmp
 * buffer and through the system clipboard as tab-separated text, as well as the selection
 * commands, the editor chosen per line kind, row edits of special lines, and whole scripts run
 * through cli::Apply.
 */
#include "editing/line_actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "cli_commands.h"
#include "common/files.h"
#include "core/calculation.h"
#include "core/estimate_text.h"
#include "core/session.h"
#include "editing/actions.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A whole number of yen as Money, so sums such as M(100 + 200) read as plain arithmetic.
Money M(long long whole) {
    return Money::fromInteger(whole);
}

// Item n: "品n;仕様n", 1 x 100n yen, with a remark and a unit-price number of its own.
LineRecord Item(int n, int kind = LineKind::Item) {
    LineRecord line;
    line.set(line::Name, "品" + std::to_string(n) + ";仕様" + std::to_string(n));
    line.set(line::Kind, kind);
    line.set(line::Unit, "ｍ");
    // With DataGroup::A the copy buffer shows 11999 in the group field, as the copy test checks.
    line.set(line::DataGroup, M(DataGroup::A));
    line.set(line::CostQuantity, M(1));
    line.set(line::SubmittedQuantity, M(1));
    line.set(line::CostUnitPrice, M(80 * n));
    line.set(line::SubmittedUnitPrice, M(100 * n));
    line.set(line::Remark, "備考" + std::to_string(n));
    // A key that differs per item, so comparing whole records proves this field moved with its
    // line.
    line.set(line::BreakdownKey, "複合単価:" + std::to_string(n));
    return line;
}

// A range sum line at first..last. The tests place it on row 7 over rows 3 to 6 and watch how each
// command shifts or keeps these two numbers.
LineRecord RangeSum(int first, int last, int kind = LineKind::RangeSumShowing) {
    LineRecord line;
    line.set(line::Name, "範囲計;");
    line.set(line::Kind, kind);
    line.set(line::RangeFirst, M(first));
    line.set(line::RangeLast, M(last));
    return line;
}

class LineActionsTest : public ::testing::Test {
  protected:
    LineActionsTest() {
        // Sheet 1 is the sheet whose lines these tests edit. On sheet 0 the same commands leave
        // the lines alone.
        session = testing::StartSession(root.path(), user);
        session->ShowSheet(1);
    }

    void setLines(const std::vector<LineRecord>& lines) {
        testing::SetSectionLines(*session, lines);
    }
    // Items 1 to n.
    void setItems(int n) {
        std::vector<LineRecord> lines;
        for (int i = 1; i <= n; ++i)
            lines.push_back(Item(i));
        setLines(lines);
    }

    void run(const std::string& action, int top, int bottom) {
        // The selection is set first because each command reads it to choose its rows.
        session->selection() = {top, bottom};
        MainWindowActions().at(action)(*session);
    }

    // The names of lines 1 to n; an empty line shows as "".
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Lines are counted from 1; slot 0 is skipped, so names()[0] is row 1.
        for (std::size_t i = 1; i < session->document().lines.size(); ++i)
            out.push_back(session->document().lines[i].get(line::Name));
        return out;
    }
    // The lines of the open section's work file.
    std::vector<std::string> writtenNames() const {
        std::vector<std::string> out;
        // Reads section 1's file from disk, so comparing it with names() shows the command wrote
        // what the document now holds.
        for (const LineRecord& line : session->workspace().LoadSectionLines(1))
            out.push_back(line.get(line::Name));
        return out;
    }
    // Tests read each rise of this counter as one recorded step; a command that is refused or
    // finds nothing to do leaves it unchanged.
    int writes() const { return session->workspace().counters().count; }
    // Items 1 to 3 with rows 2 and 3 selected, then the clipboard text pasted; the writes made.
    int pasteClipboardAtRowTwo(const std::string& text) {
        setItems(3);
        user.setClipboardText(text);
        const int before = writes();
        run("ActionFromClipboard", 2, 3);
        return writes() - before;
    }
    fs::path copyBuffer() const { return session->workspace().files().folder() / "copydata.tmp"; }
    EstimateDocument& doc() { return session->document(); }
    std::pair<int, int> range(int row) {
        const LineRecord& line = doc().lines.at(row);
        // wholeUnits keeps the whole part, so a range stored as M(3) reads back as 3.
        return {static_cast<int>(line.get(line::RangeFirst).wholeUnits()),
                static_cast<int>(line.get(line::RangeLast).wholeUnits())};
    }

    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

// The names of items; 0 stands for an empty line.
std::vector<std::string> ItemNames(const std::vector<int>& items) {
    std::vector<std::string> out;
    for (int n : items)
        out.push_back(n == 0 ? "" : "品" + std::to_string(n) + ";仕様" + std::to_string(n));
    return out;
}

// Inserting at a row inside or above the range moves the range line down and moves whichever ends
// lie at or below that row, while inserting directly below the range (row 7) stretches its end.
// Deleting a row the range covers pulls its end in, and deleting rows above it shifts both ends.
// For example, deleting rows 1 to 2 moves the range line to row 5 and the range to 1..4.
TEST_F(LineActionsTest, InsertAndDeleteKeepRangesOnTheirLines) {
    struct Case {
        const char* action;
        int top, bottom;
        int rangeKind;
        int rangeRow;  // where the range line is afterwards
        std::pair<int, int> range;
    };
    // A range over rows 3 to 6 on row 7 of nine lines.
    const Case cases[] = {
        {"ActionInsert", 7, 7, 94, 8, {3, 7}},  // directly below the range: joins it
        {"ActionInsert", 3, 3, 94, 8, {4, 7}},  // at its first row: lands before it
        {"ActionInsert", 5, 5, 55, 8, {3, 7}}, {"ActionInsert", 8, 8, 93, 7, {3, 6}},
        {"ActionInsert", 2, 3, 94, 9, {5, 8}}, {"ActionDelete", 3, 3, 94, 6, {3, 5}},
        {"ActionDelete", 2, 2, 50, 6, {2, 5}}, {"ActionDelete", 6, 6, 94, 6, {3, 5}},
        {"ActionDelete", 8, 8, 94, 7, {3, 6}}, {"ActionDelete", 1, 2, 76, 5, {1, 4}},
    };
    // Each case starts from the same nine lines, because the previous case changed them.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.top));
        setLines({Item(1), Item(2), Item(3), Item(4), Item(5), Item(6), RangeSum(3, 6, c.rangeKind),
                  Item(8), Item(9)});
        run(c.action, c.top, c.bottom);
        ASSERT_EQ(doc().lines.at(c.rangeRow).get(line::Kind), c.rangeKind);
        EXPECT_EQ(range(c.rangeRow), c.range);
        EXPECT_EQ(writtenNames(), names());
    }
}

TEST_F(LineActionsTest, InsertingThreeRowsShiftsTheLinesBelowAndCanBeUndone) {
    setItems(9);
    // Three empty records go in at rows 5 to 7 and items 5 to 9 move down by three, so twelve
    // lines result.
    run("ActionInsert", 5, 7);
    EXPECT_EQ(names(), ItemNames({1, 2, 3, 4, 0, 0, 0, 5, 6, 7, 8, 9}));
    EXPECT_EQ(doc().lines[6], LineRecord());
    EXPECT_EQ(writtenNames(), names());
    // One Undo restores all three rows, so the insert is a single step.
    session->Undo();
    EXPECT_EQ(names(), ItemNames({1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Past the last line nothing is inserted, but the step is still written.
    int before = writes();
    // Rows 12 to 13 lie past the nine lines. Nothing is inserted, but a step is still counted,
    // unlike the delete past the end below.
    run("ActionInsert", 12, 13);
    EXPECT_EQ(names().size(), 9u);
    EXPECT_EQ(writes(), before + 1);
}

TEST_F(LineActionsTest, DeleteMovesWholeRecordsAndSelectsTheRow) {
    setItems(6);
    const LineRecord fifth = doc().lines[5];
    const LineRecord sixth = doc().lines[6];
    // Deleting rows 2 to 4 moves items 5 and 6 up to rows 2 and 3, and the selection collapses to
    // the top row.
    run("ActionDelete", 2, 4);
    EXPECT_EQ(names(), ItemNames({1, 5, 6}));
    EXPECT_EQ(doc().lines[2], fifth);  // every field, the unit-price number included
    EXPECT_EQ(doc().lines[3], sixth);
    EXPECT_EQ(session->selection().top, 2);
    EXPECT_EQ(session->selection().bottom, 2);

    // A selection reaching past the end deletes only the lines it holds.
    run("ActionDelete", 3, 8);
    EXPECT_EQ(names(), ItemNames({1, 5}));

    // Past the end: no snapshot, no write.
    int before = writes();
    // Row 3 is now past the two lines, so nothing is deleted and the counter does not rise.
    run("ActionDelete", 3, 3);
    EXPECT_EQ(names(), ItemNames({1, 5}));
    EXPECT_EQ(writes(), before);
}

TEST_F(LineActionsTest, EraseBlanksInPlaceAndRefusesTakeoffLines) {
    struct Case {
        int kindOnRow3;
        bool erased;
    };
    // Row 3 holds the kind being tried. With Title, TakeoffItem or kind 200 the whole erase of
    // rows 2 and 3 is refused, even for row 2's ordinary item.
    for (Case c : {Case{LineKind::SumLine, true}, Case{LineKind::Title, false},
                   Case{LineKind::TakeoffItem, false}, Case{200, false}}) {
        SCOPED_TRACE(c.kindOnRow3);
        setLines(
            {Item(1), Item(2), Item(3, c.kindOnRow3), Item(4), Item(5), Item(6), RangeSum(2, 4)});
        const auto before = names();
        const int writesBefore = writes();
        run("ActionErase", 2, 3);
        if (c.erased) {
            EXPECT_EQ(names(), (std::vector<std::string>{"品1;仕様1", "", "", "品4;仕様4",
                                                         "品5;仕様5", "品6;仕様6", "範囲計;"}));
            for (int row : {2, 3}) {
                // An erased row becomes an empty record in place, with every field cleared, so the
                // lines below do not move.
                const LineRecord& blank = doc().lines[row];
                EXPECT_EQ(blank.get(line::Kind), LineKind::Empty);
                EXPECT_EQ(blank.get(line::Remark), "");
                EXPECT_EQ(blank.get(line::BreakdownKey), "");
                EXPECT_EQ(blank.get(line::SubmittedUnitPrice), Money());
                EXPECT_EQ(blank.get(line::CostQuantity), Money());
            }
            // Erasing leaves the row count unchanged, so the range stays 2..4 on row 7.
            EXPECT_EQ(range(7), std::make_pair(2, 4));
            EXPECT_EQ(writtenNames(), names());
        } else {
            EXPECT_EQ(names(), before);
            EXPECT_EQ(writes(), writesBefore);
        }
    }
}

// Only the selection's top line swaps with the neighbour above or below, and the selection then
// follows it. The range sum's own numbers are never adjusted: moving item 2 into rows 3 to 6, or
// the range line down past item 6, leaves them at 3..6. Moving up from row 1, down from the last
// row, or from past the end changes nothing and records no step.
TEST_F(LineActionsTest, MoveSwapsTheTopSelectedLineWithItsNeighbour) {
    struct Case {
        const char* action;
        int top, bottom;
        std::vector<int> order;  // items afterwards; 7 is the range sum over rows 3 to 6
        int selected;
    };
    const Case cases[] = {
        {"ActionMoveUp", 4, 6, {1, 2, 4, 3, 5, 6, 7}, 3},
        {"ActionMoveDown", 2, 2, {1, 3, 2, 4, 5, 6, 7}, 3},  // into the range
        {"ActionMoveDown", 6, 6, {1, 2, 3, 4, 5, 7, 6}, 7},  // out of the range
        {"ActionMoveUp", 1, 1, {1, 2, 3, 4, 5, 6, 7}, 1},
        {"ActionMoveDown", 7, 7, {1, 2, 3, 4, 5, 6, 7}, 7},
        {"ActionMoveUp", 8, 8, {1, 2, 3, 4, 5, 6, 7}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.top));
        setLines({Item(1), Item(2), Item(3), Item(4), Item(5), Item(6), RangeSum(3, 6)});
        const int writesBefore = writes();
        run(c.action, c.top, c.bottom);
        std::vector<std::string> expected;
        for (int n : c.order)
            expected.push_back(n == 7 ? "範囲計;" : ItemNames({n})[0]);
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(session->selection().top, c.selected);
        const int rangeRow =
            static_cast<int>(std::find(c.order.begin(), c.order.end(), 7) - c.order.begin() + 1);
        EXPECT_EQ(range(rangeRow), std::make_pair(3, 6));
        bool moved = c.order != std::vector<int>{1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(writes(), writesBefore + (moved ? 1 : 0));
    }
}

TEST_F(LineActionsTest, CopyWritesTheBufferWithNameAndSpecificationSplit) {
    LineRecord single = Item(5);
    single.set(line::Name, "単独");
    setLines({Item(1), Item(2), Item(3), Item(4), single});
    const int writesBefore = writes();
    // The selection runs to row 9, but only rows 4 and 5 exist, so the buffer holds the version
    // line and two lines.
    run("ActionCopy", 4, 9);
    auto buffer = ReadTextLines(copyBuffer());
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->size(), 3u);
    EXPECT_EQ((*buffer)[0], "[Version]=2.00");
    // The name splits at its ';' into the name and spec fields. A name without ';', such as 単独
    // below, gets an empty spec field.
    EXPECT_EQ((*buffer)[1].rfind("0;品4;仕様4;0;11999;ｍ;10;", 0), 0u) << (*buffer)[1];
    EXPECT_EQ((*buffer)[2].rfind("0;単独;;", 0), 0u) << (*buffer)[2];
    EXPECT_EQ(writes(), writesBefore);  // copying changes nothing
}

TEST_F(LineActionsTest, CopyOrCutRowsFourToSixAndPasteAtRowTwo) {
    struct Case {
        const char* take;
        const char* paste;
        std::vector<int> items;
    };
    // Rows 4 to 6 are taken and pasted at a selection of 2..5. Actionpaste1 inserts the three
    // lines before row 2, so eight lines grow to eleven. ActionPaste2 writes over rows 2 to 4 and
    // keeps eight. After a cut, the three lines are first removed, then inserted.
    const Case cases[] = {
        {"ActionCopy", "Actionpaste1", {1, 4, 5, 6, 2, 3, 4, 5, 6, 7, 8}},
        {"ActionCopy", "ActionPaste2", {1, 4, 5, 6, 5, 6, 7, 8}},
        {"ActionCut", "Actionpaste1", {1, 4, 5, 6, 2, 3, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.take) + ", " + c.paste);
        setItems(8);
        const LineRecord fourth = doc().lines[4];
        run(c.take, 4, 6);
        run(c.paste, 2, 5);
        EXPECT_EQ(names(), ItemNames(c.items));
        EXPECT_EQ(doc().lines[2], fourth);  // field for field
        EXPECT_EQ(writtenNames(), names());
        // The buffer stays for the next paste.
        run(c.paste, 1, 1);
        EXPECT_EQ(names()[0], ItemNames({4})[0]);
        session->Undo();
        EXPECT_EQ(names(), ItemNames(c.items));
    }
}

TEST_F(LineActionsTest, ACutThatCannotWriteTheBufferDeletesNothing) {
    setItems(3);
    // A folder inside the buffer's path makes the path a folder, so the cut cannot write its
    // buffer. It then deletes nothing, records no step and shows an error.
    fs::create_directories(copyBuffer() / "blocked");
    const int writesBefore = writes();
    run("ActionCut", 1, 2);
    EXPECT_EQ(names(), ItemNames({1, 2, 3}));
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
}

TEST_F(LineActionsTest, PastesPastTheEndGrowTheListUpToTheRow) {
    struct Case {
        const char* action;
        int top;
        std::vector<int> items;
    };
    // Five items, rows 1 to 3 copied. ActionPaste2 at row 5 writes over row 5 and runs on past the
    // end, giving 5 + 3 - 1 = 7 lines. A paste that starts at row 7 first leaves row 6 as an empty
    // line.
    const Case cases[] = {
        {"ActionPaste2", 5, {1, 2, 3, 4, 1, 2, 3}},  // longer by the buffer's lines minus one
        {"ActionPaste2", 7, {1, 2, 3, 4, 5, 0, 1, 2, 3}},
        {"Actionpaste1", 6, {1, 2, 3, 4, 5, 1, 2, 3}},
        {"Actionpaste1", 7, {1, 2, 3, 4, 5, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.top));
        setItems(5);
        run("ActionCopy", 1, 3);
        run(c.action, c.top, c.top);
        EXPECT_EQ(names(), ItemNames(c.items));
        EXPECT_EQ(writtenNames(), names());
    }
}

TEST_F(LineActionsTest, OnlyABufferStartingWithTheVersionLineIsPasted) {
    const std::string line = FormatDataLine(Item(9), {}) + "\r\n";
    struct Case {
        std::optional<std::string> buffer;
        bool pasted;
    };
    // The buffer is pasted only when it begins exactly with "[Version]=2.00" followed by CRLF or
    // LF. Another version, different letter case, spaces on either side, no version line, an empty
    // file or no file at all are each refused without a step.
    const Case cases[] = {
        {"[Version]=2.00\r\n" + line, true},
        {"[Version]=2.00\n" + line, true},
        {std::nullopt, false},
        {"[Version]=1.00\r\n" + line, false},
        {"[version]=2.00\r\n" + line, false},
        {" [Version]=2.00\r\n" + line, false},
        {"[Version]=2.00 \r\n" + line, false},
        {line, false},
        {"", false},
    };
    for (const char* action : {"Actionpaste1", "ActionPaste2"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(action) + ": " + c.buffer.value_or("(none)"));
            setItems(3);
            fs::remove(copyBuffer());
            if (c.buffer) WriteFileAtomically(copyBuffer(), *c.buffer);
            const int writesBefore = writes();
            run(action, 5, 5);
            if (c.pasted) {
                // Pasting at row 5 of three items leaves row 4 empty and puts item 9 on row 5.
                EXPECT_EQ(names(), ItemNames({1, 2, 3, 0, 9}));
                EXPECT_EQ(writes(), writesBefore + 1);
            } else {
                EXPECT_EQ(names(), ItemNames({1, 2, 3}));
                EXPECT_EQ(writes(), writesBefore);
            }
        }
    }
}

TEST_F(LineActionsTest, ALineThatIsNoNumberStopsThePasteAndKeepsWhatCameBefore) {
    setItems(3);
    std::string bad = FormatDataLine(Item(8), {});
    // Puts text that is no number into the field after the spec, where Item's lines hold 0.
    bad.replace(bad.find(";0;11999;"), 9, ";abc;11999;");
    WriteFileAtomically(copyBuffer(), "[Version]=2.00\r\n" + FormatDataLine(Item(7), {}) + "\r\n" +
                                          bad + "\r\n" + FormatDataLine(Item(9), {}) + "\r\n");
    const int writesBefore = writes();
    run("Actionpaste1", 2, 2);
    // The message names the bad value. Item 7, before it, stays pasted and item 9, after it, does
    // not.
    EXPECT_NE(user.lastMessage().find("abc"), std::string::npos) << user.lastMessage();
    EXPECT_EQ(names(), ItemNames({1, 7, 2, 3}));
    // What was pasted is calculated and written like any paste.
    EXPECT_EQ(writes(), writesBefore + 1);
    EXPECT_EQ(writtenNames(), names());
    // The pasted item 7 is recalculated: 1 × 700 = 700.
    EXPECT_EQ(doc().lines[2].get(line::SubmittedAmount), M(700));
}

TEST_F(LineActionsTest, ClipboardLinesBecomeTextOnlyLines) {
    struct Case {
        const char* text;
        std::vector<std::string> pasted;  // stored names
    };
    // Each clipboard line becomes a text-only line named by its text with ';' added. A pasted ';'
    // turns into the full-width '；', and CRLF and LF both end a line. A final line end adds no
    // line, and empty text pastes nothing and records nothing.
    const Case cases[] = {
        {"配管;20A", {"配管；20A;"}},  // a pasted ';' is text, not the 仕様's separator
        {"呼び径\t20A\t30m", {"呼び径\t20A\t30m;"}},
        {"一行目\r\n二行目\n", {"一行目;", "二行目;"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int written = pasteClipboardAtRowTwo(c.text);
        std::vector<std::string> expected = ItemNames({1});
        expected.insert(expected.end(), c.pasted.begin(), c.pasted.end());
        for (std::string name : ItemNames({2, 3}))
            expected.push_back(name);
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(written, c.pasted.empty() ? 0 : 1);
        for (std::size_t i = 0; i < c.pasted.size(); ++i) {
            const LineRecord& line = doc().lines[2 + i];
            EXPECT_EQ(line.get(line::Kind), LineKind::TextOnly);
            EXPECT_EQ(line.get(line::SubmittedAmount), Money());
            EXPECT_EQ(line.get(line::DataGroup), Money());
        }
        if (!c.pasted.empty()) {
            EXPECT_EQ(session->selection().bottom, 2);
            // A clipboard paste also leaves its lines in clipdata.tmp, headed by the version line.
            auto buffer = ReadTextLines(session->workspace().files().folder() / "clipdata.tmp");
            ASSERT_TRUE(buffer);
            EXPECT_EQ(buffer->front(), "[Version]=2.00");
        }
    }
}

// What a pasted line is: its stored name and kind and the submitted figures.
struct Pasted {
    std::string name;
    int kind;
    const char *quantity, *price, *amount;
};

// Compares the figures as plain text, so "12.5" and "0" are checked as written rather than as
// scaled raw values.
void ExpectFigures(const LineRecord& line, const Pasted& expected) {
    EXPECT_EQ(line.get(line::Name), expected.name);
    EXPECT_EQ(line.get(line::Kind), expected.kind) << expected.name;
    EXPECT_EQ(line.get(line::SubmittedQuantity).toPlainText(), expected.quantity) << expected.name;
    EXPECT_EQ(line.get(line::SubmittedUnitPrice).toPlainText(), expected.price) << expected.name;
    EXPECT_EQ(line.get(line::SubmittedAmount).toPlainText(), expected.amount) << expected.name;
}

TEST_F(LineActionsTest, ClipboardRowsOfASpreadsheetBecomeCalculatedLines) {
    struct Case {
        const char* text;
        std::vector<Pasted> pasted;
    };
    // The cells are read as name, spec, unit, quantity, price and amount. The amount cell is never
    // used, so 12.5 × 1,200 = 15,000 while the 99 is ignored. A quantity with decimals gives
    // ItemDecimal. "1,200" and "¥450" both read as whole numbers.
    const Case cases[] = {
        // CR LF between and after the rows; an amount cell is not taken, it is calculated.
        {"配管\t20A\tｍ\t12.5\t1,200\t99\r\n継手\t\t個\t3\t¥450\t\r\n",
         {{"配管;20A", LineKind::ItemDecimal, "12.5", "1200", "15000"},
          {"継手;", LineKind::Item, "3", "450", "1350"}}},
        // LF, an empty line at the end; a row without figures is a text-only line, a blank row
        // an empty line, a negative figure a discount.
        {"見出し\t\t\t\t\n\t\t\t\t\n仕切弁\t10K 25A\t個\t2\t△500\n\t\t\t\t\n\n",
         {{"見出し;", LineKind::TextOnly, "0", "0", "0"},
          {";", LineKind::Empty, "0", "0", "0"},
          {"仕切弁;10K 25A", LineKind::Discount, "2", "500", "1000"}}},
        // Quoted cells keep their tabs and quotes; their line ends and ';' cannot be kept.
        {"\"呼び径\t20A\"\t\"5\"\"管;\n継手\"\t本\t1\t100\r\n",
         {{"呼び径\t20A;5\"管；継手", LineKind::Item, "1", "100", "100"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pasteClipboardAtRowTwo(c.text), 1);
        // Three items plus the pasted lines, all inserted before row 2.
        ASSERT_EQ(doc().lineCount(), static_cast<int>(3 + c.pasted.size())) << user.lastMessage();
        for (std::size_t i = 0; i < c.pasted.size(); ++i)
            ExpectFigures(doc().lines[2 + i], c.pasted[i]);
        EXPECT_EQ(names().back(), ItemNames({3})[0]);
        EXPECT_EQ(writtenNames(), names());
    }
}

// A ';' in a pasted cell or text stays in its own field as the full-width one.
TEST_F(LineActionsTest, ASemicolonInAPastedCellStaysInItsField) {
    // The ';' in the unit cell also becomes '；', as the Unit check below shows.
    EXPECT_EQ(pasteClipboardAtRowTwo("配;管\t20;A\tm;2\t2\t100\r\n"), 1);
    ExpectFigures(doc().lines[2], {"配；管;20；A", LineKind::Item, "2", "100", "200"});
    EXPECT_EQ(doc().lines[2].get(line::Unit), "m；2");
    EXPECT_EQ(pasteClipboardAtRowTwo("見;出し\r\n"), 1);
    ExpectFigures(doc().lines[2], {"見；出し;", LineKind::TextOnly, "0", "0", "0"});
}

TEST_F(LineActionsTest, AClipboardRowWithoutANumberPastesNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A single cell that is no number refuses the whole paste, and the message names the row and
    // the value in 「」. A header row counts as row 1, and "1,20" is refused although "1,200" is
    // read.
    const Case cases[] = {
        {"配管\t20A\tｍ\tabc\t1200\r\n", "1行目の数量「abc」"},
        {"配管\t20A\tｍ\t1\t1200\r\n継手\t\t個\t3\t1,20\r\n", "2行目の単価「1,20」"},
        {"名称\t仕様\t単位\t数量\t単価\t金額\n配管\t20A\tｍ\t1\t1200\n", "1行目の数量「数量」"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pasteClipboardAtRowTwo(c.text), 0);
        EXPECT_EQ(names(), ItemNames({1, 2, 3}));
        ASSERT_FALSE(user.shown().empty());
        EXPECT_NE(user.lastMessage().find(c.message), std::string::npos) << user.lastMessage();
        EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
        // A refused paste leaves no clipdata.tmp behind.
        EXPECT_FALSE(fs::exists(session->workspace().files().folder() / "clipdata.tmp"));
    }
}

TEST_F(LineActionsTest, CopyAndCutPutTheLinesOnTheClipboardForASpreadsheet) {
    LineRecord pipe = Item(2, LineKind::ItemDecimal);
    // The comment gives the raw 125000 as 12.5; it is copied out as "12.5".
    pipe.set(line::SubmittedQuantity, Money::fromRaw(125000));  // 12.5
    LineRecord discount = Item(3, LineKind::Discount);
    discount.set(line::SubmittedQuantity, M(2));
    LineRecord heading;
    heading.set(line::Name, "呼び径\t\"20A\";");
    heading.set(line::Kind, LineKind::TextOnly);
    LineRecord lump = Item(5, LineKind::TextAmount);
    lump.set(line::AmountText, "別途");
    LineRecord subtotal;
    subtotal.set(line::Name, "小計;");
    subtotal.set(line::Kind, LineKind::Subtotal);
    setLines({Item(1), pipe, discount, heading, lump, subtotal});
    // The expected clipboard text: six cells per row, tab-separated, each row ending in CRLF, with
    // the name split at ';'. Item 3's Discount price and amount go out negative, as -300 and -600.
    // The heading is quoted with its quotes doubled, its ';' ends the name cell and the spec cell
    // is empty. The text amount 別途 sits in the amount cell, and the subtotal carries 2000 = 100 +
    // 2500 - 600.
    const std::string table =
        "品1\t仕様1\tｍ\t1\t100\t100\r\n"
        "品2\t仕様2\tｍ\t12.5\t200\t2500\r\n"
        "品3\t仕様3\tｍ\t2\t-300\t-600\r\n"
        "\"呼び径\t\"\"20A\"\"\"\t\t\t\t\t\r\n"
        "品5\t仕様5\tｍ\t1\t\t別途\r\n"
        "小計\t\t\t\t\t2000\r\n";

    // Rows 1 to 9 are asked for, six exist, so the buffer holds the version line and six lines.
    run("ActionCopy", 1, 9);
    EXPECT_EQ(user.clipboardText(), table);
    // The copy buffer is written as before, for the program's own pastes.
    auto buffer = ReadTextLines(copyBuffer());
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->size(), 7u);

    // Back from the spreadsheet: the figures come back, calculated again.
    run("ActionFromClipboard", 7, 7);
    ASSERT_EQ(doc().lineCount(), 12);
    ExpectFigures(doc().lines[7], {"品1;仕様1", LineKind::Item, "1", "100", "100"});
    ExpectFigures(doc().lines[8], {"品2;仕様2", LineKind::ItemDecimal, "12.5", "200", "2500"});
    ExpectFigures(doc().lines[9], {"品3;仕様3", LineKind::Discount, "2", "300", "600"});
    ExpectFigures(doc().lines[10], {"呼び径\t\"20A\";", LineKind::TextOnly, "0", "0", "0"});

    // A cut replaces the clipboard with just its own row and removes that row, so item 3 moves up
    // to row 2.
    run("ActionCut", 2, 2);
    EXPECT_EQ(user.clipboardText(), "品2\t仕様2\tｍ\t12.5\t200\t2500\r\n");
    EXPECT_EQ(doc().lines[2].get(line::Name), "品3;仕様3");
    // Copying past the last line leaves the clipboard alone.
    run("ActionCopy", 20, 20);
    EXPECT_EQ(user.clipboardText(), "品2\t仕様2\tｍ\t12.5\t200\t2500\r\n");
}

TEST_F(LineActionsTest, SelectionCommands) {
    struct Case {
        const char* action;
        int lines;
        Selection before, after;
    };
    // Each case gives the line count and the selection before and after. With no lines,
    // ActionAllCancel and ActionLastLine keep the selection, while ActionTopLine still moves it to
    // row 1.
    const Case cases[] = {
        {"ActionallSelect", 5, {3, 3}, {1, 5}}, {"ActionAllCancel", 5, {3, 4}, {1, 1}},
        {"ActionTopLine", 5, {3, 4}, {1, 1}},   {"ActionLastLine", 5, {2, 3}, {5, 5}},
        {"ActionAllCancel", 0, {3, 4}, {3, 4}}, {"ActionLastLine", 0, {3, 4}, {3, 4}},
        {"ActionTopLine", 0, {3, 4}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " with " + std::to_string(c.lines));
        setItems(c.lines);
        run(c.action, c.before.top, c.before.bottom);
        EXPECT_EQ(session->selection().top, c.after.top);
        EXPECT_EQ(session->selection().bottom, c.after.bottom);
        EXPECT_EQ(names().size(), static_cast<std::size_t>(c.lines));
    }
}

TEST(LineActionsEditor, EditorForRowByKind) {
    // Each pair gives the kind on row 2 and the editor expected for it. The neighbouring kinds
    // 56/57, 76/77 and 200/201 fix where each span of kinds ends.
    const std::pair<int, RowEditor> cases[] = {
        {0, RowEditor::LineEntry},
        {10, RowEditor::LineEntry},
        {30, RowEditor::LineEntry},
        {50, RowEditor::CalculatedUnitPrice},
        {56, RowEditor::CalculatedUnitPrice},
        {57, RowEditor::LineEntry},
        {60, RowEditor::CalculatedUnitPrice},
        {76, RowEditor::CalculatedUnitPrice},
        {77, RowEditor::LineEntry},
        {84, RowEditor::LineEntry},
        {90, RowEditor::NotEditable},
        {93, RowEditor::Caption},
        {94, RowEditor::Caption},
        {95, RowEditor::Caption},
        {96, RowEditor::Caption},
        {99, RowEditor::Caption},
        {97, RowEditor::LegalWelfare},
        {98, RowEditor::LegalWelfare},
        {100, RowEditor::SectionName},
        {101, RowEditor::TakeoffLineEntry},
        {193, RowEditor::TakeoffLineEntry},
        {200, RowEditor::TakeoffLineEntry},
        {201, RowEditor::LineEntry},
    };
    EstimateDocument document;
    for (auto [kind, editor] : cases) {
        SCOPED_TRACE(kind);
        // ResetLines empties the list so that the first push becomes row 1 and the line under test
        // is row 2.
        document.ResetLines();
        document.lines.push_back(Item(1));
        document.lines.push_back(Item(2, kind));
        EXPECT_EQ(EditorForRow(document, 2), editor);
        EXPECT_EQ(EditorForRow(document, 3), RowEditor::LineEntry);  // a new line past the end
    }
}

// A ConsumptionTax line is refused with a message. A Subtotal line prompts for its name, offering
// the part before ';'.
TEST_F(LineActionsTest, RowEditOfTaxAndTotalLines) {
    LineRecord subtotal = Item(2, LineKind::Subtotal);
    subtotal.set(line::Name, "小計;旧");
    setLines({Item(1, LineKind::ConsumptionTax), subtotal, Item(3)});
    const int writesBefore = writes();

    run("act_newdata", 1, 1);
    EXPECT_EQ(user.lastMessage(), "このデータはここでは修正できません");

    user.queuePrompt("機械室小計");
    run("act_newdata", 2, 2);
    ASSERT_EQ(user.promptsShown().size(), 1u);
    EXPECT_EQ(user.promptsShown()[0].caption, "名称を入力してください");
    EXPECT_EQ(user.promptsShown()[0].initialText, "小計");
    // The new name is stored with ';' added. Neither this rename nor the cancelled one below adds
    // a step, though the document is marked modified.
    EXPECT_EQ(doc().lines[2].get(line::Name), "機械室小計;");
    EXPECT_TRUE(doc().modified);

    user.queuePrompt(std::nullopt);
    run("act_newdata", 2, 2);
    EXPECT_EQ(doc().lines[2].get(line::Name), "機械室小計;");
    EXPECT_EQ(writes(), writesBefore);  // neither is an undo step
}

// Editing either of two LegalWelfare lines asks first. Yes removes both of them and their
// LegalWelfareTotal line, leaving items 1 and 5. No keeps every line and selects rows 2 to 4.
TEST_F(LineActionsTest, RowEditOfALegalWelfareLineOffersToEnterThemAgain) {
    for (int answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer);
        setLines({Item(1), Item(2, LineKind::LegalWelfare), Item(3, LineKind::LegalWelfare),
                  Item(4, LineKind::LegalWelfareTotal), Item(5)});
        const auto before = names();
        user.queueAnswer(answer);
        run("act_newdata", 3, 3);
        EXPECT_EQ(user.lastMessage(), "法定福利費を再入力しますか？");
        if (answer == Answer::Yes) {
            EXPECT_EQ(names(), ItemNames({1, 5}));
        } else {
            EXPECT_EQ(names(), before);
            EXPECT_EQ(session->selection().top, 2);
            EXPECT_EQ(session->selection().bottom, 4);
        }
    }
}

TEST_F(LineActionsTest, SectionNamesInLineMode) {
    // The open section's name, which the title line's edit offers and then replaces.
    doc().openRow().set(section::Name, "給水設備");
    setLines({Item(1, LineKind::Title), Item(2)});

    // The title line's row edit renames the open section, as 内訳名入力 does.
    user.queuePrompt("給水設備工事");
    run("act_newdata", 1, 1);
    EXPECT_EQ(user.promptsShown().back().caption, "内訳名入力");
    EXPECT_EQ(user.promptsShown().back().initialText, "給水設備");
    EXPECT_EQ(doc().openRow().get(section::Name), "給水設備工事");
    // The rename reaches the head file on disk as well, in its first row.
    ASSERT_TRUE(ReadHeadFile(session->workspace().files().head()));
    EXPECT_EQ(ReadHeadFile(session->workspace().files().head())->rows.at(0).get(section::Name),
              "給水設備工事");

    user.queuePrompt(std::nullopt);
    run("ActionItemNameIn", 2, 2);
    EXPECT_EQ(doc().openRow().get(section::Name), "給水設備工事");

    user.queuePrompt("給湯設備");
    // ActionItemname renames the open section from row 1, and the selection then moves to row 2.
    run("ActionItemname", 1, 1);
    EXPECT_EQ(doc().openRow().get(section::Name), "給湯設備");
    EXPECT_EQ(session->selection().top, 2);
}

// On the Takeoff page, and on sheet 0 of the Estimate page, the line commands leave the lines
// alone, the clipboard paste included.
TEST_F(LineActionsTest, LineCommandsLeaveTheLinesAloneOnOtherSheets) {
    setItems(3);
    user.setClipboardText("配管");
    session->SetPage(Page::Takeoff);
    for (const char* action : {"ActionDelete", "ActionErase", "ActionInsert", "ActionMoveDown"}) {
        run(action, 1, 2);
        EXPECT_EQ(names(), ItemNames({1, 2, 3})) << action;
    }
    session->SetPage(Page::Estimate);
    session->ShowSheet(0);
    for (const char* action :
         {"ActionErase", "ActionMoveDown", "Actionpaste1", "ActionFromClipboard"}) {
        run(action, 1, 2);
        EXPECT_EQ(names(), ItemNames({1, 2, 3})) << action;
    }
}

// Scripts through quorvel-cli apply, as an outside tool drives the program. The sheets carry
// their own title line, so none is added when the settings ask for one.
LineRecord Title() {
    LineRecord line;
    line.set(line::Name, "空調設備;");
    line.set(line::Kind, LineKind::Title);
    return line;
}

// The exit status, what was written to err, and the output file read back. The result is filled
// only when the status is 0.
struct ScriptRun {
    int status;
    std::string err;
    EstimateImage result;
};

// Writes an image with one section and the given lines as sheet 1, runs the script through
// cli::Apply with the script as its input, and reads back out.est2 on success.
ScriptRun ApplyScript(const TempFolder& dir, const std::vector<LineRecord>& lines,
                      const std::string& script) {
    EstimateImage image;
    SectionRecord row = SectionRecord::NewSection();
    row.set(section::Name, "空調設備");
    image.sections.push_back(row);
    image.sheets[1] = lines;
    WriteEstimateTextFile(dir / "in.est2", image);
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = cli::Apply({PathText(dir / "in.est2"), PathText(dir / "out.est2")}, in, out, err);
    ScriptRun run{status, err.str(), {}};
    if (status == 0) run.result = ReadEstimateTextFile(dir / "out.est2");
    return run;
}

std::vector<std::string> SheetNames(const EstimateImage& image) {
    std::vector<std::string> out;
    for (const LineRecord& line : image.sheets.at(1))
        out.push_back(line.get(line::Name));
    return out;
}

// Row 1 is the title. Copying rows 2 to 3 takes items 1 and 2, and Actionpaste1 at row 5 gives
// T,1,2,3,1,2,4. Deleting row 3 leaves T,1,3,1,2,4, and MoveDown at row 2 gives T,3,1,1,2,4.
// ActionPaste2 at row 7, just past the six lines, appends 1 and 2.
TEST(LineActionsScript, CopyPasteDeleteAndMoveThroughTheCommandLine) {
    TempFolder dir;
    ScriptRun r = ApplyScript(dir, {Title(), Item(1), Item(2), Item(3), Item(4)},
                              "@sheet 1\n"
                              "@select 2 3\n"
                              "@ActionCopy\n"
                              "@select 5\n"
                              "@Actionpaste1\n"
                              "@select 3\n"
                              "@ActionDelete\n"
                              "@select 2\n"
                              "@ActionMoveDown\n"
                              "@select 7\n"
                              "@ActionPaste2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected = {"空調設備;"};
    for (const std::string& name : ItemNames({3, 1, 1, 2, 4, 1, 2}))
        expected.push_back(name);
    EXPECT_EQ(SheetNames(r.result), expected);
}

TEST(LineActionsScript, ALineInsertedBelowARangeJoinsItsSum) {
    TempFolder dir;
    ScriptRun r = ApplyScript(dir, {Title(), Item(1), Item(2), Item(3), RangeSum(2, 4)},
                              "@sheet 1\n"
                              "@select 5\n"
                              "@ActionInsert\n"
                              "WM_DATAWRITE;保温;t20;ｍ;80;100;0;0;5;5;0;0;10;11999;;;;;;;;;\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Sheets in the image count from 0, so the title is lines[0], the new line lines[4] and the
    // range line lines[5].
    const auto& lines = r.result.sheets.at(1);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].get(line::Name), "保温;t20");
    EXPECT_EQ(lines[5].get(line::RangeFirst), M(2));
    // The insert directly below the range stretched it from 2..4 to 2..5. Its amount adds items 1
    // to 3 and the new line's 500.
    EXPECT_EQ(lines[5].get(line::RangeLast), M(5));
    EXPECT_EQ(lines[5].get(line::SubmittedAmount), M(100 + 200 + 300 + 500));
}

}  // namespace
}  // namespace quorvel
