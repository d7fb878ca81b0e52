/*
 * Checks the duct take-off aggregation from single rows to finished sheet lines. duct::SizeClass
 * and duct::OrderKey give each row the key it sorts by. duct::MergeRows folds equal rows into an
 * AggregateList, applying the per-category price surcharge and the rounding settings.
 * AggregateDuct and DuctOutputLines then add the consumables and installation lines and turn the
 * list into LineRecords after a leading blank line, which is why named lines are indexed from 1.
 * duct::KeepTypedLines decides where the typed lines of an older sheet come back.
 */
#include "takeoff/duct_aggregation.h"

#include <gtest/gtest.h>

#include "support/detail_lines.h"
#include "support/duct_rows.h"

namespace quorvel {
namespace {

using testing::M;

using testing::DuctRow;

// A row with consumables (256, 264) and installation (272, 280) prices per unit.
TakeoffRecord Priced(int category, const char* name, const char* quantity) {
    TakeoffRecord row = DuctRow(category, name, quantity);
    // The consumables prices sit in the two base costs and the installation prices in WholeNumber1
    // and WholeNumber2, each per unit of quantity: two category-1 rows of quantity 1 give
    // consumables of 2 × 100 = 200 and 2 × 120 = 240, installation of 2 × 300 = 600 and 2 × 350 =
    // 700.
    row.set(takeoff::CostBaseCost, M("100"));
    row.set(takeoff::SubmittedBaseCost, M("120"));
    row.set(takeoff::WholeNumber1, M("300"));
    row.set(takeoff::WholeNumber2, M("350"));
    return row;
}

using Names = std::vector<std::string>;

TEST(DuctSizeClass, BoundariesOfEveryStep) {
    // Each size is taken on both sides of a step: 50 is still class 1 and 51 is class 2, 400 is 15
    // and 401 is 16, and 1,000 is 27 while each larger size tried is 30.
    const std::pair<std::int64_t, int> cases[] = {
        {0, 1},    {50, 1},   {51, 2},   {75, 2},    {76, 3},    {300, 11},  {400, 15},
        {401, 16}, {450, 16}, {451, 17}, {1000, 27}, {1001, 30}, {1250, 30},
    };
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(duct::SizeClass(size), expected) << size;
}

TEST(DuctOrderKey, RoundDuctsBySizeClassOthersByGroupAndDigits) {
    struct Case {
        int category;
        int group;
        const char* name;
        const char* key;
    };
    // The expected key is category × 1,000,000 + group × 1,000 + the digits of the 仕様, so 1 ×
    // 1,000,000 + 2 × 1,000 + 500 = 1,002,500; a round duct puts its size class in place of both,
    // so φ300 gives 2,000,000 + 11 and an empty size gives class 1.
    const Case cases[] = {
        {2, 0, "丸ダクト;φ300", "2000011"},
        {2, 5, "丸ダクト;φ1250;亜鉛", "2000030"},  // the group does not count for round ducts
        {2, 0, "丸ダクト;", "2000001"},
        {2, 0, "丸ダクト;φ99999999999", "2000030"},
        {1, 2, "角ダクト;500", "1002500"},
        {3, 0, "フレキ;φ150;300L", "3000150"},  // only the 仕様's digits
        {5, 1, "点検口;なし", "5001000"},
        {11, 0, "鋼材;99999999999", "11000000"},  // digits that form no number count 0
    };
    for (const Case& c : cases) {
        TakeoffRecord row = DuctRow(c.category, c.name);
        row.set(takeoff::Detail, c.group);
        EXPECT_EQ(duct::OrderKey(row), M(c.key)) << c.name;
    }
}

TEST(DuctMerge, EqualRowsMergeOnlyWithoutPriceSurcharge) {
    struct Case {
        const char* surcharge;
        std::vector<std::string> quantities;
    };
    const Case cases[] = {
        {"0", {"5"}}, {"10", {"2", "3"}},  // the stored 1,100 no longer equals the second's 1,000
    };
    // At 0 % the two rows fold into one of 2 + 3 = 5; at 10 % they stay apart with their own
    // quantities.
    for (const Case& c : cases) {
        DuctSettings settings;
        settings.category(1).priceSurcharge = c.surcharge;
        settings.tallyDecimals = 3;
        settings.resultDecimals = 3;
        AggregateList list;
        duct::MergeRows({DuctRow(1, "角ダクト;500", "2"), DuctRow(1, "角ダクト;500", "3")},
                        settings, list);
        std::vector<std::string> costQuantities;
        for (const auto& row : list)
            costQuantities.push_back(row.get(takeoff::CostQuantity).toPlainText());
        EXPECT_EQ(costQuantities, c.quantities) << c.surcharge;
    }
    // Any compared field that differs keeps rows apart; the category is not compared.
    TakeoffRecord otherSystem = DuctRow(1, "角ダクト;500");
    otherSystem.set(takeoff::SystemIndex, 1);
    TakeoffRecord otherArea = DuctRow(1, "角ダクト;500");
    otherArea.set(takeoff::ShareChipping, M("1"));
    TakeoffRecord otherText = DuctRow(1, "角ダクト;500");
    otherText.set(takeoff::AmountText, "別途");
    AggregateList list;
    duct::MergeRows(
        {DuctRow(1, "角ダクト;500"), otherSystem, otherArea, otherText, DuctRow(4, "角ダクト;500")},
        DuctSettings(), list);
    // Of the five rows only the category-4 row matches the first in every compared field, so four
    // remain and the first carries both quantities, 2.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].get(takeoff::CostQuantity), M("2"));
}

TEST(DuctMerge, PriceSurchargeRaisesTheSubmittedSideOnly) {
    struct Case {
        int tallyDecimals;
        int resultDecimals;
        const char* quantity;
    };
    // 12.0 + 10 % is 13.2; the chosen digits then round it.
    const Case cases[] = {{3, 3, "13.2"}, {0, 3, "13"}, {3, 0, "13"}, {1, 1, "13.2"}};
    // The surcharged quantity 12.0 × 1.1 = 13.2 is rounded by both digit settings: 0 in either
    // gives 13, while one or three decimals keep 13.2. The cost side stays at 12 and 1,000.
    for (const Case& c : cases) {
        DuctSettings settings;
        settings.category(2).priceSurcharge = "10";
        settings.tallyDecimals = c.tallyDecimals;
        settings.resultDecimals = c.resultDecimals;
        AggregateList list;
        duct::MergeRows({DuctRow(2, "丸ダクト;φ200", "12.0", "1000")}, settings, list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].get(takeoff::SubmittedQuantity), M(c.quantity));
        EXPECT_EQ(list[0].get(takeoff::SubmittedUnitPrice), M("1100"));
        EXPECT_EQ(list[0].get(takeoff::CostQuantity), M("12"));
        EXPECT_EQ(list[0].get(takeoff::CostUnitPrice), M("1000"));
    }
}

TEST(DuctMerge, UnitPriceDigitsAndAMergeIntoASurchargedRow) {
    struct Case {
        int level;
        int cut;
        const char* price;
    };
    // 1,230 + 10 % = 1,353: "1" keeps whole yen, "10" … "10000" their units, 有効2桁 to
    // 有効4桁 their significant digits; 四捨五入, 切り上げ, 切り捨て.
    const Case cases[] = {
        {0, 0, "1353"}, {1, 0, "1350"}, {2, 1, "1400"},
        {3, 2, "1000"}, {5, 0, "1400"}, {7, 2, "1353"},
    };
    // Traced for 1,353: level 1, cut 0 rounds to tens, 1,350; level 2, cut 1 rounds up to
    // hundreds, 1,400; level 3, cut 2 rounds down to thousands, 1,000; level 5 keeps two
    // significant digits, 1,400; level 7 keeps four, 1,353.
    for (const Case& c : cases) {
        DuctSettings settings;
        settings.category(1).priceSurcharge = "10";
        settings.unitPriceLevel = c.level;
        settings.unitPriceCut = c.cut;
        AggregateList list;
        duct::MergeRows({DuctRow(1, "角ダクト;500", "1", "1230")}, settings, list);
        EXPECT_EQ(list[0].get(takeoff::SubmittedUnitPrice), M(c.price)) << c.level;
    }
    // Prices rounded down to thousands stay 1,000 after the surcharge, so the second row
    // compares equal and merges: it adds its quantity surcharged too (13.2 each).
    DuctSettings settings;
    settings.category(1).priceSurcharge = "10";
    settings.unitPriceLevel = 3;
    settings.unitPriceCut = 2;
    settings.tallyDecimals = 1;
    settings.resultDecimals = 1;
    AggregateList list;
    duct::MergeRows({DuctRow(1, "角ダクト;500", "12"), DuctRow(1, "角ダクト;500", "12")}, settings,
                    list);
    ASSERT_EQ(list.size(), 1u);
    // Each row's 12 becomes 13.2 on the submitted side, 13.2 + 13.2 = 26.4, while the cost side
    // adds 12 + 12 = 24.
    EXPECT_EQ(list[0].get(takeoff::SubmittedQuantity), M("26.4"));
    EXPECT_EQ(list[0].get(takeoff::CostQuantity), M("24"));
}

// Two categories with consumables and installation prices, the lines of each or of all.
TEST(DuctCategoryLines, PerCategoryOrAllWithTheirTicks) {
    const std::vector<TakeoffRecord> rows = {Priced(3, "フレキ;φ150", "2"),
                                             Priced(1, "角ダクト;500", "1"),
                                             Priced(1, "角ダクト;300", "1")};
    DuctSettings settings;
    settings.category(1).consumablesName = "ダクト消耗品";
    settings.category(1).installationUnit = "ｍ";
    settings.category(3).noConsumables = true;
    const AggregateList list = AggregateDuct(rows, settings);
    // Category 1's rows come in key order, 1,000,300 before 1,000,500; its installation line uses
    // the default name 取付費 since only the consumables name was set.
    const std::vector<LineRecord> lines = DuctOutputLines({LineRecord()}, list);
    EXPECT_EQ(testing::LineNames(lines), (Names{"角ダクト;300", "角ダクト;500", "ダクト消耗品;",
                                                "取付費;", "フレキ;φ150", "取付費;"}));
    // Category 1: keys after its last row, sums of quantity × price.
    EXPECT_EQ(lines[3].get(line::DataGroup), M("1000501"));
    EXPECT_EQ(lines[3].get(line::CostUnitPrice), M("200"));
    EXPECT_EQ(lines[3].get(line::SubmittedUnitPrice), M("240"));
    EXPECT_EQ(lines[3].get(line::Kind), LineKind::PriceAsAmount);
    EXPECT_EQ(lines[3].get(line::CostQuantity), M("1"));
    EXPECT_EQ(lines[3].get(line::PriceCategory), M("0"));
    EXPECT_EQ(lines[4].get(line::DataGroup), M("1000502"));
    EXPECT_EQ(lines[4].get(line::Unit), "ｍ");
    EXPECT_EQ(lines[4].get(line::CostUnitPrice), M("600"));
    EXPECT_EQ(lines[4].get(line::SubmittedUnitPrice), M("700"));
    EXPECT_EQ(lines[4].get(line::PriceCategory), M("1"));  // a labour-cost line
    // The ticked consumables line of category 3 is gone; its item keeps the prices as
    // additional unit prices.
    EXPECT_EQ(lines[5].get(line::CostExtraPrice), M("100"));
    EXPECT_EQ(lines[5].get(line::SubmittedExtraPrice), M("120"));
    EXPECT_EQ(lines[6].get(line::CostUnitPrice), M("600"));

    // すべてまとめる: one pair after the last row, named and ticked as category 1.
    settings.gathering = 0;
    const std::vector<LineRecord> all =
        DuctOutputLines({LineRecord()}, AggregateDuct(rows, settings));
    EXPECT_EQ(testing::LineNames(all),
              (Names{"角ダクト;300", "角ダクト;500", "フレキ;φ150", "ダクト消耗品;", "取付費;"}));
    // Gathered, consumables sum all rows, (1 + 1 + 2) × 100 = 400, keyed after the last row, フレキ
    // at 3,000,150; installation sums 4 × 350 = 1,400 on the submitted side.
    EXPECT_EQ(all[4].get(line::CostUnitPrice), M("400"));
    EXPECT_EQ(all[4].get(line::DataGroup), M("3000151"));
    EXPECT_EQ(all[5].get(line::SubmittedUnitPrice), M("1400"));
    EXPECT_EQ(all[5].get(line::Unit), "ｍ");
    settings.category(1).noInstallation = true;
    EXPECT_EQ(
        testing::LineNames(DuctOutputLines({LineRecord()}, AggregateDuct(rows, settings))).back(),
        "ダクト消耗品;");
}

TEST(DuctCategoryLines, RowsOutsideTheCategoriesAddToNoLine) {
    const AggregateList list =
        AggregateDuct({Priced(0, "雑;", "1"), Priced(15, "他;", "1")}, DuctSettings());
    // Categories 0 and 15 get no consumables or installation lines, so only the two rows come out.
    EXPECT_EQ(testing::LineNames(DuctOutputLines({LineRecord()}, list)), (Names{"雑;", "他;"}));
}

TEST(DuctLines, EveryFieldOfAProducedLine) {
    TakeoffRecord row = DuctRow(6, "VD;φ200", "3", "2500");
    row.set(takeoff::SubmittedUnitPrice, M("2800"));
    row.set(takeoff::LabourFactor, M("0.35"));
    row.set(takeoff::CarriedValue, M("12.5"));
    row.set(takeoff::AmountText, "別途");
    row.set(takeoff::BreakdownKey, "複合単価:0001234");
    row.set(takeoff::Remark, "備考は残らない");
    row.set(takeoff::SectionNumber, 4);
    row.set(takeoff::SortKey, M("6000200"));
    // The sort key becomes the data group, while the remark, the origin and the section number are
    // not carried over: the row's remark and section 4 come out as empty text and 0.
    const LineRecord line = duct::BuildLine(row);
    EXPECT_EQ(line.get(line::Name), "VD;φ200");
    EXPECT_EQ(line.get(line::Unit), "ｍ");
    EXPECT_EQ(line.get(line::Kind), LineKind::TakeoffItemDecimal);
    EXPECT_EQ(line.get(line::CostUnitPrice), M("2500"));
    EXPECT_EQ(line.get(line::SubmittedUnitPrice), M("2800"));
    EXPECT_EQ(line.get(line::CostQuantity), M("3"));
    EXPECT_EQ(line.get(line::LabourFactor), M("0.35"));
    EXPECT_EQ(line.get(line::DataGroup), M("6000200"));
    EXPECT_EQ(line.get(line::CarriedValue), M("12.5"));
    EXPECT_EQ(line.get(line::AmountText), "別途");
    EXPECT_EQ(line.get(line::BreakdownKey), "複合単価:0001234");
    EXPECT_EQ(line.get(line::Remark), "");
    EXPECT_EQ(line.get(line::Origin), 0);
    EXPECT_EQ(line.get(line::SectionNumber), 0);
    // A row with no quantity and no unit price gives no line.
    const std::vector<LineRecord> lines = DuctOutputLines(
        {LineRecord()}, AggregateDuct({DuctRow(1, "空;", "0", "0")}, DuctSettings()));
    EXPECT_EQ(lines.size(), 1u);
}

TEST(DuctTypedLines, ComeBackAfterTheKeyOfTheProducedLineAboveThem) {
    LineRecord produced = testing::Line(LineKind::TakeoffItemDecimal, "1", "10", "旧;");
    produced.set(line::DataGroup, M("1000500"));
    const std::vector<LineRecord> sheet = {
        LineRecord(),
        testing::Line(LineKind::ItemDecimal, "1", "10", "先頭;"),
        testing::Line(LineKind::ItemDecimal, "1", "10", "二行目;"),
        produced,
        testing::Line(LineKind::ItemDecimal, "1", "10", "後;"),
    };
    // The produced line 旧; is dropped; the typed lines above it are numbered 1 and 2, and the one
    // below takes its key plus one, 1,000,501.
    const OutputSheet kept = duct::KeepTypedLines(sheet);
    ASSERT_EQ(kept.count(), 3);
    EXPECT_EQ(kept.lines[1].get(line::DataGroup), M("1"));
    EXPECT_EQ(kept.lines[2].get(line::DataGroup), M("2"));
    EXPECT_EQ(kept.lines[3].get(line::DataGroup), M("1000501"));

    // The typed line ties with the consumables line of key 1,000,501; the exchange sort leaves
    // it before that line.
    const std::vector<LineRecord> lines =
        DuctOutputLines(sheet, AggregateDuct({Priced(1, "角ダクト;500", "1")}, DuctSettings()));
    // The new row at 1,000,500 sorts before 後; at 1,000,501, and 旧; does not come back.
    EXPECT_EQ(testing::LineNames(lines),
              (Names{"先頭;", "二行目;", "角ダクト;500", "後;", "消耗品費;", "取付費;"}));
}

}  // namespace
}  // namespace quorvel
