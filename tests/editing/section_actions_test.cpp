/*
 * Tests the section-mode actions of the breakdown sheet (sheet 0): insert, delete, copy, cut,
 * paste, rename and double-click, plus the menu entries and a command-line script that reach the
 * same actions. Each test builds an estimate image from Row descriptions, writes it to a text file
 * and opens it in a fresh Session through the fixture's open. It then sets the selection and runs
 * an action by name through run. The fixture's readers compare the section list in memory with the
 * per-section sheet, take-off and settings work files, so a test can see that files move with
 * their sections and that a No answer changes nothing. ScriptedUser supplies queued answers and
 * prompt text and records every message, which messages() hands out incrementally.
 */
#include "editing/section_actions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/compiler.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "core/session.h"
#include "editing/actions.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Used for quantities, prices and range bounds alike; range bounds are read back as whole units by
// ranges().
Money M(long long whole) {
    return Money::fromInteger(whole);
}

// A breakdown row of the test estimates. Ordinary rows get a detail sheet with the line "品" +
// letter; the take-off and settings files only where asked, so each file kind is seen to move
// on its own.
struct Row {
    std::string letter;
    // Kind code; tests also pass raw numbers such as 20, 30 and 95, and the expectation in
    // DeletingAParentMovesItsRangeUpALevel shows Ordinary reads back as 10.
    int kind = SectionKind::Ordinary;
    // Written to the section only when first is non-zero, so 0 means the section has no range.
    int first = 0, last = 0;  // range rows
    // Both flags only take effect for kinds that have a detail sheet; for other kinds Estimate
    // skips them.
    bool takeoff = false;
    bool settings = false;
};

// Section numbers are 1-based because n is incremented before use, matching doc().sections[n] and
// the work-file numbers the tests read. Each detail sheet holds one item line with quantity 1,
// cost price 80 and submitted price 100, so only the name distinguishes sections.
EstimateImage Estimate(const std::vector<Row>& rows) {
    EstimateImage image;
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        // Starting from the new-section defaults makes each test row differ from a new section
        // only in the fields set here.
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Kind, r.kind);
        row.set(section::Name, r.letter + "工事");
        if (r.first) {
            row.set(section::RangeFirst, M(r.first));
            row.set(section::RangeLast, M(r.last));
        }
        image.sections.push_back(row);
        // Kinds without a detail sheet get no sheet, take-off or settings entry at all, which is
        // why such rows show as "name - - -" in state().
        if (!SectionKind::HasDetailSheet(r.kind)) continue;
        LineRecord line;
        // The stored section number is what the tests later check is rewritten when a sheet file
        // moves to another slot.
        line.set(line::SectionNumber, n);
        line.set(line::Name, "品" + r.letter + ";");
        line.set(line::Kind, LineKind::Item);
        line.set(line::CostQuantity, M(1));
        line.set(line::SubmittedQuantity, M(1));
        line.set(line::CostUnitPrice, M(80));
        line.set(line::SubmittedUnitPrice, M(100));
        // Keyed by the same 1-based section number as the file the workspace writes for it.
        image.sheets[n] = {line};
        if (r.takeoff) {
            TakeoffRecord t;
            t.set(takeoff::SectionNumber, n);
            t.set(takeoff::Name, "拾" + r.letter + ";");
            t.set(takeoff::LineKind, LineKind::TakeoffItem);
            image.takeoffs[n] = {t};
        }
        // state() reports this first line, so the letter shows which section's settings file ended
        // up in each slot.
        if (r.settings) image.settings[n] = {"[SORT]=" + r.letter};
    }
    return image;
}

// A, B (take-off), C (settings), D (both).
std::vector<Row> FourSections() {
    // Aggregate order follows Row: letter, kind, first, last, takeoff, settings; 0, 0 means no
    // range.
    return {
        {"A"}, {"B", 10, 0, 0, true}, {"C", 10, 0, 0, false, true}, {"D", 10, 0, 0, true, true}};
}

// The name of the first item line, past the section-title line the calculation may put first;
// "-" when there is none.
std::string FirstItem(const std::vector<LineRecord>& lines, std::size_t from = 0) {
    // from lets a caller skip leading entries; the tests pass 1 for the lines in memory and the
    // default 0 for lines read from files.
    for (std::size_t i = from; i < lines.size(); ++i) {
        // Only Title lines are skipped, so the first line of any other kind is returned.
        if (lines[i].get(line::Kind) != LineKind::Title) return lines[i].get(line::Name);
    }
    return "-";
}

// Each test gets its own temporary root and scripted user; the session is created per open call,
// not by the fixture itself.
class SectionActionsTest : public ::testing::Test {
  protected:
    // Opens the estimate and shows its breakdown sheet.
    Session& open(const std::vector<Row>& rows) {
        // A new session replaces the old one on every call, so tests that call open in a loop
        // start each case fresh while reusing the same folder and input file name.
        session = testing::StartSession(root.path(), user);
        WriteEstimateTextFile(root / "in.est2", Estimate(rows));
        // EXPECT rather than ASSERT, so a failed open is reported but the test goes on.
        EXPECT_TRUE(session->OpenEstimateFile(root / "in.est2"));
        // Sheet 0 is the breakdown sheet; section-mode actions and menu entries only act there, as
        // TheSectionListMenuWorksOnTheBreakdownSheetOnly shows.
        session->ShowSheet(0);
        return *session;
    }

    // Rows are 1-based section numbers; bottom 0 means a one-row selection, so run(name, 2)
    // selects {2, 2}.
    void run(const std::string& name, int top, int bottom = 0) {
        session->selection() = {top, bottom ? bottom : top};
        // The action is looked up by its name string, so tests name commands exactly as the action
        // table spells them.
        RunSectionModeAction(name, *session);
    }

    const WorkFiles& files() { return session->workspace().files(); }
    EstimateDocument& doc() { return session->document(); }

    // Each section as "name sheet take-off settings", from the list in memory and the work
    // files, "-" for a missing file.
    std::vector<std::string> state() {
        // Each entry has four space-separated parts; a new section has an empty name, so it shows
        // as " - - -".
        std::vector<std::string> out;
        for (int n = 1; n <= doc().sectionCount(); ++n) {
            std::string text = doc().sections[n].get(section::Name);
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
            text += " " + FirstItem(ReadSheetFile(files().sheet(n)));
            // An empty take-off list is shown as "-", so a slot without a take-off file reads the
            // same as one with an empty file.
            auto rows = ReadTakeoffFile(files().takeoff(n));
            text += " " + (rows.empty() ? std::string("-") : rows[0].get(takeoff::Name));
            // A null or empty result both give "-", covering a missing settings file.
            auto settings = ReadTextLines(files().settings(n));
            text += " " + (settings && !settings->empty() ? settings->front() : std::string("-"));
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
            out.push_back(text);
        }
        return out;
    }

    // The section list as the section-list snapshot and the work file hold it.
    std::vector<std::string> namesIn(std::string_view ext) {
        std::vector<std::string> names;
        auto head = ReadHeadFile(files().head(ext));
        for (const SectionRecord& row : head->rows)
            names.push_back(row.get(section::Name));
        return names;
    }

    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int n = 1; n <= doc().sectionCount(); ++n)
            out.push_back(doc().sections[n].get(section::Name));
        return out;
    }

    // Only range-total and subtotal kinds contribute, in section order, so the P and S rows of a
    // test read back as e.g. {{2, 3}, {1, 3}}.
    std::vector<std::pair<int, int>> ranges() {
        std::vector<std::pair<int, int>> out;
        for (int n = 1; n <= doc().sectionCount(); ++n) {
            const SectionRecord& row = doc().sections[n];
            int kind = row.get(section::Kind);
            if (SectionKind::IsRangeTotal(kind) || kind == SectionKind::Subtotal) {
                out.emplace_back(row.get(section::RangeFirst).wholeUnits(),
                                 row.get(section::RangeLast).wholeUnits());
            }
        }
        return out;
    }

    std::vector<int> kinds() {
        std::vector<int> out;
        for (int n = 1; n <= doc().sectionCount(); ++n)
            out.push_back(doc().sections[n].get(section::Kind));
        return out;
    }

    // The messages shown since the last call.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (std::size_t i = seen; i < user.shown().size(); ++i)
            out.push_back(user.shown()[i].request.message);
        seen = user.shown().size();
        return out;
    }

    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
    // Index into user.shown() of the first message not yet returned by messages().
    std::size_t seen = 0;
};

using Strings = std::vector<std::string>;

// Insert at row 2 asks a Yes/No question naming B; No leaves every section and file as it was, Yes
// puts an empty section at 2 and moves B, C and D to 3 to 5 with their sheet, take-off and
// settings files.
TEST_F(SectionActionsTest, InsertAsksThenShiftsLaterSectionsWithTheirFiles) {
    open(FourSections());
    doc().sections[2].set(section::Name, "B工事;二期");  // the question names the first field
    const Strings before = state();
    messages();

    user.queueAnswer(Answer::No);
    run("ActionInsert", 2);
    // The question shows only the text before ';', as set up by the renaming above.
    EXPECT_EQ(messages(), Strings{"B工事以降１つずらしますか？"});
    EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Question);
    EXPECT_EQ(user.shown().back().request.buttons, Buttons::YesNo);
    EXPECT_EQ(state(), before);

    user.queueAnswer(Answer::Yes);
    run("ActionInsert", 2);
    EXPECT_EQ(state(), (Strings{"A工事 品A; - -", " - - -", "B工事;二期 品B; 拾B; -",
                                "C工事 品C; - [SORT]=C", "D工事 品D; 拾D; [SORT]=D"}));
    // The new row has the settings of every new section, not zeros.
    EXPECT_EQ(doc().sections[2], SectionRecord::NewSection());
    // Moved files carry their new section number.
    EXPECT_EQ(ReadSheetFile(files().sheet(5))[0].get(line::SectionNumber), 5);
    // Slot 5 now holds D's take-off, whose recorded section number must follow it from 4 to 5.
    EXPECT_EQ(ReadTakeoffFile(files().takeoff(5))[0].get(takeoff::SectionNumber), 5);
    // Snapshot before, list written after.
    EXPECT_EQ(namesIn("UND").size(), 4u);
    EXPECT_EQ(namesIn("WRK"), names());

    messages();
    // With five sections, row 6 lies past the end plus the new slot, so the insert is refused and
    // the count stays 5.
    run("ActionInsert", 6);
    EXPECT_EQ(messages(), Strings{"ここに割込することはできません。"});
    EXPECT_EQ(doc().sectionCount(), 5);
}

// Each case reopens the rows so no case sees another's changes. Tracing the first: inserting at 1
// shifts both of P's sections down, so 2–3 becomes 3–4, while S starts at 1 and takes the new row
// in, so 1–3 becomes 1–4.
TEST_F(SectionActionsTest, InsertAndDeleteKeepSectionRangesOnTheirSections) {
    // P: parent of 2-3; S: subtotal of 1-3.
    const std::vector<Row> rows = {{"P", 20, 2, 3}, {"C1", 30}, {"C2", 30}, {"S", 95, 1, 3}, {"E"}};
    struct Case {
        const char* action;
        int row;
        std::vector<std::pair<int, int>> ranges;
    };
    // Deleting row 4 removes the subtotal S itself, so only P's range 2–3 is left.
    for (const Case& c : {
             Case{"ActionInsert", 1, {{3, 4}, {1, 4}}},  // at the subtotal's first: joins it
             Case{"ActionInsert", 2, {{2, 4}, {1, 4}}},  // at the parent's first: joins it
             Case{"ActionInsert", 4, {{2, 3}, {1, 3}}},  // just after the ranges: stays out
             Case{"ActionDelete", 1, {{1, 2}}},          // the subtotal loses one at its end
             Case{"ActionDelete", 3, {{2, 2}, {1, 2}}},  // a range's last section
             Case{"ActionDelete", 4, {{2, 3}}},
             Case{"ActionDelete", 5, {{2, 3}, {1, 3}}},  // after the ranges: nothing moves
         }) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.row));
        open(rows);
        // Every case asks a confirmation first; one queued Yes answers it.
        user.queueAnswer(Answer::Yes);
        run(c.action, c.row);
        EXPECT_EQ(ranges(), c.ranges);
    }
}

// Same flow as insert in reverse: No leaves state unchanged, Yes removes B and moves C and D up
// from 3 and 4 to 2 and 3 with their files.
TEST_F(SectionActionsTest, DeleteAsksThenMovesLaterSectionsUpWithTheirFiles) {
    open(FourSections());
    const Strings before = state();
    messages();

    user.queueAnswer(Answer::No);
    run("ActionDelete", 2);
    EXPECT_EQ(messages(), Strings{"B工事 を削除しますか？"});
    EXPECT_EQ(state(), before);

    user.queueAnswer(Answer::Yes);
    run("ActionDelete", 2);
    EXPECT_EQ(state(),
              (Strings{"A工事 品A; - -", "C工事 品C; - [SORT]=C", "D工事 品D; 拾D; [SORT]=D"}));
    // With three sections left, no file may remain under number 4 from D's old slot.
    EXPECT_FALSE(FileExists(files().sheet(4)));
    EXPECT_FALSE(FileExists(files().takeoff(4)));
    EXPECT_FALSE(FileExists(files().settings(4)));
    EXPECT_EQ(namesIn("UND").size(), 4u);
    EXPECT_EQ(namesIn("WRK"), names());

    messages();
    // Row 4 is past the last of three sections, so there is nothing to delete and the count stays
    // 3.
    run("ActionDelete", 4);
    EXPECT_EQ(messages(), Strings{"ここには削除する工種がありません。"});
    EXPECT_EQ(doc().sectionCount(), 3);
}

// The list never becomes empty: deleting its only section resets it to a new empty one and removes
// its files.
TEST_F(SectionActionsTest, DeletingTheOnlySectionLeavesOneEmptySection) {
    open({{"A", SectionKind::Ordinary, 0, 0, true, true}});
    user.queueAnswer(Answer::Yes);
    run("ActionDelete", 1);
    EXPECT_EQ(state(), Strings{" - - -"});
    // Reset to the new-section defaults, not left with A's fields.
    EXPECT_EQ(doc().sections[1], SectionRecord::NewSection());
    EXPECT_EQ(doc().openSection, 1);
    EXPECT_EQ(FirstItem(doc().lines, 1), "-");
    // A later checkpoint writes the open section: the deleted lines must not come back.
    session->workspace().SaveRecord(Checkpoint::Work);
    EXPECT_EQ(state(), Strings{" - - -"});
}

// Kinds here: 20 and 21 are the parent levels, 31 their children, 95 a subtotal. Deleting P raises
// Q to 20 and C1, C2 to 30, and shifts Q's and T's 3–4 up to 2–3; deleting Q then makes its
// children 10 and T's 2–3 becomes 1–2.
TEST_F(SectionActionsTest, DeletingAParentMovesItsRangeUpALevel) {
    // P holds Q and T; Q holds C1 and C2.
    open({{"P", 20, 2, 5}, {"Q", 21, 3, 4}, {"C1", 31}, {"C2", 31}, {"T", 95, 3, 4}, {"E"}});
    // Answers Yes to every question, unlike queueAnswer, which answers only one.
    user.setDefaultAnswer(Answer::Yes);
    run("ActionDelete", 1);
    EXPECT_EQ(kinds(), (std::vector<int>{20, 30, 30, 95, 10}));  // the subtotal stays one
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{2, 3}, {2, 3}}));
    run("ActionDelete", 1);  // Q, now a first-level parent: its children become ordinary
    EXPECT_EQ(kinds(), (std::vector<int>{10, 10, 95, 10}));
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{1, 2}}));
}

// Each case opens one section, returns to the breakdown sheet, runs the steps and checks that the
// open section number followed its lines. For example, with C open at 3, an insert at 1 moves C to
// 4, so openSection becomes 4 and the lines in memory are still C's.
TEST_F(SectionActionsTest, TheLinesInMemoryStayWithTheOpenSection) {
    struct Step {
        const char* action;
        int row;
    };
    struct Case {
        int open;
        std::vector<Step> steps;
        int openAfter;
        const char* line;  // first line in memory
    };
    for (const Case& c : {
             Case{3, {{"ActionInsert", 1}}, 4, "品C;"},
             Case{3, {{"ActionDelete", 1}}, 2, "品C;"},
             Case{2, {{"ActionDelete", 2}}, 2, "品C;"},  // deleted: the next one is opened
             Case{4, {{"ActionDelete", 4}}, 3, "品C;"},  // the last deleted: the new last
             Case{2, {{"ActionCopy", 1}, {"ActionPaste2", 2}}, 2, "品A;"},
         }) {
        SCOPED_TRACE("open " + std::to_string(c.open) + ", " + c.steps.back().action);
        open(FourSections());
        user.setDefaultAnswer(Answer::Yes);
        // Opening the sheet loads its lines into memory and sets openSection; going back to sheet
        // 0 keeps both.
        session->ShowSheet(c.open);
        session->ShowSheet(0);
        for (const Step& step : c.steps)
            run(step.action, step.row);
        EXPECT_EQ(doc().openSection, c.openAfter);
        EXPECT_EQ(FirstItem(doc().lines, 1), c.line);
        // The next checkpoint writes the lines in memory; no section may lose its own.
        const Strings files = state();
        session->workspace().SaveRecord(Checkpoint::Work);
        EXPECT_EQ(state(), files);
    }
}

// Copy only remembers B; paste over D asks first, then replaces D's record and files with B's.
TEST_F(SectionActionsTest, PasteCopiesTheRememberedSectionAndItsFilesOverTheTarget) {
    open(FourSections());
    messages();
    // Raw bytes of the list file, to show that copy writes nothing.
    const auto head = ReadFileBytes(files().head("WRK"));
    run("ActionCopy", 2);
    EXPECT_EQ(messages(), Strings{"工 種 :B工事を複写しました。"});
    EXPECT_EQ(ReadFileBytes(files().head("WRK")), head);

    const Strings before = state();
    user.queueAnswer(Answer::No);
    run("ActionPaste2", 4);
    EXPECT_EQ(messages(), Strings{"B工事 をD工事:に貼付ますか？"});
    EXPECT_EQ(state(), before);

    user.queueAnswer(Answer::Yes);
    run("ActionPaste2", 4);
    // D's settings file goes: B has none.
    EXPECT_EQ(state(), (Strings{"A工事 品A; - -", "B工事 品B; 拾B; -", "C工事 品C; - [SORT]=C",
                                "B工事 品B; 拾B; -"}));
    // The pasted record equals B's field by field.
    EXPECT_EQ(doc().sections[4], doc().sections[2]);
    // The pasted sheet and take-off carry the target number 4, not B's 2.
    EXPECT_EQ(ReadSheetFile(files().sheet(4))[0].get(line::SectionNumber), 4);
    EXPECT_EQ(ReadTakeoffFile(files().takeoff(4))[0].get(takeoff::SectionNumber), 4);
    EXPECT_EQ(namesIn("WRK"), names());
}

// P is a first-level parent (20) over C at 2. Row 3 is past the end for copy and cut; row 1 is the
// parent, which none of the three may act on. Each refusal leaves state unchanged.
TEST_F(SectionActionsTest, CopyCutAndPasteRefuseRowsPastTheEndAndFirstLevelParents) {
    open({{"P", 20, 2, 2}, {"C", 30}});
    // A remembered copy is needed so that pasting onto the parent reaches the parent check rather
    // than failing for lack of data.
    run("ActionCopy", 2);
    messages();
    const Strings before = state();
    struct Case {
        const char* action;
        int row;
        const char* message;
    };
    for (const Case& c : {Case{"ActionCopy", 3, "ここには複写するデータがありません。"},
                          Case{"ActionCopy", 1, "階層元はコピーできません"},
                          Case{"ActionCut", 3, "ここには切り取るデータがありません。"},
                          Case{"ActionCut", 1, "階層元は切り取りできません"},
                          Case{"ActionPaste2", 1, "階層元に貼り付ける事はできません"}}) {
        SCOPED_TRACE(c.message);
        run(c.action, c.row);
        EXPECT_EQ(messages(), Strings{c.message});
        EXPECT_EQ(state(), before);
    }
}

// Cut shows a notice answered Ok, then asks to delete; No keeps all four sections, Yes deletes B
// but the cut copy remains for pasting.
TEST_F(SectionActionsTest, CutThenPasteBringsBackTheCutSection) {
    open(FourSections());
    messages();
    user.queueAnswer(Answer::Ok);  // the notice
    user.queueAnswer(Answer::No);
    run("ActionCut", 2);
    EXPECT_EQ(messages(), (Strings{"工 種 :B工事を切り取りました。", "B工事 を削除しますか？"}));
    EXPECT_EQ(doc().sectionCount(), 4);

    user.queueAnswer(Answer::Ok);
    user.queueAnswer(Answer::Yes);
    run("ActionCut", 2);
    EXPECT_EQ(state(),
              (Strings{"A工事 品A; - -", "C工事 品C; - [SORT]=C", "D工事 品D; 拾D; [SORT]=D"}));
    messages();
    user.queueAnswer(Answer::Yes);
    run("ActionPaste2", 4);
    // Row 4 is one past the last of three sections, so the question names the target by number
    // instead of by a section name.
    EXPECT_EQ(messages(), Strings{"B工事 を4:に貼付ますか？"});
    EXPECT_EQ(state().back(), "B工事 品B; 拾B; -");
    // Like a copy, it can be pasted again.
    user.queueAnswer(Answer::Yes);
    run("ActionPaste2", 1);
    EXPECT_EQ(state().front(), "B工事 品B; 拾B; -");
}

// The remembered C moves with the list: copy at 3, insert at 1 makes it 4, deleting A makes it 3
// again. Pasting at 5 appends C's copy. Deleting C itself still leaves the copy available for the
// paste at 1.
TEST_F(SectionActionsTest, TheRememberedSectionFollowsInsertsAndDeletes) {
    open(FourSections());
    user.setDefaultAnswer(Answer::Yes);
    run("ActionCopy", 3);  // C
    run("ActionInsert", 1);
    run("ActionDelete", 2);  // A
    run("ActionPaste2", 5);
    EXPECT_EQ(state().back(), "C工事 品C; - [SORT]=C");
    run("ActionDelete", 3);  // the copied C itself: kept for the paste
    run("ActionPaste2", 1);
    EXPECT_EQ(state().front(), "C工事 品C; - [SORT]=C");
}

// Pasting at 7 with four sections appends 5 and 6 as new empty sections and puts the copy at 7.
// P's 2–3 and S's 1–2 stop short of the old last section 4, so they stay as they were.
TEST_F(SectionActionsTest, PastePastTheEndAppendsEmptySectionsAndWidensRangesToTheEnd) {
    open({{"P", 20, 2, 3}, {"C1", 30}, {"C2", 30}, {"S", 95, 1, 2}});
    run("ActionCopy", 2);
    messages();
    user.queueAnswer(Answer::Yes);
    run("ActionPaste2", 7);  // three rows past the last
    EXPECT_EQ(messages(), Strings{"C1工事 を7:に貼付ますか？"});
    EXPECT_EQ(state(), (Strings{"P工事 - - -", "C1工事 品C1; - -", "C2工事 品C2; - -",
                                "S工事 - - -", " - - -", " - - -", "C1工事 品C1; - -"}));
    EXPECT_EQ(doc().sections[5], SectionRecord::NewSection());
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{2, 3}, {1, 2}}));
    // A range that ran to the old last section takes in the appended ones.
    open({{"C1", 10}, {"S", 95, 1, 2}});
    run("ActionCopy", 1);
    user.queueAnswer(Answer::Yes);
    run("ActionPaste2", 4);
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{1, 4}}));
}

// Double-clicking a structural row prompts for a new name with a caption chosen by kind and the
// current name up to ';' as initial text. Kind 93 is refused with a message; kind 96 asks twice,
// once for the name and once for the note.
TEST_F(SectionActionsTest, DoubleClickRenamesStructuralRowsByKind) {
    open({{"P", 20, 2, 2},
          {"X", 81},
          {"W", 91},
          {"S", 95, 1, 2},
          {"M", 98},
          {"Z", 99},
          {"L", 101},
          {"T", 93},
          {"N", 96},
          {"A"}});
    doc().sections[7].set(section::Name, "L工事;福利");  // offered without the part after ;
    struct Case {
        int row;
        const char* caption;
        const char* initial;
    };
    for (const Case& c :
         {Case{1, "階層元の名称を入力してください", "P工事"},
          Case{2, "諸経費の名称を入力してください", "X工事"},
          Case{3, "名称を入力してください", "W工事"}, Case{4, "名称を入力してください", "S工事"},
          Case{5, "名称を入力してください", "M工事"}, Case{6, "名称を入力してください", "Z工事"},
          Case{7, "法定福利費の名称を入力してください", "L工事"}}) {
        SCOPED_TRACE(c.row);
        const std::string entered = "名" + std::to_string(c.row);
        // One queued prompt answer for each row's single name prompt.
        user.queuePrompt(entered);
        run("StrColGrid1DblClick", c.row);
        ASSERT_FALSE(user.promptsShown().empty());
        EXPECT_EQ(user.promptsShown().back().caption, c.caption);
        EXPECT_EQ(user.promptsShown().back().initialText, c.initial);
        EXPECT_EQ(doc().sections[c.row].get(section::Name), entered);
    }
    messages();
    run("StrColGrid1DblClick", 8);
    EXPECT_EQ(messages(), Strings{"この項目は編集できません。"});

    user.queuePrompt("特記");
    user.queuePrompt("別途");
    // Two prompts: the first text becomes the name, the second the note; the caption checked is
    // the second prompt's.
    run("StrColGrid1DblClick", 9);
    EXPECT_EQ(user.promptsShown().back().caption, "金額欄摘要を入力してください");
    EXPECT_EQ(doc().sections[9].get(section::Name), "特記");
    EXPECT_EQ(doc().sections[9].get(section::Note), "別途");

    // Entering a section (here by its tab) reads the list back from its work file: the names
    // must be there.
    session->ShowSheet(10);
    EXPECT_EQ(session->sheet(), 10);
    EXPECT_EQ(doc().sections[1].get(section::Name), "名1");
    EXPECT_EQ(doc().sections[9].get(section::Note), "別途");
}

// With two sections, row 4 would skip row 3 and is refused. Row 2 opens B in line mode with B's
// lines loaded. Row 3, one past the end, appends an Ordinary section and opens it with no lines.
TEST_F(SectionActionsTest, DoubleClickOpensSectionsAndRefusesToSkipRows) {
    open({{"A"}, {"B"}});
    messages();
    run("StrColGrid1DblClick", 4);
    EXPECT_EQ(messages(), Strings{"内訳行を飛ばす事はできません"});
    EXPECT_EQ(doc().sectionCount(), 2);

    run("StrColGrid1DblClick", 2);
    EXPECT_TRUE(session->lineMode());
    EXPECT_EQ(session->sheet(), 2);
    EXPECT_EQ(FirstItem(doc().lines, 1), "品B;");

    session->ShowSheet(0);
    run("StrColGrid1DblClick", 3);
    EXPECT_EQ(session->sheet(), 3);
    EXPECT_EQ(doc().sectionCount(), 3);
    EXPECT_EQ(FirstItem(doc().lines, 1), "-");
    EXPECT_EQ(doc().sections[3].get(section::Kind), SectionKind::Ordinary);
}

// The rename prompt starts with the name up to ';'; the change goes into the work list while the
// snapshot keeps the old full name. A cancelled prompt changes nothing, and a row past the end
// grows the list first.
TEST_F(SectionActionsTest, RenameAndPickNameTheSelectedSection) {
    open(FourSections());
    doc().sections[2].set(section::Name, "B工事;二期");
    user.queuePrompt("給水");
    run("ActionItemNameIn", 2);
    EXPECT_EQ(user.promptsShown().back().caption, "内訳名入力");
    EXPECT_EQ(user.promptsShown().back().initialText, "B工事");
    EXPECT_EQ(namesIn("UND")[1], "B工事;二期");
    EXPECT_EQ(namesIn("WRK")[1], "給水");

    // nullopt stands for a cancelled prompt; C's name must stay.
    user.queuePrompt(std::nullopt);
    run("ActionItemNameIn", 3);
    EXPECT_EQ(names()[2], "C工事");

    user.queuePrompt("排水");
    // Six requested with four present: row 5 is appended empty and row 6 gets the typed name.
    run("ActionItemNameIn", 6);  // past the end: the list grows first
    EXPECT_EQ(names(), (Strings{"A工事", "給水", "C工事", "D工事", "", "排水"}));

    user.queuePrompt("空調");
    // The other rename command, which also moves the selection down one row after naming.
    run("ActionItemname", 1);
    EXPECT_EQ(user.promptsShown().back().windowTitle, "Harlowe");
    EXPECT_EQ(user.promptsShown().back().initialText, "A工事");
    EXPECT_EQ(names()[0], "空調");
    EXPECT_EQ(session->selection().top, 2);

    user.queuePrompt("衛生");
    // Row 8 with six sections appends 7 and 8; the prompt starts empty because the row had no
    // name.
    run("ActionItemname", 8);
    EXPECT_EQ(user.promptsShown().back().initialText, "");
    EXPECT_EQ(doc().sectionCount(), 8);
    EXPECT_EQ(names()[7], "衛生");
}

// The section list is a ';'-separated record: a ';' typed into any of its prompts stays in its
// field as the full-width one.
TEST_F(SectionActionsTest, ASemicolonTypedIntoAPromptStaysInItsField) {
    // Each case's row has the kind whose prompt it exercises: row 1 ordinary, 2 a subtotal, 3 a
    // kind with a name and a note, 4 a parent.
    open({{"A"}, {"S", 95, 1, 1}, {"N", 96}, {"P", 20, 4, 4}, {"B"}});
    struct Case {
        const char* command;
        int row;
        std::vector<std::string> typed;
        StrField field;
        const char* expected;
    };
    const Case cases[] = {
        {"ActionItemNameIn", 1, {"給;水"}, section::Name, "給；水"},
        {"StrColGrid1DblClick", 2, {"小;計"}, section::Name, "小；計"},
        {"StrColGrid1DblClick", 3, {"特;記", "別途"}, section::Name, "特；記"},
        {"StrColGrid1DblClick", 3, {"特記", "別;途"}, section::Note, "別；途"},
        {"StrColGrid1DblClick", 4, {"階;層"}, section::Name, "階；層"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const std::string& text : c.typed)
            user.queuePrompt(text);
        run(c.command, c.row);
        EXPECT_EQ(doc().sections[c.row].get(c.field), c.expected);
    }
    // No prompt may have added sections: all five rows already existed.
    EXPECT_EQ(doc().sectionCount(), 5);
}

// Select-all selects 1 through the last section and last-line selects the last. The listed
// commands do nothing on the breakdown sheet: no change to files, selection or messages. The
// new-data command only shows a notice.
TEST_F(SectionActionsTest, SelectionCommandsAndCommandsWithoutASectionMeaning) {
    open(FourSections());
    run("ActionallSelect", 2);
    EXPECT_EQ(session->selection().top, 1);
    EXPECT_EQ(session->selection().bottom, 4);
    run("ActionLastLine", 1);
    EXPECT_EQ(session->selection().top, 4);
    EXPECT_EQ(session->selection().bottom, 4);

    messages();
    // Clipboard text in record form, so the clipboard command would have something to take if it
    // acted here.
    user.setClipboardText("配管;20A");
    const Strings before = state();
    for (const char* name : {"ActionErase", "ActionMoveUp", "ActionMoveDown", "Actionpaste1",
                             "ActionFromClipboard", "ActionAllCancel", "ActionTopLine"}) {
        SCOPED_TRACE(name);
        run(name, 2);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(session->selection().top, 2);
        EXPECT_TRUE(messages().empty());
    }
    run("act_newdata", 2);
    EXPECT_EQ(messages(), Strings{"現在は内訳モードです。"});
}

// Menu entries are looked up by caption: on sheet 0 they delete, undo the delete, insert an empty
// row and paste the copied section. On sheet 1 the same four leave the section list alone and A's
// lines stay in memory.
TEST_F(SectionActionsTest, TheSectionListMenuWorksOnTheBreakdownSheetOnly) {
    open(FourSections());
    const ActionTable& actions = MainWindowActions();
    user.setDefaultAnswer(Answer::Yes);
    session->selection() = {2, 2};
    actions.at("削　除")(*session);
    EXPECT_EQ(names(), (Strings{"A工事", "C工事", "D工事"}));
    actions.at("取り消し")(*session);
    EXPECT_EQ(names(), (Strings{"A工事", "B工事", "C工事", "D工事"}));
    actions.at("割　込")(*session);
    EXPECT_EQ(names(), (Strings{"A工事", "", "B工事", "C工事", "D工事"}));
    run("ActionCopy", 1);
    session->selection() = {2, 2};
    actions.at("貼　付")(*session);
    EXPECT_EQ(names()[1], "A工事");

    session->ShowSheet(1);
    const Strings before = names();
    for (const char* name : {"削　除", "割　込", "貼　付", "取り消し"})
        actions.at(name)(*session);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(FirstItem(doc().lines, 1), "品A;");
}

// Script lines select sheet and rows, queue answers and name actions, either by action name or
// menu caption; every shown message is written to err, one per line. Trace: cut B, paste it at 4,
// refuse the menu insert, accept the named insert, giving "", A, C, D, B. The insert question
// appears once per attempt.
TEST(SectionActionsCli, AScriptCutsPastesAndInsertsSections) {
    TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", Estimate(FourSections()));
    std::string in = PathText(dir / "in.est2"), out = PathText(dir / "out.est2");
    std::istringstream script(
        "@sheet 0\n"
        "@select 2\n"
        "@answer ok\n"
        "@answer yes\n"
        "@ActionCut\n"
        "@select 4\n"
        "@answer yes\n"
        "@貼　付\n"
        "@select 1\n"
        "@answer no\n"
        "@割　込\n"
        "@answer yes\n"
        "@ActionInsert\n");
    std::ostringstream output, err;
    // Exit status 0 is required; on failure the error text is printed with the assertion.
    ASSERT_EQ(cli::Apply({in, out}, script, output, err), 0) << err.str();
    EXPECT_EQ(err.str(),
              "工 種 :B工事を切り取りました。\n"
              "B工事 を削除しますか？\n"
              "B工事 を4:に貼付ますか？\n"
              "A工事以降１つずらしますか？\n"
              "A工事以降１つずらしますか？\n");
    EstimateImage result = ReadEstimateTextFile(dir / "out.est2");
    ASSERT_EQ(result.sectionCount(), 5);
    Strings names;
    for (const SectionRecord& row : result.sections)
        names.push_back(row.get(section::Name));
    // The empty first name is the section the accepted insert put at 1.
    EXPECT_EQ(names, (Strings{"", "A工事", "C工事", "D工事", "B工事"}));
    EXPECT_EQ(FirstItem(result.sheets[1]), "-");
    EXPECT_EQ(FirstItem(result.sheets[2]), "品A;");
    EXPECT_EQ(FirstItem(result.sheets[5]), "品B;");
    EXPECT_EQ(result.takeoffs.at(4).at(0).get(takeoff::Name), "拾D;");
    EXPECT_EQ(result.takeoffs.at(5).at(0).get(takeoff::Name), "拾B;");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Undo on the breakdown sheet after sections moved brings their files back with them.
TEST(SectionUndo, UndoAfterInsertingASectionPutsTheLinesBack) {
    testing::TempFolder root;
    std::filesystem::create_directories(root / "program");
    ScriptedUser user;
    SessionHooks hooks;
    hooks.today = [] { return EstimateDate{2026, 12, 12}; };
    Session s({root / "work", root / "db", root / "program"}, user, hooks);
    s.PrepareMainWindow("");
    s.FirstShow();
    // Three sections A, B, C with one line each.
    for (int n = 1; n <= 3; ++n) {
        s.ShowSheet(n);
        s.selection() = {1, 1};
        // Each pass writes one line into the open section at row 1, its name the letter for that
        // section.
        s.Intake(std::string("WM_DATAWRITE;") + std::string(1, static_cast<char>('A' + n - 1)) +
                 ";;式;0;100;0;0;1;1;0;0;10;11999;;;;;;;;;");
    }
    s.ShowSheet(0);
    s.selection() = {2, 2};
    user.queueAnswer(Answer::Yes);
    // Insert at row 2 answered Yes: B and C move to 3 and 4 with their files.
    MainWindowActions().at("ActionInsert")(s);
    ASSERT_EQ(s.document().sectionCount(), 4);
    // Undo restores the three-section list from the snapshot and must move the files back as well.
    s.Undo();
    ASSERT_EQ(s.document().sectionCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        // Each section's lines are read back from its work files; one line named by its own letter
        // proves the files returned to their slots.
        auto lines = s.workspace().LoadSectionLines(n);
        ASSERT_EQ(lines.size(), 1u) << n;
        EXPECT_EQ(lines[0].get(line::Name), std::string(1, static_cast<char>('A' + n - 1)) + ";")
            << n;
    }
    // The sheet work file of the removed fourth slot must not remain.
    EXPECT_FALSE(std::filesystem::exists(root / "work" / "temp" / "WITEM4.WRK"));
}

}  // namespace
}  // namespace quorvel
