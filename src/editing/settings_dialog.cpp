/*
 * Translates between the calculation settings kept in the estimate and the dialog's choice
 * indices. The settings live in the settings block, two header fields and the options. The
 * constructor finds, for each group, the choice whose value equals the stored setting. Execute
 * writes the chosen indices back through the same RoundingOffset, TotalLevelValue and
 * kQuantityFactors mappings, so a stored value turns into an index and back without change.
 * RunCalcSettingsDialog creates the dialog, hands it to the host and closes it. It then
 * recalculates and saves in a different way for line mode and for section mode.
 */
#include "editing/settings_dialog.h"

#include <stdexcept>

#include "core/calc_defaults.h"
#include "core/calculation.h"
#include "core/session.h"
#include "editing/edit_frame.h"

namespace quorvel {

namespace {

// Stored quantity factors in choice order: 第1位まで is 10, 第2位まで is 100, 第3位まで is 1000.
constexpr int kQuantityFactors[] = {10, 100, 1000};

// The choice whose value equals the setting; -1 when none does.
template <typename Value, std::size_t N>
int choiceOf(const Value (&values)[N], Value setting) {
    // The first equal value wins. A result of -1 leaves the group unselected, and Execute then
    // leaves that setting untouched.
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == setting) return static_cast<int>(i);
    }
    return -1;
}

int roundingChoice(Money offset) {
    const Money offsets[] = {RoundingOffset(0), RoundingOffset(1), RoundingOffset(2)};
    return choiceOf(offsets, offset);
}

int levelChoice(Money level) {
    // Builds the ten stored level values, for example 1000 for choice 3 and 8 for choice 8, so
    // they can be compared with the Money setting.
    Money levels[10];
    for (int i = 0; i < 10; ++i)
        levels[i] = Money::fromInteger(TotalLevelValue(i));
    return choiceOf(levels, level);
}

bool isLevelGroup(CalcSettingsDialog::Group group) {
    return group == CalcSettingsDialog::TotalLevel || group == CalcSettingsDialog::GrandTotalLevel;
}

}  // namespace

Money RoundingOffset(int choice) {
    // Choices 0 and 1 are the offsets 0.5 and 0.9 given as raw Money. Every other choice,
    // including -1, gives zero, the same value as 切り捨て.
    switch (choice) {
        case 0:
            return Money::fromRaw(5000);
        case 1:
            return Money::fromRaw(9000);
        default:
            return Money();
    }
}

int TotalLevelValue(int choice) {
    // Choices 7 to 9 are stored as themselves. Lower choices are powers of ten: choice 0 gives 1
    // and choice 4 gives 10000. A negative choice skips the loop and gives 1.
    if (choice >= 7) return choice;
    int value = 1;
    for (int i = 0; i < choice; ++i)
        value *= 10;
    return value;
}

CalcSettingsDialog::CalcSettingsDialog(Session& session) : session_(session) {
    const EstimateDocument& doc = session.document();
    const CalcSettings& s = doc.settings;
    Money factors[3];
    for (int i = 0; i < 3; ++i)
        factors[i] = Money::fromInteger(kQuantityFactors[i]);
    choices_[QuantityDecimals] = choiceOf(factors, s.quantityDecimals);
    choices_[AmountRounding] = roundingChoice(s.amountOffset);
    choices_[AggregationRounding] = roundingChoice(s.aggregationOffset);
    choices_[TotalLevel] = levelChoice(s.totalLevel);
    choices_[TotalRounding] = roundingChoice(s.totalOffset);
    choices_[ExpenseRounding] = roundingChoice(s.expenseOffset);
    // The grand-total level is the integer header field AdjustmentUnit, made Money so levelChoice
    // can compare it.
    choices_[GrandTotalLevel] =
        levelChoice(Money::fromInteger(doc.header.get(header::AdjustmentUnit)));
    choices_[GrandTotalRounding] = roundingChoice(doc.header.get(header::RoundingOffset));
    // This value comes from the calculation defaults in the session settings, not from the
    // estimate. Execute changes only the member.
    grandTotalExpenseOffset_ = CalcDefaultsOf(session.settings()).breakdownExpenseOffset;
    choices_[GrandTotalExpenseRounding] = roundingChoice(grandTotalExpenseOffset_);
    choices_[TaxRounding] = roundingChoice(doc.options.taxOffset);
}

std::string CalcSettingsDialog::heading(Group group) {
    // Indexed by Group, so the order must follow the enum.
    static const char* const headings[kGroupCount] = {
        "数量小数有効桁",       "金額計算小数以下処理", "(数量×歩掛)集計小数以下処理",
        "合計有効桁計算設定",   "合計有効桁以下処理",   "経費算出桁以下処理",
        "総合計有効桁計算設定", "総合計有効桁以下処理", "総合計経費算出桁以下処理",
        "消費税小数以下処理"};
    return headings[group];
}

int CalcSettingsDialog::choiceCount(Group group) {
    // The two level groups have ten choices each; every other group has three.
    return isLevelGroup(group) ? static_cast<int>(kDigitLevelLabels.size()) : 3;
}

std::string CalcSettingsDialog::label(Group group, int choice) {
    // A choice out of range, including -1, has an empty label.
    if (choice < 0 || choice >= choiceCount(group)) return {};
    if (isLevelGroup(group)) return kDigitLevelLabels[choice];
    if (group == QuantityDecimals) return kQuantityDecimalLabels[choice];
    return kRoundingLabels[choice];
}

void CalcSettingsDialog::choose(Group group, int choice) {
    // -1 is accepted and clears the group's selection. Any other index outside the group's choices
    // throws, and the message carries the group's heading.
    if (choice < -1 || choice >= choiceCount(group)) {
        throw std::out_of_range("no such choice in " + heading(group));
    }
    choices_[group] = choice;
}

void CalcSettingsDialog::Execute() {
    EstimateDocument& doc = session_.document();
    CalcSettings& s = doc.settings;
    auto store = [&](Group group, auto apply) {
        // A group with no selection (-1) is skipped, so its stored value stays as it was.
        if (choices_[group] >= 0) apply(choices_[group]);
    };
    store(QuantityDecimals,
          [&](int i) { s.quantityDecimals = Money::fromInteger(kQuantityFactors[i]); });
    store(AmountRounding, [&](int i) { s.amountOffset = RoundingOffset(i); });
    store(AggregationRounding, [&](int i) { s.aggregationOffset = RoundingOffset(i); });
    store(TotalLevel, [&](int i) { s.totalLevel = Money::fromInteger(TotalLevelValue(i)); });
    store(TotalRounding, [&](int i) { s.totalOffset = RoundingOffset(i); });
    store(ExpenseRounding, [&](int i) { s.expenseOffset = RoundingOffset(i); });
    store(GrandTotalLevel,
          [&](int i) { doc.header.set(header::AdjustmentUnit, TotalLevelValue(i)); });
    store(GrandTotalRounding,
          [&](int i) { doc.header.set(header::RoundingOffset, RoundingOffset(i)); });
    store(GrandTotalExpenseRounding, [&](int i) { grandTotalExpenseOffset_ = RoundingOffset(i); });
    store(TaxRounding, [&](int i) { doc.options.taxOffset = RoundingOffset(i); });
    // The estimate is marked modified even when no group had a choice.
    doc.modified = true;
    // stored_ is what makes RunCalcSettingsDialog write the section settings back in line mode.
    stored_ = true;
    open_ = false;
}

void RunCalcSettingsDialog(Session& session, const std::function<void(CalcSettingsDialog&)>& host) {
    CalcSettingsDialog dialog(session);
    if (host) host(dialog);
    // Closing again after Execute or the host's own Close only sets open_ to false a second time.
    dialog.Close();
    EstimateDocument& doc = session.document();
    if (session.lineMode()) {
        // The open section's row carries its settings into the work files; without this the
        // choice would be gone when the section is next entered.
        if (dialog.stored()) doc.StoreSectionSettings();
        // In line mode a failed recalculation is shown to the user. The section-mode outcome below
        // is not checked.
        CalcOutcome outcome = Recalculate(doc, 0);
        if (!outcome.ok) Notice(session, outcome.message);
        session.NotifyChanged();
        // Line mode saves the record after the change notice; section mode saves the items before
        // it.
        session.workspace().SaveRecord(Checkpoint::Work);
    } else {
        // [CUTLEVEL] and [KETA] already hold the grand-total choices (Execute put them there).
        Recalculate(doc, 1);
        session.workspace().SaveItems(Checkpoint::Work);
        session.NotifyChanged();
    }
}

}  // namespace quorvel
