#pragma once

// The duct aggregation: the duct take-off rows of the open section become its detail lines.
// Equal rows merge, each category's 単価割増 raises the submitted side, quantities are rounded,
// the rows are ordered by category, group and size, and each category (or all of them at once)
// gets a consumables line and an installation line. The lines the user typed keep their place.

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "core/takeoff_record.h"
#include "takeoff/aggregation.h"
#include "takeoff/duct_settings.h"
#include "takeoff/output.h"
#include "takeoff/takeoff_run.h"

namespace quorvel {

class Session;

namespace duct {

// The size class of a round duct: up to 50 → 1, one class per 25 up to 400 (→ 15), one per 50
// up to 1000 (→ 27), anything larger → 30.
int SizeClass(std::int64_t size);

// The rounding the settings choose.
class DuctRounding {
  public:
    explicit DuctRounding(const DuctSettings& settings) : settings_(settings) {}
    Money tally(Money x) const;      // RoundDuctTally: during the aggregation
    Money result(Money x) const;     // RoundDuctResult: after the merge
    Money unitPrice(Money x) const;  // RoundToLevel with the unit-price level and 金額処理

  private:
    const DuctSettings& settings_;
};

// The 単価割増 of a category in percent; 0 outside 1 to 14 and for a text that is no number.
Money PriceSurcharge(const DuctSettings& settings, int category);

// Equal rows (sort key, system, area value, amount text, name, kind, both unit prices) merge
// into the first of them; a row that starts a new one gets its category's surcharge on the
// submitted quantity and unit price. A merge into a surcharged row adds the surcharged
// quantity. Then every submitted quantity is rounded as after the aggregation.
void MergeRows(const std::vector<TakeoffRecord>& takeoff, const DuctSettings& settings,
               AggregateList& list);

// The order key of a row: category × 1,000,000 + the size class of its 仕様's digits for round
// ducts, otherwise + group × 1000 + those digits.
Money OrderKey(const TakeoffRecord& row);
// Every row gets its order key; then the exchange sort by key.
void OrderRows(AggregateList& list);

// The consumables and installation lines of every category (or of all at once), after the rows.
void AddCategoryRows(AggregateList& list, const DuctSettings& settings);

// The detail line of one row.
LineRecord BuildLine(const TakeoffRecord& row);

// The lines the user typed, with their order keys: a counter from 1 that each typed line takes
// and raises by one, and that each produced line resets to its key + 1.
OutputSheet KeepTypedLines(const std::vector<LineRecord>& sheet);

}  // namespace duct

// The merged, ordered rows with the category rows after them.
AggregateList AggregateDuct(const std::vector<TakeoffRecord>& takeoff,
                            const DuctSettings& settings);

// The new line list of a section (index 0 a placeholder) from its current lines and the
// aggregated rows: typed lines kept, a line for every row with a quantity or unit price, all
// ordered by key as the exchange sort leaves them; typed range lines cover the same lines.
std::vector<LineRecord> DuctOutputLines(const std::vector<LineRecord>& sheet,
                                        const AggregateList& list);

// The notice of a run without take-off rows.
inline constexpr const char* kNoDuctTakeoff = "集計するデータがありません。";

// Aggregates the open section's duct take-off with its settings (DATASORTn.WRK, else the
// defaults) and writes its lines as one edit (one undo step), then the settings back to
// DATASORTn.WRK. Without take-off rows the user is told and the produced lines go. A settings
// file that does not convert is refused with a notice and nothing runs. False when the sheet did
// not change.
bool AggregateDuctOpenSection(Session& session);
// The same with the settings given (the option window's), told nothing: the window told of a
// missing take-off when it opened.
bool AggregateDuctOpenSection(Session& session, const DuctSettings& settings);

// A section of a stored estimate aggregated with the duct settings it stores (the built-in
// defaults when it stores none). Throws as AggregateStoredSection.
StoredAggregation AggregateStoredDuctSection(const EstimateImage& image, int section);

}  // namespace quorvel
