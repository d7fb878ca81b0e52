/*
 * Builds in memory the estimate image the database benchmarks save: 100 named sections, each with
 * a 300-line sheet. Line i carries quantity i and fixed cost and submitted prices.
 */
#pragma once

// The large estimate the database benchmarks save: 100 sections of 300 lines (30,000 lines).

#include <string>

#include "core/estimate_image.h"

namespace quorvel::bench {

inline EstimateImage largeEstimate(const std::string& number) {
    EstimateImage image;
    image.header.set(header::EstimateNumber, number);
    image.header.set(header::Addressee1, "株式会社髙橋設備");
    for (int n = 1; n <= 100; ++n) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "空調設備工事 " + std::to_string(n));
        image.sections.push_back(row);
        for (int i = 1; i <= 300; ++i) {
            LineRecord l;
            l.set(line::Name, "配管用炭素鋼鋼管（白）;SGP 20A " + std::to_string(i));
            l.set(line::Kind, 10);
            l.set(line::Unit, "ｍ");
            l.set(line::CostQuantity, Money::fromInteger(i));
            l.set(line::SubmittedQuantity, Money::fromInteger(i));
            l.set(line::CostUnitPrice, Money::fromInteger(980));
            l.set(line::SubmittedUnitPrice, Money::fromInteger(1250));
            // Sheets are keyed by section number, so the lines of section n go to sheets[n], for n
            // from 1 to 100.
            image.sheets[n].push_back(l);
        }
    }
    return image;
}

}  // namespace quorvel::bench
