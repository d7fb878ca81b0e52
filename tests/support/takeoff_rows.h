#pragma once

// Take-off rows for tests: a pipe of 0.2 hours a metre at ¥1,000 cost and ¥1,200 submitted,
// the same quantity on both sides.

#include "core/takeoff_record.h"
#include "support/detail_lines.h"

namespace quorvel::testing {

inline TakeoffRecord PipeTakeoffRow(const char* name, const char* key, const char* quantity) {
    TakeoffRecord row;
    row.set(takeoff::Name, name);
    row.set(takeoff::SortKey, M(key));
    row.set(takeoff::LineKind, LineKind::TakeoffItem);
    row.set(takeoff::Unit, "ｍ");
    row.set(takeoff::LabourFactor, M("0.2"));
    row.set(takeoff::CostQuantity, M(quantity));
    row.set(takeoff::SubmittedQuantity, M(quantity));
    row.set(takeoff::CostUnitPrice, M("1000"));
    row.set(takeoff::SubmittedUnitPrice, M("1200"));
    return row;
}

}  // namespace quorvel::testing
