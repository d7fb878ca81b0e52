#include "core/calc_defaults.h"

#include "common/conf_file.h"
#include "common/files.h"

namespace quorvel {

namespace {

const Money kOffsets[] = {Money::fromRaw(5000), Money::fromRaw(9000), Money()};
const int kLevels[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 7, 8, 9};

}  // namespace

CalcDefaults LoadCalcDefaults(const std::filesystem::path& workFolder) {
    CalcDefaults d;
    d.settings.amountOffset = kOffsets[0];
    d.settings.expenseOffset = kOffsets[0];
    d.settings.quantityDecimals = Money::fromInteger(10);
    d.settings.totalLevel = Money::fromInteger(1);
    d.settings.aggregationOffset = kOffsets[0];
    d.settings.totalOffset = Money();
    std::optional<ConfFile> conf;
    try {
        conf = ConfFile::read(workFolder / "conf" / "Quorvel.conf");
    } catch (const FormatError&) {
        return d;
    }
    if (!conf) return d;
    auto choice = [&](const char* key, int count, auto apply) {
        for (int i = 0; i < count; ++i) {
            if (conf->hasLine(std::string(key) + "=" + std::to_string(i))) apply(i);
        }
    };
    choice("[CALC_OPT1]", 3, [&](int i) {
        d.settings.quantityDecimals = Money::fromInteger(i == 0 ? 10 : i == 1 ? 100 : 1000);
    });
    choice("[CALC_OPT2]", 3, [&](int i) { d.settings.amountOffset = kOffsets[i]; });
    choice("[CALC_OPT4]", 3, [&](int i) { d.settings.expenseOffset = kOffsets[i]; });
    choice("[CALC_OPT3]", 10,
           [&](int i) { d.settings.totalLevel = Money::fromInteger(kLevels[i]); });
    choice("[CALC_OPT6]", 3, [&](int i) { d.settings.aggregationOffset = kOffsets[i]; });
    choice("[CALC_OPT7]", 3, [&](int i) { d.settings.totalOffset = kOffsets[i]; });
    choice("[ACALC_OPT3]", 10, [&](int i) { d.grandTotalLevel = kLevels[i]; });
    choice("[ACALC_OPT4]", 3, [&](int i) { d.breakdownExpenseOffset = kOffsets[i]; });
    choice("[ACALC_OPT7]", 3, [&](int i) { d.grandTotalOffset = kOffsets[i]; });
    if (conf->hasLine("[Tax_Opt1]=0.5")) d.taxOffset = kOffsets[0];
    if (conf->hasLine("[Tax_Opt1]=0.9")) d.taxOffset = kOffsets[1];
    if (conf->hasLine("[Tax_Opt1]=0")) d.taxOffset = kOffsets[2];
    if (conf->hasLine("[Items_Opt_1]=TRUE")) d.addSectionTitleLine = true;
    if (conf->hasLine("[Items_Opt_1]=FALSE")) d.addSectionTitleLine = false;
    return d;
}

void ApplyCalcDefaults(EstimateDocument& document, const CalcDefaults& defaults) {
    document.settings = defaults.settings;
    document.options.taxOffset = defaults.taxOffset;
    document.options.addSectionTitleLine = defaults.addSectionTitleLine;
    document.header.set(header::AdjustmentUnit, defaults.grandTotalLevel);
    document.header.set(header::RoundingOffset, defaults.grandTotalOffset);
}

}  // namespace quorvel
