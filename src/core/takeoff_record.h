#pragma once

// One row of a section's quantity take-off sheet (数量調書): 440 bytes, the layout of the
// take-off work file. Comments give the field number of the take-off row command.

#include <array>
#include <string>

#include "common/record_bytes.h"

namespace quorvel {

namespace takeoff {
constexpr IntegerField SectionNumber{0};
constexpr IntegerField Mode{4};                     // 20: 2 generated, 3 duct
constexpr IntegerField SystemIndex{8};              // 19: 0 to 9
constexpr StrField Name{12, 100};                   // 2, 3: name;specification
constexpr MoneyField LabourFactor{120};             // 17
constexpr MoneyField SortKey{128};                  // 14
constexpr StrField Unit{136, 4};                    // 4
constexpr IntegerField LineKind{144};               // 13
constexpr IntegerField Category{148};               // 16
constexpr MoneyField CostQuantity{152};             // 9
constexpr MoneyField SubmittedQuantity{160};        // 10
constexpr MoneyField CostUnitPrice{168};            // 5
constexpr MoneyField SubmittedUnitPrice{176};       // 6
constexpr MoneyField CostCompositePrice{184};       // 11
constexpr MoneyField SubmittedCompositePrice{192};  // 12
constexpr StrField Remark{200, 40};                 // 15
constexpr MoneyField CarriedValue{248};             // 18
constexpr MoneyField CostBaseCost{256};             // 22 (duct: consumables)
constexpr MoneyField SubmittedBaseCost{264};        // 23
constexpr MoneyField WholeNumber1{272};             // 24 (duct: installation cost, cost)
constexpr MoneyField WholeNumber2{280};             // 25 (duct: installation cost, submitted)
constexpr StrField AmountText{288, 12};             // 21
constexpr IntegerField Size1{304};                  // 26 (duct sizes)
constexpr IntegerField Size2{308};                  // 27
constexpr IntegerField Size3{312};                  // 28
constexpr IntegerField ExtraMode1{316};             // 29
constexpr IntegerField ExtraMode2{320};             // 30
constexpr IntegerField PipeMode{324};               // 31: 1 refrigerant
constexpr IntegerField Detail{328};                 // 32: 細目 (duct: GROUP)
constexpr MoneyField Spare1{336};                   // 33 (duct: area)
constexpr MoneyField Spare2{344};                   // 34
constexpr MoneyField Spare3{352};                   // 35 (duct: correction flag)
constexpr MoneyField Spare4{360};                   // 36
constexpr MoneyField SharePipe{368};                // 37
constexpr MoneyField ShareFittings{376};            // 38: additional price 1 of fixtures
constexpr MoneyField ShareJoining{384};             // 39: additional price 2 of fixtures
constexpr MoneyField ShareSupports{392};            // 40
constexpr MoneyField ShareChipping{400};            // 41
constexpr MoneyField ShareOther{408};               // 42
constexpr StrField BreakdownKey{416, 20};           // "複合単価:" + sort key "0000000"

constexpr std::array kLayout{
    Extent(SectionNumber),
    Extent(Mode),
    Extent(SystemIndex),
    Extent(Name),
    Extent(LabourFactor),
    Extent(SortKey),
    Extent(Unit),
    Extent(LineKind),
    Extent(Category),
    Extent(CostQuantity),
    Extent(SubmittedQuantity),
    Extent(CostUnitPrice),
    Extent(SubmittedUnitPrice),
    Extent(CostCompositePrice),
    Extent(SubmittedCompositePrice),
    Extent(Remark),
    Extent(CarriedValue),
    Extent(CostBaseCost),
    Extent(SubmittedBaseCost),
    Extent(WholeNumber1),
    Extent(WholeNumber2),
    Extent(AmountText),
    Extent(Size1),
    Extent(Size2),
    Extent(Size3),
    Extent(ExtraMode1),
    Extent(ExtraMode2),
    Extent(PipeMode),
    Extent(Detail),
    Extent(Spare1),
    Extent(Spare2),
    Extent(Spare3),
    Extent(Spare4),
    Extent(SharePipe),
    Extent(ShareFittings),
    Extent(ShareJoining),
    Extent(ShareSupports),
    Extent(ShareChipping),
    Extent(ShareOther),
    Extent(BreakdownKey),
};
}  // namespace takeoff

class TakeoffRecord : public RecordBytes<440> {};
static_assert(IsNaturalLayout(takeoff::kLayout, TakeoffRecord::kSize));

// Categories of a take-off row.
namespace TakeoffCategory {
constexpr int PipeMaterial = 10;
constexpr int SystemHeading = 15;
}  // namespace TakeoffCategory

// Row modes.
namespace TakeoffMode {
constexpr int Generated = 2;
constexpr int Duct = 3;
}  // namespace TakeoffMode

// The breakdown-table key of a row: "複合単価:" and the sort key rounded to a whole number,
// written with at least seven digits.
std::string BreakdownKeyFor(Money sortKey);

}  // namespace quorvel
