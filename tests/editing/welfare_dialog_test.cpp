/*
 * Tests the legal welfare dialog logic and the commands around it. The dialog is opened at a
 * selection either on a section sheet (line mode) or on breakdown sheet 0 (section mode). Its
 * WelfareValues are then filled, and Send writes lines or rows in the Single, Expanded or Formula
 * style as one undo step. Other cases cover the labour ratio, the refusals, and the
 * houteifukuri.conf settings that closing writes and opening reads. Re-entry deletes the welfare
 * lines and reopens the dialog with their values. Table-driven cases call SetUp again per case for
 * a fresh folder and session, and item() types lines through Intake's WM_DATAWRITE command.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/welfare_dialog.h"
#include "support/sample_estimate.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Amount;

// Whole amounts only; decimals such as 14.75 go through Amount.
Money M(long long whole) {
    return Money::fromInteger(whole);
}

// The published worked example: five employer-share rates in percent.
const std::array<Money, kWelfareItems> kPublishedRates{
    Amount("4.98"), Amount("0.395"), Amount("9.064"), Amount("1.1"), Amount("1.05")};

// Each session gets its own temp folder, so settings files never leak from one case into the next.
class WelfareTest : public ::testing::Test {
  protected:
    // A fresh session in a fresh work folder (each case of a table starts one).
    void SetUp() override {
        // The session is released before the folder is replaced, so the old session is gone before
        // its folder is removed.
        session.reset();
        folder = std::make_unique<testing::TempFolder>();
        session = testing::StartSession(folder->path(), user);
    }

    void select(int top, int bottom) { session->selection() = {top, bottom}; }
    void select(int row) { select(row, row); }

    // A line at row r: an item of 1 × price (a labour line when labour is set).
    void item(int r, const std::string& name, long long price = 1000, bool labour = false) {
        select(r);
        const std::string p = std::to_string(price);
        // Only the name, the price (given twice) and the labour flag change between calls; any
        // reply but OK; fails the test.
        ASSERT_EQ(session->Intake("WM_DATAWRITE;" + name + ";;式;" + p + ";" + p +
                                  ";0;0;1;1;0;0;10;11999;;30000;;;;" + (labour ? "1" : "") + ";;;"),
                  "OK;");
    }
    // Section 1 holds the labour of the worked example: ¥150,840, all of it labour.
    void workedExampleSheet() { item(1, "配管工", 150840, true); }

    // A refused open throws with the message the user was shown, so an unexpected refusal fails
    // the test with its reason.
    WelfareDialogLogic open(const std::optional<StoredWelfare>& stored = {}) {
        auto dialog = OpenWelfareDialog(*session, stored);
        if (!dialog) throw std::runtime_error("refused: " + user.lastMessage());
        return std::move(*dialog);
    }

    EstimateDocument& doc() { return session->document(); }
    // The line's Name holds several fields: the first is the shown name and the second the 仕様, as
    // read at the formula check below.
    std::string nameOf(const LineRecord& line) { return Trim(GetField(line.get(line::Name), 1)); }
    std::vector<std::string> lineNames() {
        std::vector<std::string> names;
        for (int i = 1; i <= doc().lineCount(); ++i)
            names.push_back(nameOf(doc().lines[i]));
        return names;
    }
    fs::path conf() { return folder->path() / "work" / "conf" / "houteifukuri.conf"; }
    // The first legal welfare line of the sheet.
    int welfareRow() {
        for (int i = 1; i <= doc().lineCount(); ++i) {
            if (doc().lines[i].get(line::Kind) == LineKind::LegalWelfare) return i;
        }
        // 0 when the sheet has no legal welfare line.
        return 0;
    }

    std::unique_ptr<testing::TempFolder> folder;
    ScriptedUser user;
    std::unique_ptr<Session> session;

    void TearDown() override { session.reset(); }
};

// ---------------------------------------------------------------------------------------------
// The worked example, through the dialog and the calculation, in both modes.

TEST_F(WelfareTest, PublishedWorkedExampleInBothModesAndBothAmountStyles) {
    struct Case {
        bool lineMode;
        WelfareStyle style;
    };
    for (const Case c : {Case{true, WelfareStyle::Expanded}, Case{true, WelfareStyle::Single},
                         Case{false, WelfareStyle::Expanded}, Case{false, WelfareStyle::Single}}) {
        SCOPED_TRACE(std::to_string(c.lineMode) + " " + std::to_string(static_cast<int>(c.style)));
        // A fresh session per case, since each case writes welfare that would otherwise block the
        // next open.
        SetUp();
        workedExampleSheet();
        if (c.lineMode) {
            select(2);
        } else {
            session->ShowSheet(0);
            select(2);
        }
        WelfareDialogLogic dialog = open();
        // Both status texts read 150,840 because the sheet's only line is all labour.
        EXPECT_EQ(dialog.statusTexts()[0], "労務費:150,840");
        EXPECT_EQ(dialog.statusTexts()[1], "税抜計:150,840");
        // Labour over the tax-exclusive total: 150,840 / 150,840 = 100 %.
        dialog.TakeLabourRatio();
        EXPECT_EQ(dialog.values().ratio, M(100));
        // Z = 4.98 + 0.395 + 9.064 + 1.1 + 1.05 = 16.589 %.
        dialog.values().itemRates = kPublishedRates;
        ASSERT_TRUE(dialog.Send(c.style));
        EXPECT_FALSE(dialog.open());

        std::vector<Money> amounts;
        // Reads from row 2 until past the last line or row, whatever the style wrote.
        for (int r = 2;; ++r) {
            if (c.lineMode) {
                if (r > doc().lineCount()) break;
                amounts.push_back(doc().lines[r].get(line::SubmittedAmount));
            } else {
                if (r > doc().sectionCount()) break;
                amounts.push_back(doc().sections[r].get(section::TotalSubmitted));
            }
        }
        // Each item is 150,840 × its rate, rounded to the nearest yen; for example 150,840 × 4.98
        // % = 7511.832 gives 7512. The total is 150,840 × 16.589 % = 25022.85, giving 25023, which
        // the rounded items also sum to.
        if (c.style == WelfareStyle::Expanded) {
            EXPECT_EQ(amounts,
                      (std::vector<Money>{M(7512), M(596), M(13672), M(1659), M(1584), M(25023)}));
        } else {
            EXPECT_EQ(amounts, std::vector<Money>{M(25023)});
        }
        // The legal welfare is added to the totals.
        const RunningTotals& t = doc().totals;
        // Line mode adds the welfare to the section total, section mode to the grand total.
        EXPECT_EQ(c.lineMode ? t.sectionSubmitted : t.grandSubmitted, M(150840 + 25023));
    }
}

// ---------------------------------------------------------------------------------------------
// What each style writes in each mode.

TEST_F(WelfareTest, EachStyleWritesItsLinesAndRows) {
    struct Expected {
        int kind;
        std::string name;
    };
    struct Case {
        bool lineMode;
        WelfareStyle style;
        const char* covered;
        std::vector<Expected> written;
    };
    // Z = 14.75; rate 0 is an item left out.
    const std::array<const char*, kWelfareItems> rates{"5", "9.15", "0", "0.6", "0"};
    const std::string lead = "上記の金額には以下の法定福利費相当額を含んでいます";
    const Case cases[] = {
        {true, WelfareStyle::Single, "100", {{97, "【法定福利費相当額】"}}},
        // Items of rate 0 are left out of the lines.
        {true,
         WelfareStyle::Expanded,
         "100",
         {{97, "健康保険"}, {97, "厚生年金保険"}, {97, "雇用保険"}, {98, "法定福利費事業主負担"}}},
        {true,
         WelfareStyle::Formula,
         "100",
         {{30, lead + "。"},
          {97, "【法定福利費相当額】(A)"},
          {30, "Ａ(法定福利費)=Ｙ×Ｕ×Ｚ"},
          {30, "Ｙ：合計"},
          {30, "Ｕ：労務比率(30%)"},
          {30, "Ｚ：法定福利費事業主負担率(14.75%)"}}},
        {true,
         WelfareStyle::Formula,
         "87.5",
         {{30, lead + "。"},
          {97, "【法定福利費相当額】(A)"},
          {30, "Ａ(法定福利費)=Ｙ×Ｕ×Ｚ×Ｒ"},
          {30, "Ｙ：合計"},
          {30, "Ｕ：労務比率(30%)"},
          {30, "Ｚ：法定福利費事業主負担率(14.75%)"},
          {30, "Ｒ：適用労働者率(87.5%)"}}},
        {false, WelfareStyle::Single, "100", {{101, "【法定福利費相当額】"}}},
        // The breakdown's total row counts five item rows, whatever their rates.
        {false,
         WelfareStyle::Expanded,
         "100",
         {{101, "健康保険"},
          {101, "厚生年金保険 "},
          {101, "介護保険"},
          {101, "雇用保険"},
          {101, "厚生年金基金"},
          {102, "法定福利費事業主負担"}}},
        {false,
         WelfareStyle::Formula,
         "100",
         {{96, lead},
          {101, "【法定福利費相当額】(A)"},
          {96, "Ａ(法定福利費)=Ｙ×Ｕ×Ｚ"},
          {96, "Ｙ：合計"},
          {96, "Ｕ：労務比率(30%)"},
          {96, "Ｚ：法定福利費事業主負担率(14.75%)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lineMode) + " style " +
                     std::to_string(static_cast<int>(c.style)) + " R " + c.covered);
        SetUp();
        // The 100,000 line is not labour, and U is set by hand to 30.
        item(1, "配管", 100000);
        if (!c.lineMode) session->ShowSheet(0);
        select(2);
        WelfareDialogLogic dialog = open();
        dialog.values().ratio = M(30);
        for (int i = 0; i < kWelfareItems; ++i)
            dialog.values().itemRates[i] = Amount(rates[i]);
        // employerShare() sums the five rates: 5 + 9.15 + 0 + 0.6 + 0 = 14.75.
        EXPECT_EQ(dialog.values().employerShare(), Amount("14.75"));
        dialog.values().covered = Amount(c.covered);
        // The check box is set only in line mode, where the 仕様 check below relies on it.
        dialog.values().formulaInSpecification = c.lineMode;
        ASSERT_TRUE(dialog.Send(c.style));

        const int count = static_cast<int>(c.written.size());
        if (c.lineMode) {
            ASSERT_EQ(doc().lineCount(), 1 + count);
            EXPECT_EQ(session->selection().top, 2 + count);
        } else {
            ASSERT_EQ(doc().sectionCount(), 1 + count);
            EXPECT_EQ(session->selection().top, 3);
        }
        for (int i = 0; i < count; ++i) {
            const Expected& e = c.written[i];
            SCOPED_TRACE(e.name);
            if (c.lineMode) {
                const LineRecord& line = doc().lines[2 + i];
                EXPECT_EQ(line.get(line::Kind), e.kind);
                EXPECT_EQ(nameOf(line), e.name);
                // Every written line carries data group 99999.
                EXPECT_EQ(line.get(line::DataGroup), M(99999));
                // Kind 30 lines carry only text, without a unit, and are checked no further.
                if (e.kind == 30) {
                    EXPECT_EQ(line.get(line::Unit), "");
                    continue;
                }
                EXPECT_EQ(line.get(line::Unit), "式");
                EXPECT_EQ(line.get(line::AmountText), "True");
                const bool total = e.kind == 98;
                // The total line carries no quantity or extra price. Every other line has U (30)
                // as its cost quantity and R as its submitted extra price.
                EXPECT_EQ(line.get(line::CostQuantity), total ? Money() : M(30));
                EXPECT_EQ(line.get(line::SubmittedExtraPrice), total ? Money() : Amount(c.covered));
                // Single and Formula put Z as the submitted quantity.
                if (c.style != WelfareStyle::Expanded)
                    EXPECT_EQ(line.get(line::SubmittedQuantity), Amount("14.75"));
                // The check box puts the calculation's formula into the 仕様.
                if (!total) {
                    EXPECT_TRUE(GetField(line.get(line::Name), 2).starts_with("100,000×30%×"))
                        << line.get(line::Name);
                }
            } else {
                const SectionRecord& row = doc().sections[2 + i];
                EXPECT_EQ(row.get(section::Kind), e.kind);
                EXPECT_EQ(row.get(section::Name), e.name);
                EXPECT_EQ(row.get(section::Option), 0);
                // The total row at 7 records the range 2 to 7, so its five item rows count whether
                // or not their rates are 0.
                if (e.kind == 102) {
                    EXPECT_EQ(row.get(section::RangeFirst), M(2));
                    EXPECT_EQ(row.get(section::RangeLast), M(7));
                } else if (e.kind == 101) {
                    // Item rows hold 30 in WelfareRateY, the item's own rate (Expanded) or Z in
                    // WelfareRateU, and 100 in WelfareRateR.
                    EXPECT_EQ(row.get(section::WelfareRateY), M(30));
                    EXPECT_EQ(row.get(section::WelfareRateU), c.style == WelfareStyle::Expanded
                                                                  ? Amount(rates[i])
                                                                  : Amount("14.75"));
                    EXPECT_EQ(row.get(section::WelfareRateR), M(100));
                }
            }
        }
        // 100,000 × 30 % = 30,000, so 5 % gives 1500, 9.15 % gives 2745 and 0.6 % gives 180, 4425
        // in all.
        if (!c.lineMode && c.style == WelfareStyle::Expanded) {
            // 健康保険, 厚生年金保険 and 雇用保険 of 100,000 × 30 %, and their sum.
            EXPECT_EQ(doc().sections[7].get(section::TotalSubmitted), M(1500 + 2745 + 180));
        }
    }
}

// A name longer than its field is cut on a character boundary, the formula style's "(A)" kept.
TEST_F(WelfareTest, LongNamesAreCutToTheirFieldWholeCharacters) {
    // "法" takes two bytes; line names hold 99, row names 100.
    const auto times = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "法";
        return text;
    };
    struct Case {
        bool lineMode;
        WelfareStyle style;
        std::string name;
    };
    // Traced: 49 × 2 = 98 bytes fits 99, while 50 would not; 48 × 2 + 3 for "(A)" = 99. Rows hold
    // 50 × 2 = 100 bytes, so only the "x" goes, and 48 + "(A)" is kept because 49 + "(A)" would be
    // 101.
    for (const Case& c : {Case{true, WelfareStyle::Single, times(49)},
                          Case{true, WelfareStyle::Formula, times(48) + "(A)"},
                          Case{false, WelfareStyle::Single, times(50)},
                          Case{false, WelfareStyle::Formula, times(48) + "(A)"}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.lineMode) session->ShowSheet(0);
        select(2);
        WelfareDialogLogic dialog = open();
        dialog.values().name = times(50) + "x";
        dialog.values().ratio = M(30);
        dialog.values().itemRates = {M(5)};
        ASSERT_TRUE(dialog.Send(c.style));
        // In the formula style the lead text comes first, so the named line is the second written.
        const int row = c.style == WelfareStyle::Formula ? 3 : 2;
        if (c.lineMode) {
            EXPECT_EQ(nameOf(doc().lines[row]), c.name);
        } else {
            EXPECT_EQ(doc().sections[row].get(section::Name), c.name);
        }
    }
}

// In line mode the lines go in front of what stands at and below the selection; a blank row or
// one past the end is written. Every write is one undo step.
TEST_F(WelfareTest, LineModeInsertsAboveLinesAndIsUndoneInOneStep) {
    struct Case {
        std::vector<std::string> sheet;  // "" a blank line
        int row;
        std::vector<std::string> after;
    };
    const std::string s = "法定福利費事業主負担";
    // The two written lines use up blank lines at the selection before pushing lines down: one
    // blank takes one line, two blanks take both. Past the end, the gap row 2 stays blank.
    const Case cases[] = {
        {{"配管", "ダクト"}, 2, {"配管", "健康保険", s, "ダクト"}},
        {{"配管", "", "ダクト"}, 2, {"配管", "健康保険", s, "ダクト"}},
        {{"配管", "", "", "ダクト"}, 2, {"配管", "健康保険", s, "ダクト"}},
        {{"配管"}, 3, {"配管", "", "健康保険", s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sheet) + " at " + std::to_string(c.row));
        SetUp();
        for (std::size_t i = 0; i < c.sheet.size(); ++i) {
            if (!c.sheet[i].empty()) item(static_cast<int>(i) + 1, c.sheet[i]);
        }
        const auto before = lineNames();
        select(c.row);
        WelfareDialogLogic dialog = open();
        dialog.values().ratio = M(30);
        // Only the first rate is set, so Expanded writes one item line and the total.
        dialog.values().itemRates = {M(5)};
        ASSERT_TRUE(dialog.Send(WelfareStyle::Expanded));
        EXPECT_EQ(lineNames(), c.after);
        // The whole write is undone and redone in one step each.
        session->Undo();
        EXPECT_EQ(lineNames(), before);
        session->Redo();
        EXPECT_EQ(lineNames(), c.after);
    }
}

// The Formula style writes six rows after row 1, giving 7, and a single undo removes all of them.
TEST_F(WelfareTest, SectionModeWritesInOneUndoStep) {
    item(1, "配管");
    session->ShowSheet(0);
    select(2);
    WelfareDialogLogic dialog = open();
    dialog.values().ratio = M(30);
    dialog.values().itemRates = {M(5)};
    ASSERT_TRUE(dialog.Send(WelfareStyle::Formula));
    ASSERT_EQ(doc().sectionCount(), 7);
    session->Undo();
    EXPECT_EQ(doc().sectionCount(), 1);
}

// The ratio is labour / (total − tax) × 100, rounded to two places. For example 300,000 /
// (1,100,000 − 100,000) = 30, and 1 / 3 gives 33.33. When total minus tax is 0, the ratio is 0.
TEST_F(WelfareTest, LabourRatioIsTheLabourShareOfTheTotalWithoutTax) {
    struct Case {
        const char *labour, *total, *tax, *ratio;
    };
    for (const Case c : {Case{"300000", "1100000", "100000", "30"}, Case{"1", "3", "0", "33.33"},
                         Case{"2", "3", "0", "66.67"}, Case{"0", "1000", "0", "0"},
                         Case{"300000", "100000", "100000", "0"}}) {
        SCOPED_TRACE(std::string(c.labour) + " " + c.total + " " + c.tax);
        EXPECT_EQ(LabourRatio({Amount(c.labour), Amount(c.total), Amount(c.tax)}), Amount(c.ratio));
    }
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST_F(WelfareTest, RefusalsOfTheCommandAndOfTheWriteButtons) {
    // A section that already holds a legal welfare line.
    item(1, "配管");
    select(2);
    WelfareDialogLogic first = open();
    first.values().ratio = M(30);
    first.values().itemRates = {M(5)};
    // Once a section holds a welfare line, opening the dialog there again is refused.
    ASSERT_TRUE(first.Send(WelfareStyle::Single));
    EXPECT_FALSE(OpenWelfareDialog(*session));
    EXPECT_EQ(user.lastMessage(), "すでに法定福利費が入力されています");

    // Row 1 of the breakdown.
    session->ShowSheet(0);
    // A selection that starts at breakdown row 1 is refused.
    select(1, 2);
    EXPECT_FALSE(OpenWelfareDialog(*session));
    EXPECT_EQ(user.lastMessage(), "先頭行に法定福利費を入れる事はできません。");

    // No U, or no rate to sum: nothing is written and the dialog stays open.
    select(2);
    WelfareDialogLogic dialog = open();
    // Both cases, no U and no rate, end with the same message and leave the rows untouched.
    dialog.values().ratio.reset();
    dialog.values().itemRates = {M(5)};
    for (bool ratio : {false, true}) {
        if (ratio) {
            dialog.values().ratio = M(30);
            dialog.values().itemRates = {};
        }
        EXPECT_FALSE(dialog.Send(WelfareStyle::Single));
        EXPECT_EQ(user.lastMessage(), "掛け率が入力されていません。");
        EXPECT_TRUE(dialog.open());
        EXPECT_EQ(doc().sectionCount(), 1);
    }
}

// Any row a style would write must be free: of amounts, and of a sheet with lines.
TEST_F(WelfareTest, SectionModeRefusesWhenAnyTargetRowHoldsAnEstimate) {
    // Section 1 gets an amount, section 4 a note line without amounts, and section 6 an item with
    // amounts.
    item(1, "配管");
    session->ShowSheet(4);
    select(1);
    ASSERT_EQ(session->Intake("WM_DATAWRITE;注記;;;0;0;0;0;0;0;0;0;30;11999;;;;;;;;;"), "OK;");
    session->ShowSheet(6);
    item(1, "ダクト");
    session->ShowSheet(0);
    const std::string refusal = "すでに積算データが存在しますので経費にはできません";
    struct Case {
        int row;
        WelfareStyle style;
        bool opens, written;
    };
    // Row 4 has a line and no amount; row 6 has amounts.
    for (const Case c :
         {Case{6, WelfareStyle::Single, false, false}, Case{2, WelfareStyle::Single, true, true},
          Case{3, WelfareStyle::Single, true, true}, Case{3, WelfareStyle::Expanded, true, false},
          Case{2, WelfareStyle::Formula, true, false},
          Case{7, WelfareStyle::Formula, true, true}}) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(static_cast<int>(c.style)));
        select(c.row);
        const std::size_t shown = user.shown().size();
        auto dialog = OpenWelfareDialog(*session);
        ASSERT_EQ(dialog.has_value(), c.opens);
        if (!dialog) {
            EXPECT_EQ(user.lastMessage(), refusal);
            continue;
        }
        dialog->values().ratio = M(30);
        dialog->values().itemRates = {M(5)};
        const auto before = doc().sections;
        EXPECT_EQ(dialog->Send(c.style), c.written);
        if (c.written) {
            // A write shows the user nothing, and undo returns the sheet to the same start for the
            // next case.
            EXPECT_EQ(user.shown().size(), shown);
            session->Undo();
        } else {
            EXPECT_EQ(user.lastMessage(), refusal);
        }
        EXPECT_EQ(doc().sections.size(), before.size());
        // Section 6's row is never overwritten, refused or not.
        EXPECT_EQ(doc().sections[6].get(section::Name), before[6].get(section::Name));
    }
}

// ---------------------------------------------------------------------------------------------
// The settings file

TEST_F(WelfareTest, SettingsAreWrittenOnEveryCloseAndReadBack) {
    WelfareDialogLogic dialog = open();
    // No settings file exists yet, so every rate is empty and Z is zero.
    EXPECT_EQ(dialog.values().employerShare(), Money());
    dialog.values().name = "法定福利費";
    dialog.values().ratio = Amount("27.5");
    // Rates left unset are written as empty values.
    dialog.values().itemRates = {Amount("4.98"), Money(), Amount("1.5")};
    dialog.values().covered = M(90);
    dialog.values().formulaInSpecification = true;
    user.queuePrompt("雇用保険料");
    // Caption 4 renames the fourth item, whose current name is offered as the prompt's initial
    // text. Caption 7 renames SUMNAME, and the typed ';' is stored as a full-width '；'.
    dialog.RenameCaption(4);
    EXPECT_EQ(user.promptsShown().back().windowTitle, "QUORVEL");
    EXPECT_EQ(user.promptsShown().back().caption, "名称設定");
    EXPECT_EQ(user.promptsShown().back().initialText, "雇用保険");
    user.queuePrompt("負担率;計");
    dialog.RenameCaption(7);
    // Cancelling still writes the settings file.
    dialog.Cancel();
    EXPECT_FALSE(dialog.open());

    auto bytes = ReadFileBytes(conf());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*ReadTextLines(conf()),
              (std::vector<std::string>{
                  "[NAMAE]=法定福利費", "[ITEMNAME1]=健康保険", "[ITEMNAME2]=厚生年金保険 ",
                  "[ITEMNAME3]=介護保険", "[ITEMNAME4]=雇用保険料", "[ITEMNAME5]=厚生年金基金",
                  "[ITEMNAME6]=適用労働者率", "[SUMNAME]=負担率；計", "[NAVR]=27.5",
                  "[ITEMVALUE1]=4.98", "[ITEMVALUE2]=", "[ITEMVALUE3]=1.5",
                  "[ITEMVALUE4]=", "[ITEMVALUE5]=", "[ITEMVALUE6]=90", "[NAME_OPT1]=TRUE"}));
    // The file is written with CRLF line ends.
    EXPECT_NE(bytes->find("\r\n"), std::string::npos);

    // Shown again: what was closed, Z summed from the rates.
    WelfareDialogLogic again = open();
    EXPECT_EQ(again.values().name, "法定福利費");
    EXPECT_EQ(again.values().ratio, Amount("27.5"));
    EXPECT_EQ(again.values().itemNames[3], "雇用保険料");
    EXPECT_EQ(again.values().sumName, "負担率；計");
    // Z = 4.98 + 1.5 = 6.48, from the two non-empty rates read back.
    EXPECT_EQ(again.values().employerShare(), Amount("6.48"));
    EXPECT_EQ(again.values().covered, M(90));
    EXPECT_TRUE(again.values().formulaInSpecification);
    EXPECT_TRUE(user.shown().empty());
}

TEST_F(WelfareTest, AValueThatIsNoNumberIsReportedAndDefaulted) {
    fs::create_directories(conf().parent_path());
    WriteTextLines(conf(), {"[NAVR]=30", "[ITEMVALUE1]=5", "[ITEMVALUE2]=abc", "[ITEMVALUE6]=x",
                            "[ITEMVALUE3]=1", "[NAME_OPT1]=true"});
    WelfareDialogLogic dialog = open();
    // Each value that is not a number is reported once, naming its key and the file, and is then
    // treated as empty. Z becomes 5 + 1 = 6, and R falls back to 100.
    ASSERT_EQ(user.shown().size(), 2u);
    EXPECT_NE(user.shown()[0].request.message.find("[ITEMVALUE2]"), std::string::npos);
    EXPECT_NE(user.shown()[0].request.message.find("houteifukuri.conf"), std::string::npos);
    EXPECT_NE(user.shown()[1].request.message.find("[ITEMVALUE6]"), std::string::npos);
    EXPECT_EQ(dialog.values().ratio, M(30));
    EXPECT_EQ(dialog.values().employerShare(), M(6));
    EXPECT_EQ(dialog.values().covered, M(100));
    // Only the whole line "[NAME_OPT1]=TRUE" checks the box.
    EXPECT_FALSE(dialog.values().formulaInSpecification);
}

// ---------------------------------------------------------------------------------------------
// Re-entry

TEST_F(WelfareTest, ReentryDeletesTheLinesAndStartsWithTheirValues) {
    struct Case {
        WelfareStyle style;
        bool inSpecification;
        std::vector<std::string> left;
    };
    for (const Case c : {Case{WelfareStyle::Single, true, {"配管", "ダクト"}},
                         Case{WelfareStyle::Formula, false, {"配管", "ダクト"}},
                         Case{WelfareStyle::Expanded, true, {"配管", "ダクト"}}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        SetUp();
        item(1, "配管");
        item(2, "ダクト");
        select(2);
        WelfareDialogLogic dialog = open();
        dialog.values().name = "法定福利";
        dialog.values().ratio = M(40);
        // The fourth rate is set and the fifth left empty, which the Expanded case reads back.
        dialog.values().itemRates = {M(5), Amount("9.15"), Money(), Amount("0.6")};
        dialog.values().covered = M(80);
        dialog.values().formulaInSpecification = c.inSpecification;
        ASSERT_TRUE(dialog.Send(c.style));
        ASSERT_GT(doc().lineCount(), 2);

        // The settings change in between; the lines' values win.
        WelfareDialogLogic other(*session);
        other.values().name = "別名";
        other.values().ratio = M(10);
        other.values().itemRates = {M(1), M(1), M(1), M(1), M(1)};
        other.values().covered = M(100);
        other.values().formulaInSpecification = !c.inSpecification;
        other.Cancel();

        // Answered No, nothing goes.
        const auto written = lineNames();
        // NewData on a welfare line asks first; answering No keeps every line.
        select(welfareRow());
        user.queueAnswer(Answer::No);
        MainWindowActions().at(CommandId::NewData)(*session);
        EXPECT_EQ(lineNames(), written);

        std::optional<WelfareValues> shown;
        user.queueAnswer(Answer::Yes);
        // Re-entry asks, deletes the welfare lines, and hands their stored values to the callback,
        // which opens the dialog with them.
        ReenterLegalWelfare(*session, [&](Session& s, const StoredWelfare& stored) {
            auto reopened = OpenWelfareDialog(s, stored);
            ASSERT_TRUE(reopened);
            shown = reopened->values();
            reopened->Cancel();
        });
        EXPECT_EQ(user.lastMessage(), "法定福利費を再入力しますか？");
        EXPECT_EQ(lineNames(), c.left);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->ratio, M(40));
        EXPECT_EQ(shown->covered, M(80));
        EXPECT_EQ(shown->formulaInSpecification, c.inSpecification);
        // Expanded takes its name from the settings and its item rates from the lines. The other
        // styles keep the lines' name, and employerShare() is 5.
        if (c.style == WelfareStyle::Expanded) {
            EXPECT_EQ(shown->name, "別名");
            EXPECT_EQ(shown->itemRates, (std::array<Money, 5>{M(5), Amount("9.15"), Money(),
                                                              Amount("0.6"), Money()}));
        } else {
            EXPECT_EQ(shown->name, "法定福利");
            EXPECT_EQ(shown->employerShare(), M(5));
        }
        // The deletion is an undo step of its own.
        session->Undo();
        // The deletion is undone on its own, leaving the written welfare lines in place.
        EXPECT_EQ(lineNames(), written);
    }
}

}  // namespace
}  // namespace quorvel
