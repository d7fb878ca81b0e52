#pragma once

// The open estimate: the cover and totals record, the breakdown rows and the detail lines of
// the one section being edited. The detail lines of the other sections live in their work files.

#include <cstdint>
#include <string>
#include <vector>

#include "common/money.h"
#include "core/records.h"
#include "core/takeoff_record.h"

namespace quorvel {

// Rounding and digit settings of the open section (copied from and back to its row).
struct CalcSettings {
    Money amountOffset = Money::fromRaw(5000);         // quantity x price amounts
    Money expenseOffset = Money::fromRaw(5000);        // expense and percentage lines
    Money quantityDecimals = Money::fromInteger(100);  // 10, 100 or 1000
    Money totalLevel = Money::fromInteger(1);          // digit level of the adjustment line
    Money aggregationOffset = Money::fromRaw(5000);    // quantity x labour factor sums
    Money totalOffset = Money::fromRaw(5000);          // the adjustment line

    friend bool operator==(const CalcSettings&, const CalcSettings&) = default;
};

// Estimate-wide settings the calculation reads.
struct EstimateOptions {
    Money taxOffset = Money::fromRaw(5000);
    bool addSectionTitleLine = false;  // the section name as the first line of its sheet
};

// Values every calculation rebuilds.
struct RunningTotals {
    Money sectionCost, sectionSubmitted;
    Money grandCost, grandSubmitted;
    Money labourCost, labourSubmitted;  // labour lines of the open section
    Money breakdownLabour;
    Money detailTaxCost, detailTaxSubmitted;
    Money breakdownTaxCost, breakdownTaxSubmitted;
    Money welfareCost, welfareSubmitted;  // legal welfare rows of the breakdown
};

// What the last whole calculation of the open sheet found, so that a line written after it can
// be calculated alone while no other line's amounts depend on it (see RecalculateWrittenLine).
struct SheetSummary {
    bool valid = false;
    int lineCount = 0;
    // Every line's amounts are its own: no ranges, subtotals, expenses, tax, legal welfare or sum
    // lines, which read other lines or end the calculation's pass.
    bool independentLines = false;
    bool titleLine = false;
    // The sum of |cost amount| + |submitted amount| over the sheet, saturated. While it stays in
    // the money range no running total can leave it, in whatever order the amounts are added.
    std::uint64_t magnitude = 0;
    CalcSettings settings;
};

struct EstimateDate {
    int year = 0;  // Gregorian
    int month = 0;
    int day = 0;
};

class EstimateDocument {
  public:
    HeaderBlock header;
    // Breakdown rows; index 0 is a placeholder that is never shown, written or totalled.
    std::vector<SectionRecord> sections;
    int openSection = 1;
    // Detail lines of the open section; index 0 is a placeholder.
    std::vector<LineRecord> lines;
    RunningTotals totals;
    // Set by the whole calculation of the sheet; the line list's own changes clear it.
    SheetSummary sheetSummary;
    CalcSettings settings;
    EstimateOptions options;
    // The unit-price breakdown tables of the take-off (one text each).
    std::vector<std::string> breakdownTables;
    // The open section's take-off rows in sheet order, as its take-off page loaded them.
    std::vector<TakeoffRecord> takeoff;
    bool modified = false;

    EstimateDocument() { NewDocument({}); }

    // A fresh estimate: one empty section taking the current settings, the header cleared and
    // dated, totals zero.
    void NewDocument(EstimateDate today);

    int sectionCount() const { return static_cast<int>(sections.size()) - 1; }
    int lineCount() const { return static_cast<int>(lines.size()) - 1; }
    SectionRecord& openRow() { return sections[openSection]; }
    const SectionRecord& openRow() const { return sections[openSection]; }

    // Makes section n the open one with the lines its caller loaded (ignored for a section
    // beyond the list, which grows with new default rows up to n). Loads the section's settings
    // and takes its totals out of the grand totals, so the calculation can add them back.
    void OpenSection(int n, std::vector<LineRecord> loadedLines);
    void LoadSectionSettings(const SectionRecord& row);
    // Writes the current settings back into the open section's row.
    void StoreSectionSettings();

    // Clears the line list to its placeholder.
    void ResetLines();
    // Inserts an empty line at row r (1 to lineCount() + 1) and keeps range references
    // pointing at the same lines.
    void InsertLine(int r);

    static LineRecord PlaceholderLine();
};

// Lines that refer to a range of rows of their sheet (percentage lines, range sums 93 and 94).
bool RefersToRange(int kind);
// Keep those ranges pointing at the same lines after an insertion at row r, or after the line at
// row r was removed.
void AdjustRangesForInsert(std::vector<LineRecord>& lines, int r);
void AdjustRangesForDelete(std::vector<LineRecord>& lines, int r);

}  // namespace quorvel
