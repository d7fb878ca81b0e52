#pragma once

// Small builders for estimates in tests of the calculation.

#include <initializer_list>
#include <string>

#include "core/document.h"

namespace quorvel::testing {

inline Money M(const char* text) {
    return Money::fromPlainText(text).value();
}
inline Money M(long long whole) {
    return Money::fromInteger(whole);
}
inline Money M(int whole) {
    return Money::fromInteger(whole);
}

struct LineSpec {
    int kind = 10;
    Money costQuantity, submittedQuantity, costPrice, submittedPrice;
};

inline LineRecord MakeLine(int kind, Money qc = {}, Money qs = {}, Money pc = {}, Money ps = {}) {
    LineRecord line;
    line.set(line::Kind, kind);
    line.set(line::CostQuantity, qc);
    line.set(line::SubmittedQuantity, qs);
    line.set(line::CostUnitPrice, pc);
    line.set(line::SubmittedUnitPrice, ps);
    line.set(line::DataGroup, M(11999));
    return line;
}

// An item whose quantity is 1 on both sides, so its amounts are its prices.
inline LineRecord Item(long long cost, long long submitted, int kind = 10) {
    return MakeLine(kind, M(1), M(1), M(cost), M(submitted));
}

// A line over a range of lines: quantities hold the first and last line numbers.
inline LineRecord RangeLine(int kind, int first, int last, Money costPercent = {},
                            Money submittedPercent = {}) {
    return MakeLine(kind, M(first), M(last), costPercent, submittedPercent);
}

// A document whose open section 1 holds these lines, with round-half-up settings everywhere,
// two quantity decimals and a tax offset of 0.
inline EstimateDocument SheetWith(std::initializer_list<LineRecord> lines) {
    EstimateDocument doc;
    doc.settings = CalcSettings{};
    doc.options.taxOffset = Money();
    doc.StoreSectionSettings();
    doc.ResetLines();
    for (const LineRecord& line : lines)
        doc.lines.push_back(line);
    return doc;
}

inline SectionRecord Row(int kind, long long cost = 0, long long submitted = 0) {
    SectionRecord row = SectionRecord::NewSection();
    row.set(section::Kind, kind);
    row.set(section::TotalCost, M(cost));
    row.set(section::TotalSubmitted, M(submitted));
    return row;
}

inline EstimateDocument BreakdownWith(std::initializer_list<SectionRecord> rows) {
    EstimateDocument doc;
    doc.options.taxOffset = Money();
    doc.sections.resize(1);
    for (const SectionRecord& row : rows)
        doc.sections.push_back(row);
    return doc;
}

}  // namespace quorvel::testing
