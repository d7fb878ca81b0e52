#pragma once

// The piping aggregation: the take-off rows of the open section become the rows the output stage
// turns into detail lines. Equal items merge, quantities get their surcharges, and every pipe
// combination (class × system) and fixture combination (group × system) gets its fittings,
// supports, labour and installation rows. Each row keeps its sort key (takeoff::SortKey): the
// integer part orders the items and tells their family, the tenths digit is the system, the lower
// digits place the generated rows after the items they were made from.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/takeoff_record.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {

// The merged and generated rows, ascending by sort key, without the placeholder the sheet
// keeps at index 0. Rows of kind 0 are blanked rows: the output stage drops them.
//
// What the output stage reads of each row (takeoff:: fields): Name ("name;仕様;…"),
// LabourFactor, SortKey, Unit, LineKind, Category (10 pipe material, 15 system heading),
// CostQuantity, SubmittedQuantity, CostUnitPrice, SubmittedUnitPrice, Remark, CarriedValue,
// Detail, AmountText, ExtraMode2 (1 on generated labour rows: the line's labour flag, 0
// elsewhere on the rows the aggregation priced), BreakdownKey, Mode (2 on generated rows).
using AggregateList = std::vector<TakeoffRecord>;

// Runs every step in order on a copy of the take-off rows (sheet order, without the
// placeholder). `section` is the open section's number (0 counts as 1); generated rows carry it.
AggregateList Aggregate(const std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings,
                        int section);

namespace aggregation {

// Pipe combination c = (k − 1) × 10 + s, fixture combination j = (g − 1) × 10 + s.
struct PipeCombination {
    int pipeClass = 0;  // 1 to 10
    int system = 0;     // 1 to 10
    int index() const { return (pipeClass - 1) * kSystems + system; }
};
struct FixtureCombination {
    int group = 0;   // 1 to 5
    int system = 0;  // 1 to 10
    int index() const { return (group - 1) * kSystems + system; }
};

// The family of a sort key.
bool IsPipeKey(Money key);  // below 12000
// The fixture group 1 to 5 of a key, 0 when the key is none.
int FixtureGroupOf(Money key);
// The system 1 to 10 from the tenths digit.
int SystemOf(Money key);
// The pipe class 1 to 10 of a pipe key, 0 outside.
int PipeClassOf(Money key);

// The key the fittings and supports rows of a combination are placed after (11998 … ).
Money KeyForCombination(const TakeoffSettings& settings, PipeCombination c);
Money FixtureKey(FixtureCombination j);

// The product of the factors over the divisor, exact, rounded once to four decimals half to even:
// the value of one expression between named values. Throws MoneyOverflow out of range.
Money Exact(std::initializer_list<Money> factors, std::int64_t divisor = 1);
// Int(x × 10^d + o) ÷ 10^d: x cut to d decimals after adding the offset o.
Money Cut(Money x, int decimals, Money offset);

// The rounding of the intermediate values, by the settings.
class Rounding {
  public:
    explicit Rounding(const TakeoffSettings& settings);
    Money tally(Money x) const;           // RoundTally
    Money labourTally(Money x) const;     // RoundLabourTally
    Money quantity(Money x) const;        // RoundQuantity
    Money labourQuantity(Money x) const;  // RoundLabourQuantity
    Money yen(Money x) const;             // RoundYen
    Money share(Money x) const;           // RoundShare
    Money shareAmount(Money x) const;     // RoundShareAmount
    Money fixtureShare(Money x) const;    // RoundFixtureShare

  private:
    const TakeoffSettings& settings_;
};

// Step 1: one heading row per system that occurs in a take-off row's system index.
void AddSystemHeadings(const std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings,
                       AggregateList& list);
// Step 2: composite unit prices replace the unit prices within the key range of the choices.
void UseCompositePrices(std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings);
// Step 3: equal items merge into the first of them (its remark is kept).
void MergeRows(const std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings,
               AggregateList& list);
// Steps 4 and 9: ascending by key, equal keys in exactly the order the sheet's exchange sort
// leaves them.
void SortByKey(AggregateList& list);
// Step 5: surcharges, material sums, and the fittings, supports and labour rows of every pipe
// combination.
void BuildPipeCostRows(AggregateList& list, const TakeoffSettings& settings, int section);
// Step 6: the installation and share rows of every fixture combination.
void BuildFixtureCostRows(AggregateList& list, const TakeoffSettings& settings, int section);
// Step 7: with "すべてまとめる", the generated pipe labour rows become one.
void CombinePipeLabour(AggregateList& list, const TakeoffSettings& settings, int section);
// Step 8: with composite prices for pipes, quantities are cut to the section's decimals and the
// submitted side gets its surcharge.
void ApplyCompositeQuantities(AggregateList& list, const TakeoffSettings& settings);

}  // namespace aggregation
}  // namespace quorvel
