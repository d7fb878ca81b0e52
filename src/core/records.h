#pragma once

// The three records of an estimate: the cover and totals (HeaderBlock), a row of the breakdown
// sheet (SectionRecord) and a detail line (LineRecord). Their bytes are the layouts of the work
// files and undo snapshots, so every field keeps its offset and every padding byte is kept.

#include <array>
#include <string>
#include <string_view>

#include "common/record_bytes.h"

namespace quorvel {

// ---------------------------------------------------------------------------------------------
// HeaderBlock: 800 bytes, one per estimate. Comments give the key of the estimate text.
namespace header {
constexpr StrField ClientId{0, 12};             // [NUMBER_ID], [id]
constexpr StrField Addressee1{13, 50};          // [ATESAKI_1]
constexpr StrField Addressee2{64, 50};          // [ATESAKI_2]
constexpr StrField Site1{115, 50};              // [CONSTRACT_1]
constexpr StrField Site2{166, 50};              // [CONSTRACT_2]
constexpr MoneyField GrandTotalSubmitted{224};  // [ALLGTOTAL]
constexpr MoneyField GrandTotalCost{232};       // [ALLNTOTAL]
constexpr MoneyField TaxSubmitted{240};         // [TAXGTOTAL]
constexpr MoneyField TaxCost{248};              // [TAXNTOTAL]
constexpr StrField ConstructionName{256, 50};   // [WHERE]
constexpr StrField ValidUntil{307, 40};         // [MLIMIT]
constexpr StrField DeliveryDate{348, 40};       // [ULIMIT]
constexpr StrField TermsOfTrade{389, 40};       // [TRADE]
constexpr StrField EstimateNumber{430, 12};     // [NUMBER]
constexpr StrField Honorific{443, 12};          // [KEISYO]
constexpr IntegerField DateYear{456};           // [DY]: Gregorian year - 1988
constexpr IntegerField DateMonth{460};          // [DM]
constexpr IntegerField DateDay{464};            // [DD]
constexpr StrField Estimator{468, 20};          // [INTANTO]
constexpr StrField Requester{489, 20};          // [OUTTANTO]
constexpr IntegerField DataLevel{512};          // [DATALEVEL]
constexpr IntegerField KeyCode{516};            // [KEYCODE]
constexpr StrField Tag{520, 80};                // [Opt1Str]
constexpr StrField OptionText2{601, 80};        // [Opt2Str]
constexpr StrField OptionText3{682, 80};        // [Opt3Str]
constexpr IntegerField OptionInt1{764};         // [Opt1Int]
constexpr IntegerField HasTax{768};             // [Opt2Int]
constexpr IntegerField OptionInt3{772};         // [Opt3Int]
constexpr IntegerField AdjustmentUnit{776};     // [KETA]
constexpr MoneyField RoundingOffset{784};       // [CUTLEVEL]
constexpr IntegerField Status{792};             // [STATUS]

constexpr std::array kLayout{
    Extent(ClientId),
    Extent(Addressee1),
    Extent(Addressee2),
    Extent(Site1),
    Extent(Site2),
    Extent(GrandTotalSubmitted),
    Extent(GrandTotalCost),
    Extent(TaxSubmitted),
    Extent(TaxCost),
    Extent(ConstructionName),
    Extent(ValidUntil),
    Extent(DeliveryDate),
    Extent(TermsOfTrade),
    Extent(EstimateNumber),
    Extent(Honorific),
    Extent(DateYear),
    Extent(DateMonth),
    Extent(DateDay),
    Extent(Estimator),
    Extent(Requester),
    Extent(DataLevel),
    Extent(KeyCode),
    Extent(Tag),
    Extent(OptionText2),
    Extent(OptionText3),
    Extent(OptionInt1),
    Extent(HasTax),
    Extent(OptionInt3),
    Extent(AdjustmentUnit),
    Extent(RoundingOffset),
    Extent(Status),
};
}  // namespace header

class HeaderBlock : public RecordBytes<800> {};
static_assert(IsNaturalLayout(header::kLayout, HeaderBlock::kSize));

// ---------------------------------------------------------------------------------------------
// SectionRecord: 248 bytes, one per breakdown row. The meaning of most numbers depends on the
// row's kind; the names are those of an ordinary section, the comments give the other uses.
namespace section {
constexpr IntegerField Kind{0};
constexpr StrField Name{4, 100};             // section name / row caption
constexpr MoneyField TotalSubmitted{112};    // row amount, submitted
constexpr MoneyField TotalCost{120};         // row amount, cost
constexpr MoneyField OwnTaxSubmitted{128};   // the sheet's own tax line, submitted
constexpr MoneyField LabourTotal{136};       // submitted amounts of labour lines
constexpr MoneyField AmountRounding{144};    // range first row; expense cost %; rate Y; tax on cost
constexpr MoneyField ExpenseRounding{152};   // range last row; expense submitted %; rate U
constexpr MoneyField QuantityDecimals{160};  // tax rate; expense rounding level
constexpr MoneyField TotalLevel{168};        // digit level of totals
constexpr MoneyField LabourRounding{176};    // aggregated quantity x labour factor
constexpr IntegerField Option{184};
constexpr MoneyField TotalRounding{192};  // rate R (legal welfare)
constexpr StrField Note{200, 40};         // formula text (legal welfare)

// Other names for the same bytes, for the rows that use them so.
constexpr MoneyField RangeFirst = AmountRounding;
constexpr MoneyField RangeLast = ExpenseRounding;
constexpr MoneyField ExpenseCostPercent = AmountRounding;
constexpr MoneyField ExpenseSubmittedPercent = ExpenseRounding;
constexpr MoneyField TaxOnCost = AmountRounding;
constexpr MoneyField TaxRate = QuantityDecimals;
constexpr MoneyField ExpenseLevel = QuantityDecimals;
constexpr MoneyField WelfareRateY = AmountRounding;
constexpr MoneyField WelfareRateU = ExpenseRounding;
constexpr MoneyField WelfareRateR = TotalRounding;

constexpr std::array kLayout{
    Extent(Kind),
    Extent(Name),
    Extent(TotalSubmitted),
    Extent(TotalCost),
    Extent(OwnTaxSubmitted),
    Extent(LabourTotal),
    Extent(AmountRounding),
    Extent(ExpenseRounding),
    Extent(QuantityDecimals),
    Extent(TotalLevel),
    Extent(LabourRounding),
    Extent(Option),
    Extent(TotalRounding),
    Extent(Note),
};
}  // namespace section

class SectionRecord : public RecordBytes<248> {
  public:
    // A new ordinary section row with the defaults of rows added by the section commands.
    static SectionRecord NewSection();
};
static_assert(IsNaturalLayout(section::kLayout, SectionRecord::kSize));

// Row kinds of the breakdown sheet.
namespace SectionKind {
constexpr int Ordinary = 10;  // any code not listed behaves the same
constexpr int RangeTotalFirst = 20;
constexpr int RangeTotalLast = 29;
constexpr int RangeMemberFirst = 30;
constexpr int RangeMemberLast = 39;
constexpr int Expense = 81;
constexpr int ExpenseBase = 82;
constexpr int TotalAdjustment = 83;
constexpr int ExpenseOnBase = 84;
constexpr int Discount = 91;
constexpr int ConsumptionTax = 93;
constexpr int Subtotal = 95;
constexpr int SpecialNote = 96;
constexpr int MidSum = 98;
constexpr int SumLine = 99;
constexpr int LegalWelfare = 101;
constexpr int LegalWelfareTotal = 102;

constexpr bool IsRangeTotal(int kind) {
    return kind >= RangeTotalFirst && kind <= RangeTotalLast;
}
constexpr bool IsRangeMember(int kind) {
    return kind >= RangeMemberFirst && kind <= RangeMemberLast;
}
constexpr bool IsExpense(int kind) {
    return kind >= Expense && kind <= ExpenseOnBase;
}
// The subtotal and the mid-sum: the sums of the rows above them.
constexpr bool IsSubtotalRow(int kind) {
    return kind == Subtotal || kind == MidSum;
}
constexpr bool IsLegalWelfare(int kind) {
    return kind == LegalWelfare || kind == LegalWelfareTotal;
}
// Rows an estimate can be opened on, each shown on a tab of its own. A legal welfare total takes
// its amounts from the legal welfare rows: lines typed on a sheet of its own would never count.
constexpr bool OpensAsSection(int kind) {
    return !(IsRangeTotal(kind) || IsExpense(kind) || kind == Discount || kind == ConsumptionTax ||
             kind == Subtotal || kind == SpecialNote || IsLegalWelfare(kind));
}
// Rows that own a detail sheet.
constexpr bool HasDetailSheet(int kind) {
    return !(IsRangeTotal(kind) || IsExpense(kind) || kind == Discount || kind == ConsumptionTax ||
             kind == Subtotal || kind == SpecialNote || kind == SumLine);
}
}  // namespace SectionKind

// ---------------------------------------------------------------------------------------------
// LineRecord: 312 bytes, one per detail line.
namespace line {
constexpr IntegerField SectionNumber{0};
constexpr StrField Name{4, 100};         // name;specification
constexpr MoneyField LabourFactor{112};  // 歩掛
constexpr MoneyField DataGroup{120};     // 11999, 14999, ... 26999 for groups A to F
constexpr StrField Unit{128, 4};
constexpr IntegerField Kind{136};
constexpr MoneyField CostQuantity{144};        // first line of a range
constexpr MoneyField SubmittedQuantity{152};   // last line of a range
constexpr MoneyField CostUnitPrice{160};       // percentage of percentage lines
constexpr MoneyField SubmittedUnitPrice{168};  // percentage of percentage lines
constexpr MoneyField CarriedValue{176};
constexpr MoneyField CostExtraPrice{184};  // 付帯単価
constexpr MoneyField SubmittedExtraPrice{192};
constexpr MoneyField CostAmount{200};
constexpr MoneyField SubmittedAmount{208};
constexpr IntegerField Origin{216};
constexpr IntegerField RangeMarker{220};   // digit level on expense lines
constexpr MoneyField PriceCategory{224};   // 0 normal, 1 labour
constexpr StrField AmountText{232, 12};    // 金額欄摘要
constexpr StrField Remark{245, 40};        // 備考
constexpr StrField BreakdownKey{286, 20};  // 代価表 key

constexpr MoneyField RangeFirst = CostQuantity;
constexpr MoneyField RangeLast = SubmittedQuantity;
constexpr IntegerField ExpenseLevel = RangeMarker;
constexpr MoneyField WelfareRateY = CostQuantity;
constexpr MoneyField WelfareRateU = SubmittedQuantity;
constexpr MoneyField WelfareRateR = SubmittedExtraPrice;

constexpr std::array kLayout{
    Extent(SectionNumber),
    Extent(Name),
    Extent(LabourFactor),
    Extent(DataGroup),
    Extent(Unit),
    Extent(Kind),
    Extent(CostQuantity),
    Extent(SubmittedQuantity),
    Extent(CostUnitPrice),
    Extent(SubmittedUnitPrice),
    Extent(CarriedValue),
    Extent(CostExtraPrice),
    Extent(SubmittedExtraPrice),
    Extent(CostAmount),
    Extent(SubmittedAmount),
    Extent(Origin),
    Extent(RangeMarker),
    Extent(PriceCategory),
    Extent(AmountText),
    Extent(Remark),
    Extent(BreakdownKey),
};
}  // namespace line

class LineRecord : public RecordBytes<312> {};
static_assert(IsNaturalLayout(line::kLayout, LineRecord::kSize));

// A line's name field holds the name and the 仕様 joined by their first ';'.
struct LineName {
    std::string name;
    std::string specification;
};
inline LineName SplitLineName(const std::string& joined) {
    const auto split = joined.find(';');
    return {joined.substr(0, split), split == std::string::npos ? "" : joined.substr(split + 1)};
}
// The name field of a name and its 仕様. Neither may hold a ';' of its own (FieldSafeText
// turns a typed one into the full-width sign), or the split would take it for the join.
inline std::string JoinLineName(std::string_view name, std::string_view specification) {
    std::string joined(name);
    joined += ';';
    joined += specification;
    return joined;
}

// Origin codes of a line.
namespace LineOrigin {
constexpr int Other = 0;
constexpr int PipeMaterial = 10;
constexpr int SystemName = 15;
constexpr int LineEntry = 30000;
}  // namespace LineOrigin

// Range-marker values.
namespace RangeMark {
constexpr int None = 0;
constexpr int Hidden = 1;
}  // namespace RangeMark

// Data group codes A to F.
namespace DataGroup {
constexpr int A = 11999;
constexpr int B = 14999;
constexpr int C = 17999;
constexpr int D = 20999;
constexpr int E = 23999;
constexpr int F = 26999;
}  // namespace DataGroup

// Detail line kinds.
namespace LineKind {
constexpr int Empty = 0;
constexpr int Item = 10;         // whole-number quantity
constexpr int ItemDecimal = 20;  // decimal quantity
constexpr int Discount = 11;
constexpr int DiscountDecimal = 21;
constexpr int NoExpense = 12;  // excluded from expenses
constexpr int NoExpenseDecimal = 22;
constexpr int TextAmount = 15;  // amount column shows the amount text
constexpr int TextAmountDecimal = 25;
constexpr int TextAmountLast = 18;  // 16-18 count as 15
constexpr int TextAmountDecimalLast = 28;
constexpr int TextOnly = 30;  // amount text without quantity
constexpr int RangeTotal = 40;
// The three families of calculated unit-price lines over a range; the last digit picks the
// lines counted, 0 all of them, 1 to 6 those of groups A to F.
constexpr int RatePercentage = 50;          // unit prices × rate
constexpr int LabourFactorPercentage = 60;  // quantities × labour factor, × unit price
constexpr int ExtraPercentage = 70;         // additional unit prices × rate
constexpr int Expense = 81;
constexpr int ExpenseBase = 82;
constexpr int TotalAdjustment = 83;
constexpr int ExpenseOnBase = 84;
constexpr int ConsumptionTax = 90;
constexpr int RangeSumHiding = 93;
constexpr int RangeSumShowing = 94;
constexpr int Subtotal = 95;
constexpr int MidSum = 96;
constexpr int LegalWelfare = 97;
constexpr int LegalWelfareTotal = 98;
constexpr int SumLine = 99;
constexpr int Title = 100;
constexpr int TakeoffItem = 110;
constexpr int TakeoffItemDecimal = 120;
constexpr int TakeoffComment = 130;
constexpr int PerHundred = 140;  // quantity x unit price / 100, zero without quantity
constexpr int ItemPlain = 145;
constexpr int ItemPlainDecimal = 150;
constexpr int PriceAsAmount = 160;      // the unit prices are the amounts
constexpr int Product = 170;            // quantity x unit price without the item rules
constexpr int ProductPerHundred = 180;  // quantity x unit price / 100
constexpr int RangeSumHiding2 = 193;
constexpr int RangeSumShowing2 = 194;
// A take-off line of an ordinary kind carries that kind plus this (115, 125, 130, ...).
constexpr int FromTakeoff = 100;

// The kinds the line entry dialog offers, in its order.
inline constexpr std::array kEntryChoices{10, 20, 11, 21, 15, 25, 30, 12, 22};

constexpr bool IsPercentageOf(int family, int kind) {
    return kind >= family && kind <= family + 6;
}
constexpr bool IsPercentage(int kind) {
    return IsPercentageOf(RatePercentage, kind) || IsPercentageOf(LabourFactorPercentage, kind) ||
           IsPercentageOf(ExtraPercentage, kind);
}
// Quantity × unit price: 10 to 12 with a whole, 20 to 22 with a decimal quantity.
constexpr bool IsItem(int kind) {
    return (kind >= Item && kind <= NoExpense) || (kind >= ItemDecimal && kind <= NoExpenseDecimal);
}
constexpr bool IsExpense(int kind) {
    return kind >= Expense && kind <= ExpenseOnBase;
}
constexpr bool IsRangeSum(int kind) {
    return kind == RangeSumHiding || kind == RangeSumShowing || kind == RangeSumHiding2 ||
           kind == RangeSumShowing2;
}
constexpr bool IsDiscount(int kind) {
    return kind == Discount || kind == DiscountDecimal;
}
// Kinds that show the amount text and calculate no amount (16-18 and 26-28 count as 15 and 25).
constexpr bool ShowsAmountText(int kind) {
    return (kind >= TextAmount && kind <= TextAmountLast) ||
           (kind >= TextAmountDecimal && kind <= TextAmountDecimalLast) || kind == TextOnly;
}
// The amount text beside a whole or a decimal quantity, typed or from the take-off.
constexpr bool IsWholeAmountText(int kind) {
    return (kind >= TextAmount && kind <= TextAmountLast) ||
           (kind >= TextAmount + FromTakeoff && kind <= TextAmountLast + FromTakeoff);
}
constexpr bool IsDecimalAmountText(int kind) {
    return (kind >= TextAmountDecimal && kind <= TextAmountDecimalLast) ||
           (kind >= TextAmountDecimal + FromTakeoff && kind <= TextAmountDecimalLast + FromTakeoff);
}
constexpr bool IsComment(int kind) {
    return kind == TextOnly || kind == TakeoffComment;
}
// The subtotal and the mid-sum: the sums of the lines above them.
constexpr bool IsSubtotalLine(int kind) {
    return kind == Subtotal || kind == MidSum;
}
constexpr bool IsLegalWelfare(int kind) {
    return kind == LegalWelfare || kind == LegalWelfareTotal;
}
// Take-off lines priced by rules of their own (per hundred, plain, additional prices only,
// products).
constexpr bool IsTakeoffProduct(int kind) {
    return kind == PerHundred || kind == ItemPlain || kind == ItemPlainDecimal ||
           kind == PriceAsAmount || kind == Product || kind == ProductPerHundred;
}
}  // namespace LineKind

}  // namespace quorvel
