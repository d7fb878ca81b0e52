#pragma once

// The calculation settings a new estimate starts from, as the settings file keeps them.

#include <filesystem>

#include "core/document.h"

namespace quorvel {

struct CalcDefaults {
    CalcSettings settings;
    int grandTotalLevel = 1;                        // a new estimate's [KETA]
    Money grandTotalOffset = Money::fromRaw(5000);  // a new estimate's [CUTLEVEL]
    Money breakdownExpenseOffset = Money::fromRaw(5000);
    Money taxOffset = Money::fromRaw(5000);
    bool addSectionTitleLine = true;
};

// Defaults, then every whole line of the work folder's Quorvel.conf that names a choice
// ("[CALC_OPT1]=2" ...). A missing or unreadable file leaves the defaults.
CalcDefaults LoadCalcDefaults(const std::filesystem::path& workFolder);

// Puts the defaults into the document: the current settings, the estimate options and the
// header's [KETA] and [CUTLEVEL].
void ApplyCalcDefaults(EstimateDocument& document, const CalcDefaults& defaults);

}  // namespace quorvel
