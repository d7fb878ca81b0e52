#pragma once

// The last stage of the piping aggregation: the aggregated rows become detail lines of the open
// section. The lines the user typed keep their place among them, every line is placed by one
// order key (kept in the line's field 120, so that the next run can put the typed lines back),
// pipe-material runs can get a subtotal line, and the sheet is written as one edit.

#include <functional>
#include <vector>

#include "core/document.h"
#include "core/records.h"
#include "takeoff/aggregation.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {

class Session;

// The sheet being built. Index 0 is a placeholder, as in the document's line list.
struct OutputSheet {
    std::vector<LineRecord> lines;
    // Per line: the row of the old sheet a typed line came from, 0 for a produced line.
    std::vector<int> keptFrom;

    int count() const { return static_cast<int>(lines.size()) - 1; }
    bool kept(int row) const { return keptFrom[row] != 0; }
};

namespace output {

// Lines the user typed: every kind below 100. Kinds from 100 on are an earlier run's output.
bool IsTypedLine(const LineRecord& line);

// A new sheet with the typed lines of `sheet` (index 0 a placeholder). Each typed line's field
// 120 becomes its order key: its count among the typed lines before the first produced line,
// afterwards the key of the produced line above it + 0.5, + 1.5, ...
OutputSheet KeepUserLines(const std::vector<LineRecord>& sheet);
// The same with another counter: it starts at firstKey, and a produced line sets it to its key
// + afterProduced.
OutputSheet KeepUserLines(const std::vector<LineRecord>& sheet, Money firstKey,
                          Money afterProduced);

// The name text of a produced line: name and 仕様 of the row with the 細目 as the settings place
// it, cut to 80 bytes.
std::string LineText(const TakeoffRecord& row, DetailPlacement detail);
// The detail line of one aggregated row.
LineRecord BuildLine(const TakeoffRecord& row, const TakeoffSettings& settings);
// Appends the line of every row that is not blanked (kind 0).
void BuildLines(const AggregateList& list, const TakeoffSettings& settings, OutputSheet& sheet);

// The order key of a produced line from its sort key.
Money OrderKey(Money key, const TakeoffSettings& settings);
// Produced lines get their order keys and rounded quantities; then the whole sheet is sorted by
// key, equal keys as the exchange sort leaves them.
void OrderLines(OutputSheet& sheet, const TakeoffSettings& settings);
// Lines 1 to n by their order key (field 120), equal keys as the exchange sort leaves them.
void SortLines(OutputSheet& sheet);
// A subtotal line after every run of pipe-material lines that another line follows.
void InsertMaterialSubtotals(OutputSheet& sheet, const TakeoffSettings& settings);
// Typed range lines (kinds 40, 50 to 76, 93 to 96) cover the same lines in the new sheet: their
// first and last rows follow the lines they named; a produced line is found again by its key.
void CarryRanges(const std::vector<LineRecord>& oldSheet, OutputSheet& sheet);

}  // namespace output

// The whole stage: the new line list of a section (index 0 a placeholder) from its current lines
// and the aggregated rows.
std::vector<LineRecord> OutputLines(const std::vector<LineRecord>& sheet, const AggregateList& list,
                                    const TakeoffSettings& settings);

// Replaces the open section's lines by the output as one edit (one undo step), recalculated.
// `finish`, when given, changes the document further within the same edit, before the
// recalculation. False when the lines did not change or the edit was refused (an amount out of
// range, told to the user).
bool WriteOutput(Session& session, std::vector<LineRecord> lines,
                 const std::function<void(EstimateDocument&)>& finish = {});

}  // namespace quorvel
