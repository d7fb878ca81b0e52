/*
 * Turns a take-off row's sort key into its breakdown key. Example: 12.5 rounds half away from zero
 * to 13, giving "複合単価:0000013", and -42.5 gives "複合単価:-0000043".
 */
#include "core/takeoff_record.h"

namespace quorvel {

std::string BreakdownKeyFor(Money sortKey) {
    std::int64_t whole = sortKey.rounded(0, Rounding::HalfAwayFromZero).wholeUnits();
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    return std::string("複合単価:") + (whole < 0 ? "-" : "") + digits;
}

}  // namespace quorvel
