/*
 * Flattens a line record into one string of name=value lines: the text fields, then the money
 * fields in plain text, then the integer fields as decimal numbers. Two lines then compare by
 * comparing their strings, and each field keeps its own label.
 */
#pragma once

// Every field of a line as one text, for comparing two lines field by field (the bytes past a
// text's end are not part of it).

#include <string>

#include "core/records.h"

namespace quorvel::testing {

inline std::string LineFields(const LineRecord& l) {
    std::string text;
    // Each field becomes one labelled line, so a failed comparison points at the field that
    // differs.
    auto add = [&text](const char* name, const std::string& value) {
        text += std::string(name) + "=" + value + "\n";
    };
    add("name", l.get(line::Name));
    add("unit", l.get(line::Unit));
    add("remark", l.get(line::Remark));
    add("amountText", l.get(line::AmountText));
    add("breakdownKey", l.get(line::BreakdownKey));
    // Money fields are written with toPlainText under short labels; the labels, not the field
    // constants, appear in the text.
    for (const auto& [name, field] :
         {std::pair{"labour", line::LabourFactor}, std::pair{"group", line::DataGroup},
          std::pair{"costQty", line::CostQuantity}, std::pair{"qty", line::SubmittedQuantity},
          std::pair{"costPrice", line::CostUnitPrice}, std::pair{"price", line::SubmittedUnitPrice},
          std::pair{"carried", line::CarriedValue}, std::pair{"costExtra", line::CostExtraPrice},
          std::pair{"extra", line::SubmittedExtraPrice}, std::pair{"costAmount", line::CostAmount},
          std::pair{"amount", line::SubmittedAmount}, std::pair{"category", line::PriceCategory}})
        add(name, l.get(field).toPlainText());
    // Integer fields go through std::to_string, so a negative value keeps its minus sign.
    for (const auto& [name, field] :
         {std::pair{"section", line::SectionNumber}, std::pair{"kind", line::Kind},
          std::pair{"origin", line::Origin}, std::pair{"range", line::RangeMarker}})
        add(name, std::to_string(l.get(field)));
    return text;
}

}  // namespace quorvel::testing
