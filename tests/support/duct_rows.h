#pragma once

// Duct take-off rows for tests: the same quantity and unit price on the cost and submitted sides.

#include "core/records.h"
#include "core/takeoff_record.h"
#include "support/detail_lines.h"

namespace quorvel::testing {

inline TakeoffRecord DuctRow(int category, const char* name, const char* quantity = "1",
                             const char* price = "1000") {
    TakeoffRecord row;
    row.set(takeoff::Mode, TakeoffMode::Duct);
    row.set(takeoff::Category, category);
    row.set(takeoff::Name, name);
    row.set(takeoff::Unit, "ｍ");
    row.set(takeoff::LineKind, LineKind::TakeoffItemDecimal);
    row.set(takeoff::CostQuantity, M(quantity));
    row.set(takeoff::SubmittedQuantity, M(quantity));
    row.set(takeoff::CostUnitPrice, M(price));
    row.set(takeoff::SubmittedUnitPrice, M(price));
    return row;
}

}  // namespace quorvel::testing
