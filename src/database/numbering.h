#pragma once

// Estimate numbers: one shared series, or one series per client of the address book.

#include <optional>
#include <string>

#include "database/databases.h"

namespace quorvel {

struct NumberingSettings {
    bool autoNumbering = false;  // numbers are issued, not typed
    bool perClient = false;      // each client has a series of its own

    // From the settings text kept with the shared series ("[EDIT_OPT1]=TRUE" ...).
    static NumberingSettings FromSettingsText(const std::string& notes);
};

NumberingSettings LoadNumberingSettings(const Databases& databases);

// Header, then zeros up to the width (when the width leaves room), then the counter.
std::string SeriesNumber(const std::string& header, long long width, long long counter);

// Issues the next number of the client's series (or the shared one) and stores the new counter
// in the same transaction, so two installations never get the same number. nullopt, after
// telling the user, when numbers are per client and no client was picked.
std::optional<std::string> NextEstimateNumber(const Databases& databases,
                                              const NumberingSettings& settings,
                                              const std::string& clientId);

}  // namespace quorvel
