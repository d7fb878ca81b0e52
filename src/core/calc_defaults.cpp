/*
 * Builds the calculation defaults of a new estimate from the stored settings and puts them into a
 * document. CalcDefaultsOf starts from fixed values. For each calculation key the store holds, it
 * replaces the matching value with the entry its stored index picks from the offset or level
 * table. ApplyCalcDefaults then copies the settings, the tax offset and the title-line option into
 * the document, and writes the header's adjustment unit and rounding offset.
 */
#include "core/calc_defaults.h"

namespace quorvel {

namespace {

// The stored index of a choice picks its value from these tables; for example, [CALC_OPT3] with
// index 3 gives a total level of 1000.
const Money kOffsets[] = {Money::fromRaw(5000), Money::fromRaw(9000), Money()};
const int kLevels[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 7, 8, 9};

}  // namespace

CalcDefaults CalcDefaultsOf(const CurrentSettings& settings) {
    CalcDefaults d;
    d.settings.amountOffset = kOffsets[0];
    d.settings.expenseOffset = kOffsets[0];
    d.settings.quantityDecimals = Money::fromInteger(10);
    d.settings.totalLevel = Money::fromInteger(1);
    d.settings.aggregationOffset = kOffsets[0];
    d.settings.totalOffset = Money();
    // A key the store lacks leaves the value set above unchanged.
    auto choice = [&](const char* key, auto apply) {
        if (settings.holds(key)) apply(settings.index(key));
    };
    choice("[CALC_OPT1]", [&](int i) {
        // Index 0 gives 10, index 1 gives 100, and any other index gives 1000.
        d.settings.quantityDecimals = Money::fromInteger(i == 0 ? 10 : i == 1 ? 100 : 1000);
    });
    choice("[CALC_OPT2]", [&](int i) { d.settings.amountOffset = kOffsets[i]; });
    choice("[CALC_OPT4]", [&](int i) { d.settings.expenseOffset = kOffsets[i]; });
    choice("[CALC_OPT3]", [&](int i) { d.settings.totalLevel = Money::fromInteger(kLevels[i]); });
    choice("[CALC_OPT6]", [&](int i) { d.settings.aggregationOffset = kOffsets[i]; });
    choice("[CALC_OPT7]", [&](int i) { d.settings.totalOffset = kOffsets[i]; });
    choice("[ACALC_OPT3]", [&](int i) { d.grandTotalLevel = kLevels[i]; });
    choice("[ACALC_OPT4]", [&](int i) { d.breakdownExpenseOffset = kOffsets[i]; });
    choice("[ACALC_OPT7]", [&](int i) { d.grandTotalOffset = kOffsets[i]; });
    choice("[Tax_Opt1]", [&](int i) { d.taxOffset = kOffsets[i]; });
    // This option is read as on or off, not as an index, and only when the store holds it.
    if (settings.holds("[Items_Opt_1]")) d.addSectionTitleLine = settings.isOn("[Items_Opt_1]");
    return d;
}

void ApplyCalcDefaults(EstimateDocument& document, const CalcDefaults& defaults) {
    // The whole CalcSettings is replaced, so nothing the document held before survives.
    document.settings = defaults.settings;
    document.options.taxOffset = defaults.taxOffset;
    document.options.addSectionTitleLine = defaults.addSectionTitleLine;
    document.header.set(header::AdjustmentUnit, defaults.grandTotalLevel);
    document.header.set(header::RoundingOffset, defaults.grandTotalOffset);
}

}  // namespace quorvel
