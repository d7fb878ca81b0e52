#pragma once

// The calculation settings a new estimate starts from, as the settings file keeps them.

#include "core/document.h"
#include "settings/current_settings.h"

namespace quorvel {

struct CalcDefaults {
    CalcSettings settings;
    int grandTotalLevel = 1;                        // a new estimate's [KETA]
    Money grandTotalOffset = Money::fromRaw(5000);  // a new estimate's [CUTLEVEL]
    Money breakdownExpenseOffset = Money::fromRaw(5000);
    Money taxOffset = Money::fromRaw(5000);
    bool addSectionTitleLine = true;
};

// The calculation's own starting values, then the choice of every calculation key the settings
// were given by their store. A key the store lacks keeps the starting value, not the settings
// window's default: an estimate calculates as it always has when the settings file is older.
CalcDefaults CalcDefaultsOf(const CurrentSettings& settings);

// Puts the defaults into the document: the current settings, the estimate options and the
// header's [KETA] and [CUTLEVEL].
void ApplyCalcDefaults(EstimateDocument& document, const CalcDefaults& defaults);

}  // namespace quorvel
