/*
 * Holds the estimate being edited: breakdown rows and the open section's detail lines, each list
 * with a placeholder at index 0, plus the settings copied to and from the open row and the running
 * totals. NewDocument and OpenSection both start with ResetLines, which invalidates sheetSummary,
 * and they set openSection before anything is read or written through openRow().
 */
#include "core/document.h"

namespace quorvel {

LineRecord EstimateDocument::PlaceholderLine() {
    LineRecord line;
    line.set(line::Name, "<placeholder>");
    return line;
}

// Leaves exactly one element, so lineCount() becomes 0.
void EstimateDocument::ResetLines() {
    sheetSummary.valid = false;
    lines.clear();
    lines.push_back(PlaceholderLine());
}

void EstimateDocument::NewDocument(EstimateDate today) {
    ResetLines();
    sections.clear();
    sections.push_back(SectionRecord());  // placeholder: kind 0 bytes, set to 10 below
    sections[0].set(section::Kind, SectionKind::Ordinary);
    SectionRecord first = SectionRecord::NewSection();
    sections.push_back(first);
    // Must be set before StoreSectionSettings, which writes through openRow(); NewDocument does
    // not reset settings, so the new row takes whatever settings are current.
    openSection = 1;
    StoreSectionSettings();

    header = HeaderBlock();
    header.set(header::DateYear, today.year);
    header.set(header::DateMonth, today.month);
    header.set(header::DateDay, today.day);
    header.set(header::DataLevel, 15);
    header.set(header::AdjustmentUnit, 1);
    header.set(header::RoundingOffset, Money::fromRaw(5000));
    header.set(header::OptionInt1, 0);
    header.set(header::HasTax, 0);
    totals = RunningTotals();
}

void EstimateDocument::OpenSection(int n, std::vector<LineRecord> loadedLines) {
    // Values below 1 are raised to 1, so openRow() never lands on the placeholder row.
    if (n < 1) n = 1;
    ResetLines();
    // Past the end, rows are appended up to n and loadedLines is dropped; with 2 rows and n = 4,
    // rows 3 and 4 are added and the sheet is left empty.
    if (n > sectionCount()) {
        while (sectionCount() < n)
            sections.push_back(SectionRecord::NewSection());
    } else {
        lines.reserve(loadedLines.size() + 1);
        for (LineRecord& line : loadedLines) {
            // loadedLines is a by-value parameter, so only the copies this document keeps get
            // section number 0.
            line.set(line::SectionNumber, 0);
            lines.push_back(line);
        }
    }
    openSection = n;
    LoadSectionSettings(openRow());
    // openSection was assigned above, so these are the totals of the newly opened row.
    totals.grandCost -= openRow().get(section::TotalCost);
    totals.grandSubmitted -= openRow().get(section::TotalSubmitted);
}

// Mirrors StoreSectionSettings field for field, with LabourRounding paired with aggregationOffset
// in both; a field added to one must be added to the other.
void EstimateDocument::LoadSectionSettings(const SectionRecord& row) {
    settings.amountOffset = row.get(section::AmountRounding);
    settings.expenseOffset = row.get(section::ExpenseRounding);
    settings.quantityDecimals = row.get(section::QuantityDecimals);
    settings.totalLevel = row.get(section::TotalLevel);
    settings.aggregationOffset = row.get(section::LabourRounding);
    settings.totalOffset = row.get(section::TotalRounding);
}

void EstimateDocument::StoreSectionSettings() {
    SectionRecord& row = openRow();
    row.set(section::AmountRounding, settings.amountOffset);
    row.set(section::ExpenseRounding, settings.expenseOffset);
    row.set(section::QuantityDecimals, settings.quantityDecimals);
    row.set(section::TotalLevel, settings.totalLevel);
    row.set(section::LabourRounding, settings.aggregationOffset);
    row.set(section::TotalRounding, settings.totalOffset);
}

void EstimateDocument::InsertLine(int r) {
    if (r < 1) r = 1;
    // With this clamp the placeholder is never displaced, and r = lineCount() + 1 appends.
    if (r > lineCount() + 1) r = lineCount() + 1;
    sheetSummary.valid = false;
    lines.insert(lines.begin() + r, LineRecord());
    AdjustRangesForInsert(lines, r);
}

bool RefersToRange(int kind) {
    return (kind >= 50 && kind <= 79) || kind == LineKind::RangeSumHiding ||
           kind == LineKind::RangeSumShowing;
}

// Called after the line at row r has been removed. E.g. r = 5: range 7–9 becomes 6–8, 3–6 becomes
// 3–5, and 2–4 is unchanged.
void AdjustRangesForDelete(std::vector<LineRecord>& lines, int r) {
    const Money one = Money::fromInteger(1);
    const Money row = Money::fromInteger(r);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        LineRecord& line = lines[i];
        if (!RefersToRange(line.get(line::Kind))) continue;
        Money first = line.get(line::RangeFirst);
        Money last = line.get(line::RangeLast);
        if (first > row) {
            line.set(line::RangeFirst, first - one);
            line.set(line::RangeLast, last - one);
        } else if (last >= row) {
            line.set(line::RangeLast, last - one);
        }
    }
}

// Called with the new line already at row r. E.g. r = 5: range 5–7 becomes 6–8, 2–6 becomes 2–7, a
// range ending at r − 1 such as 2–4 grows to 2–5, and 2–3 is unchanged.
void AdjustRangesForInsert(std::vector<LineRecord>& lines, int r) {
    const Money one = Money::fromInteger(1);
    const Money row = Money::fromInteger(r);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        LineRecord& line = lines[i];
        if (!RefersToRange(line.get(line::Kind))) continue;
        Money first = line.get(line::RangeFirst);
        Money last = line.get(line::RangeLast);
        if (first >= row) {
            line.set(line::RangeFirst, first + one);
            line.set(line::RangeLast, last + one);
        } else if (last >= row - one) {
            line.set(line::RangeLast, last + one);
        }
    }
}

}  // namespace quorvel
