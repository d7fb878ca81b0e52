/*
 * Converts the header's stored date to a Gregorian EstimateDate, and formats a date as zero-padded
 * year, month and day text.
 */
#include "core/estimate_date.h"

#include <cstdio>

namespace quorvel {

EstimateDate HeaderDate(const HeaderBlock& h) {
    return {h.get(header::DateYear) + 1988, h.get(header::DateMonth), h.get(header::DateDay)};
}

std::string DateText(const EstimateDate& date) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d年%02d月%02d日", date.year, date.month, date.day);
    return text;
}

}  // namespace quorvel
