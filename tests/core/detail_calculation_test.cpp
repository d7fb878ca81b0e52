/*
 * Tests the detail-sheet calculation from its rounding and percentage primitives up to whole
 * sheets: line amounts, totals, range sums, expenses, tax, legal welfare, recalculating one
 * written line, and the profit texts shown beside the grid. Each sheet test builds a document with
 * the fixture's SheetWith, Item, MakeLine and RangeLine and runs CalcDetailSheet or Recalculate on
 * it. It then reads amounts back by line number, starting at 1. Many cases trace a worked amount,
 * so a changed rounding rule shows up as a wrong number rather than a crash.
 */
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "calc_fixture.h"
#include "core/calculation.h"

namespace quorvel {
namespace {

using testing::Item;
using testing::M;
using testing::MakeLine;
using testing::RangeLine;
using testing::SheetWith;

Money cost(const EstimateDocument& doc, int i) {
    return doc.lines[i].get(line::CostAmount);
}
Money submitted(const EstimateDocument& doc, int i) {
    return doc.lines[i].get(line::SubmittedAmount);
}

// Runs the whole detail calculation and requires it to succeed; a fatal assertion here returns
// only from this helper, so the calling test's own checks still run.
void calculate(EstimateDocument& doc) {
    ASSERT_TRUE(CalcDetailSheet(doc).ok);
}

TEST(Primitives, RoundToLevel) {
    struct Case {
        const char* offset;
        long long level;
        const char* value;
        const char* expected;
    };
    // RoundToLevel(offset, level, value) at levels 0 to 6 rounds to units of 10^level, for example
    // level 2: 1234.56 + 0.5 truncated to 1235, times 100 = 123500. Levels 7, 8 and 9 keep two,
    // three and four leading characters, 100 and 1000000 act as unit sizes, and 11 and -1 leave
    // the value unchanged.
    for (const Case& c : {
             Case{"0.5", 2, "123456", "123500"},
             Case{"0.5", 8, "123456", "123000"},  // three significant digits
             Case{"0.5", 100, "149", "100"},
             Case{"0.5", 0, "1234.5", "1235"},
             Case{"0", 1, "1239", "1230"},
             Case{"0.9", 1, "1231", "1240"},
             Case{"0.9", 1, "1230.9", "1230"},  // Int(123.09 + 0.9): 0.9 is no full round-up
             Case{"0.9", 3, "1000", "1000"},
             Case{"0.5", 6, "1499999", "1000000"},
             Case{"0", 1000000, "1999950", "1000000"},  // exact: no rounding before Int
             Case{"0.5", 7, "98765", "99000"},          // two significant digits
             Case{"0.5", 9, "98765", "98770"},          // four
             Case{"0.5", 9, "987", "987"},              // fewer digits than kept
             Case{"0.5", 8, "-123456", "-110000"},      // the minus sign counts as a character
             Case{"0.5", 11, "123456", "123456"},       // not a level
             Case{"0.5", -1, "123456", "123456"},
         }) {
        SCOPED_TRACE(std::string(c.value) + " level " + std::to_string(c.level));
        // For -123456 at level 8 the unit is 10^4: -12.3456 + 0.5 = -11.8456 is cut toward zero to
        // -11, giving -110000.
        EXPECT_EQ(RoundToLevel(M(c.offset), M(c.level), M(c.value)), M(c.expected));
    }
    // A stored total level of 1 is the choice "1" yen; 10 and up are unit sizes.
    EXPECT_EQ(RoundToTotalLevel(M("0.5"), M(1), M(123456)), M(123456));
    // At total level 10 the unit is 10: 12345.6 + 0.5 = 12346.1 truncated to 12346 gives 123460,
    // while level 8 keeps three leading digits as RoundToLevel does.
    EXPECT_EQ(RoundToTotalLevel(M("0.5"), M(10), M(123456)), M(123460));
    EXPECT_EQ(RoundToTotalLevel(M("0.5"), M(8), M(123456)), M(123000));
}

TEST(Primitives, PercentOfTaxAndLegalWelfare) {
    // PercentOf(offset, base, rate) takes rate percent of base, adds the offset and truncates:
    // 1234.5 + 0.5 gives 1235, with offset 0 it stays 1234, and 1234.1 + 0.9 gives 1235. An empty
    // rate yields an empty amount.
    EXPECT_EQ(PercentOf(M("0.5"), M(12345), M(10)), M(1235));
    EXPECT_EQ(PercentOf(M("0"), M(12345), M(10)), M(1234));
    EXPECT_EQ(PercentOf(M("0.9"), M(12341), M(10)), M(1235));
    EXPECT_EQ(PercentOf(M("0.9"), M(12345), Money()), Money());
    // 1,000,000 × 30% × 16.5% = 49500, and with a last rate of 80, × 80% = 39600. The formula text
    // leaves the last factor out at 100 and shows it at 80.
    EXPECT_EQ(LegalWelfareAmount(M(1000000), M(30), M("16.5"), M(100)), M(49500));
    EXPECT_EQ(LegalWelfareFormula(M(1000000), M(30), M("16.5"), M(100)), "1,000,000×30%×16.5%");
    EXPECT_EQ(LegalWelfareAmount(M(1000000), M(30), M("16.5"), M(80)), M(39600));
    EXPECT_EQ(LegalWelfareFormula(M(1000000), M(30), M("16.5"), M(80)), "1,000,000×30%×16.5%×80%");
}

// Amounts of the kinds computed from their own line, both columns.
TEST(DetailSheet, AmountsOfTheLineKinds) {
    struct Case {
        int kind;
        const char* qc;
        const char* qs;
        const char* pc;
        const char* ps;
        const char* cost;
        const char* submitted;
    };
    // Kind 10 costs 2 × 1000 = 2000 and submits 2 × 1234.5 = 2469, and with quantity 2.6 it costs
    // 200, so the quantity is cut to 2. Kind 20 cuts 1.555 to 1.55, giving 155, and kinds 12 and
    // 22 round half up: 1.5 to 2, 12.5 to 13.
    for (const Case& c : {
             Case{10, "2", "2", "1000", "1234.5", "2000", "2469"},
             Case{10, "2.6", "3", "100", "100", "200", "300"},      // whole-number quantity
             Case{20, "1.555", "2.5", "100", "100", "155", "250"},  // two decimals, truncated
             Case{12, "3", "3", "0.5", "0.5", "2", "2"},
             Case{22, "1.25", "1.25", "10", "10", "13", "13"},
             Case{110, "2.6", "2.6", "10", "10", "26", "26"},  // take-off quantities stay
             Case{120, "0.125", "0.125", "100", "100", "13", "13"},
             Case{145, "3", "3", "7", "7", "21", "21"},
             Case{150, "3", "3", "7", "7", "21", "21"},
             Case{170, "0.333", "0.333", "10", "10", "3", "3"},
             Case{140, "3", "5", "5000", "5000", "150", "250"},
             Case{140, "0", "0", "5000", "5000", "0", "0"},
             Case{180, "33", "250", "10", "1000", "3", "2500"},
             Case{160, "0", "0", "12345", "15000", "12345", "15000"},  // no quantity needed
             Case{160, "3", "2", "100.5", "200", "100.5", "200"},
             Case{15, "2", "2", "100", "100", "0", "0"},
             Case{25, "2", "2", "100", "100", "0", "0"},
             Case{30, "2", "2", "100", "100", "0", "0"},
             Case{100, "2", "2", "100", "100", "0", "0"},
             Case{0, "2", "2", "100", "100", "0", "0"},
         }) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Kinds 140 and 180 divide quantity × price by 100: 3 × 5000 / 100 = 150, 33 × 10 / 100 =
        // 3.3 cut to 3. Kind 160 takes the price itself, decimals kept, and kinds 15, 25, 30, 100
        // and 0 give zero.
        auto doc = SheetWith({MakeLine(c.kind, M(c.qc), M(c.qs), M(c.pc), M(c.ps))});
        calculate(doc);
        EXPECT_EQ(cost(doc, 1), M(c.cost));
        EXPECT_EQ(submitted(doc, 1), M(c.submitted));
    }
}

TEST(DetailSheet, AmountOffsetsAndGuards) {
    struct Case {
        const char* offset;  // as stored: invalid ones become 0.5
        const char* qty;
        const char* price;
        const char* amount;
    };
    // With 3 × 0.5 = 1.5, offset 0.9 gives 2.4 cut to 2, offset 0 gives 1 and 0.5 gives 2. The
    // unaccepted 0.3 acts as 0.5 and also gives 2, and 2 × 1234.5 is whole, so every offset leaves
    // 2469.
    for (const Case& c : {Case{"0.5", "2", "1234.5", "2469"}, Case{"0", "2", "1234.5", "2469"},
                          Case{"0.9", "3", "0.5", "2"}, Case{"0", "3", "0.5", "1"},
                          Case{"0.5", "3", "0.5", "2"}, Case{"0.3", "3", "0.5", "2"}}) {
        SCOPED_TRACE(c.offset);
        auto doc = SheetWith({MakeLine(10, M(c.qty), M(c.qty), M(c.price), M(c.price))});
        doc.settings.amountOffset = M(c.offset);
        calculate(doc);
        EXPECT_EQ(submitted(doc, 1), M(c.amount));
    }
    // A quantity-decimals value that is not 10, 100 or 1000 calculates with two decimals.
    auto doc = SheetWith({MakeLine(20, M("1.559"), M("1.559"), M(100), M(100))});
    // 0.5 is none of 10, 100 or 1000, so two decimals are kept (1.559 to 1.55) and the setting
    // itself is rewritten to 100.
    doc.settings.quantityDecimals = M("0.5");
    calculate(doc);
    EXPECT_EQ(doc.lines[1].get(line::CostQuantity), M("1.55"));
    EXPECT_EQ(doc.settings.quantityDecimals, M(100));
    // With 10, one decimal is kept: 1.559 cut to 1.5, × 100 = 150.
    doc.settings.quantityDecimals = M(10);
    calculate(doc);
    EXPECT_EQ(submitted(doc, 1), M(150));
}

TEST(DetailSheet, TotalsDiscountsSubtotalsAndMidSums) {
    auto doc = SheetWith({
        Item(800, 1000),     // 1
        Item(50, 100, 11),   // 2 discount
        MakeLine(95),        // 3 subtotal: 750 / 900
        Item(300, 600, 20),  // 4
        MakeLine(96),        // 5 mid-sum since the start: 1050 / 1500
        Item(10, 20),        // 6
        MakeLine(95),        // 7 subtotal since line 3: 310 / 620
        MakeLine(96),        // 8 mid-sum since line 5: 10 / 20
    });
    calculate(doc);
    EXPECT_EQ(submitted(doc, 2), M(100));  // shown positive, counted negative
    EXPECT_EQ(cost(doc, 3), M(750));
    EXPECT_EQ(submitted(doc, 3), M(900));
    EXPECT_EQ(submitted(doc, 5), M(1500));
    EXPECT_EQ(cost(doc, 7), M(310));
    EXPECT_EQ(submitted(doc, 7), M(620));
    EXPECT_EQ(submitted(doc, 8), M(20));
    // Section totals leave subtotals and mid-sums out: cost 800 - 50 + 300 + 10 = 1060, submitted
    // 1000 - 100 + 600 + 20 = 1520. The open section's row receives the same values.
    EXPECT_EQ(doc.totals.sectionCost, M(1060));
    EXPECT_EQ(doc.totals.sectionSubmitted, M(1520));
    EXPECT_EQ(doc.openRow().get(section::TotalCost), M(1060));
    EXPECT_EQ(doc.openRow().get(section::TotalSubmitted), M(1520));
    // sectionTotalsZero is false here and true for a sheet whose only item has zero amounts.
    EXPECT_FALSE(CalcDetailSheet(doc).sectionTotalsZero);
    auto empty = SheetWith({Item(0, 0)});
    EXPECT_TRUE(CalcDetailSheet(empty).sectionTotalsZero);
}

TEST(DetailSheet, LabourLinesAndTitleLine) {
    LineRecord labour = Item(400, 500);
    // PriceCategory 1 makes the item count as labour: its 400 cost goes to labourCost and its 500
    // submitted to the row's LabourTotal.
    labour.set(line::PriceCategory, M(1));
    auto doc = SheetWith({MakeLine(100), labour, Item(1, 2)});
    doc.openRow().set(section::Name, "空調設備工事");
    // The kind 100 title line takes its name from the open section row's name during calculation.
    calculate(doc);
    EXPECT_EQ(doc.totals.labourCost, M(400));
    EXPECT_EQ(doc.openRow().get(section::LabourTotal), M(500));
    EXPECT_EQ(doc.lines[1].get(line::Name), "空調設備工事");
}

TEST(DetailSheet, SectionNameAddedAsFirstLineWhenAsked) {
    auto doc = SheetWith({Item(100, 100), Item(200, 200), RangeLine(50, 1, 2, M(10), M(10))});
    doc.openRow().set(section::Name, "衛生設備");
    doc.options.addSectionTitleLine = true;
    // With addSectionTitleLine set, calculation puts a title line named after the section in
    // front. The lines below move down one, and the range bounds 1..2 follow them to 2..3; its 10%
    // of 100 + 200 later gives 30.
    calculate(doc);
    ASSERT_EQ(doc.lineCount(), 4);
    EXPECT_EQ(doc.lines[1].get(line::Kind), LineKind::Title);
    EXPECT_EQ(doc.lines[1].get(line::Name), "衛生設備");
    EXPECT_EQ(doc.lines[4].get(line::RangeFirst), M(2));  // the range still covers the items
    EXPECT_EQ(doc.lines[4].get(line::RangeLast), M(3));
    calculate(doc);
    EXPECT_EQ(doc.lineCount(), 4);  // only once
    EXPECT_EQ(submitted(doc, 4), M(30));
}

TEST(DetailSheet, RangeTotalsAndPercentageFilters) {
    LineRecord groupB = Item(2000, 4000);
    groupB.set(line::DataGroup, M(14999));
    LineRecord groupF = Item(5000, 5000);
    groupF.set(line::DataGroup, M(26999));
    auto doc = SheetWith({
        Item(1000, 1000),                       // 1 group A
        groupB,                                 // 2 group B
        Item(100, 200, 11),                     // 3 discount, group A
        MakeLine(95),                           // 4 subtotal, skipped by ranges
        groupF,                                 // 5 group F
        RangeLine(40, 1, 5),                    // 6 range total
        RangeLine(50, 1, 5, M(10), M("12.5")),  // 7 all groups
        RangeLine(51, 1, 5, M(10), M(10)),      // 8 group A
        RangeLine(52, 1, 5, M(10), M(10)),      // 9 group B
        RangeLine(56, 1, 5, M(10), M(10)),      // 10 group F
        RangeLine(50, 0, 99, M(10), M(10)),     // 11 out of range: line 1 to line 1
    });
    // The lines' DataGroup values place them in the groups named in the case comments; the
    // range-total checks here read those groups.
    calculate(doc);
    // Range total over 1..5 skips the subtotal and subtracts the discount: cost 1000 + 2000 - 100
    // + 5000 = 7900, submitted 1000 + 4000 - 200 + 5000 = 9800.
    EXPECT_EQ(cost(doc, 6), M(7900));
    EXPECT_EQ(submitted(doc, 6), M(9800));
    // Kind 50 takes each column's own rate of that: 10% of 7900 = 790, 12.5% of 9800 = 1225. Group
    // filters: A nets 1000 - 200 = 800 giving 80, B 4000 giving 400, F 5000 giving 500.
    EXPECT_EQ(cost(doc, 7), M(790));
    EXPECT_EQ(submitted(doc, 7), M(1225));
    EXPECT_EQ(submitted(doc, 8), M(80));
    EXPECT_EQ(submitted(doc, 9), M(400));
    EXPECT_EQ(submitted(doc, 10), M(500));
    EXPECT_EQ(cost(doc, 11), M(100));
}

TEST(DetailSheet, PercentageLinesRoundTheirSubmittedAmountToTheLevelInTheLabourFactor) {
    LineRecord percent = RangeLine(50, 1, 1, M(10), M(10));
    percent.set(line::LabourFactor, M(2));  // units of 100 yen
    auto doc = SheetWith({Item(12345, 12345), percent});
    calculate(doc);
    // Cost is 10% of 12345 = 1234.5, rounded to 1235; submitted then rounds 1235 to level 2: 12.35
    // + 0.5 cut to 12, giving 1200.
    EXPECT_EQ(cost(doc, 2), M(1235));
    EXPECT_EQ(submitted(doc, 2), M(1200));
}

TEST(DetailSheet, LabourFromQuantitiesAndPercentageOfAdditionalCosts) {
    LineRecord pipe = MakeLine(10, M(10), M(20), M(100), M(100));
    pipe.set(line::LabourFactor, M("0.1239"));  // used as 0.123
    pipe.set(line::CostExtraPrice, M("12.5"));
    pipe.set(line::SubmittedExtraPrice, M(15));
    LineRecord valve = MakeLine(20, M(3), M(3), M(50), M(50));
    valve.set(line::LabourFactor, M("0.5"));
    valve.set(line::CostExtraPrice, M("0.5"));
    valve.set(line::SubmittedExtraPrice, M("0.5"));
    LineRecord returned = MakeLine(11, M(1), M(1), M(10), M(10));
    returned.set(line::LabourFactor, M("0.2"));
    returned.set(line::CostExtraPrice, M(10));
    returned.set(line::SubmittedExtraPrice, M(10));
    auto doc = SheetWith({
        pipe, valve, returned, RangeLine(60, 1, 3, M(5000), M(6000)),  // 4
        RangeLine(70, 1, 4, M(10), M(10)),                             // 5: skips the labour line
    });
    calculate(doc);
    EXPECT_EQ(doc.lines[1].get(line::LabourFactor), M("0.123"));
    // cost: 10 x 0.123 + 3 x 0.5 - 1 x 0.2 = 2.53; submitted: 2.46 + 1.5 - 0.2 = 3.76
    EXPECT_EQ(doc.lines[4].get(line::CostExtraPrice), M("2.53"));
    EXPECT_EQ(doc.lines[4].get(line::SubmittedExtraPrice), M("3.76"));
    EXPECT_EQ(cost(doc, 4), M(12650));
    EXPECT_EQ(submitted(doc, 4), M(22560));
    // Σ Int(a x q + 0.5): cost 125 + 2 - 10 = 117; submitted 300 + 2 - 10 = 292
    EXPECT_EQ(cost(doc, 5), M(12));
    EXPECT_EQ(submitted(doc, 5), M(29));
}

TEST(DetailSheet, ExpenseLines) {
    LineRecord expense = MakeLine(81, M(10), M(10));
    expense.set(line::ExpenseLevel, 2);
    auto doc = SheetWith({Item(12345, 12345), expense});
    calculate(doc);
    // Cost is 10% of 12345 = 1234.5, rounded to 1235, and submitted rounds 1235 to ExpenseLevel 2.
    // The section then adds it: 12345 + 1200 = 13545.
    EXPECT_EQ(cost(doc, 2), M(1235));
    EXPECT_EQ(submitted(doc, 2), M(1200));  // level 2: units of 100 yen
    EXPECT_EQ(doc.totals.sectionSubmitted, M(13545));

    // Level 1 (units of 10 yen) is a digit level here, not the hidden marker.
    doc.lines[2].set(line::ExpenseLevel, 1);
    calculate(doc);
    // At level 1, 1235 becomes 123.5 + 0.5 = 124, i.e. 1240; rounding 1234.5 directly would give
    // 1230, so the percentage is rounded first. The total becomes 12345 + 1240 = 13585.
    EXPECT_EQ(submitted(doc, 2), M(1240));
    EXPECT_EQ(doc.totals.sectionSubmitted, M(13585));
    EXPECT_EQ(doc.lines[2].get(line::ExpenseLevel), 1);
}

TEST(DetailSheet, ExpenseBasesLeaveOutExcludedItemsAndEarlierExpenses) {
    auto doc = SheetWith({
        Item(10000, 10000), Item(5000, 5000, 12),  // 2 outside the expense base
        MakeLine(81, M(10), M(10)),                // 3: 10% of 10000
        MakeLine(82, M(10), M(10)),                // 4: 10% of (11000 less the earlier 1000)
        MakeLine(84, M(10), M("10.55")),           // 5: of 12000 less 2000, total rounded
        MakeLine(83, M(5), M(5)),                  // 6: of 13000 with the expenses, total rounded
    });
    // totalLevel 100 with offset 0 makes kinds 84 and 83 cut the running section total down to
    // whole hundreds; each takes the difference from the total before it as its submitted amount.
    doc.settings.totalLevel = M(100);
    doc.settings.totalOffset = M(0);
    calculate(doc);
    EXPECT_EQ(submitted(doc, 3), M(1000));
    EXPECT_EQ(submitted(doc, 4), M(1000));
    // P = 1055; 17000 + 1055 = 18055 → 18000: the amount becomes 1000.
    EXPECT_EQ(cost(doc, 5), M(1000));
    EXPECT_EQ(submitted(doc, 5), M(1000));
    // P = 650; 18000 + 650 → 18600: the amount becomes 600.
    EXPECT_EQ(cost(doc, 6), M(650));
    EXPECT_EQ(submitted(doc, 6), M(600));
    EXPECT_EQ(doc.totals.sectionSubmitted, M(18600));
    // Cost keeps the unrounded amounts: 10000 + 5000 + 1000 + 1000 + 1000 + 650 = 18650, while
    // submitted ends on the rounded 18600.
    EXPECT_EQ(doc.totals.sectionCost, M(18650));
}

TEST(DetailSheet, AdjustmentToTheChoiceOneYenChangesNothing) {
    auto doc = SheetWith({Item(12345, 12345), MakeLine(83)});
    doc.settings.totalLevel = M(1);
    // Kind 83 with no rate only adjusts: at the choice 1 yen nothing changes, so 0. At level 10,
    // 12345 becomes 1234.5 + 0.5, i.e. 12350, so the amount is 5.
    calculate(doc);
    EXPECT_EQ(submitted(doc, 2), M(0));
    doc.settings.totalLevel = M(10);
    calculate(doc);
    EXPECT_EQ(submitted(doc, 2), M(5));
}

TEST(DetailSheet, RangeSumsHideOrShowTheEnclosedAmounts) {
    auto doc = SheetWith({
        Item(100, 200),        // 1
        Item(10, 20, 11),      // 2 discount
        RangeLine(93, 1, 2),   // 3 hides
        Item(1000, 1000),      // 4
        Item(10, 10, 21),      // 5 discount
        RangeLine(193, 4, 5),  // 6 hides, but not discounts
        Item(5, 5),            // 7
        RangeLine(94, 7, 7),   // 8 shows
    });
    calculate(doc);
    EXPECT_EQ(cost(doc, 3), M(90));
    EXPECT_EQ(submitted(doc, 3), M(180));
    EXPECT_EQ(submitted(doc, 1), Money());
    EXPECT_EQ(submitted(doc, 2), Money());
    EXPECT_EQ(submitted(doc, 6), M(990));
    EXPECT_EQ(submitted(doc, 4), Money());
    EXPECT_EQ(submitted(doc, 5), M(10));
    EXPECT_EQ(submitted(doc, 7), M(5));
    EXPECT_EQ(submitted(doc, 8), M(5));
    for (int i : {1, 2})
        EXPECT_EQ(doc.lines[i].get(line::RangeMarker), 93);
    EXPECT_EQ(doc.lines[7].get(line::RangeMarker), 94);
    // The enclosed lines count once, the range sums not at all.
    EXPECT_EQ(doc.totals.sectionSubmitted, M(1175));

    // Once no range sum encloses a line, its marker goes.
    doc.lines[8].set(line::Kind, 0);
    calculate(doc);
    EXPECT_EQ(doc.lines[7].get(line::RangeMarker), 0);
    EXPECT_EQ(doc.totals.sectionSubmitted, M(1175));
}

TEST(DetailSheet, HiddenLinesStayHiddenAndAreSummedByTheirSummaryLine) {
    LineRecord hidden = Item(300, 400);
    hidden.set(line::RangeMarker, RangeMark::Hidden);
    auto doc = SheetWith({
        Item(100, 100),
        hidden,                               // 2
        RangeLine(50, 2, 2, M(100), M(100)),  // 3 gathers the hidden line
        RangeLine(94, 1, 3),                  // 4 encloses it all
    });
    // The second calculation checks that the Hidden marker survives recalculation instead of being
    // cleared like other range markers.
    calculate(doc);
    calculate(doc);
    EXPECT_EQ(doc.lines[2].get(line::RangeMarker), RangeMark::Hidden);
    EXPECT_EQ(submitted(doc, 2), M(400));
    EXPECT_EQ(submitted(doc, 3), M(400));
    EXPECT_EQ(doc.totals.sectionSubmitted, M(500));
    EXPECT_EQ(submitted(doc, 4), M(500));  // the range sum agrees with the totals
    EXPECT_TRUE(IsHiddenLine(doc.lines[2]));
}

TEST(DetailSheet, HidingRangeSumRefusesStructuralLines) {
    auto doc = SheetWith({Item(100, 100), Item(1, 1)});
    calculate(doc);
    // The totals and lines are copied beforehand, so the checks below prove the refused
    // calculation changed nothing.
    const RunningTotals before = doc.totals;
    doc.lines.push_back(MakeLine(95));
    doc.lines.push_back(RangeLine(93, 1, 3));
    const auto beforeLines = doc.lines;
    CalcOutcome outcome = Recalculate(doc, 0);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.rangeSumLine, 4);
    EXPECT_EQ(outcome.message, "範囲計(金額非表示)に計算項目を含める事はできません。\r\nno:4");
    EXPECT_EQ(doc.totals.sectionSubmitted, before.sectionSubmitted);
    EXPECT_EQ(doc.totals.grandSubmitted, before.grandSubmitted);
    EXPECT_EQ(doc.lines, beforeLines);
}

TEST(DetailSheet, RangeAcceptsItemAsksNoQuestionOutsideHidingRanges) {
    auto doc = SheetWith({Item(1, 1), Item(1, 1), Item(1, 1), Item(1, 1), RangeLine(93, 2, 4)});
    ScriptedUser user;
    EXPECT_TRUE(RangeAcceptsItem(doc, 1, user, "Quorvel"));
    EXPECT_TRUE(RangeAcceptsItem(doc, 6, user, "Quorvel"));
    EXPECT_TRUE(user.shown().empty());
    EXPECT_FALSE(RangeAcceptsItem(doc, 3, user, "Quorvel"));
    ASSERT_EQ(user.shown().size(), 1u);
    EXPECT_EQ(user.lastMessage(), "範囲計(金額非表示)に計算項目を含める事はできません。\r\nno:5");
}

// Builds a kind 90 tax line with the rate in the submitted quantity; a cost quantity of 1 charges
// the tax on cost, an empty one does not.
LineRecord TaxLine(long long rate, bool onCost) {
    return MakeLine(90, onCost ? M(1) : Money(), M(rate));
}

// Builds a kind 97 legal welfare line with rates 30 and 16.5 in the two quantity columns, a last
// rate of 100 and a fixed name.
LineRecord WelfareLine() {
    LineRecord line = MakeLine(97, M(30), M("16.5"));
    line.set(line::WelfareRateR, M(100));
    line.set(line::Name, "法定福利費");
    return line;
}

TEST(DetailSheet, ConsumptionTax) {
    auto doc = SheetWith({Item(1000000, 1234567), TaxLine(8, true), Item(5, 5)});
    // 8% of 1234567 = 98765.36, cut to 98765. On cost, the cost column gets the same amount and
    // the cost quantity becomes the rate 8, and the section row's OwnTaxSubmitted holds the tax.
    calculate(doc);
    EXPECT_EQ(submitted(doc, 2), M(98765));
    EXPECT_EQ(cost(doc, 2), M(98765));
    EXPECT_EQ(doc.lines[2].get(line::CostQuantity), M(8));
    EXPECT_EQ(submitted(doc, 3), Money());  // below the tax line: not calculated
    EXPECT_EQ(doc.totals.sectionSubmitted, M(1234567 + 98765));
    EXPECT_EQ(doc.totals.sectionCost, M(1000000 + 98765));
    EXPECT_EQ(doc.openRow().get(section::OwnTaxSubmitted), M(98765));

    doc = SheetWith({Item(1000000, 1234567), TaxLine(8, false)});
    doc.lines[2].set(line::CostUnitPrice, M(3));
    doc.options.taxOffset = M("0.5");
    // Off cost, the cost unit price written on the tax line is cleared, the cost amount stays
    // empty, and the section cost is the items' alone.
    calculate(doc);
    EXPECT_EQ(submitted(doc, 2), M(98765));  // 98765.36 + 0.5
    EXPECT_EQ(cost(doc, 2), Money());
    EXPECT_EQ(doc.lines[2].get(line::CostUnitPrice), Money());
    EXPECT_EQ(doc.totals.sectionCost, M(1000000));
}

// The three orders of legal welfare and tax, on items of 1,000,000 and a 10% tax.
TEST(DetailSheet, LegalWelfareAndTaxOrders) {
    struct Case {
        const char* name;
        std::vector<LineRecord> lines;
        int welfareLine;
        const char* welfare;
        const char* total;
    };
    // Case 1: the tax 100,000 comes first, and welfare is 1,100,000 × 30% × 16.5% = 54450, left
    // out below the 99 line. Case 2: welfare is 49500, then the tax is 10% of 1,049,500 = 104,950,
    // for a total of 1,154,450. Case 3: the tax comes first, then welfare 54450, for the same
    // total.
    const std::vector<Case> cases{
        {"welfare below the sum line: tax first, welfare not added",
         {Item(1000000, 1000000), TaxLine(10, true), MakeLine(99), WelfareLine()},
         4,
         "54450",
         "1100000"},
        {"tax below the welfare line: welfare first, then tax on it",
         {Item(1000000, 1000000), WelfareLine(), TaxLine(10, true)},
         2,
         "49500",
         "1154450"},
        {"otherwise: tax first, then welfare on it",
         {Item(1000000, 1000000), TaxLine(10, true), WelfareLine()},
         3,
         "54450",
         "1154450"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty sheet, the pushed lines get numbers from 1 in list order,
        // matching welfareLine.
        auto doc = SheetWith({});
        for (const auto& line : c.lines)
            doc.lines.push_back(line);
        calculate(doc);
        EXPECT_EQ(submitted(doc, c.welfareLine), M(c.welfare));
        EXPECT_EQ(cost(doc, c.welfareLine), M(c.welfare));
        EXPECT_EQ(doc.totals.sectionSubmitted, M(c.total));
        EXPECT_EQ(doc.totals.sectionCost, M(c.total));
    }
}

TEST(DetailSheet, LegalWelfareTextsAndTotalLine) {
    LineRecord asRemark = WelfareLine();
    asRemark.set(line::AmountText, "False");
    asRemark.set(line::WelfareRateR, M(80));
    auto doc = SheetWith({Item(1000000, 1000000), WelfareLine(), asRemark, MakeLine(98)});
    // AmountText "False" moves the formula to Remark and leaves the name plain; the other line's
    // name gets the formula appended between " ;" and ";".
    calculate(doc);
    EXPECT_EQ(doc.lines[2].get(line::Name), "法定福利費 ;1,000,000×30%×16.5%;");
    EXPECT_EQ(doc.lines[3].get(line::Remark), "1,000,000×30%×16.5%×80%");
    EXPECT_EQ(doc.lines[3].get(line::Name), "法定福利費");
    EXPECT_EQ(submitted(doc, 3), M(39600));
    // Kind 98 sums the welfare lines: 49500 + 39600 = 89100. The section total 1,000,000 + 89,100
    // shows the 98 line itself is not added again.
    EXPECT_EQ(submitted(doc, 4), M(89100));
    EXPECT_EQ(doc.totals.sectionSubmitted, M(1089100));
    calculate(doc);  // the name keeps one formula
    EXPECT_EQ(doc.lines[2].get(line::Name), "法定福利費 ;1,000,000×30%×16.5%;");
}

TEST(DetailSheet, SumLineStopsTheCalculation) {
    auto doc = SheetWith({Item(100, 100), MakeLine(99), Item(50, 50)});
    doc.lines[3].set(line::SubmittedAmount, M(777));
    // Kind 99 ends the calculation: items below it are left out of the totals, and a submitted
    // amount written on them is cleared.
    calculate(doc);
    EXPECT_EQ(doc.totals.sectionSubmitted, M(100));
    EXPECT_EQ(submitted(doc, 3), Money());  // cleared, not calculated
}

// The profit share truncated to whole percent, never rounded up.
// A line written after a whole calculation is calculated alone where no line reads another,
// and leaves exactly what the whole calculation leaves: every line, the totals, the breakdown
// rows and the header; elsewhere the whole sheet is calculated.
TEST(DetailSheet, AWrittenLineCalculatedAloneLeavesWhatTheWholeCalculationLeaves) {
    LineRecord hidden = Item(300, 400);
    hidden.set(line::RangeMarker, RangeMark::Hidden);
    LineRecord labour = Item(700, 900);
    labour.set(line::PriceCategory, M(1));
    LineRecord decimal = MakeLine(20, M("2.555"), M("3.141"), M("1234.5"), M("99"));
    decimal.set(line::LabourFactor, M("0.1237"));
    decimal.set(line::RangeMarker, LineKind::RangeSumHiding);  // left from an old range sum
    const LineRecord huge = Item(600000000000000, 600000000000000);
    LineRecord hugeDiscount = Item(600000000000000, 600000000000000, LineKind::Discount);
    const LineRecord title = MakeLine(LineKind::Title);
    // Each case calculates a sheet, writes one line, then compares the one-line path with a full
    // Recalculate on a copy. Here alone is the expected calculatedAlone.
    struct Case {
        const char* what;
        std::vector<LineRecord> sheet;
        int row;  // overwritten, or appended when beyond the sheet
        LineRecord written;
        bool titleLineAsked;
        bool alone;
    };
    const Case cases[] = {
        {"an item overwritten",
         {Item(100, 120), Item(200, 250), Item(3, 4)},
         2,
         decimal,
         false,
         true},
        {"appended below empty rows", {Item(100, 120)}, 4, labour, false, true},
        {"discounts, hidden and labour lines",
         {Item(100, 120), Item(50, 60, LineKind::Discount), hidden, labour, MakeLine(15)},
         2,
         Item(80, 90, LineKind::DiscountDecimal),
         false,
         true},
        {"a hidden line overwritten", {Item(1, 1), hidden}, 2, labour, false, true},
        {"the title line is there", {title, Item(5, 5)}, 3, Item(6, 7), true, true},
        {"a subtotal reads the lines above",
         {Item(100, 120), MakeLine(95)},
         1,
         decimal,
         false,
         false},
        {"a range sum written", {Item(100, 120), Item(1, 2)}, 3, RangeLine(94, 1, 2), false, false},
        {"a title line to be put in front", {Item(5, 5)}, 2, Item(6, 7), true, false},
        {"amounts near the end of the money range",
         {huge, hugeDiscount},
         3,
         Item(1, 1),
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EstimateDocument alone = SheetWith({});
        for (const LineRecord& l : c.sheet)
            alone.lines.push_back(l);
        alone.openRow().set(section::Name, "配管工事");
        // The starting calculation fills totals, sections and header, which both paths then share.
        Recalculate(alone, 0);
        // Asked for once the sheet was calculated: the next calculation puts it in front.
        alone.options.addSectionTitleLine = c.titleLineAsked;
        // The count before the write is passed on, together with the overwritten line, or nullopt
        // when the row was appended.
        const int count = alone.lineCount();
        std::optional<LineRecord> before;
        if (c.row <= count) {
            before = alone.lines[c.row];
            alone.lines[c.row] = c.written;
        } else {
            // Rows between the old end and the target are filled with empty records, so the
            // written line lands at c.row.
            while (alone.lineCount() < c.row - 1)
                alone.lines.push_back(LineRecord());
            alone.lines.push_back(c.written);
        }
        // The copy is taken after the write and before the one-line calculation, so both paths
        // start from the same state.
        EstimateDocument whole = alone;
        bool calculatedAlone = false;
        EXPECT_TRUE(RecalculateWrittenLine(alone, c.row, before, count, &calculatedAlone).ok);
        EXPECT_EQ(calculatedAlone, c.alone);
        Recalculate(whole, 0);
        // Every line, the section rows, the header and the running totals must match the full
        // calculation.
        ASSERT_EQ(alone.lineCount(), whole.lineCount());
        for (int i = 1; i <= whole.lineCount(); ++i)
            EXPECT_TRUE(alone.lines[i] == whole.lines[i]) << "line " << i;
        EXPECT_TRUE(alone.sections == whole.sections);
        EXPECT_TRUE(alone.header == whole.header);
        const RunningTotals &a = alone.totals, &w = whole.totals;
        EXPECT_EQ(std::tie(a.sectionCost, a.sectionSubmitted, a.labourCost, a.labourSubmitted),
                  std::tie(w.sectionCost, w.sectionSubmitted, w.labourCost, w.labourSubmitted));
        EXPECT_EQ(std::tie(a.grandCost, a.grandSubmitted, a.detailTaxCost, a.detailTaxSubmitted),
                  std::tie(w.grandCost, w.grandSubmitted, w.detailTaxCost, w.detailTaxSubmitted));
    }
}

// A written line whose amount leaves the money range fails as the whole calculation fails.
TEST(DetailSheet, AWrittenLineOutOfRangeFailsAsTheWholeCalculation) {
    EstimateDocument doc = SheetWith({Item(100, 120)});
    Recalculate(doc, 0);
    doc.lines.push_back(MakeLine(10, M(9000000), M(9000000), M(900000000), M(900000000)));
    // 9,000,000 × 900,000,000 = 8.1 × 10^15 throws MoneyOverflow, while the 6 × 10^14 amounts
    // above calculate.
    EXPECT_THROW(RecalculateWrittenLine(doc, 2, std::nullopt, 1), MoneyOverflow);
}

TEST(Display, ProfitRates) {
    struct Case {
        const char* cost;
        const char* submitted;
        const char* shown;
    };
    // The rate is (submitted - cost) / submitted, cut toward zero: 7299 gives 27.01, shown as 27;
    // 1234 gives -23.4, shown as -23; 1001 gives -0.1, shown as 0%. A zero submitted total has its
    // own padded "  0%". Negative totals give (-1000 + 800) / -1000 = 20%.
    for (const Case& c : {
             Case{"0", "0", "  0%"},               // no submitted total
             Case{"5", "0", "  0%"},               // nor with a cost
             Case{"0", "100", "100%"},             // no cost
             Case{"800", "1000", "20%"},           // exactly 20 %
             Case{"7299", "10000", "27%"},         // 27.01 %
             Case{"708", "1000", "29%"},           // 29.2 %
             Case{"1261301", "1590360", "20%"},    // 20.69 %
             Case{"333", "1000", "66%"},           // 66.7 %
             Case{"7300.4", "10000", "26%"},       // 26.996 %: no rounding on the way
             Case{"1000", "1000", "0%"},           // no profit
             Case{"1001", "1000", "0%"},           // -0.1 %
             Case{"1234", "1000", "-23%"},         // a loss of 23.4 %
             Case{"1500", "1000", "-50%"},         // a loss of 50 %
             Case{"-800", "-1000", "20%"},         // negative totals
             Case{"1", "900000000000000", "99%"},  // near the end of the money range
         }) {
        EXPECT_EQ(ProfitRate(M(c.cost), M(c.submitted)), c.shown) << c.cost << " / " << c.submitted;
    }
}

// The sheet's 利益率 leaves its own tax line out: a tax not added to cost is no profit.
TEST(Display, SectionProfitIsReckonedBeforeTax) {
    struct Case {
        const char* what;
        EstimateDocument doc;
        const char* storedCost;
    };
    for (Case& c : std::vector<Case>{
             {"no tax", SheetWith({Item(770000, 1000000)}), "770000"},
             {"not on cost", SheetWith({Item(770000, 1000000), TaxLine(10, false)}), "770000"},
             {"on cost", SheetWith({Item(770000, 1000000), TaxLine(10, true)}), "870000"},
         }) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Recalculate(c.doc, 0).ok);
        EXPECT_EQ(c.doc.totals.sectionCost, M(c.storedCost));
        // Each case shows (1,000,000 - 770,000) / 1,000,000 = 23%, even when the stored cost is
        // 870,000 because the 10% tax was added to cost.
        EXPECT_EQ(DisplayTotals(c.doc, 0).sectionProfitRate, "23%");
    }
}

TEST(Display, TotalsShownBesideTheGrid) {
    auto doc = SheetWith({Item(800000, 1234567)});
    ASSERT_TRUE(Recalculate(doc, 0).ok);
    // Difference 1,234,567 - 800,000 = 434,567, and rate 434567 / 1234567 = 35.2%, cut to 35%.
    // With 1 as the second argument, the section amount text is empty.
    DisplayValues shown = DisplayTotals(doc, 0);
    EXPECT_EQ(shown.sectionSubmitted, "1,234,567");
    EXPECT_EQ(shown.grandCost, "800,000");
    EXPECT_EQ(shown.grandDifference, "434,567");
    EXPECT_EQ(shown.grandProfitRate, "35%");  // 35.2 %
    EXPECT_EQ(DisplayTotals(doc, 1).sectionSubmitted, "");
}

}  // namespace
}  // namespace quorvel
