/*
 * Tests the expense dialog, expense patterns, the discount and consumption-tax commands and the
 * calculation-settings dialog. Each runs in line mode on a detail sheet and, where it applies, in
 * section mode on the breakdown (sheet 0); one more test runs through the command-line apply.
 * Every fixture test calls start() first, which writes the conf file (a tax rate of 10 unless
 * given other lines) and starts the session; item() then writes an item record at a row through
 * Intake. Dialogs are opened or actions run by name, and the scripted user supplies queued answers
 * and prompts. The tests check rows, lines, totals, selection, messages and files.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/estimate_text.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/expense_dialog.h"
#include "editing/settings_dialog.h"
#include "support/sample_estimate.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Amount;
using testing::TempFolder;

// Whole-number Money for expectations; decimal values go through testing::Amount.
Money M(long long whole) {
    return Money::fromInteger(whole);
}

// Compares only the first ';'-separated field of a line's Name, leaving any later fields of the
// name out.
std::string nameOf(const LineRecord& line) {
    return GetField(line.get(line::Name), 1);
}

class ExpenseTest : public ::testing::Test {
  protected:
    Session& start(const std::vector<std::string>& conf = {"[Tax_Value]=10"}) {
        fs::create_directories(root / "program");
        // An empty list writes no conf file at all, so the session starts without one.
        if (!conf.empty()) {
            fs::create_directories(root / "work" / "conf");
            WriteTextLines(root / "work" / "conf" / "Quorvel.conf", conf);
        }
        // Replaces any earlier session, which lets a test start again with other conf lines, as
        // TaxRowOfTheBreakdown does in its loop.
        session = testing::StartSession(root.path(), user);
        return *session;
    }

    void select(int top, int bottom) { session->selection() = {top, bottom}; }
    void select(int row) { select(row, row); }

    // An item of 2 × 1000 (cost 2 × 800) at row r of the open sheet.
    void item(int r, const std::string& name = "仕切弁") {
        select(r);
        // Later checks expect item lines to read kind 10; the submitted amount of 2 × 1000 = 2000
        // is the base of the totals in the discount, tax and settings tests.
        session->Intake("WM_DATAWRITE;" + name +
                        ";25A;個;800;1000;0;0;2;2;0;0;10;11999;;30000;;;;;;;");
    }
    // Sections 1 and 3 hold an item each, section 2 is empty; the breakdown sheet is shown.
    void breakdownWithEmptySecondRow() {
        item(1);
        // Jumping straight to section 3 leaves section 2 as a row with no lines between two rows
        // with amounts.
        session->ShowSheet(3);
        item(1);
        session->ShowSheet(0);
    }

    void run(const char* action) { MainWindowActions().at(action)(*session); }
    EstimateDocument& doc() { return session->document(); }
    // at() throws std::out_of_range for a missing row, so a line that was never written fails the
    // test instead of reading past the end.
    const LineRecord& line(int r) { return doc().lines.at(r); }
    const SectionRecord& row(int r) { return doc().sections.at(r); }

    fs::path data(const std::string& name) { return root / "work" / "data" / name; }
    void writeData(const std::string& name, const std::vector<std::string>& lines) {
        fs::create_directories(root / "work" / "data");
        WriteTextLines(data(name), lines);
    }

    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

// ---------------------------------------------------------------------------------------------
// Expense dialog, line mode

TEST_F(ExpenseTest, NameAndRateButtonsWriteAnExpenseLineAndTheDialogStaysOpen) {
    start();
    item(1);
    select(2);
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption(), session->title());
    EXPECT_TRUE(dialog->patternPageVisible());
    // The default unit is the lump unit, written as "式" on the line below.
    EXPECT_EQ(dialog->unit(), ExpenseUnit::Lump);

    // Button 3 names the expense "現場管理費" and rate button 5 sets both rates to 5, so the line gets
    // quantities 5 and 5 and no unit price.
    dialog->ClickName(3);
    dialog->ClickRate(5);
    dialog->Calculate();

    const LineRecord& expense = line(2);
    EXPECT_EQ(nameOf(expense), "現場管理費");
    EXPECT_EQ(expense.get(line::Unit), "式");
    EXPECT_EQ(expense.get(line::CostQuantity), M(5));
    EXPECT_EQ(expense.get(line::SubmittedQuantity), M(5));
    EXPECT_EQ(expense.get(line::Kind), 83);
    EXPECT_EQ(expense.get(line::DataGroup), M(99995));
    EXPECT_EQ(expense.get(line::SubmittedUnitPrice), Money());
    // Calculate writes at the selection, moves it down one row and keeps the dialog open for the
    // next expense.
    EXPECT_EQ(session->selection().top, 3);
    EXPECT_TRUE(dialog->open());

    // The next expense goes below the first.
    dialog->ClickName(1);
    dialog->Calculate();
    EXPECT_EQ(nameOf(line(3)), "消耗品雑材料");
    EXPECT_TRUE(user.shown().empty());
}

TEST_F(ExpenseTest, TargetGivesKindGroupAndTheDigitLevelTravelsWithTheLine) {
    start();
    item(1);
    select(2);
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    dialog->setUnit(ExpenseUnit::Percent);
    dialog->setCostRate(Amount("2.5"));
    dialog->setSubmittedRate(M(3));
    // Targets 0 to 3 give kinds 81 to 84 and groups 99993 to 99996. The cut box is enabled only
    // for targets 0 and 1, yet the cut 4 set before every Calculate is stored as range marker 4 on
    // each line.
    for (int target = 0; target < 4; ++target) {
        SCOPED_TRACE(target);
        dialog->setTarget(target);
        dialog->setCut(4);
        EXPECT_EQ(dialog->cutEnabled(), target <= 1);
        dialog->Calculate();
        // Each Calculate moves the selection one row down, so target t lands on row 2 + t.
        const LineRecord& expense = line(2 + target);
        EXPECT_EQ(expense.get(line::Kind), 81 + target);
        EXPECT_EQ(expense.get(line::DataGroup), M(99993 + target));
        EXPECT_EQ(expense.get(line::RangeMarker), 4);
        EXPECT_EQ(expense.get(line::Unit), "％");
        EXPECT_EQ(expense.get(line::CostQuantity), Amount("2.5"));
        EXPECT_EQ(expense.get(line::SubmittedQuantity), M(3));
    }
}

TEST_F(ExpenseTest, MissingRateWritesNothing) {
    start();
    item(1);
    struct Case {
        int cost, submitted;
    };
    // Sheet 1 holds the one item line and sheet 0 the one section; any rate of zero refuses with
    // the same message and leaves that count at 1.
    for (bool lineMode : {true, false}) {
        session->ShowSheet(lineMode ? 1 : 0);
        select(2);
        auto dialog = OpenExpenseDialog(*session);
        ASSERT_TRUE(dialog);
        for (Case c : {Case{0, 5}, Case{5, 0}, Case{0, 0}}) {
            dialog->setCostRate(M(c.cost));
            dialog->setSubmittedRate(M(c.submitted));
            dialog->Calculate();
            EXPECT_EQ(user.lastMessage(), "掛け率が入力されていません。");
            EXPECT_EQ(lineMode ? doc().lineCount() : doc().sectionCount(), 1);
        }
    }
}

TEST_F(ExpenseTest, NameButtonsComeFromTheNamesFile) {
    start();
    // 41 bytes in the files' code page: one byte too many for an expense name.
    std::string longName = "A";
    for (int i = 0; i < 20; ++i)
        longName += "経";
    // Each entry is a name and a target: "0" gives target 0, "x" is no number and also gives 0,
    // "7" is expected to give 3 and "1" gives 1. Target 2 is set before every click to show that
    // the click replaces it.
    writeData("KEIHI_name.DAT", {"甲;0;", "乙;x;", "丙;7;", longName + ";1;"});
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    // Button 5 lies beyond the four lines of the file and keeps the built-in caption.
    EXPECT_EQ(dialog->nameButton(5).caption, "諸 経 費");  // beyond the file: the default

    struct Case {
        int button;
        const char* name;
        int target;
    };
    // The over-long name is expected to lose its last whole character, not to be cut inside one.
    std::string cut = longName.substr(0, longName.size() - std::string("経").size());
    for (Case c : {Case{1, "甲", 0}, Case{2, "乙", 0}, Case{3, "丙", 3}, Case{4, cut.c_str(), 1}}) {
        dialog->setTarget(2);
        dialog->ClickName(c.button);
        EXPECT_EQ(dialog->expenseName(), c.name);
        EXPECT_EQ(dialog->target(), c.target);
    }
}

TEST_F(ExpenseTest, RenamedButtonIsStoredWithTheCurrentTarget) {
    start();
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    // A cancelled prompt stores nothing, so no names file exists yet.
    user.queuePrompt(std::nullopt);
    dialog->RenameName(5);
    EXPECT_FALSE(fs::exists(data("KEIHI_name.DAT")));

    dialog->setTarget(1);
    user.queuePrompt("仮設;費");
    dialog->RenameName(5);
    ASSERT_EQ(user.promptsShown().size(), 2u);
    EXPECT_EQ(user.promptsShown()[1].windowTitle, "QuorvelVer2");
    EXPECT_EQ(user.promptsShown()[1].caption, "経費名称を入力してください");
    EXPECT_EQ(user.promptsShown()[1].initialText, "諸 経 費");
    // The message reports the target set before the rename, target 1.
    EXPECT_EQ(user.lastMessage(), "計算対象:経費対象外(端数処理無)\r\nとして登録しました。");

    auto lines = ReadTextLines(data("KEIHI_name.DAT"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 16u);
    EXPECT_EQ((*lines)[0], "消耗品雑材料;2;");
    // A ';' in the name would split it in the file.
    EXPECT_EQ((*lines)[4], "仮設；費;1;");

    // A newly opened dialog reads the renamed button and its target back from the file.
    auto reopened = OpenExpenseDialog(*session);
    ASSERT_TRUE(reopened);
    reopened->ClickName(5);
    EXPECT_EQ(reopened->expenseName(), "仮設；費");
    EXPECT_EQ(reopened->target(), 1);
}

TEST_F(ExpenseTest, LineModeExpenseInsideAHidingRangeSumIsRefused) {
    start();
    for (int r = 1; r <= 3; ++r)
        item(r);
    select(4);
    // Row 4 gets a kind-93 record; row 2 is then refused with RangeSumContentMessage(4), the
    // message for rows inside that range sum.
    session->Intake("WM_DATAWRITE;範囲計;;;0;0;0;0;2;3;0;0;93;;;;;;;;;;");
    const std::string message = RangeSumContentMessage(4);

    select(2);
    EXPECT_FALSE(OpenExpenseDialog(*session));
    EXPECT_EQ(user.lastMessage(), message);

    // Opened above the range, the selection walks into it after the first expense.
    select(1);
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    // Opened on row 1, the first expense is written there and the selection moves to row 2, inside
    // the range, so the second Calculate is refused and the selection stays at 2.
    dialog->ClickRate(5);
    dialog->Calculate();
    EXPECT_EQ(line(1).get(line::Kind), 83);
    dialog->Calculate();
    EXPECT_EQ(user.lastMessage(), message);
    EXPECT_EQ(line(2).get(line::Kind), 10);
    EXPECT_EQ(session->selection().top, 2);
}

// ---------------------------------------------------------------------------------------------
// Expense dialog, section mode

TEST_F(ExpenseTest, SectionModeWritesAnExpenseRowPastTheEnd) {
    start();
    item(1);
    session->ShowSheet(0);
    // Only section 1 exists, so row 3 lies past the end; row 2 is filled with an ordinary empty
    // row and the section count becomes 3.
    select(3);
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->patternPageVisible());
    dialog->ClickName(3);
    dialog->ClickRate(5);
    // Cut 2 is expected in both the quantity-decimals and the total-rounding field of the row; the
    // total level is 2 for the lump unit and 1 for percent, as rows 3 and 4 show.
    dialog->setCut(2);
    dialog->Calculate();

    ASSERT_EQ(doc().sectionCount(), 3);
    EXPECT_EQ(row(2).get(section::Kind), SectionKind::Ordinary);
    const SectionRecord& expense = row(3);
    EXPECT_EQ(expense.get(section::Kind), 83);
    EXPECT_EQ(expense.get(section::Name), "現場管理費");
    EXPECT_EQ(expense.get(section::ExpenseCostPercent), M(5));
    EXPECT_EQ(expense.get(section::ExpenseSubmittedPercent), M(5));
    EXPECT_EQ(expense.get(section::TotalLevel), M(2));  // unit 式
    EXPECT_EQ(expense.get(section::QuantityDecimals), M(2));
    EXPECT_EQ(expense.get(section::TotalRounding), M(2));
    EXPECT_EQ(expense.get(section::Note), "");
    EXPECT_EQ(session->selection().top, 4);

    dialog->setUnit(ExpenseUnit::Percent);
    dialog->Calculate();
    EXPECT_EQ(row(4).get(section::TotalLevel), M(1));

    // Each expense row can be undone on its own.
    session->Undo();
    EXPECT_EQ(doc().sectionCount(), 3);
    EXPECT_EQ(row(3).get(section::Kind), 83);
}

TEST_F(ExpenseTest, SectionModeRefusesTheFirstRowAndRowsWithAmounts) {
    start();
    breakdownWithEmptySecondRow();
    struct Case {
        int top, bottom;
        const char* message;  // nullptr: the dialog opens
    };
    // Row 1 is refused whenever the range starts there, and a range whose bottom row 3 holds
    // amounts is refused; the empty row 2 and row 4 past the end open without any message.
    for (Case c : {Case{1, 1, "先頭行に諸経費を入れる事はできません。"},
                   Case{1, 2, "先頭行に諸経費を入れる事はできません。"},
                   Case{3, 3, "すでに積算データが存在しますので経費にはできません"},
                   Case{2, 3, "すでに積算データが存在しますので経費にはできません"},
                   Case{2, 2, nullptr}, Case{4, 4, nullptr}}) {
        SCOPED_TRACE(c.bottom);
        std::size_t shown = user.shown().size();
        select(c.top, c.bottom);
        auto dialog = OpenExpenseDialog(*session);
        EXPECT_EQ(dialog.has_value(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(user.lastMessage(), c.message);
        } else {
            EXPECT_EQ(user.shown().size(), shown);
        }
    }
}

TEST_F(ExpenseTest, SectionModeExpenseNeverReplacesASectionWithAmounts) {
    start();
    breakdownWithEmptySecondRow();
    // Copy of section 3, to show it is unchanged after the refused second Calculate.
    const SectionRecord third = row(3);
    select(2);
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    dialog->ClickRate(5);
    dialog->Calculate();
    EXPECT_EQ(row(2).get(section::Kind), 83);
    // The selection is now on section 3, which holds amounts.
    dialog->Calculate();
    EXPECT_EQ(user.lastMessage(), "すでに積算データが存在しますので経費にはできません");
    EXPECT_TRUE(row(3) == third);

    // An expense row itself may be written over.
    select(2);
    ASSERT_TRUE(OpenExpenseDialog(*session));
}

// ---------------------------------------------------------------------------------------------
// Expense patterns

TEST_F(ExpenseTest, PatternEntersItsLinesSkippingZeroRatesThenASumLine) {
    start();
    // Each pattern line holds name, short name, unit, cost rate, submitted rate and kind; "調査費"
    // has no submitted rate and is skipped, while the cost rate 2.5 stays a decimal.
    writeData("keihi_01.dat", {"共通仮設費;仮設;式;2.5;3;81;", "運搬費;運搬;％;2;2;82;",
                               "調査費;調査;式;1;;83;", "現場管理費;管理;％;5;5;83;"});
    for (int r = 1; r <= 6; ++r)
        item(r, "品" + std::to_string(r));
    select(2);
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);
    // The caption shows each short name with its submitted rate, an empty rate as "(%)"; pattern 2
    // has no file and an empty caption.
    EXPECT_EQ(dialog->patternCaption(1), "仮設(3%) 運搬(2%) 調査(%) 管理(5%) ");
    EXPECT_EQ(dialog->patternCaption(2), "");

    dialog->EnterPattern(2);  // no such pattern
    EXPECT_TRUE(dialog->open());
    EXPECT_EQ(nameOf(line(2)), "品2");

    // The three expense lines and the sum line overwrite rows 2 to 5, so the item "品6" stays on
    // row 6, where the selection ends, and the dialog closes.
    dialog->EnterPattern(1);
    struct Expect {
        const char* name;
        const char* unit;
        const char* cost;
        int submitted, kind, group;
    };
    const Expect expected[] = {{"共通仮設費", "式", "2.5", 3, 81, 99994},
                               {"運搬費", "％", "2", 2, 82, 99994},
                               {"現場管理費", "％", "5", 5, 83, 99994},
                               {"【合　　計】", "", "0", 0, 99, 99993}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const LineRecord& l = line(2 + i);
        EXPECT_EQ(nameOf(l), expected[i].name);
        EXPECT_EQ(l.get(line::Unit), expected[i].unit);
        EXPECT_EQ(l.get(line::CostQuantity), Amount(expected[i].cost));
        EXPECT_EQ(l.get(line::SubmittedQuantity), M(expected[i].submitted));
        EXPECT_EQ(l.get(line::Kind), expected[i].kind);
        EXPECT_EQ(l.get(line::DataGroup), M(expected[i].group));
    }
    EXPECT_EQ(nameOf(line(6)), "品6");
    EXPECT_EQ(session->selection().top, 6);
    EXPECT_FALSE(dialog->open());

    // The series ends with a checkpoint: the work files hold the sum line too.
    auto stored = session->workspace().LoadSectionLines(1);
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[4].get(line::Kind), 99);
}

TEST_F(ExpenseTest, PatternEditorLoadsAndRegistersTheTenRows) {
    start();
    // Row 3's kind 90 lies outside the four target kinds 81 to 84, so the editor shows no target
    // for it and registering keeps its kind as 90.
    writeData("keihi_01.dat",
              {"共通仮設費;仮設;式;2.5;3;81;", "雑費;雑;式;1;1;x;", "特殊;特;式;1;1;90;"});
    auto dialog = OpenExpenseDialog(*session);
    ASSERT_TRUE(dialog);

    dialog->EditPattern(1, [&](ExpensePatternEditor& editor) {
        EXPECT_EQ(editor.statusText(), PathText(data("keihi_01.dat")));
        // A decimal rate is kept, so registering the pattern again enters what it entered.
        EXPECT_EQ(editor.row(1).costRate, Amount("2.5"));
        EXPECT_EQ(editor.row(1).target, 0);
        EXPECT_EQ(editor.row(2).target, 0);  // a kind that is no number counts as 81
        EXPECT_FALSE(editor.row(3).target);
        EXPECT_EQ(editor.row(4).name, "");
        editor.row(1).target = 1;
        ExpensePatternRow& added = editor.row(4);
        added.name = "追加";
        added.shortName = "追";
        added.unit = "％";
        added.costRate = M(4);
        added.submittedRate = M(4);
        added.target = 3;
        // Register saves target t as kind 81 + t: row 1's target 1 becomes 82 and the added row's
        // 3 becomes 84. The file gets all ten rows, the empty ones as ";;;;;0;".
        editor.Register();
        EXPECT_FALSE(editor.open());
    });
    auto lines = ReadTextLines(data("keihi_01.dat"));
    ASSERT_TRUE(lines);
    std::vector<std::string> expected{"共通仮設費;仮設;式;2.5;3;82;", "雑費;雑;式;1;1;81;",
                                      "特殊;特;式;1;1;90;", "追加;追;％;4;4;84;"};
    expected.resize(10, ";;;;;0;");
    EXPECT_EQ(*lines, expected);
    // The dialog's caption follows the registered file without reopening.
    EXPECT_EQ(dialog->patternCaption(1), "仮設(3%) 雑(1%) 特(1%) 追(4%) ");

    dialog->EditPattern(2, [](ExpensePatternEditor& editor) {
        editor.row(1).name = "捨てる";
        editor.row(1).submittedRate = M(1);
        // Cancel discards the edits, so no file for pattern 2 is written.
        editor.Cancel();
    });
    EXPECT_FALSE(fs::exists(data("keihi_02.dat")));
}

// ---------------------------------------------------------------------------------------------
// Discount

TEST_F(ExpenseTest, DiscountTakesTheCostColumnOnlyWithCalcOpt5True) {
    struct Case {
        std::vector<std::string> conf;
        long long cost;
    };
    // Only the exact upper-case "[CALC_OPT5]=TRUE" fills the discount's cost column; "FALSE", the
    // lower-case "true" and a conf without the key leave it empty.
    for (const Case& c : {Case{{"[CALC_OPT5]=TRUE"}, 10000}, Case{{"[CALC_OPT5]=FALSE"}, 0},
                          Case{{"[CALC_OPT5]=true"}, 0}, Case{{"[TITLE1]=受渡場所"}, 0}}) {
        SCOPED_TRACE(c.conf[0]);
        // Each case builds its own folder and session, with StoredSettingsReader as the settings
        // hook so the conf file is read at start.
        TempFolder folder;
        ScriptedUser scripted;
        fs::create_directories(folder / "work" / "conf");
        fs::create_directories(folder / "program");
        WriteTextLines(folder / "work" / "conf" / "Quorvel.conf", c.conf);
        const Folders folders{folder / "work", folder / "db", folder / "program"};
        SessionHooks hooks;
        hooks.loadSettings = StoredSettingsReader(folders, scripted);
        Session s(folders, scripted, hooks);
        s.PrepareMainWindow("");
        s.FirstShow();
        s.selection() = {1, 1};
        s.Intake("WM_DATAWRITE;仕切弁;25A;個;800;1000;0;0;2;2;0;0;10;11999;;30000;;;;;;;");
        s.ShowSheet(0);
        s.selection() = {2, 2};
        // The question is answered Yes; then the name and amount prompts take "値引き" and "10000".
        scripted.queueAnswer(Answer::Yes);
        scripted.queuePrompt("値引き");
        scripted.queuePrompt("10000");
        MainWindowActions().at("ActionGengagu")(s);

        ASSERT_EQ(s.document().sectionCount(), 2);
        const SectionRecord& discount = s.document().sections[2];
        EXPECT_EQ(discount.get(section::Kind), 91);
        EXPECT_EQ(discount.get(section::Name), "値引き");
        EXPECT_EQ(discount.get(section::TotalSubmitted), M(10000));
        EXPECT_EQ(discount.get(section::TotalCost), M(c.cost));
        EXPECT_EQ(discount.get(section::OwnTaxSubmitted), Money());
        // The grand total is the item's 2000 minus the 10000 discount, so it goes below zero:
        // -8000.
        EXPECT_EQ(s.document().totals.grandSubmitted, M(2000 - 10000));
        ASSERT_EQ(scripted.promptsShown().size(), 2u);
        EXPECT_EQ(scripted.promptsShown()[0].windowTitle, "見積・見積ソフト「Quorvel」");
        EXPECT_EQ(scripted.promptsShown()[0].initialText, "減   額");
        EXPECT_EQ(scripted.promptsShown()[1].caption, "金額を－抜きで入力して下さい");
        EXPECT_EQ(scripted.promptsShown()[1].initialText, "0");
    }
}

TEST_F(ExpenseTest, DiscountRefusalsAndCancelsWriteNothing) {
    start();
    breakdownWithEmptySecondRow();
    const auto before = doc().sections;
    struct Case {
        int top, bottom;
        std::vector<int> answers;
        std::vector<std::optional<std::string>> prompts;
        const char* message;
    };
    const char* overAmounts = "すでに積算データが存在しますので減額にはできません";
    // Every case must use exactly the answers queued, as allAnswersUsed checks, and leave the
    // sections as they were; a cancel at a prompt leaves the question as the last message.
    for (const Case& c :
         {Case{1, 1, {}, {}, overAmounts},
          // The bottom row is the one written, so its amounts decide.
          Case{2, 3, {}, {}, overAmounts},
          Case{2, 2, {Answer::No}, {}, "ここに減額を作成しますか?"},
          Case{2, 2, {Answer::Yes}, {std::nullopt}, "ここに減額を作成しますか?"},
          Case{2, 2, {Answer::Yes}, {"値引き", std::nullopt}, "ここに減額を作成しますか?"},
          Case{2, 2, {Answer::Yes}, {"値引き", "1万"}, "'1万' は正しい数値ではありません。"},
          Case{2, 2, {Answer::Yes}, {"値引き", ""}, "'' は正しい数値ではありません。"}}) {
        SCOPED_TRACE(c.message);
        select(c.top, c.bottom);
        for (int a : c.answers)
            user.queueAnswer(a);
        for (const auto& p : c.prompts)
            user.queuePrompt(p);
        run("ActionGengagu");
        EXPECT_EQ(user.lastMessage(), c.message);
        EXPECT_TRUE(user.allAnswersUsed());
        EXPECT_TRUE(doc().sections == before);
    }
}

// ---------------------------------------------------------------------------------------------
// Consumption tax

TEST_F(ExpenseTest, TaxLineReplacesTheLineOrGoesPastTheEnd) {
    start();
    item(1);
    item(2);
    select(1);
    // Answered No, the tax line replaces the item on row 1; its submitted quantity is 10, the conf
    // tax rate, and its cost quantity stays empty.
    user.queueAnswer(Answer::No);
    run("ActionTax");
    EXPECT_EQ(user.lastMessage(), "仕切に提出金額と同金額の消費税分を加算しますか？");
    const LineRecord& tax = line(1);
    EXPECT_EQ(nameOf(tax), "消  費  税");
    EXPECT_EQ(tax.get(line::Unit), "％");
    EXPECT_EQ(tax.get(line::Kind), 90);
    EXPECT_EQ(tax.get(line::SubmittedQuantity), M(10));
    EXPECT_EQ(tax.get(line::CostQuantity), Money());
    EXPECT_EQ(tax.get(line::SubmittedUnitPrice), Money());
    EXPECT_EQ(tax.get(line::DataGroup), Money());
    EXPECT_EQ(session->selection().top, 2);

    // Row 4 lies past the two lines, so row 3 gets a kind-0 line and the tax goes to row 4;
    // answering Yes also puts the rate 10 into the cost quantity.
    select(4);
    user.queueAnswer(Answer::Yes);
    run("ActionTax");
    ASSERT_EQ(doc().lineCount(), 4);
    EXPECT_EQ(line(3).get(line::Kind), 0);
    EXPECT_EQ(line(4).get(line::Kind), 90);
    EXPECT_EQ(line(4).get(line::CostQuantity), M(10));

    // The replaced item comes back with undo.
    session->Undo();
    // The first Undo took back the row-4 tax; this one takes back the row-1 tax that replaced the
    // item.
    session->Undo();
    EXPECT_EQ(nameOf(line(1)), "仕切弁");
}

TEST_F(ExpenseTest, TaxRowOfTheBreakdown) {
    // The first Yes agrees to create the row and the looped answer decides whether tax is also
    // taken on cost; start() begins a fresh session each time with rate 8.
    for (int answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer);
        start({"[Tax_Value]=8"});
        item(1);
        session->ShowSheet(0);
        select(2);
        user.queueAnswer(Answer::Yes);
        user.queueAnswer(answer);
        run("ActionTax");
        ASSERT_EQ(doc().sectionCount(), 2);
        const SectionRecord& tax = row(2);
        EXPECT_EQ(tax.get(section::Kind), 93);
        EXPECT_EQ(tax.get(section::Name), "消 費 税");
        EXPECT_EQ(tax.get(section::TaxRate), M(8));
        EXPECT_EQ(tax.get(section::TaxOnCost), M(answer == Answer::Yes ? 1 : 0));
        EXPECT_EQ(tax.get(section::ExpenseSubmittedPercent), Money());
        EXPECT_EQ(tax.get(section::LabourRounding), Money());
        // 8 % of the item's submitted 2000 gives the 160.
        EXPECT_EQ(doc().totals.breakdownTaxSubmitted, M(160));
        EXPECT_TRUE(user.allAnswersUsed());
    }
}

TEST_F(ExpenseTest, TaxRefusals) {
    start();
    item(1);
    session->ShowSheet(0);
    const auto before = doc().sections;
    struct Case {
        int row;
        std::vector<int> answers;
        const char* message;
    };
    // Row 1 holds section 1's amounts; row 2 is refused when the question is answered No.
    for (const Case& c : {Case{1, {}, "すでに積算データが存在しますので消費税にはできません"},
                          Case{2, {Answer::No}, "ここに消費税を作成しますか?"}}) {
        select(c.row);
        for (int a : c.answers)
            user.queueAnswer(a);
        run("ActionTax");
        EXPECT_EQ(user.lastMessage(), c.message);
        EXPECT_TRUE(doc().sections == before);
    }

    // Once a section carries its own tax line, a tax row would tax the estimate twice.
    session->ShowSheet(1);
    // Answered No, a tax line is written into section 1; the breakdown then refuses its own tax
    // row with no question asked.
    select(2);
    user.queueAnswer(Answer::No);
    run("ActionTax");
    session->ShowSheet(0);
    select(2);
    run("ActionTax");
    EXPECT_EQ(user.lastMessage(), "明細に既に消費税が入っていますので重複となります");
    EXPECT_EQ(doc().sectionCount(), 1);
}

TEST_F(ExpenseTest, LineTaxIsRefusedWhileTheBreakdownHoldsATaxRow) {
    start();
    item(1);
    session->ShowSheet(0);
    select(2);
    user.queueAnswer(Answer::Yes);
    user.queueAnswer(Answer::No);
    run("ActionTax");
    ASSERT_EQ(row(2).get(section::Kind), 93);

    session->ShowSheet(1);
    select(2);
    run("ActionTax");  // no question is asked
    EXPECT_EQ(user.lastMessage(), "内訳表紙にすでに消費税が入っています。");
    EXPECT_EQ(doc().lineCount(), 1);
}

TEST_F(ExpenseTest, TaxWithoutATaxRateWritesNothing) {
    // The conf has no tax rate, so the empty rate text fails to convert; in section mode this
    // happens only after the question is answered Yes.
    start({"[TITLE1]=受渡場所"});
    item(1);
    select(2);
    run("ActionTax");
    EXPECT_EQ(user.lastMessage(), "'' は正しい数値ではありません。");
    EXPECT_EQ(doc().lineCount(), 1);

    session->ShowSheet(0);
    select(2);
    user.queueAnswer(Answer::Yes);
    run("ActionTax");
    EXPECT_EQ(user.lastMessage(), "'' は正しい数値ではありません。");
    EXPECT_EQ(doc().sectionCount(), 1);
    EXPECT_TRUE(user.allAnswersUsed());
}

// ---------------------------------------------------------------------------------------------
// Calculation settings

TEST_F(ExpenseTest, SettingsDialogShowsAndStoresTheChoices) {
    start({"[CALC_OPT3]=2", "[ACALC_OPT4]=1"});
    RunCalcSettingsDialog(*session, [](CalcSettingsDialog& dialog) {
        using D = CalcSettingsDialog;
        // "[CALC_OPT3]=2" shows as total-level choice 2 and "[ACALC_OPT4]=1" as choice 1 of the
        // grand-total expense rounding; the other choices start at 0.
        EXPECT_EQ(dialog.choice(D::TotalLevel), 2);
        EXPECT_EQ(dialog.choice(D::QuantityDecimals), 0);
        EXPECT_EQ(dialog.choice(D::GrandTotalLevel), 0);
        EXPECT_EQ(dialog.choice(D::GrandTotalExpenseRounding), 1);
        EXPECT_EQ(D::label(D::TotalLevel, 8), "有効3桁");
        dialog.choose(D::TotalLevel, 8);
        dialog.choose(D::QuantityDecimals, 2);
        dialog.choose(D::AmountRounding, 1);
        dialog.choose(D::GrandTotalLevel, 6);
        dialog.choose(D::GrandTotalRounding, 2);
        dialog.choose(D::TaxRounding, 2);
        // Execute is expected to store total level 8, quantity-decimals choice 2 as 1000, amount
        // rounding 1 as offset 0.9, grand-total level 6 as an adjustment unit of 1000000, and
        // rounding choices 2 as empty offsets.
        dialog.Execute();
    });
    const CalcSettings& s = doc().settings;
    EXPECT_EQ(s.totalLevel, M(8));
    EXPECT_EQ(s.quantityDecimals, M(1000));
    EXPECT_EQ(s.amountOffset, Amount("0.9"));
    EXPECT_EQ(doc().header.get(header::AdjustmentUnit), 1000000);
    EXPECT_EQ(doc().header.get(header::RoundingOffset), Money());
    EXPECT_EQ(doc().options.taxOffset, Money());

    // The section keeps its settings when it is left and entered again.
    session->ShowSheet(0);
    session->ShowSheet(1);
    EXPECT_EQ(doc().settings.totalLevel, M(8));
    EXPECT_EQ(doc().settings.quantityDecimals, M(1000));

    RunCalcSettingsDialog(*session, [](CalcSettingsDialog& dialog) {
        dialog.choose(CalcSettingsDialog::TotalLevel, 0);
        // Close drops the choice made before it, so the total level stays 8.
        dialog.Close();
    });
    EXPECT_EQ(doc().settings.totalLevel, M(8));
}

TEST_F(ExpenseTest, SettingsInSectionModeRecalculateTheBreakdown) {
    start();
    item(1);
    session->ShowSheet(0);
    select(2);
    auto expense = OpenExpenseDialog(*session);
    ASSERT_TRUE(expense);
    expense->ClickName(3);
    expense->ClickRate(5);
    expense->Calculate();
    // A 5 % expense on the item's 2000 adds 100, giving 2100.
    ASSERT_EQ(doc().totals.grandSubmitted, M(2100));

    // Totals now round down to units of 1000: the adjustment row takes the 100 back.
    RunCalcSettingsDialog(*session, [](CalcSettingsDialog& dialog) {
        dialog.choose(CalcSettingsDialog::GrandTotalLevel, 3);
        dialog.choose(CalcSettingsDialog::GrandTotalRounding, 2);
        dialog.Execute();
    });
    // Grand-total level 3 gives an adjustment unit of 1000, and the 2100 total comes to 2000.
    EXPECT_EQ(doc().header.get(header::AdjustmentUnit), 1000);
    EXPECT_EQ(doc().totals.grandSubmitted, M(2000));
}

// ---------------------------------------------------------------------------------------------
// Through the command-line tool

TEST(ExpenseScript, DiscountAndARefusedExpenseThroughApply) {
    TempFolder dir;
    EstimateImage image;
    // The header gives an adjustment unit of 1 and a rounding offset of 0.5; the one section holds
    // a valve of 3 × 1000 submitted.
    image.header.set(header::AdjustmentUnit, 1);
    image.header.set(header::RoundingOffset, Amount("0.5"));
    SectionRecord section = SectionRecord::NewSection();
    section.set(section::Name, "給水設備");
    section.set(section::QuantityDecimals, M(100));
    image.sections.push_back(section);
    LineRecord valve;
    valve.set(line::Name, "仕切弁;10K 25A");
    valve.set(line::Kind, 10);
    valve.set(line::CostQuantity, M(3));
    valve.set(line::SubmittedQuantity, M(3));
    valve.set(line::CostUnitPrice, M(800));
    valve.set(line::SubmittedUnitPrice, M(1000));
    image.sheets[1] = {valve};
    WriteEstimateTextFile(dir / "in.est2", image);

    // The script shows the breakdown and tries an expense on row 1, which is refused; then, for
    // row 2, it answers the discount's question, its name and its amount.
    std::istringstream script(
        "@sheet 0\n"
        "@select 1\n"
        "@ActionKeihi\n"
        "@select 2\n"
        "@answer yes\n"
        "@answer 値引き\n"
        "@answer 500\n"
        "@ActionGengagu\n");
    std::ostringstream out, err;
    int status =
        cli::Apply({PathText(dir / "in.est2"), PathText(dir / "out.est2")}, script, out, err);
    // The run still ends with status 0; the refusal and the question text go to err, one per line.
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(err.str(), "先頭行に諸経費を入れる事はできません。\nここに減額を作成しますか?\n");
    EstimateImage result = ReadEstimateTextFile(dir / "out.est2");
    ASSERT_EQ(result.sections.size(), 2u);
    EXPECT_EQ(result.sections[1].get(section::Kind), 91);
    EXPECT_EQ(result.sections[1].get(section::Name), "値引き");
    EXPECT_EQ(result.sections[1].get(section::TotalSubmitted), M(500));
    // No CALC_OPT5 is set here, so the cost column stays empty, and the grand total is 3000 − 500.
    EXPECT_EQ(result.sections[1].get(section::TotalCost), Money());
    EXPECT_EQ(result.header.get(header::GrandTotalSubmitted), M(3000 - 500));
}

}  // namespace
}  // namespace quorvel
