/*
 * Builds the breakdown row the section commands add: kind Ordinary, a total level of one, and one
 * shared default in four other fields.
 */
#include "core/records.h"

namespace quorvel {

SectionRecord SectionRecord::NewSection() {
    SectionRecord row;
    const Money half = Money::fromRaw(Money::kScale / 2);
    row.set(section::Kind, SectionKind::Ordinary);
    row.set(section::AmountRounding, half);
    row.set(section::ExpenseRounding, half);
    row.set(section::QuantityDecimals, half);
    row.set(section::TotalLevel, Money::fromInteger(1));
    row.set(section::LabourRounding, half);
    return row;
}

}  // namespace quorvel
