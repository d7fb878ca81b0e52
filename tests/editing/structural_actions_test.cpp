/*
 * Drives the estimate editor's structural actions (subtotals, mid-sums, sum lines, range sums,
 * notes, remarks and section hierarchies) through the same name-to-action table the main window
 * uses, and checks the resulting rows, kinds, ranges, selection, dialogs and work files.
 * StructuralFixture starts one session over a temporary folder with a ScriptedUser that answers
 * the confirmations and name prompts queued before each action. Line-mode tests fill the open
 * section with writeLines and read it back as a compact layout string. Section-mode tests build
 * named sections whose work files each hold one line, so fileOwner shows where a file went when
 * rows moved. The last two tests run the same actions as a script through cli::Apply on an
 * estimate file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/compiler.h"
#include "common/conf_file.h"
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

// Wraps whole yen into Money, so expectations read as plain numbers such as M(4000).
Money M(long long whole) {
    return Money::fromInteger(whole);
}

// Shown when a total would land inside a hiding range sum, and when a hiding range sum is asked
// for over a range with an empty line; the per-row refusals append "\r\nno:" and the row of the
// blocking sum.
const std::string kHidingRangeMessage = "範囲計(金額非表示)に計算項目を含める事はできません。";

// A started session on the empty first section, with helpers to fill and read it.
class StructuralFixture : public ::testing::Test {
  protected:
    // The body runs after root and user are constructed, so the folder path and the scripted user
    // already exist when the session is started over them.
    StructuralFixture() { session = testing::StartSession(root.path(), user); }

    Session& s() { return *session; }
    EstimateDocument& doc() { return session->document(); }

    // Lines named 1 to n, each 2 x 800 / 1000 yen.
    void writeLines(int n) {
        // Each line is written at its own row with a one-row selection, so n calls fill rows 1..n
        // in order; each line's submitted amount comes to 2000, the base of the 4000 and 6000 sums
        // checked below.
        for (int i = 1; i <= n; ++i) {
            s().selection() = {i, i};
            s().Intake("WM_DATAWRITE;" + std::to_string(i) +
                       ";仕様;m;800;1000;0;0;2;2;0;0;10;11999;;;;;;;;;");
        }
    }

    // The selection is set first because the actions take their rows from the session's selection;
    // the action is then looked up by its name and run on the session.
    void run(const std::string& action, int top, int bottom) {
        s().selection() = {top, bottom};
        MainWindowActions().at(action)(s());
    }

    // The lines as one text: items by their name, structural lines by a letter, "_" empty.
    std::string layout() {
        std::string text;
        for (int i = 1; i <= doc().lineCount(); ++i) {
            const LineRecord& l = doc().lines[i];
            int kind = l.get(line::Kind);
            std::string name = l.get(line::Name);
            // Kind 0 is tested first so empty rows print "_"; any range-sum kind prints "R"; other
            // kinds print the name up to its first ';', e.g. "3;仕様" gives "3".
            std::string tag = kind == 0                       ? "_"
                              : kind == LineKind::Subtotal    ? "S"
                              : kind == LineKind::MidSum      ? "M"
                              : kind == LineKind::SumLine     ? "T"
                              : LineKind::IsRangeSum(kind)    ? "R"
                              : kind == LineKind::TakeoffItem ? "K"
                                                              : name.substr(0, name.find(';'));
            text += (text.empty() ? "" : " ") + tag;
        }
        return text;
    }

    // Sections named A, B, C, ... each with one line of its own name in its work file; then the
    // breakdown sheet is shown.
    void makeSections(int n) {
        // Leaves an open section sheet before its work files are deleted and the list rebuilt.
        if (s().sheet() != 0) s().ShowSheet(0);
        s().workspace().DeleteWorkFiles();
        // Keeping only element 0 makes the pushes below land at indices 1..n, so section i is the
        // letter 'A' + i - 1.
        doc().sections.resize(1);
        doc().openSection = 1;
        for (int i = 1; i <= n; ++i) {
            doc().sections.push_back(SectionRecord::NewSection());
            std::string name(1, static_cast<char>('A' + i - 1));
            doc().sections[i].set(section::Name, name);
            LineRecord l;
            l.set(line::Name, name + ";");
            l.set(line::Kind, LineKind::TextOnly);
            // The one line named after its section is what fileOwner reads back to follow the file
            // after rows move.
            s().workspace().save(i, {l});
        }
        // Totals are recalculated and the item list saved as the work checkpoint before any test
        // acts on it.
        Recalculate(doc(), 1);
        s().workspace().SaveItems(Checkpoint::Work);
    }

    std::string sectionNames() {
        std::string text;
        for (int i = 1; i <= doc().sectionCount(); ++i)
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
        text += (text.empty() ? "" : " ") + doc().sections[i].get(section::Name);
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        return text;
    }

    std::vector<int> sectionKinds() {
        std::vector<int> kinds;
        for (int i = 1; i <= doc().sectionCount(); ++i)
            kinds.push_back(doc().sections[i].get(section::Kind));
        return kinds;
    }

    // The name of the first line in section n's work file after its title line ("" when there
    // is none).
    std::string fileOwner(int n) {
        // Returns on the first line that is not a title, so only that line's name is compared.
        for (const LineRecord& l : s().workspace().load(n)) {
            if (l.get(line::Kind) != LineKind::Title) return l.get(line::Name);
        }
        return "";
    }

    // Every shown dialog's text in order, not just the last, so a test can check that one action
    // raised exactly the expected refusals.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& shown : user.shown())
            texts.push_back(shown.request.message);
        return texts;
    }

    // Declared before session, so both are built before the constructor body starts the session
    // over them.
    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

using StructuralLines = StructuralFixture;
using StructuralSections = StructuralFixture;

// ---------------------------------------------------------------------------------------------
// Line mode

TEST_F(StructuralLines, SubtotalMidSumAndSumLinePlacement) {
    // layout is the expected text after the action, markedRow where the new total should stand,
    // then its expected range and the selection afterwards.
    struct Case {
        const char* action;
        int lines, top, bottom;
        const char* layout;
        int markedRow;  // the new line
        int rangeFirst, rangeLast;
        int selectedTop, selectedBottom;
    };
    const Case cases[] = {
        // The subtotal takes the cursor's row; the selected line moves down and stays selected.
        {"ActionSmallSum", 10, 5, 5, "1 2 3 4 S 5 6 7 8 9 10", 5, 5, 5, 6, 6},
        // One row is inserted per selected row; the subtotal is the first of them.
        {"ActionSmallSum", 6, 3, 5, "1 2 S _ _ 3 4 5 6", 3, 3, 5, 4, 6},
        {"ActionSmallSum", 3, 6, 6, "1 2 3 _ _ S", 6, 6, 6, 7, 7},
        {"ActionMidSUm", 5, 2, 2, "1 2 M 3 4 5", 3, 3, 3, 4, 4},
        // A block selection puts the mid-sum below its top row.
        {"ActionMidSUm", 5, 2, 4, "1 2 M 3 4 5", 3, 3, 3, 4, 4},
        {"ActionMidSUm", 3, 3, 3, "1 2 3 M", 4, 3, 3, 4, 4},
        {"ActionMidSUm", 2, 4, 4, "1 2 _ _ M", 5, 4, 4, 5, 5},
        // The sum line replaces the line under the cursor.
        {"ActionSumline", 4, 2, 2, "1 T 3 4", 2, 0, 0, 3, 3},
        {"ActionSumline", 2, 4, 4, "1 2 _ T", 4, 0, 0, 5, 5},
    };
    // Each case starts from fresh lines; user is not reset, so the last check also confirms no
    // earlier case showed a dialog.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.top));
        doc().ResetLines();
        writeLines(c.lines);
        run(c.action, c.top, c.bottom);
        EXPECT_EQ(layout(), c.layout);
        const LineRecord& made = doc().lines[c.markedRow];
        EXPECT_EQ(made.get(line::DataGroup), M(99999));
        EXPECT_EQ(made.get(line::RangeFirst), M(c.rangeFirst));
        EXPECT_EQ(made.get(line::RangeLast), M(c.rangeLast));
        EXPECT_EQ(made.get(line::CostUnitPrice), Money());
        EXPECT_EQ(s().selection().top, c.selectedTop);
        EXPECT_EQ(s().selection().bottom, c.selectedBottom);
        EXPECT_TRUE(user.shown().empty()) << user.lastMessage();
    }
}

TEST_F(StructuralLines, NamesComeFromTheSettingsOrTheFactoryTexts) {
    writeLines(4);
    // Subtotal at 1 gives S 1 2 3 4; mid-sum after row 3 gives S 1 2 M 3 4; the sum line then
    // replaces row 6, the line named 4.
    run("ActionSmallSum", 1, 1);
    run("ActionMidSUm", 3, 3);
    run("ActionSumline", 6, 6);
    EXPECT_EQ(doc().lines[1].get(line::Name), "［小　計］");
    EXPECT_EQ(doc().lines[4].get(line::Name), "【中　計】");
    EXPECT_EQ(doc().lines[6].get(line::Name), "【合　計】");
    // The subtotal sums the lines above it: the totals were recalculated.
    EXPECT_EQ(doc().lines[4].get(line::SubmittedAmount), M(4000));

    // Only the subtotal and sum-line names are set here, and they take effect once the settings
    // are reloaded.
    WriteConfFile(root / "work" / "conf" / "Quorvel.conf",
                  {{"[SmallSumName]", "工区小計"}, {"[AllSumName]", "総合計"}});
    session->ReloadSettings();
    run("ActionSmallSum", 2, 2);
    run("ActionSumline", 3, 3);
    EXPECT_EQ(doc().lines[2].get(line::Name), "工区小計");
    EXPECT_EQ(doc().lines[3].get(line::Name), "総合計");
}

TEST_F(StructuralLines, TotalsAreRefusedInsideAHidingRangeSumAndOnTakeoffLines) {
    struct Case {
        const char* action;
        int row;
    };
    // Lines 1 to 4, a hiding range sum over 2 to 4 at row 5 and one over 3 to 4 at row 6.
    auto prepare = [&] {
        doc().ResetLines();
        writeLines(4);
        // Both hiding range sums end at row 4 and are appended after the items, at rows 5 and 6.
        for (auto [row, first] : {std::pair{5, 2}, std::pair{6, 3}}) {
            LineRecord r;
            r.set(line::Kind, LineKind::RangeSumHiding);
            r.set(line::RangeFirst, M(first));
            r.set(line::RangeLast, M(4));
            doc().lines.push_back(r);
        }
        // A fresh user per case, so messages() holds only this action's refusals.
        user = ScriptedUser();
    };
    // Row 2 lies only inside the 2..4 sum, so one refusal; row 4 lies inside both, so two, in row
    // order. The mid-sum at row 2 would go to row 3, also inside 2..4.
    for (const Case& c : {Case{"ActionSmallSum", 2}, Case{"ActionMidSUm", 2},
                          Case{"ActionSumline", 2}, Case{"ActionSmallSum", 4}}) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.row));
        prepare();
        const std::string before = layout();
        run(c.action, c.row, c.row);
        EXPECT_EQ(layout(), before);
        std::vector<std::string> expected = {kHidingRangeMessage + "\r\nno:5"};
        if (c.row >= 3) expected.push_back(kHidingRangeMessage + "\r\nno:6");
        EXPECT_EQ(messages(), expected);
    }

    // A take-off line where the total would go.
    for (const Case& c :
         {Case{"ActionSmallSum", 3}, Case{"ActionMidSUm", 2}, Case{"ActionSumline", 3}}) {
        SCOPED_TRACE(std::string(c.action) + " on a take-off line");
        doc().ResetLines();
        writeLines(4);
        // The mid-sum selected at row 2 would be placed below it on row 3, so all three actions
        // target the take-off line.
        doc().lines[3].set(line::Kind, LineKind::TakeoffItem);
        user = ScriptedUser();
        run(c.action, c.row, c.row);
        EXPECT_EQ(layout(), "1 2 K 4");
        EXPECT_EQ(user.lastMessage(), "ここへは入力できません");
    }
}

TEST_F(StructuralLines, RangeSumsCheckTheirLinesAndTakeTheUnitShiki) {
    writeLines(4);
    doc().lines[3] = LineRecord();  // an empty line inside the range
    s().workspace().SaveRecord(Checkpoint::Work);
    const std::string before = layout();

    // The hiding sum is refused over a range holding an empty line, before any name is asked.
    run("ActionRangesum1", 2, 4);
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(user.lastMessage(), kHidingRangeMessage);
    EXPECT_TRUE(user.promptsShown().empty());

    user.queuePrompt("配管工事");
    // The showing sum accepts the empty line: it is inserted below the range at row 5 and totals
    // 2000 + 0 + 2000 = 4000.
    run("ActionRangesum2", 2, 4);
    ASSERT_EQ(user.promptsShown().size(), 1u);
    EXPECT_EQ(user.promptsShown()[0].windowTitle, "見積・見積ソフト「Quorvel」");
    EXPECT_EQ(user.promptsShown()[0].caption, "名称を入力して下さい");
    EXPECT_EQ(layout(), "1 2 _ 4 R");
    const LineRecord& showing = doc().lines[5];
    EXPECT_EQ(showing.get(line::Kind), LineKind::RangeSumShowing);
    EXPECT_EQ(showing.get(line::Name), "配管工事;");
    EXPECT_EQ(showing.get(line::Unit), "式");
    EXPECT_EQ(showing.get(line::RangeFirst), M(2));
    EXPECT_EQ(showing.get(line::RangeLast), M(4));
    EXPECT_EQ(showing.get(line::DataGroup), M(99999));
    EXPECT_EQ(showing.get(line::SubmittedAmount), M(4000));
    EXPECT_EQ(doc().lines[2].get(line::SubmittedAmount), M(2000));  // amounts stay shown
    EXPECT_EQ(s().selection().top, 3);  // below the list: the block moves down one row
    EXPECT_EQ(s().selection().bottom, 5);

    // Over items only the hiding range sum is made, inserted below the range, and hides them.
    doc().lines[3] = doc().lines[2];
    user.queuePrompt("保温工事");
    run("ActionRangesum1", 1, 3);
    EXPECT_EQ(layout(), "1 2 2 R 4 R");
    const LineRecord& hiding = doc().lines[4];
    EXPECT_EQ(hiding.get(line::Kind), LineKind::RangeSumHiding);
    EXPECT_EQ(hiding.get(line::Unit), "式");
    EXPECT_EQ(hiding.get(line::SubmittedAmount), M(6000));
    EXPECT_EQ(doc().lines[1].get(line::SubmittedAmount), Money());
    // The showing range sum kept its lines: 2 to 4 are now 2 to 5 around the insertion.
    EXPECT_EQ(doc().lines[6].get(line::RangeLast), M(5));
    EXPECT_EQ(doc().totals.sectionSubmitted, M(8000));

    // Cancel at the name changes nothing.
    user.queuePrompt(std::nullopt);
    // A null prompt answer stands for Cancel at the name.
    run("ActionRangesum2", 1, 1);
    EXPECT_EQ(layout(), "1 2 2 R 4 R");
}

TEST_F(StructuralLines, SpecialNoteLineFromThePicker) {
    writeLines(2);
    user.queuePrompt("支給品;");
    // The picked text replaces row 2; its ';' comes back full-width and a ';' is appended, so the
    // layout tag keeps the full-width one.
    run("ActionComment", 2, 2);
    EXPECT_EQ(layout(), "1 支給品；");
    const LineRecord& note = doc().lines[2];
    EXPECT_EQ(note.get(line::Name), "支給品；;");
    EXPECT_EQ(note.get(line::Kind), LineKind::TextAmount);
    EXPECT_EQ(note.get(line::Unit), "式");
    EXPECT_EQ(note.get(line::CostQuantity), M(1));
    EXPECT_EQ(note.get(line::SubmittedQuantity), M(1));
    EXPECT_EQ(note.get(line::DataGroup), M(99999));
    EXPECT_EQ(note.get(line::Origin), LineOrigin::LineEntry);
    EXPECT_EQ(note.get(line::AmountText), "別途工事");
    EXPECT_EQ(note.get(line::SubmittedAmount), Money());
    EXPECT_EQ(s().selection().top, 3);
    EXPECT_EQ(doc().sectionCount(), 1);  // the section list is untouched

    // Cancelling at row 3, past the last line, leaves two lines: the list does not grow when no
    // note is made.
    user.queuePrompt(std::nullopt);
    run("ActionComment", 3, 3);
    EXPECT_EQ(doc().lineCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Section mode

TEST_F(StructuralSections, HierarchyLevelsAndTheirFiles) {
    makeSections(6);
    // The answer goes to the confirmation and the prompt to the parent's name, in that order.
    user.queueAnswer(Answer::Yes);
    user.queuePrompt("設備工事");
    // C..E are selected: the parent is inserted at row 3, they move to 4..6, its range names those
    // rows, and the selection follows them.
    run("ActionStructure", 3, 5);
    EXPECT_EQ(sectionNames(), "A B 設備工事 C D E F");
    EXPECT_EQ(sectionKinds(), (std::vector<int>{10, 10, 20, 30, 30, 30, 10}));
    EXPECT_EQ(doc().sections[3].get(section::RangeFirst), M(4));
    EXPECT_EQ(doc().sections[3].get(section::RangeLast), M(6));
    EXPECT_EQ(user.promptsShown().back().caption, "階層元の名称を入力してください");
    EXPECT_EQ(user.shown().back().request.message, "ここに階層を作成しますか?");
    EXPECT_EQ(s().selection().top, 4);
    EXPECT_EQ(s().selection().bottom, 6);
    // The work files moved with their sections; the parent has none.
    EXPECT_EQ(fileOwner(3), "");
    EXPECT_EQ(fileOwner(4), "C;");
    EXPECT_EQ(fileOwner(7), "F;");

    // A hierarchy around it pushes the inner one a level deeper.
    user.queueAnswer(Answer::Yes);
    user.queuePrompt("建築設備");
    // Selecting the first parent with its members adds a new parent at row 3; the old one becomes
    // kind 21 and the members 31, with ranges 4..7 and 5..7.
    run("ActionStructure", 3, 6);
    EXPECT_EQ(sectionNames(), "A B 建築設備 設備工事 C D E F");
    EXPECT_EQ(sectionKinds(), (std::vector<int>{10, 10, 20, 21, 31, 31, 31, 10}));
    EXPECT_EQ(doc().sections[3].get(section::RangeFirst), M(4));
    EXPECT_EQ(doc().sections[3].get(section::RangeLast), M(7));
    EXPECT_EQ(doc().sections[4].get(section::RangeFirst), M(5));
    EXPECT_EQ(doc().sections[4].get(section::RangeLast), M(7));
    EXPECT_EQ(fileOwner(8), "F;");
}

TEST_F(StructuralSections, HierarchyParentKindFollowsItsTopRow) {
    struct Case {
        int top, second;
        std::vector<int> after;  // parent, then the two members
    };
    // Each case gives the kinds of rows 2 and 3 before, then the expected kinds of the new parent
    // at row 2 and the two members moved to 3 and 4; e.g. 30,30 gives 21,31,31, and 96 on the top
    // row stays 96.
    const Case cases[] = {
        {10, 10, {20, 30, 30}}, {20, 30, {20, 21, 31}}, {30, 30, {21, 31, 31}},
        {22, 32, {22, 23, 33}}, {38, 10, {29, 39, 39}}, {96, 10, {20, 96, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + "," + std::to_string(c.second));
        makeSections(3);
        doc().sections[2].set(section::Kind, c.top);
        doc().sections[3].set(section::Kind, c.second);
        user.queueAnswer(Answer::Yes);
        user.queuePrompt("階層");
        run("ActionStructure", 2, 3);
        ASSERT_EQ(doc().sectionCount(), 4);
        EXPECT_EQ((std::vector<int>{doc().sections[2].get(section::Kind),
                                    doc().sections[3].get(section::Kind),
                                    doc().sections[4].get(section::Kind)}),
                  c.after);
    }
}

TEST_F(StructuralSections, HierarchyRefusals) {
    struct Case {
        int kindOfRow3;  // rows 2 and 3 are selected; 0 selects up to row 5, past the end
        bool asks;       // the refusal comes after the question and the name
        const char* message;
    };
    const Case cases[] = {
        {0, false, "まだ名称の決まっていない項目があります。"},
        {81, false, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {84, false, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {91, false, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {93, false, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {95, false, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {99, false, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        // No level lies beyond 29 and 39, for the top row or any other.
        {39, true, "これ以上階層を深くする事はできません"},
        {29, true, "これ以上階層を深くする事はできません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindOfRow3);
        makeSections(3);
        if (c.kindOfRow3 != 0) doc().sections[3].set(section::Kind, c.kindOfRow3);
        user = ScriptedUser();
        if (c.asks) {
            user.queueAnswer(Answer::Yes);
            user.queuePrompt("階層");
        }
        const std::vector<int> before = sectionKinds();
        // Kind 0 leaves row 3 as makeSections made it and selects 2..5, past the three sections.
        run("ActionStructure", 2, c.kindOfRow3 == 0 ? 5 : 3);
        EXPECT_EQ(user.lastMessage(), c.message);
        EXPECT_EQ(sectionKinds(), before);
        EXPECT_EQ(sectionNames(), "A B C");
        // Refusals before the question leave no answer queued; those after it must have used both
        // the answer and the name.
        EXPECT_TRUE(user.allAnswersUsed());
    }
    // The top row at the deepest level.
    makeSections(3);
    doc().sections[2].set(section::Kind, 39);
    user.queueAnswer(Answer::Yes);
    user.queuePrompt("階層");
    run("ActionStructure", 2, 3);
    EXPECT_EQ(user.lastMessage(), "これ以上階層を深くする事はできません");
    EXPECT_EQ(doc().sectionCount(), 3);
}

TEST_F(StructuralSections, ASectionWithoutLinesTakesNoneWhenItMovesOrIsAdded) {
    makeSections(3);
    // Section C has no work file, and a file is left at row 4, beyond the list.
    fs::remove(s().workspace().files().sheet(3));
    LineRecord stale;
    stale.set(line::Name, "stale;");
    s().workspace().save(4, {stale});  // left beyond the list, as after a breakdown undo
    user.queueAnswer(Answer::Yes);
    user.queuePrompt("設備工事");
    // The parent goes in at row 2, B moves to 3 and C to 4; C had no file, so file 4 must end
    // empty rather than keep the one left there.
    run("ActionStructure", 2, 2);
    EXPECT_EQ(sectionNames(), "A 設備工事 B C");
    EXPECT_EQ(fileOwner(3), "B;");
    EXPECT_EQ(fileOwner(4), "");

    // Nor does a row the list grows to.
    s().workspace().save(5, {stale});
    user.queueAnswer(Answer::Yes);
    user.queuePrompt("中計");
    // The mid-sum after row 4 becomes the new last row 5, and the file left at 5 must be gone.
    run("ActionItemMidsum", 4, 4);
    EXPECT_EQ(sectionNames(), "A 設備工事 B C 中計");
    EXPECT_FALSE(fs::exists(s().workspace().files().sheet(5)));
}

TEST_F(StructuralSections, TheOpenSectionKeepsItsLinesWhenSectionsMove) {
    makeSections(5);
    // D is opened and given an extra line at the row after its last.
    s().ShowSheet(4);
    const int row = doc().lineCount() + 1;
    s().selection() = {row, row};
    s().Intake("WM_DATAWRITE;追加;;式;0;500;0;0;1;1;0;0;10;11999;;;;;;;;;");
    s().ShowSheet(0);
    user.queueAnswer(Answer::Yes);
    user.queuePrompt("設備工事");
    // Selecting C..E puts the parent at row 3, so D moves from row 4 to row 5.
    run("ActionStructure", 3, 5);
    // A later edit that writes the open section's lines writes them to where it now stands.
    s().selection() = {1, 1};
    // An edit that writes the open section's lines must send them to file 5, since file 4 now
    // belongs to C.
    s().Intake("WM_KEITO;新名称;");
    EXPECT_EQ(fileOwner(4), "C;");
    EXPECT_EQ(fileOwner(5), "D;");
    EXPECT_EQ(s().workspace().load(5).back().get(line::Name), "追加;");
    s().ShowSheet(5);
    EXPECT_EQ(doc().openRow().get(section::Name), "D");
}

TEST_F(StructuralSections, SubtotalMidSumAndSumLineRows) {
    makeSections(4);
    // A first-level hierarchy over B and C, so the range adjustment shows.
    doc().sections[1].set(section::Kind, 20);
    doc().sections[1].set(section::RangeFirst, M(2));
    doc().sections[1].set(section::RangeLast, M(3));
    // D's total is set so the sum line that later replaces D can be shown not to carry it.
    doc().sections[4].set(section::TotalSubmitted, M(700));

    user.queueAnswer(Answer::Yes);
    user.queuePrompt("工区計");
    // The subtotal goes below the block 2..3, at row 4, with range 2..3; D moves to 5.
    run("ActionSeparateItem", 2, 3);
    EXPECT_EQ(user.promptsShown().back().initialText, "［小　計］");
    EXPECT_EQ(user.promptsShown().back().windowTitle, s().title());
    EXPECT_EQ(sectionNames(), "A B C 工区計 D");
    const SectionRecord& sub = doc().sections[4];
    EXPECT_EQ(sub.get(section::Kind), SectionKind::Subtotal);
    EXPECT_EQ(sub.get(section::RangeFirst), M(2));
    EXPECT_EQ(sub.get(section::RangeLast), M(3));
    EXPECT_EQ(fileOwner(5), "D;");
    EXPECT_EQ(fileOwner(4), "");
    EXPECT_EQ(doc().sections[1].get(section::RangeLast), M(3));  // ended above the insertion

    user.queueAnswer(Answer::Yes);
    user.queuePrompt("中計");
    run("ActionItemMidsum", 2, 2);
    EXPECT_EQ(user.promptsShown().back().initialText, "【中　計】");
    EXPECT_EQ(sectionNames(), "A B 中計 C 工区計 D");
    EXPECT_EQ(doc().sections[3].get(section::Kind), SectionKind::MidSum);
    // A section inserted at the last section of a range joins it.
    EXPECT_EQ(doc().sections[1].get(section::RangeFirst), M(2));
    EXPECT_EQ(doc().sections[1].get(section::RangeLast), M(4));
    // The subtotal, now at row 5, widens from 2..3 to 2..4 in the same way as A's range.
    EXPECT_EQ(doc().sections[5].get(section::RangeLast), M(4));

    user.queueAnswer(Answer::Yes);
    user.queuePrompt("総計");
    // The sum line replaces D at row 6, and all its total fields are zero, D's 700 included.
    run("ActionSumline", 6, 6);
    EXPECT_EQ(user.promptsShown().back().initialText, "【合　計】");
    EXPECT_EQ(sectionNames(), "A B 中計 C 工区計 総計");
    const SectionRecord& sum = doc().sections[6];
    EXPECT_EQ(sum.get(section::Kind), SectionKind::SumLine);
    for (MoneyField f : {section::TotalSubmitted, section::AmountRounding, section::TotalLevel,
                         section::TotalRounding})
        EXPECT_EQ(sum.get(f), Money());

    // A block selection puts mid-sums and sum lines at the end of the list.
    user.queueAnswer(Answer::Yes);
    user.queuePrompt("末尾");
    // Placed at row 7, after the last section.
    run("ActionSumline", 1, 2);
    EXPECT_EQ(sectionNames(), "A B 中計 C 工区計 総計 末尾");
    EXPECT_EQ(user.promptsShown().back().windowTitle, "見積・見積ソフト「Quorvel」");
}

TEST_F(StructuralSections, NoAndCancelChangeNothing) {
    // Each action is declined at the confirmation, then confirmed and cancelled at the name;
    // neither may change rows, kinds or files.
    for (const char* action :
         {"ActionSeparateItem", "ActionItemMidsum", "ActionSumline", "ActionStructure"}) {
        SCOPED_TRACE(action);
        makeSections(3);
        user = ScriptedUser();
        user.queueAnswer(Answer::No);
        run(action, 2, 2);
        // Declining stops the action before any name prompt.
        EXPECT_TRUE(user.promptsShown().empty());
        user.queueAnswer(Answer::Yes);
        user.queuePrompt(std::nullopt);
        run(action, 2, 2);
        EXPECT_EQ(sectionNames(), "A B C");
        EXPECT_EQ(sectionKinds(), (std::vector<int>{10, 10, 10}));
        EXPECT_EQ(fileOwner(3), "C;");
    }
}

TEST_F(StructuralSections, SpecialNotesAndRemarks) {
    makeSections(4);
    // B has a cost, C is a discount with a submitted total and D has -5; a negative amount still
    // counts as having amounts.
    doc().sections[2].set(section::TotalCost, M(800));
    doc().sections[3].set(section::TotalSubmitted, M(1000));
    doc().sections[3].set(section::Kind, SectionKind::Discount);
    doc().sections[4].set(section::TotalSubmitted, M(-5));
    const char* hasAmounts = "すでに積算データが存在しますの;でコメントにはできません";
    struct Case {
        int top, bottom;
        const char* refusal;
    };
    // Each case is refused before any prompt, so the list stays A B C D.
    const Case cases[] = {
        {1, 1, "先頭行にコメントを入れる事はできません。"},
        {2, 2, hasAmounts},
        {3, 4, hasAmounts},  // the bottom row has amounts
        {2, 5, hasAmounts},  // the top row, where the note would go, has amounts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + "-" + std::to_string(c.bottom));
        user = ScriptedUser();
        run("ActionItemcomment", c.top, c.bottom);
        EXPECT_EQ(user.lastMessage(), c.refusal);
        EXPECT_TRUE(user.promptsShown().empty());
    }
    EXPECT_EQ(sectionNames(), "A B C D");

    // A discount row with amounts and a row past the end take a note.
    for (int row : {3, 6}) {
        // Row 3, a discount with amounts, takes a note; row 6 lies past the four sections and
        // grows the list to 6.
        user.queuePrompt("別途工事とします");
        run("ActionItemcomment", row, row);
        const SectionRecord& note = doc().sections[row];
        EXPECT_EQ(note.get(section::Kind), SectionKind::SpecialNote);
        EXPECT_EQ(note.get(section::Name), "別途工事とします");
        EXPECT_EQ(note.get(section::Option), LineKind::TextAmount);
        EXPECT_EQ(note.get(section::Note), "別途工事");
        EXPECT_EQ(s().selection().top, row + 1);
    }
    EXPECT_EQ(doc().sectionCount(), 6);

    // Remarks: refused on a note, prefilled with the row's note, 40 bytes kept.
    user = ScriptedUser();
    // Row 3 now holds a special note, so a remark is refused there.
    run("ActionBikou", 3, 3);
    EXPECT_EQ(user.lastMessage(), "特記事項が存在しますのでコメントにはできません");
    EXPECT_TRUE(user.promptsShown().empty());

    doc().sections[4].set(section::Note, "旧備考");
    user.queuePrompt("搬入は夜間とする。搬入経路は別途協議による。");
    run("ActionBikou", 4, 4);
    EXPECT_EQ(user.promptsShown().back().initialText, "旧備考");
    EXPECT_EQ(user.promptsShown().back().caption, "備考を入力して下さい");
    // The stored remark is the entered text cut to a prefix.
    EXPECT_EQ(doc().sections[4].get(section::Note), "搬入は夜間とする。搬入経路は別途協議によ");
    // The head file is rewritten too; its rows are 0-based, so rows[3] is section 4.
    auto head = ReadHeadFile(s().workspace().files().head());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->rows[3].get(section::Note), "搬入は夜間とする。搬入経路は別途協議によ");

    user.queuePrompt("新設");
    // Row 8 lies past the six sections; the list grows to it and the remark lands there.
    run("ActionBikou", 8, 8);  // past the end: the list grows to the row
    EXPECT_EQ(doc().sectionCount(), 8);
    EXPECT_EQ(doc().sections[8].get(section::Note), "新設");
}

// ---------------------------------------------------------------------------------------------
// Scripts through quorvel-cli apply

struct ScriptRun {
    // The exit status, the error stream's text, and the output estimate, read back only on
    // success.
    int status;
    std::string err;
    EstimateImage result;
};

// Builds three sections, each with three items of quantity 1 priced 1000, 2000 and 3000, so 6000
// per section, then runs cli::Apply from in.est2 to out.est2 with the script as its input.
ScriptRun ApplyScript(const TempFolder& dir, const std::string& script) {
    EstimateImage image;
    for (const char* name : {"給水設備", "排水設備", "空調設備"}) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, name);
        row.set(section::TotalSubmitted, M(6000));  // as saved after the last calculation
        image.sections.push_back(row);
        std::vector<LineRecord> lines;
        for (int i = 1; i <= 3; ++i) {
            LineRecord l;
            l.set(line::Name, std::string(name) + std::to_string(i) + ";");
            l.set(line::Kind, LineKind::Item);
            l.set(line::CostQuantity, M(1));
            l.set(line::SubmittedQuantity, M(1));
            l.set(line::SubmittedUnitPrice, M(1000 * i));
            lines.push_back(l);
        }
        // Sheets are keyed by the section's 1-based row, taken from the vector size after the
        // push.
        image.sheets[static_cast<int>(image.sections.size())] = lines;
    }
    WriteEstimateTextFile(dir / "in.est2", image);
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = cli::Apply({PathText(dir / "in.est2"), PathText(dir / "out.est2")}, in, out, err);
    ScriptRun run{status, err.str(), {}};
    // On failure result stays a default image, so tests assert the status first.
    if (status == 0) run.result = ReadEstimateTextFile(dir / "out.est2");
    return run;
}

TEST(StructuralScripts, LineTotalsThroughApply) {
    TempFolder dir;
    // The subtotal at row 1 pushes the three items to rows 2..4; rows 2 and 3 hold 1000 + 2000 =
    // 3000; the hiding sum inserted at 4 moves the third item to 5, which the sum line then
    // replaces.
    ScriptRun r = ApplyScript(dir,
                              "@sheet 1\n"
                              "@select 1\n"
                              "@ActionSmallSum\n"
                              "@select 2 3\n"
                              "@answer 範囲計\n"
                              "@ActionRangesum1\n"
                              "@select 5\n"
                              "@ActionSumline\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The factory settings add no title line in front of a named section's lines.
    std::vector<int> kinds;
    Money rangeSum;
    for (const LineRecord& l : r.result.sheets.at(1)) {
        if (l.get(line::Kind) == LineKind::Title) continue;
        kinds.push_back(l.get(line::Kind));
        if (l.get(line::Kind) == LineKind::RangeSumHiding) rangeSum = l.get(line::SubmittedAmount);
    }
    EXPECT_EQ(kinds, (std::vector<int>{LineKind::Subtotal, LineKind::Item, LineKind::Item,
                                       LineKind::RangeSumHiding, LineKind::SumLine}));
    EXPECT_EQ(rangeSum, M(3000));
}

TEST(StructuralScripts, HierarchyThroughApply) {
    TempFolder dir;
    // The first answer confirms, the second names the parent, which goes in at row 2 above the two
    // selected sections.
    ScriptRun r = ApplyScript(dir,
                              "@sheet 0\n"
                              "@select 2 3\n"
                              "@answer yes\n"
                              "@answer 設備工事\n"
                              "@ActionStructure\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The image's sections are 0-based, so index 1 is row 2 and the parent's total is 6000 + 6000
    // = 12000 from its two members.
    ASSERT_EQ(r.result.sections.size(), 4u);
    EXPECT_EQ(r.result.sections[1].get(section::Name), "設備工事");
    EXPECT_EQ(r.result.sections[1].get(section::Kind), 20);
    EXPECT_EQ(r.result.sections[2].get(section::Kind), 30);
    EXPECT_EQ(r.result.sections[3].get(section::Kind), 30);
    // Each section's lines went with it.
    EXPECT_EQ(r.result.sheets.count(2), 0u);
    // The parent at row 2 has no sheet; the second section's lines moved from 2 to 3 and the
    // third's from 3 to 4.
    EXPECT_EQ(r.result.sheets.at(3).back().get(line::Name), "排水設備3;");
    EXPECT_EQ(r.result.sheets.at(4).back().get(line::Name), "空調設備3;");
    // The parent totals its members.
    EXPECT_EQ(r.result.sections[1].get(section::TotalSubmitted), M(12000));
}

}  // namespace
}  // namespace quorvel
