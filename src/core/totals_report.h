#pragma once

// The totals of a whole estimate as one JSON object, for the command-line tool and for checks:
// every section is opened and recalculated in turn, as the user would, then the breakdown.

#include <functional>
#include <string>

#include "core/calculation.h"
#include "core/document.h"
#include "core/section_store.h"

namespace quorvel {

struct TotalsReport {
    bool ok = true;
    std::string json;     // when ok
    std::string message;  // when a section could not be calculated
};

TotalsReport BuildTotalsReport(EstimateDocument& document, SectionLineStore& store, bool withLines);

// Calculates the whole estimate: every section's detail sheet in turn (read from the store and
// written back), then the breakdown once. `calculated` sees each sheet as calculated. Stops at
// the first sheet whose calculation is refused, its message naming the section; an amount out of
// range throws MoneyOverflow.
CalcOutcome CalculateWholeEstimate(EstimateDocument& document, SectionLineStore& store,
                                   const std::function<void(int section)>& calculated = {});

// A JSON string literal for UTF-8 text.
std::string JsonString(const std::string& text);

}  // namespace quorvel
