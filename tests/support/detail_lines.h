#pragma once

// Detail lines for tests: the same quantity and unit price on the cost and submitted sides.

#include <string>
#include <vector>

#include "core/records.h"

namespace quorvel::testing {

inline Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

inline LineRecord Line(int kind, const char* qty, const char* price,
                       const char* name = "配管;SGP 20A") {
    LineRecord line;
    line.set(line::Kind, kind);
    line.set(line::Name, name);
    line.set(line::Unit, "ｍ");
    line.set(line::CostQuantity, M(qty));
    line.set(line::SubmittedQuantity, M(qty));
    line.set(line::CostUnitPrice, M(price));
    line.set(line::SubmittedUnitPrice, M(price));
    line.set(line::DataGroup, M("11999"));
    return line;
}

// The name fields of lines 1 to n of a sheet (index 0 a placeholder).
inline std::vector<std::string> LineNames(const std::vector<LineRecord>& lines) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < lines.size(); ++i)
        names.push_back(lines[i].get(line::Name));
    return names;
}

}  // namespace quorvel::testing
