/*
 * Tests CalcBreakdown, which walks an estimate's breakdown rows in order and fills each row's cost
 * and submitted amounts according to its kind. The kinds covered are range totals, percentage
 * expenses, discounts, mid-sums, subtotals, consumption tax, legal welfare and the total
 * adjustment. CalcBreakdown then writes the grand totals into doc.totals and the header. Rows come
 * from the calc_fixture builders, which place them after an empty section 0, so the first built
 * row is index 1. Further tests read the results through GrandProfit, SubmittedTaxedTotal and
 * DisplayTotals, and check that Recalculate carries a section's lines into the breakdown.
 */
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "core/calculation.h"

namespace quorvel {
namespace {

using testing::BreakdownWith;
using testing::M;
using testing::Row;

// Shorthands for a row's two stored totals; i counts from the empty section 0 that BreakdownWith
// puts first.
Money cost(const EstimateDocument& doc, int i) {
    return doc.sections[i].get(section::TotalCost);
}
Money submitted(const EstimateDocument& doc, int i) {
    return doc.sections[i].get(section::TotalSubmitted);
}

// Builds a percentage expense row of the given kind from its cost and submitted percentages.
SectionRecord Expense(int kind, const char* costPercent, const char* submittedPercent,
                      long long level = 0) {
    SectionRecord row = Row(kind);
    row.set(section::ExpenseCostPercent, M(costPercent));
    row.set(section::ExpenseSubmittedPercent, M(submittedPercent));
    row.set(section::ExpenseLevel, M(level));
    row.set(section::TotalRounding, M(level));  // the expense dialog stores the index here too
    return row;
}

// RangeFirst and RangeLast are section indexes counted the same way as doc.sections.
SectionRecord Ranged(int kind, int first, int last) {
    SectionRecord row = Row(kind);
    row.set(section::RangeFirst, M(first));
    row.set(section::RangeLast, M(last));
    return row;
}

// onCost is stored as 1 or as an empty Money.
SectionRecord TaxRow(long long rate, bool onCost) {
    SectionRecord row = Row(SectionKind::ConsumptionTax);
    row.set(section::TaxRate, M(rate));
    row.set(section::TaxOnCost, onCost ? M(1) : Money());
    return row;
}

SectionRecord WelfareRow() {
    SectionRecord row = Row(SectionKind::LegalWelfare);
    row.set(section::WelfareRateY, M(30));
    row.set(section::WelfareRateU, M("16.5"));
    row.set(section::WelfareRateR, M(100));
    return row;
}

TEST(Breakdown, EveryRowKindInOrder) {
    SectionRecord first = Row(10, 1000000, 1234567);
    first.set(section::LabourTotal, M(50000));
    SectionRecord discount = Row(91, 0, 68067);
    auto doc = BreakdownWith({
        first,                       // 1
        Row(30, 80000, 100000),      // 2 counted, and by the range total
        Ranged(20, 1, 2),            // 3 range total of kinds 30-39
        Expense(81, "10", "10", 2),  // 4
        discount,                    // 5
        Row(98),                     // 6 mid-sum
        Ranged(95, 1, 6),            // 7 subtotal
        Row(96),                     // 8 note row
        TaxRow(10, true),            // 9
        Row(99),                     // 10 sum line
        Row(10, 5, 5),               // 11 below the sum line
    });
    doc.sections[8].set(section::TotalSubmitted, M(123));  // a note row has no amounts
    // Row 4 takes 10% of cost 1000000 + 80000 = 108000, skipping the range total in row 3. The
    // mid-sum then gives cost 1000000 + 80000 + 108000 = 1188000 and submitted 1234567 + 100000 +
    // 133500 − 68067 = 1400000, so the kind 91 row is subtracted. The subtotal repeats these
    // figures without counting the mid-sum again. The 10% tax adds 140000 to both columns because
    // it is on cost, and row 11 lies below the sum line and is left out.
    CalcBreakdown(doc);
    EXPECT_EQ(cost(doc, 3), M(80000));
    EXPECT_EQ(submitted(doc, 3), M(100000));
    EXPECT_EQ(cost(doc, 4), M(108000));
    // Int(1334567 x 10% + 0.5) = 133457, rounded to units of 100 with the estimate's offset
    EXPECT_EQ(submitted(doc, 4), M(133500));
    EXPECT_EQ(cost(doc, 6), M(1188000));
    EXPECT_EQ(submitted(doc, 6), M(1400000));
    EXPECT_EQ(cost(doc, 7), M(1188000));
    EXPECT_EQ(submitted(doc, 7), M(1400000));
    EXPECT_EQ(doc.sections[7].get(section::LabourTotal), M(50000));
    EXPECT_EQ(submitted(doc, 8), Money());
    EXPECT_EQ(submitted(doc, 9), M(140000));
    EXPECT_EQ(cost(doc, 9), M(140000));
    EXPECT_EQ(doc.totals.grandSubmitted, M(1540000));
    EXPECT_EQ(doc.totals.grandCost, M(1328000));
    EXPECT_EQ(doc.totals.breakdownLabour, M(50000));
    EXPECT_EQ(doc.header.get(header::GrandTotalSubmitted), M(1540000));
    EXPECT_EQ(doc.header.get(header::GrandTotalCost), M(1328000));
    EXPECT_EQ(doc.header.get(header::TaxSubmitted), M(140000));
    EXPECT_EQ(doc.header.get(header::TaxCost), M(140000));
    EXPECT_EQ(doc.header.get(header::HasTax), 1);
}

TEST(Breakdown, TotalAdjustmentRoundsTheGrandTotalToTheUnit) {
    struct Case {
        int unit;  // [KETA]
        const char* offset;
        const char* adjustment;
    };
    // Row 2 (kind 83) adds whatever brings 1234567 to a multiple of the unit once the offset is
    // added and the fraction dropped. With unit 1000 and offset 0.5 the total becomes 1235000
    // (+433); with offset 0 it becomes 1234000 (−567); with offset 0.9 it becomes 1235000 again.
    // Unit 10 gives 1234570 (+3), and units 1 and 0 add nothing.
    for (const Case& c :
         {Case{1000, "0.5", "433"}, Case{1000, "0", "-567"}, Case{1000, "0.9", "433"},
          Case{1, "0.5", "0"}, Case{0, "0.5", "0"}, Case{10, "0.5", "3"}}) {
        SCOPED_TRACE(c.unit);
        auto doc = BreakdownWith({Row(10, 1000000, 1234567), Expense(83, "0", "0")});
        doc.header.set(header::AdjustmentUnit, c.unit);
        doc.header.set(header::RoundingOffset, M(c.offset));
        CalcBreakdown(doc);
        EXPECT_EQ(submitted(doc, 2), M(c.adjustment));
        EXPECT_EQ(doc.totals.grandSubmitted, M(1234567) + M(c.adjustment));
    }
}

TEST(Breakdown, ExpenseOnTheTotalLessTheBaseExpenses) {
    auto doc = BreakdownWith({
        Row(10, 100000, 100000), Expense(82, "10", "10"),  // 2: 10000, remembered
        Expense(81, "10", "10"),                           // 3: of 110000
        Expense(84, "10", "10"),                           // 4: of 121000 - 10000
    });
    doc.header.set(header::AdjustmentUnit, 100);
    CalcBreakdown(doc);
    EXPECT_EQ(submitted(doc, 2), M(10000));
    EXPECT_EQ(submitted(doc, 3), M(11000));
    EXPECT_EQ(cost(doc, 4), M(11100));
    // 11100 + 121000 = 132100: already a multiple of 100
    EXPECT_EQ(submitted(doc, 4), M(11100));
    EXPECT_EQ(doc.totals.grandSubmitted, M(132100));
}

TEST(Breakdown, OwnTaxOfASectionMarksTheEstimate) {
    SectionRecord taxed = Row(10, 100, 110);
    taxed.set(section::OwnTaxSubmitted, M(10));
    auto doc = BreakdownWith({Row(10, 1, 1)});
    CalcBreakdown(doc);
    EXPECT_EQ(doc.header.get(header::HasTax), 0);
    // Running CalcBreakdown again after appending a section with its own submitted tax turns
    // HasTax from 0 to 1, so the flag is worked out from the rows on each run.
    doc.sections.push_back(taxed);
    CalcBreakdown(doc);
    EXPECT_EQ(doc.header.get(header::HasTax), 1);
}

// The cover's and the footers' 差額 and 粗利率 leave the breakdown's tax row out, whether or
// not it is added to cost; the stored totals keep it.
TEST(Breakdown, ProfitIsReckonedBeforeTheTaxRow) {
    struct Case {
        bool onCost;
        long long storedCost;
    };
    // The tax row adds 100000 to the stored submitted total and, when it is on cost, to the stored
    // cost as well (770000 + 100000). The profit is still 1000000 − 770000 = 230000, which is 23%
    // of 1000000.
    for (const Case& c : {Case{false, 770000}, Case{true, 870000}}) {
        SCOPED_TRACE(c.onCost);
        auto doc = BreakdownWith({Row(10, 770000, 1000000), TaxRow(10, c.onCost)});
        CalcBreakdown(doc);
        EXPECT_EQ(doc.header.get(header::GrandTotalSubmitted), M(1100000));
        EXPECT_EQ(doc.header.get(header::GrandTotalCost), M(c.storedCost));
        const Profit profit = GrandProfit(doc.header);
        EXPECT_EQ(profit.difference, M(230000));
        EXPECT_EQ(profit.rate, "23%");
        const DisplayValues shown = DisplayTotals(doc, 1);
        EXPECT_EQ(shown.grandDifference, "230,000");
        EXPECT_EQ(shown.grandProfitRate, "23%");
    }
    // A tax the estimate does not carry is not inside its totals.
    HeaderBlock h;
    h.set(header::GrandTotalSubmitted, M(1000));
    h.set(header::GrandTotalCost, M(770));
    h.set(header::TaxSubmitted, M(100));
    EXPECT_EQ(GrandProfit(h).rate, "23%");
    // With HasTax set, GrandProfit first takes the tax out of the submitted total: (1000 − 100) −
    // 770.
    h.set(header::HasTax, 1);
    EXPECT_EQ(GrandProfit(h).rate, "14%");  // 130 of 900
}

// 税抜 and 税込 as the cover and the print show them: the tax the estimate carries is already
// inside the grand total.
TEST(Breakdown, TotalBeforeAndAfterTax) {
    auto doc = BreakdownWith({Row(10, 900000, 1000000), TaxRow(10, false)});
    CalcBreakdown(doc);
    TaxedTotal calculated = SubmittedTaxedTotal(doc.header);
    EXPECT_EQ(calculated.withoutTax, M(1000000));
    EXPECT_EQ(calculated.tax, M(100000));
    EXPECT_EQ(calculated.withTax, M(1100000));

    struct Case {
        long long total, tax;
        int hasTax;
        long long withoutTax, withTax;
    };
    // When HasTax is 1 the tax is already in the total, so withoutTax = total − tax (1590360 −
    // 144578 = 1445782). When HasTax is 0 the total is before tax, so withTax = total + tax.
    for (const Case& c : {
             Case{1590360, 144578, 1, 1445782, 1590360},  // the factory sample's tax row
             Case{1100, 100, 1, 1000, 1100},              // a section's own tax line
             Case{500000, 0, 0, 500000, 500000},          // no tax
             Case{500000, 50000, 0, 500000, 550000},      // a total before tax
         }) {
        SCOPED_TRACE(c.total);
        HeaderBlock h;
        h.set(header::GrandTotalSubmitted, M(c.total));
        h.set(header::TaxSubmitted, M(c.tax));
        h.set(header::HasTax, c.hasTax);
        TaxedTotal shown = SubmittedTaxedTotal(h);
        EXPECT_EQ(shown.withoutTax, M(c.withoutTax));
        EXPECT_EQ(shown.tax, M(c.tax));
        EXPECT_EQ(shown.withTax, M(c.withTax));
    }
}

TEST(Breakdown, LegalWelfareAndTaxOrders) {
    struct Case {
        const char* name;
        std::vector<SectionRecord> rows;
        int welfareRow;
        const char* welfare;
        const char* total;
    };
    // Welfare is 30% × 16.5% of the submitted amount above it, including a tax row above it:
    // 1000000 gives 49500 and 1100000 gives 54450. Below the sum line the welfare row is still
    // computed but is not counted in the grand total. When the tax comes after the welfare row it
    // takes 10% of 1049500, which is 104950, so both orders end at 1154450.
    const std::vector<Case> cases{
        {"welfare below the sum line",
         {Row(10, 1000000, 1000000), TaxRow(10, true), Row(99), WelfareRow()},
         4,
         "54450",
         "1100000"},
        {"tax below the welfare row",
         {Row(10, 1000000, 1000000), WelfareRow(), TaxRow(10, true)},
         2,
         "49500",
         "1154450"},
        {"tax above the welfare row",
         {Row(10, 1000000, 1000000), TaxRow(10, true), WelfareRow()},
         3,
         "54450",
         "1154450"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = BreakdownWith({});
        for (const auto& row : c.rows)
            doc.sections.push_back(row);
        CalcBreakdown(doc);
        EXPECT_EQ(submitted(doc, c.welfareRow), M(c.welfare));
        EXPECT_EQ(doc.totals.grandSubmitted, M(c.total));
        // Cost equals submitted here because the item row has equal amounts and the tax is added
        // to cost.
        EXPECT_EQ(doc.totals.grandCost, M(c.total));
        EXPECT_EQ(doc.totals.welfareSubmitted, M(c.welfare));
    }
}

TEST(Breakdown, WelfareTotalRowAndFormulaNote) {
    // Row 3's third rate is 50%, so its amounts halve to 24750 submitted and 19800 cost. Both
    // welfare rows use 1,000,000 as their base, so one welfare row is not part of the next one's
    // base. Row 4 (kind 102) sums the welfare rows, and the grand total 1000000 + 49500 + 24750
    // does not count that sum a second time.
    auto doc = BreakdownWith({Row(10, 800000, 1000000), WelfareRow(), WelfareRow(), Row(102)});
    doc.sections[3].set(section::WelfareRateR, M(50));
    CalcBreakdown(doc);
    // A third rate of 100 is left out of the note.
    EXPECT_EQ(doc.sections[2].get(section::Note), "1,000,000×30%×16.5%");
    EXPECT_EQ(doc.sections[3].get(section::Note), "1,000,000×30%×16.5%×50%");
    EXPECT_EQ(cost(doc, 2), M(39600));
    EXPECT_EQ(submitted(doc, 4), M(49500 + 24750));
    EXPECT_EQ(cost(doc, 4), M(39600 + 19800));
    EXPECT_EQ(doc.totals.grandSubmitted, M(1074250));
}

TEST(Breakdown, TaxOnlyOnTheSubmittedColumn) {
    // 1005 × 8% = 80.4 becomes 81 once the offset is added and the fraction dropped. Because the
    // tax is not on cost, the cost column stays empty.
    auto doc = BreakdownWith({Row(10, 500, 1005), TaxRow(8, false)});
    doc.options.taxOffset = M("0.9");
    CalcBreakdown(doc);
    EXPECT_EQ(submitted(doc, 2), M(81));  // 80.4 + 0.9
    EXPECT_EQ(cost(doc, 2), Money());
    EXPECT_EQ(doc.header.get(header::TaxSubmitted), M(81));
    EXPECT_EQ(doc.header.get(header::TaxCost), Money());
}

// In mode 0, Recalculate totals the open section's lines into that section's row. The item
// 700/1000 replaces row 1's zeros, giving grand totals of 1000 + 500 submitted and 700 + 300 cost.
TEST(Recalculate, SectionTotalsFlowIntoTheBreakdown) {
    auto doc = BreakdownWith({Row(10, 0, 0), Row(10, 300, 500)});
    doc.openSection = 1;
    doc.ResetLines();
    doc.lines.push_back(testing::Item(700, 1000));
    ASSERT_TRUE(Recalculate(doc, 0).ok);
    EXPECT_EQ(doc.totals.grandSubmitted, M(1500));
    EXPECT_EQ(doc.totals.grandCost, M(1000));
    // Mode 1 leaves the detail sheet alone.
    doc.lines[1].set(line::SubmittedUnitPrice, M(9999));
    ASSERT_TRUE(Recalculate(doc, 1).ok);
    EXPECT_EQ(doc.totals.grandSubmitted, M(1500));
}

}  // namespace
}  // namespace quorvel
