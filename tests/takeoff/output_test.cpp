#include "takeoff/output.h"

#include <gtest/gtest.h>

#include "support/detail_lines.h"

namespace quorvel {
namespace {

using testing::M;

// A typed line and a line an earlier run produced, with their order keys.
LineRecord Typed(const char* name, const char* key = "0", int kind = LineKind::ItemDecimal) {
    LineRecord line = testing::Line(kind, "1", "100", name);
    line.set(line::DataGroup, M(key));
    return line;
}
LineRecord Produced(const char* name, const char* key, int origin = 0) {
    LineRecord line = testing::Line(LineKind::TakeoffItemDecimal, "1", "100", name);
    line.set(line::DataGroup, M(key));
    line.set(line::Origin, origin);
    return line;
}
std::vector<LineRecord> Sheet(std::initializer_list<LineRecord> lines) {
    std::vector<LineRecord> sheet{LineRecord()};
    sheet.insert(sheet.end(), lines);
    return sheet;
}

// An aggregated row as the aggregation hands it on.
TakeoffRecord Row(const char* name, const char* key, int category = 0,
                  int kind = LineKind::TakeoffItemDecimal) {
    TakeoffRecord row;
    row.set(takeoff::Name, name);
    row.set(takeoff::SortKey, M(key));
    row.set(takeoff::LineKind, kind);
    row.set(takeoff::Category, category);
    row.set(takeoff::Unit, "ｍ");
    row.set(takeoff::CostQuantity, M("2"));
    row.set(takeoff::SubmittedQuantity, M("2"));
    row.set(takeoff::CostUnitPrice, M("100"));
    row.set(takeoff::SubmittedUnitPrice, M("120"));
    return row;
}

std::vector<std::string> Keys(const std::vector<LineRecord>& lines) {
    std::vector<std::string> keys;
    for (std::size_t i = 1; i < lines.size(); ++i)
        keys.push_back(lines[i].get(line::DataGroup).toPlainText());
    return keys;
}

TEST(TakeoffOutput, TypedLinesAreKeptWithKeysFromTheProducedLinesAboveThem) {
    const auto sheet = Sheet({
        Typed("a", "77"),
        Typed("b", "5", LineKind::Empty),
        Produced("p", "1234.56"),
        Typed("c"),
        Typed("d"),
        Produced("q", "2000"),
        Produced("r", "3000"),
        Typed("e"),
    });
    const OutputSheet kept = output::KeepUserLines(sheet);
    EXPECT_EQ(testing::LineNames(kept.lines), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Keys(kept.lines),
              (std::vector<std::string>{"0", "1", "1235.06", "1236.06", "3000.5"}));
    EXPECT_EQ(kept.keptFrom, (std::vector<int>{0, 1, 2, 4, 5, 8}));
    // Nothing else of a kept line changes.
    LineRecord a = kept.lines[1];
    a.set(line::DataGroup, M("77"));
    EXPECT_EQ(a, sheet[1]);
}

TEST(TakeoffOutput, OrderKeysFollowTheGroupingAndOrderChosen) {
    struct Case {
        PipeGrouping pipes;
        SortOrder order;
        FixtureGrouping fixtures;
        const char* key;
        const char* expected;
    };
    using P = PipeGrouping;
    using S = SortOrder;
    using F = FixtureGrouping;
    const Case cases[] = {
        // No transform: + 0.1, the remainder below the tenths counted once, so that the last
        // generated line of an item stays before the next item.
        {P::Separate, S::NoSystems, F::Separate, "3598.01", "3598.11"},
        {P::Separate, S::NoSystems, F::Separate, "1199.96", "1200.06"},
        {P::Separate, S::NoSystems, F::Separate, "1200", "1200.1"},
        // Headings keep their small keys.
        {P::ByClass, S::SystemFirst, F::Separate, "0", "0.1"},
        {P::ByClass, S::SystemFirst, F::Separate, "0.9", "1"},
        {P::All, S::ClassFirst, F::Separate, "2398.21", "2398.31"},
        // SYS, TYPE and SYSF on pipe keys.
        {P::Separate, S::SystemFirst, F::Separate, "2398.21", "202398.11"},
        {P::Separate, S::ClassFirst, F::Separate, "2398.21", "1212398.11"},
        {P::BySystem, S::ClassFirst, F::Separate, "11998.31", "321998.11"},
        {P::All, S::NoSystems, F::Separate, "11999.06", "11999.16"},
        {P::All, S::SystemFirst, F::Separate, "11999.96", "971999.16"},
        // The combined labour line keeps its key.
        {P::All, S::SystemFirst, F::Separate, "941999", "941999"},
        // Fixtures: rows 1 and 9 (SYS twice: the second finds no tenths left).
        {P::Separate, S::SystemFirst, F::Separate, "14999.24", "214999.04"},
        // Row 2 (GROUP); rows 3 and 9 find no fraction left.
        {P::Separate, S::SystemFirst, F::All, "14999.24", "4254999.04"},
        // Row 5: the fraction is dropped; row 10 adds the class block.
        {P::Separate, S::ClassFirst, F::ByGroup, "14999.24", "12014999.04"},
        // Rows 1, 10 and 11, the last with its + 12000.
        {P::Separate, S::ClassFirst, F::Separate, "12345.1", "31223236690"},
        // Rows 4, 12 and 13.
        {P::BySystem, S::ClassFirst, F::BySystem, "13000.2", "384999"},
        // Rows 15 to 18 of 管種でまとめる.
        {P::ByClass, S::NoSystems, F::Separate, "17999.34", "317999.04"},
        {P::ByClass, S::ClassFirst, F::Separate, "17999.34", "114798397.04"},
        {P::ByClass, S::SystemFirst, F::BySystem, "17999.34", "9480398.04"},
        // Key 12000 still counts as a pipe key (below 12001).
        {P::Separate, S::NoSystems, F::Separate, "12000.5", "12000.6"},
    };
    for (const auto& c : cases) {
        TakeoffSettings settings;
        settings.pipeGrouping = c.pipes;
        settings.sort = c.order;
        settings.fixtureGrouping = c.fixtures;
        EXPECT_EQ(output::OrderKey(M(c.key), settings), M(c.expected))
            << c.key << " → " << output::OrderKey(M(c.key), settings).toPlainText();
    }
}

TEST(TakeoffOutput, TheDetailGoesBeforeOrAfterTheSizeOfTheName) {
    struct Case {
        const char* name;
        int detail;
        DetailPlacement placement;
        const char* expected;
    };
    using D = DetailPlacement;
    const Case cases[] = {
        {"配管;SGP 20A;余分", 1, D::NotAdded, "配管;SGP 20A"},
        {"配管;SGP 20A", 0, D::BeforeSize, "配管;屋内一般 SGP 20A"},
        {"配管;SGP 20A", 3, D::AfterSize, "配管;SGP 20A 地中配管"},
        {"配管;SGP 20A", 2, D::AfterSize, "配管;SGP 20A 屋外架空"},
        // Without a ';' the 仕様 is empty and the detail follows the ';' the step adds.
        {"バルブ", 1, D::AfterSize, "バルブ; 機械室"},
        // A duct row's detail is no 細目.
        {"ダクト;400×300", 999, D::BeforeSize, "ダクト; 400×300"},
    };
    for (const auto& c : cases) {
        TakeoffRecord row;
        row.set(takeoff::Name, c.name);
        row.set(takeoff::Detail, c.detail);
        EXPECT_EQ(output::LineText(row, c.placement), c.expected) << c.name;
    }
    // Cut to 80 bytes: 40 double-byte characters, the detail left out.
    TakeoffRecord row;
    std::string longName = "長";
    for (int i = 0; i < 44; ++i)
        longName += "い";
    row.set(takeoff::Name, longName.substr(0, 3 * 45) + ";20A");
    const std::string text = output::LineText(row, DetailPlacement::AfterSize);
    EXPECT_EQ(text.size(), 3u * 40);
    EXPECT_EQ(text.find(';'), std::string::npos);
}

TEST(TakeoffOutput, AProducedLineTakesTheRowsFieldsAndOnlyGeneratedLabourIsLabour) {
    TakeoffRecord row = Row("配管工事費;;;;", "1199.06", 0, LineKind::ItemPlainDecimal);
    row.set(takeoff::LabourFactor, M("0.25"));
    row.set(takeoff::CarriedValue, M("7"));
    row.set(takeoff::Remark, "備考");
    row.set(takeoff::AmountText, "一式");
    row.set(takeoff::BreakdownKey, "複合単価:0001199");
    row.set(takeoff::CostCompositePrice, M("999"));
    row.set(takeoff::Detail, 1);
    TakeoffSettings settings;
    settings.detail = DetailPlacement::BeforeSize;
    const LineRecord line = output::BuildLine(row, settings);
    EXPECT_EQ(line.get(line::SectionNumber), 0);
    EXPECT_EQ(line.get(line::Name), "配管工事費;機械室 ");
    EXPECT_EQ(line.get(line::LabourFactor), M("0.25"));
    EXPECT_EQ(line.get(line::DataGroup), M("1199.06"));
    EXPECT_EQ(line.get(line::Unit), "ｍ");
    EXPECT_EQ(line.get(line::Kind), LineKind::ItemPlainDecimal);
    EXPECT_EQ(line.get(line::CostQuantity), M("2"));
    EXPECT_EQ(line.get(line::SubmittedQuantity), M("2"));
    EXPECT_EQ(line.get(line::CostUnitPrice), M("100"));
    EXPECT_EQ(line.get(line::SubmittedUnitPrice), M("120"));
    EXPECT_EQ(line.get(line::CarriedValue), M("7"));
    EXPECT_EQ(line.get(line::CostExtraPrice), Money());
    EXPECT_EQ(line.get(line::CostAmount), Money());
    EXPECT_EQ(line.get(line::Remark), "備考");
    EXPECT_EQ(line.get(line::AmountText), "一式");
    EXPECT_EQ(line.get(line::BreakdownKey), "複合単価:0001199");
    EXPECT_EQ(line.get(line::RangeMarker), 0);

    struct Case {
        int mode;
        int pricing;
        int labour;
    };
    for (const Case c : {Case{TakeoffMode::Generated, 1, 1}, Case{TakeoffMode::Generated, 0, 0},
                         Case{0, 1, 0}, Case{0, 2, 0}}) {
        row.set(takeoff::Mode, c.mode);
        row.set(takeoff::ExtraMode2, c.pricing);
        EXPECT_EQ(output::BuildLine(row, settings).get(line::PriceCategory),
                  Money::fromInteger(c.labour))
            << c.mode << "/" << c.pricing;
    }
}

TEST(TakeoffOutput, PipeMaterialRunsGetASubtotalWhenAnotherLineFollows) {
    using Sheet = std::vector<std::pair<const char*, int>>;  // key and origin of each line
    struct Case {
        MaterialSubtotal choice;
        Sheet sheet;
        std::vector<std::string> names;
    };
    const Sheet mixed{{"1", 10}, {"2", 10}, {"3", 0}, {"4", 10}, {"5", 0}, {"6", 10}};
    const Case cases[] = {
        {MaterialSubtotal::Unused, mixed, {"1", "2", "3", "4", "5", "6"}},
        {MaterialSubtotal::HiddenAmounts, mixed, {"1", "2", "小計;", "3", "4", "小計;", "5", "6"}},
        {MaterialSubtotal::ShownAmounts, {{"1", 0}, {"2", 10}}, {"1", "2"}},
    };
    for (const auto& c : cases) {
        OutputSheet sheet{{LineRecord()}, {0}};
        for (const auto& [key, origin] : c.sheet) {
            sheet.lines.push_back(Produced(key, key, origin));
            sheet.keptFrom.push_back(0);
        }
        TakeoffSettings settings;
        settings.materialSubtotal = c.choice;
        settings.subtotal = {"小計", "組"};
        output::InsertMaterialSubtotals(sheet, settings);
        EXPECT_EQ(testing::LineNames(sheet.lines), c.names);
        EXPECT_EQ(sheet.keptFrom.size(), sheet.lines.size());
    }
    OutputSheet sheet{{LineRecord()}, {0}};
    for (const auto& [key, origin] : mixed) {
        sheet.lines.push_back(Produced(key, key, origin));
        sheet.keptFrom.push_back(0);
    }
    TakeoffSettings settings;
    settings.materialSubtotal = MaterialSubtotal::ShownAmounts;
    output::InsertMaterialSubtotals(sheet, settings);
    const LineRecord& first = sheet.lines[3];
    EXPECT_EQ(first.get(line::Kind), LineKind::RangeSumShowing2);
    EXPECT_EQ(first.get(line::Name), "管材小計;");
    EXPECT_EQ(first.get(line::Unit), "式");
    EXPECT_EQ(first.get(line::RangeFirst), M("1"));
    EXPECT_EQ(first.get(line::RangeLast), M("2"));
    // The key of the run's last line, so that typed lines after the subtotal stay after it.
    EXPECT_EQ(first.get(line::DataGroup), M("2"));
    EXPECT_EQ(first.get(line::Origin), 0);
    EXPECT_EQ(first.get(line::CostUnitPrice), Money());
    // Row numbers count the subtotal inserted before.
    EXPECT_EQ(sheet.lines[6].get(line::RangeFirst), M("5"));
    EXPECT_EQ(sheet.lines[6].get(line::RangeLast), M("5"));
}

// The whole stage on a sheet of typed and produced lines.
class TakeoffOutputRun : public ::testing::Test {
  protected:
    std::vector<LineRecord> run(const std::vector<LineRecord>& sheet, const AggregateList& list) {
        return OutputLines(sheet, list, settings);
    }
    TakeoffSettings settings;
};

TEST_F(TakeoffOutputRun, TypedLinesComeBackWhereTheyWereWhenTheTakeoffIsUnchanged) {
    const AggregateList list{Row("p;1", "1234.46"), Row("q;2", "1235"), Row("r;3", "2000")};
    // First run: typed lines before every produced line.
    auto sheet = run(Sheet({Typed("a"), Typed("b")}), list);
    EXPECT_EQ(testing::LineNames(sheet), (std::vector<std::string>{"a", "b", "p;1", "q;2", "r;3"}));
    EXPECT_EQ(Keys(sheet), (std::vector<std::string>{"0", "1", "1234.56", "1235.1", "2000.1"}));
    // The user types two lines after p and one at the end.
    sheet.insert(sheet.begin() + 4, {Typed("c"), Typed("d")});
    sheet.push_back(Typed("e"));
    sheet = run(sheet, list);
    // c gets 1235.06 and comes back right after p; d gets 1236.06, which is more than q's
    // 1235.1 (less than 1.5 above p): d moves behind q.
    EXPECT_EQ(testing::LineNames(sheet),
              (std::vector<std::string>{"a", "b", "p;1", "c", "q;2", "d", "r;3", "e"}));
    EXPECT_EQ(Keys(sheet)[3], "1235.06");
    EXPECT_EQ(Keys(sheet)[5], "1236.06");
    EXPECT_EQ(Keys(sheet)[7], "2000.6");
    // The next run keeps the order; d's key now comes from q, the line above it.
    const auto again = run(sheet, list);
    EXPECT_EQ(testing::LineNames(again), testing::LineNames(sheet));
    EXPECT_EQ(Keys(again)[5], "1235.6");
    EXPECT_EQ(run(again, list), again);
}

TEST_F(TakeoffOutputRun, AnEmptyTakeoffLeavesOnlyTheTypedLinesInTheirOrder) {
    const auto sheet = Sheet({Typed("a", "9"), Produced("p", "10.1"), Typed("b", "3"),
                              Produced("q", "11.1"), Typed("c", "1")});
    const auto result = run(sheet, {});
    EXPECT_EQ(testing::LineNames(result), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Keys(result), (std::vector<std::string>{"0", "10.6", "11.6"}));
    const auto onlyTyped = run(Sheet({Typed("a", "9"), Typed("b", "3"), Typed("c", "1")}), {});
    EXPECT_EQ(Keys(onlyTyped), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(TakeoffOutputRun, BlankedRowsMakeNoLineAndQuantitiesAreRounded) {
    AggregateList list{Row("p", "100"), Row("blank", "200", 0, 0)};
    list[0].set(takeoff::CostQuantity, M("1.234"));
    list[0].set(takeoff::SubmittedQuantity, M("1.236"));
    settings.digits.quantityDecimals = 100;
    settings.digits.amountCut = CutMode::Down;
    const auto result = run(Sheet({}), list);
    ASSERT_EQ(testing::LineNames(result), (std::vector<std::string>{"p;"}));
    EXPECT_EQ(result[1].get(line::CostQuantity), M("1.23"));
    EXPECT_EQ(result[1].get(line::SubmittedQuantity), M("1.23"));
    settings.digits.quantityDecimals = 0;  // none named: one decimal
    settings.digits.amountCut = CutMode::Up;
    EXPECT_EQ(run(Sheet({}), list)[1].get(line::SubmittedQuantity), M("1.3"));
}

TEST_F(TakeoffOutputRun, TypedRangeLinesFollowTheLinesTheyCover) {
    // A typed range sum over the produced lines p and q; a typed rate line over itself-less
    // rows a..q. The next run adds a produced line n between p and q and one, z, before them.
    LineRecord sum = Typed("sum", "0", LineKind::RangeSumShowing);
    sum.set(line::RangeFirst, M("2"));
    sum.set(line::RangeLast, M("3"));
    LineRecord rate = Typed("rate", "0", LineKind::RatePercentage);
    rate.set(line::RangeFirst, M("1"));
    rate.set(line::RangeLast, M("3"));
    const auto sheet =
        Sheet({Typed("a"), Produced("p;", "100.1"), Produced("q;", "300.1"), sum, rate});
    const auto result =
        run(sheet, {Row("z", "50"), Row("p", "100"), Row("n", "200"), Row("q", "300")});
    ASSERT_EQ(testing::LineNames(result),
              (std::vector<std::string>{"a", "z;", "p;", "n;", "q;", "sum", "rate"}));
    EXPECT_EQ(result[6].get(line::RangeFirst), M("3"));
    EXPECT_EQ(result[6].get(line::RangeLast), M("5"));
    EXPECT_EQ(result[7].get(line::RangeFirst), M("1"));
    EXPECT_EQ(result[7].get(line::RangeLast), M("5"));
    // A produced line's range is its own (the subtotal's), and a typed line of another kind
    // keeps its quantities.
    const auto plain = run(Sheet({Typed("a"), Produced("p;", "100.1")}), {Row("p", "100")});
    EXPECT_EQ(plain[1].get(line::CostQuantity), M("1"));
}

}  // namespace
}  // namespace quorvel
