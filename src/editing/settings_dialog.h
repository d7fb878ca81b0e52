#pragma once

// The calculation settings dialog 計算処理設定 (TFPlan_Dlg) without its window: ten groups of
// choices, each standing for one rounding or digit setting of the calculation.

#include <array>
#include <functional>
#include <string>

#include "common/money.h"

namespace quorvel {

class Session;

// The digit levels offered wherever a total or an expense is rounded; the index is the level.
inline constexpr std::array<const char*, 10> kDigitLevelLabels{
    "1", "10", "100", "1000", "10000", "100000", "1000000", "有効2桁", "有効3桁", "有効4桁"};
// The rounding choices, stored as the offsets 0.5, 0.9 and 0.
inline constexpr std::array<const char*, 3> kRoundingLabels{"四捨五入", "切り上げ", "切り捨て"};
inline constexpr std::array<const char*, 3> kQuantityDecimalLabels{"第1位まで", "第2位まで",
                                                                   "第3位まで"};

// The offset a rounding choice stands for.
Money RoundingOffset(int choice);
// The stored total level of a digit-level choice: 10^i for "1" to "1000000", 7 to 9 for the
// significant-digit choices.
int TotalLevelValue(int choice);

class CalcSettingsDialog {
  public:
    enum Group {
        QuantityDecimals,           // ba1
        AmountRounding,             // aa1
        AggregationRounding,        // be1
        TotalLevel,                 // bd1
        TotalRounding,              // bf1
        ExpenseRounding,            // bc1
        GrandTotalLevel,            // aCalc_Opt3
        GrandTotalRounding,         // aCALC_OPT7
        GrandTotalExpenseRounding,  // ac1
        TaxRounding,                // tax_opt_1
        kGroupCount
    };

    // Shows the dialog: every group on the choice whose value equals the current setting (none
    // when no choice does).
    explicit CalcSettingsDialog(Session& session);

    static std::string heading(Group group);
    static int choiceCount(Group group);
    static std::string label(Group group, int choice);

    // -1 when no choice is selected.
    int choice(Group group) const { return choices_[group]; }
    void choose(Group group, int choice);

    // 設定実行: stores every group's choice and closes. A group without a choice leaves its
    // setting as it is.
    void Execute();
    // 閉じる: closes without storing.
    void Close() { open_ = false; }

    bool open() const { return open_; }
    bool stored() const { return stored_; }
    // The breakdown expense rounding chosen; the breakdown calculation rounds its expenses with
    // [CUTLEVEL], so nothing in the estimate keeps this value.
    Money grandTotalExpenseOffset() const { return grandTotalExpenseOffset_; }

  private:
    Session& session_;
    std::array<int, kGroupCount> choices_{};
    Money grandTotalExpenseOffset_;
    bool open_ = true;
    bool stored_ = false;
};

// ActionKetain: shows the dialog, lets the host drive it (the window runs it modally; without
// a host it closes at once), then brings the estimate up to date with the settings.
void RunCalcSettingsDialog(Session& session, const std::function<void(CalcSettingsDialog&)>& host);

}  // namespace quorvel
