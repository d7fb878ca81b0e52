#pragma once

// A typical piping detail line for the benchmarks' large estimates: both sides filled, a labour
// factor, a remark, numbered so no two lines read alike.

#include <string>

#include "core/estimate_image.h"
#include "core/records.h"

namespace quorvel::bench {

inline LineRecord SampleLine(int section, int i) {
    LineRecord l;
    l.set(line::SectionNumber, section);
    l.set(line::Name, "配管用炭素鋼鋼管（白）;SGP 20A ねじ接合 " + std::to_string(i));
    l.set(line::Kind, i % 4 == 0 ? 20 : 10);
    l.set(line::Unit, "ｍ");
    l.set(line::CostQuantity, Money::fromRaw(125000 + i * 100));
    l.set(line::SubmittedQuantity, Money::fromRaw(125000 + i * 100));
    l.set(line::CostUnitPrice, Money::fromInteger(980 + i));
    l.set(line::SubmittedUnitPrice, Money::fromInteger(1250 + i));
    l.set(line::LabourFactor, Money::fromRaw(1230));
    l.set(line::DataGroup, Money::fromInteger(11999));
    l.set(line::CostAmount, Money::fromInteger(12250 + i));
    l.set(line::SubmittedAmount, Money::fromInteger(15625 + i));
    l.set(line::Origin, 30000);
    l.set(line::Remark, "屋内一般 保温共");
    return l;
}

// A large estimate: `sections` sections of `lines` sample lines each, for a known work size.
inline EstimateImage LargeEstimate(int sections, int lines) {
    EstimateImage image;
    image.header.set(header::Addressee1, "株式会社髙橋設備");
    for (int n = 1; n <= sections; ++n) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "空調設備工事 " + std::to_string(n));
        row.set(section::QuantityDecimals, Money::fromInteger(100));
        image.sections.push_back(row);
        for (int i = 1; i <= lines; ++i)
            image.sheets[n].push_back(SampleLine(n, i));
    }
    return image;
}

}  // namespace quorvel::bench
