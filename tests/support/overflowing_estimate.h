#pragma once

// An estimate of one line whose amounts (a billion times a billion yen) do not fit the money
// range: reading it works, calculating it overflows.

#include "core/estimate_image.h"

namespace quorvel::testing {

inline EstimateImage OverflowingEstimate() {
    EstimateImage image;
    image.sections.push_back(SectionRecord::NewSection());
    LineRecord big;
    big.set(line::Name, "巨大;");
    big.set(line::Kind, 10);
    for (MoneyField f : {line::CostQuantity, line::SubmittedQuantity, line::CostUnitPrice,
                         line::SubmittedUnitPrice})
        big.set(f, Money::fromInteger(1000000000));
    image.sheets[1] = {big};
    return image;
}

}  // namespace quorvel::testing
