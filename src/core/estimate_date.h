#pragma once

// The estimate date: as the header keeps it ([DY] the Gregorian year − 1988, [DM], [DD]) and
// in the one form the user sees every date in.

#include <string>

#include "core/document.h"

namespace quorvel {

EstimateDate HeaderDate(const HeaderBlock& h);
// "2026年12月01日"
std::string DateText(const EstimateDate& date);

}  // namespace quorvel
