#pragma once

// The totals of a whole estimate as one JSON object, for the command-line tool and for checks:
// every section is opened and recalculated in turn, as the user would, then the breakdown.

#include <string>

#include "core/document.h"
#include "core/section_store.h"

namespace quorvel {

struct TotalsReport {
    bool ok = true;
    std::string json;     // when ok
    std::string message;  // when a section could not be calculated
};

TotalsReport BuildTotalsReport(EstimateDocument& document, SectionLineStore& store, bool withLines);

// A JSON string literal for UTF-8 text.
std::string JsonString(const std::string& text);

}  // namespace quorvel
