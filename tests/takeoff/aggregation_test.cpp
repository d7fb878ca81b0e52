/*
 * Checks the take-off aggregation: the key arithmetic that maps a sort key to a pipe class, system
 * and fixture group, the rounding of intermediate values, the merging and sorting of take-off
 * rows, and the cost rows built for pipes and fixtures under each setting. Rows are built with the
 * chaining Row builder and compared as one-line strings from Show, so an expected row reads kind,
 * key, name, unit, cost/submitted quantity, cost/submitted unit price and a labour flag.
 * Table-driven tests build fresh settings for each case, so no case sees another's changes.
 */
#include "takeoff/aggregation.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace quorvel {
namespace {

using namespace aggregation;

// Every amount, quantity and key in these tests is written as text and parsed here; value()
// assumes the text parses.
Money M(const char* text) {
    return ParseDecimal(text).value();
}

// A take-off row as the take-off sheet holds it.
class Row {
  public:
    // Starts an item row of kind 110, the kind the expected strings show for material rows, named
    // as a 20A pipe in metres unless a name is given; quantities, prices and modes stay at their
    // defaults until a setter chains them.
    explicit Row(const char* key, const char* name = "配管用炭素鋼鋼管;20A") {
        row_.set(takeoff::SortKey, M(key));
        row_.set(takeoff::Name, name);
        row_.set(takeoff::Unit, "ｍ");
        row_.set(takeoff::LineKind, 110);
    }
    Row& kind(int k) { return set(takeoff::LineKind, k); }
    // Sets the cost and the submitted side together, as most setters do; a case that wants one
    // side only passes 0 for the other.
    Row& quantity(const char* cost, const char* submitted) {
        return set(takeoff::CostQuantity, M(cost)).set(takeoff::SubmittedQuantity, M(submitted));
    }
    Row& price(const char* cost, const char* submitted) {
        return set(takeoff::CostUnitPrice, M(cost)).set(takeoff::SubmittedUnitPrice, M(submitted));
    }
    // These are the prices that UseCompositePrices puts in place of the unit prices when composite
    // prices are used.
    Row& composite(const char* cost, const char* submitted) {
        return set(takeoff::CostCompositePrice, M(cost))
            .set(takeoff::SubmittedCompositePrice, M(submitted));
    }
    // Hours per unit; labour rows take their quantity from it, e.g. 0.5 h × 13.3 m = 6.65, tallied
    // to 7 in the pipe test.
    Row& labour(const char* factor) { return set(takeoff::LabourFactor, M(factor)); }
    Row& baseCost(const char* cost, const char* submitted) {
        return set(takeoff::CostBaseCost, M(cost)).set(takeoff::SubmittedBaseCost, M(submitted));
    }
    // Pipe, fittings (additional price 1), joining (2), supports, chipping, other.
    Row& shares(const char* pipe, const char* fittings, const char* joining, const char* supports,
                const char* chipping, const char* other) {
        // Whether a share is a factor or a price depends on the row's modes: in the fixture tests
        // the basin's 0.1 multiplies its material, while the valve's 100 is counted as 2 × 100.
        return set(takeoff::SharePipe, M(pipe))
            .set(takeoff::ShareFittings, M(fittings))
            .set(takeoff::ShareJoining, M(joining))
            .set(takeoff::ShareSupports, M(supports))
            .set(takeoff::ShareChipping, M(chipping))
            .set(takeoff::ShareOther, M(other));
    }
    Row& remark(const char* text) { return set(takeoff::Remark, text); }
    Row& system(int index) { return set(takeoff::SystemIndex, index); }
    Row& mode1(int m) { return set(takeoff::ExtraMode1, m); }
    Row& mode2(int m) { return set(takeoff::ExtraMode2, m); }
    // Pipe mode 1 is the refrigerant case of the expanded test, which gets no chipping row.
    Row& refrigerant() { return set(takeoff::PipeMode, 1); }
    Row& rowMode(int m) { return set(takeoff::Mode, m); }
    // Converts implicitly, so builder chains can stand in vectors of TakeoffRecord and in an
    // AggregateList.
    operator TakeoffRecord() const { return row_; }

  private:
    // Every setter goes through here and returns the builder so calls chain.
    template <typename F, typename V>
    Row& set(F field, V value) {
        row_.set(field, value);
        return *this;
    }
    TakeoffRecord row_;
};

// What a test compares of a row.
std::string Show(const TakeoffRecord& r) {
    std::ostringstream out;
    out << r.get(takeoff::LineKind) << " " << r.get(takeoff::SortKey).toPlainText() << " "
        << r.get(takeoff::Name) << " " << r.get(takeoff::Unit) << " q "
        << r.get(takeoff::CostQuantity).toPlainText() << "/"
        << r.get(takeoff::SubmittedQuantity).toPlainText() << " p "
        << r.get(takeoff::CostUnitPrice).toPlainText() << "/"
        << r.get(takeoff::SubmittedUnitPrice).toPlainText();
    // Generated labour rows carry a nonzero ExtraMode2; the take-off's own kind-150 row in the
    // combined-labour test shows no flag, so the flag tells the two apart.
    if (r.get(takeoff::ExtraMode2) != 0) out << " labour";
    return out.str();
}

std::vector<std::string> ShowAll(const AggregateList& list) {
    std::vector<std::string> shown;
    for (const TakeoffRecord& r : list)
        shown.push_back(Show(r));
    return shown;
}

// The expected table: below 12000 the class steps every 1200 (1199.9 is class 1, 1200 class 2,
// 11999.96 class 10) and from 12000 on it is 0; the system is the first decimal digit plus one
// (3598.31 gives 4, 1199.9 gives 10); fixture groups step every 3000 from 12001 to 27000.9, and
// 12000, 27001 and negative keys give group 0.
TEST(AggregationKeys, FamiliesClassesAndSystems) {
    struct Case {
        const char* key;
        int pipeClass, system, group;
    };
    const Case cases[] = {
        {"0", 1, 1, 0},          {"1199.9", 1, 10, 0}, {"1200", 2, 1, 0},     {"3598.31", 3, 4, 0},
        {"11999.96", 10, 10, 0}, {"12000", 0, 1, 0},   {"12000.5", 0, 6, 0},  {"12001", 0, 1, 1},
        {"15000.3", 0, 4, 1},    {"15001", 0, 1, 2},   {"27000.9", 0, 10, 5}, {"27001", 0, 1, 0},
        {"-5.2", 0, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PipeClassOf(M(c.key)), c.pipeClass) << c.key;
        EXPECT_EQ(SystemOf(M(c.key)), c.system) << c.key;
        EXPECT_EQ(FixtureGroupOf(M(c.key)), c.group) << c.key;
    }
}

TEST(AggregationKeys, KeysOfTheGeneratedRows) {
    struct Case {
        PipeGrouping grouping;
        const char* key;
    };
    // Class 3, system 4: separate and by-class keys sit at 3 × 1200 − 2 = 3598 with 0.3 for system
    // 4; by system moves to 11998, just under 12000, and all together also drops the system
    // decimal.
    const Case cases[] = {{PipeGrouping::Separate, "3598.3"},
                          {PipeGrouping::ByClass, "3598.3"},
                          {PipeGrouping::BySystem, "11998.3"},
                          {PipeGrouping::All, "11998"}};
    for (const Case& c : cases) {
        TakeoffSettings s;
        s.pipeGrouping = c.grouping;
        EXPECT_EQ(KeyForCombination(s, {3, 4}), M(c.key)) << c.key;
    }
    // Fixture keys sit one below the end of the group's range, 12000 + 3000 × group − 1, with
    // system − 1 in the first decimal, so system 10 gives .9.
    EXPECT_EQ(FixtureKey({1, 1}), M("14999"));
    EXPECT_EQ(FixtureKey({5, 10}), M("26999.9"));
}

// Each case names a Rounding member through a member pointer so one loop applies it; the settings
// lambda changes only what the case is about.
TEST(AggregationRounding, IntermediateValues) {
    struct Case {
        const char* what;
        void (*set)(TakeoffSettings&);
        Money (aggregation::Rounding::*round)(Money) const;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"tally whole, half up", [](TakeoffSettings&) {}, &aggregation::Rounding::tally, "1.23",
         "1"},
        {"tally whole, up", [](TakeoffSettings& s) { s.tally.cut = CutMode::Up; },
         &aggregation::Rounding::tally, "1.23", "2"},
        {"tally whole, up, exact", [](TakeoffSettings& s) { s.tally.cut = CutMode::Up; },
         &aggregation::Rounding::tally, "1.1", "2"},
        {"tally, two decimals, down",
         [](TakeoffSettings& s) {
             s.tally = {2, CutMode::Down};
         },
         &aggregation::Rounding::tally, "1.2399", "1.23"},
        {"tally, negative truncates toward zero", [](TakeoffSettings&) {},
         &aggregation::Rounding::tally, "-1.7", "-1"},
        {"labour tally, one decimal",
         [](TakeoffSettings& s) {
             s.labourTally = {1, CutMode::HalfUp};
         },
         &aggregation::Rounding::labourTally, "6.65", "6.7"},
        {"quantity without decimals named: one", [](TakeoffSettings&) {},
         &aggregation::Rounding::quantity, "2.34", "2.3"},
        {"labour quantity, three decimals, up",
         [](TakeoffSettings& s) {
             // A quantity-decimals value of 1000 gives three decimals, as 10 gives one and 0 none
             // in the composite test; the labour quantity rounds 2.3401 up to 2.341.
             s.digits = {1000, CutMode::Down, CutMode::Up};
         },
         &aggregation::Rounding::labourQuantity, "2.3401", "2.341"},
        {"yen, down", [](TakeoffSettings& s) { s.digits.amountCut = CutMode::Down; },
         &aggregation::Rounding::yen, "99.99", "99"},
        {"share to tens", [](TakeoffSettings& s) { s.shareLevel = 1; },
         &aggregation::Rounding::share, "1234.5", "1230"},
        {"share amount, hundreds, up",
         [](TakeoffSettings& s) {
             s.shareAmountLevel = 2;
             s.shareAmountCut = CutMode::Up;
         },
         &aggregation::Rounding::shareAmount, "1211", "1300"},
        {"fixture share: the cut of shares, the level of amounts",
         [](TakeoffSettings& s) {
             // The fixture share takes its cut from shareCut but its level from shareAmountLevel:
             // 1299 cut down to hundreds gives 1200.
             s.shareCut = CutMode::Down;
             s.shareAmountLevel = 2;
             s.shareAmountCut = CutMode::Up;
         },
         &aggregation::Rounding::fixtureShare, "1299", "1200"},
    };
    for (const Case& c : cases) {
        TakeoffSettings s;
        c.set(s);
        aggregation::Rounding round(s);
        EXPECT_EQ((round.*c.round)(M(c.in)), M(c.out)) << c.what;
    }
}

// Rows merge only when key, name, prices, modes and kind all match: the first two sum to 3/5 and
// keep the first remark, the other five stay apart, and list[1] shows they keep the order they
// came in.
TEST(AggregationMerge, EqualItemsMergeIntoTheFirst) {
    TakeoffSettings s;
    s.sort = SortOrder::ClassFirst;
    std::vector<TakeoffRecord> takeoff = {
        Row("1000.1").quantity("1", "2").price("100", "120").remark("a"),
        Row("1000.1").quantity("2", "3").price("100", "120").remark("b"),
        Row("1000.1").quantity("5", "5").price("101", "120").remark("other price"),
        Row("1000.1").quantity("7", "7").price("100", "120").mode2(1).remark("other mode"),
        Row("1000.2").quantity("9", "9").price("100", "120").remark("other system"),
        Row("1000.1", "配管用炭素鋼鋼管;25A").quantity("4", "4").price("100", "120"),
        Row("1000.1").quantity("1", "1").price("100", "120").kind(140).remark("other kind"),
    };
    AggregateList list;
    MergeRows(takeoff, s, list);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].get(takeoff::CostQuantity), M("3"));
    EXPECT_EQ(list[0].get(takeoff::SubmittedQuantity), M("5"));
    EXPECT_EQ(list[0].get(takeoff::Remark), "a");
    EXPECT_EQ(list[1].get(takeoff::Remark), "other price");

    // Without systems, pipe keys compare by their whole part and the merged row keeps it; other
    // families keep their systems apart.
    s.sort = SortOrder::NoSystems;
    // Under NoSystems 1000.1 and 1000.25 merge under key 1000 with quantity 3, while the two keys
    // at 13000, outside the pipe range, stay apart.
    list.clear();
    MergeRows({Row("1000.1").quantity("1", "1"), Row("1000.25").quantity("2", "2"),
               Row("13000.1").quantity("1", "1"), Row("13000.2").quantity("1", "1")},
              s, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].get(takeoff::SortKey), M("1000"));
    EXPECT_EQ(list[0].get(takeoff::CostQuantity), M("3"));
    EXPECT_EQ(list[1].get(takeoff::SortKey), M("13000.1"));
}

// The sheet's exchange sort, as the order of equal keys is defined by it.
void ExchangeSort(AggregateList& list) {
    // A swap happens whenever a later key is smaller, not only at the minimum, so rows with equal
    // keys can change their relative order; SortByKey has to give that same order.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        for (std::size_t j = i; j < list.size(); ++j)
            if (list[j].get(takeoff::SortKey) < list[i].get(takeoff::SortKey))
                std::swap(list[i], list[j]);
}

TEST(AggregationSort, SameOrderAsTheExchangeSort) {
    // A fixed seed keeps the 3000 rounds repeatable; at most six distinct keys make equal keys
    // common, which is where the order of equal rows matters.
    std::mt19937 random(29);
    for (int round = 0; round < 3000; ++round) {
        const int size = static_cast<int>(random() % 40);
        const int distinct = 1 + static_cast<int>(random() % 6);
        AggregateList list;
        for (int i = 0; i < size; ++i) {
            TakeoffRecord row;
            row.set(takeoff::SortKey,
                    Money::fromRaw(static_cast<std::int64_t>((random() % distinct) * 1000 - 2000)));
            row.set(takeoff::CostQuantity, Money::fromInteger(i));  // the row's identity
            list.push_back(row);
        }
        AggregateList expected = list;
        ExchangeSort(expected);
        SortByKey(list);
        // A failure names the round, so its input can be produced again from the seed.
        ASSERT_EQ(list, expected) << "round " << round;
    }
}

// A change of the settings and the rows it gives.
struct OptionCase {
    const char* what;
    // Applied to fresh settings before the rows are built.
    void (*set)(TakeoffSettings&);
    // Expected rows in Show's form, in the order the test compares them.
    std::vector<std::string> rows;
};

// Rates of pipe combination (1, 1) and (2, 3) used by the pipe tests.
TakeoffSettings PipeSettings() {
    TakeoffSettings s;
    // Per the expected rows, the cost half reads a surcharge of 10 %, fittings 25 %, supports 15 %
    // and a labour price of 3000, and the submitted half reads 10 %, 30 %, 0 % and 3500.
    s.pipe(1, 1) = {M("10"), M("25"), M("15"), M("3000"), M("10"), M("30"), M("0"), M("3500")};
    // Combination (2, 3) has only fittings of 20 % on both sides and a labour price of 2800/3300.
    s.pipe(2, 3) = {M("0"), M("20"), M("0"), M("2800"), M("0"), M("20"), M("0"), M("3300")};
    // Names are indexed from system 1 and class 1, so the third name 排水 is system 3.
    s.systemNames = {"給水", "給湯", "排水"};
    s.classNames = {"鋼管", "ステンレス管"};
    return s;
}

TEST(AggregationPipeRows, SurchargesAndTheRowsOfEachOption) {
    // Key 100 is class 1, system 1, and 1300.2 is class 2, system 3. Fittings and supports rows
    // are priced at the pipe amount, 13.3 × 1000 = 13300 and 13.3 × 1200 = 15960, with the
    // percentage as quantity. Their keys are class × 1200 − 2 (− 1 for labour) plus system − 1 in
    // the first decimal and the row's suffix, e.g. 2398.21.
    const OptionCase cases[] = {
        {"separate: the surcharge of 10 % on 12.3 adds 1; the labour hours 0.5 × 13.3 make 7",
         [](TakeoffSettings&) {},
         {"110 100 配管用炭素鋼鋼管;20A ｍ q 13.3/13.3 p 1000/1200",
          "140 1198.01 同上継手類;; 式 q 25/30 p 13300/15960",
          "140 1198.03 同上支持金物;; 式 q 15/0 p 13300/15960",
          "150 1199.06 配管工事費;;;; 式 q 7/7 p 3000/3500 labour",
          "110 1300.2 配管用炭素鋼鋼管;20A ｍ q 2/2 p 500/500",
          "140 2398.21 同上継手類;; 式 q 20/20 p 1000/1000",
          "150 2399.26 配管工事費;;;; 式 q 1/1 p 2800/3300 labour"}},
        {"no percentages: no fittings or supports rows",
         [](TakeoffSettings& s) {
             s.pipe(1, 1).costFittings = s.pipe(1, 1).submittedFittings = Money();
             s.pipe(1, 1).costSupports = Money();
             s.noPipeLabour = true;
             s.noFittings = true;
         },
         {"110 100 配管用炭素鋼鋼管;20A ｍ q 13.3/13.3 p 1000/1200",
          "110 1300.2 配管用炭素鋼鋼管;20A ｍ q 2/2 p 500/500"}},
        {"by system: class 2 goes into class 1 of its system, names on the labour rows",
         [](TakeoffSettings& s) {
             // Class 2 joins class 1 of system 3, which has no rates, so its labour row is priced
             // 0/0 and it adds no fittings row.
             s.pipeGrouping = PipeGrouping::BySystem;
             s.noSupports = true;
             s.systemNameOnPipeLabour = s.classNameOnPipeLabour = true;
         },
         {"110 100 配管用炭素鋼鋼管;20A ｍ q 13.3/13.3 p 1000/1200",
          "110 1300.2 配管用炭素鋼鋼管;20A ｍ q 2/2 p 500/500",
          "140 11998.01 同上継手類;; 式 q 25/30 p 13300/15960",
          "150 11999.06 給水 鋼管配管工事費;;;; 式 q 7/7 p 3000/3500 labour",
          "150 11999.26 排水 鋼管配管工事費;;;; 式 q 1/1 p 0/0 labour"}},
        {"all together, systems first: fittings after every system",
         [](TakeoffSettings& s) {
             // With everything together the single fittings and supports rows price the whole pipe
             // amount, 13300 + 2 × 500 = 14300 and 15960 + 1000 = 16960; the .9 decimal puts them
             // after every system.
             s.pipeGrouping = PipeGrouping::All;
             s.sort = SortOrder::SystemFirst;
             s.noPipeLabour = true;
             s.systemNameOnMaterial = true;
         },
         {"110 100 配管用炭素鋼鋼管;20A [給水]; ｍ q 13.3/13.3 p 1000/1200",
          "110 1300.2 配管用炭素鋼鋼管;20A [排水]; ｍ q 2/2 p 500/500",
          "140 11998.91 同上継手類;; 式 q 25/30 p 14300/16960",
          "140 11998.93 同上支持金物;; 式 q 15/0 p 14300/16960"}},
    };
    for (const OptionCase& c : cases) {
        TakeoffSettings s = PipeSettings();
        c.set(s);
        AggregateList list = {
            Row("100").quantity("12.3", "12.3").price("1000", "1200").labour("0.5"),
            Row("1300.2").quantity("2", "2").price("500", "500").labour("0.3")};
        // Generated rows are added after the take-off rows, so the list is sorted before
        // comparing.
        BuildPipeCostRows(list, s, 1);
        SortByKey(list);
        EXPECT_EQ(ShowAll(list), c.rows) << c.what;
        // Whatever the option, the item row comes first and carries the PipeMaterial category.
        EXPECT_EQ(list[0].get(takeoff::Category), TakeoffCategory::PipeMaterial) << c.what;
    }
}

TEST(AggregationPipeRows, ExpandedCompositePrices) {
    struct Case {
        const char* what;
        Row row;
        std::vector<std::string> rows;
    };
    // Expanded mode splits each unit into share rows of kind 160: the pipe row keeps its 0.6 share
    // (1000 × 0.6 = 600, 1234 × 0.6 = 740.4, shown as 740), fittings get 2 × 1000 × 0.2 = 400, and
    // chipping comes from the base cost, 2000 × 0.3 = 600.
    const Row base = Row("100")
                         .quantity("2", "2")
                         .price("1000", "1234")
                         .labour("0.5")
                         .baseCost("2000", "2400")
                         .shares("0.6", "0.2", "0.05", "0.1", "0.3", "0.1");
    const Case cases[] = {
        {"pipe mode, other 1: no surcharge, the row keeps its pipe share",
         base,
         {"110 100 配管用炭素鋼鋼管;20A ｍ q 2/2 p 600/740",
          "160 1198.01 同上継手類;; 式 q 1/1 p 400/494",
          "160 1198.02 同上接合材;; 式 q 1/1 p 100/124",
          "160 1198.03 同上支持金物;; 式 q 1/1 p 200/246",
          "160 1198.04 同上はつり補修;; 式 q 1/1 p 600/720",
          "160 1198.05 同上その他;; 式 q 1/1 p 260/312",
          "150 1199.06 配管工事費;;;; 式 q 1/1 p 2000/2400 labour"}},
        {"other 2: every share of the unit",
         Row(base).mode2(1),
         {"110 100 配管用炭素鋼鋼管;20A ｍ q 2/2 p 600/740",
          "160 1198.01 同上継手類;; 式 q 1/1 p 400/494",
          "160 1198.02 同上接合材;; 式 q 1/1 p 100/124",
          "160 1198.03 同上支持金物;; 式 q 1/1 p 200/246",
          "160 1198.04 同上はつり補修;; 式 q 1/1 p 600/720",
          "160 1198.05 同上その他;; 式 q 1/1 p 450/546",
          "150 1199.06 配管工事費;;;; 式 q 1/1 p 2000/2400 labour"}},
        {"refrigerant: no chipping, supports from the running fittings and joining sums",
         Row(base).refrigerant(),
         {"110 100 配管用炭素鋼鋼管;20A ｍ q 2/2 p 600/740",
          "160 1198.01 同上継手類;; 式 q 1/1 p 400/494",
          "160 1198.02 同上接合材;; 式 q 1/1 p 100/124",
          "160 1198.03 同上支持金物;; 式 q 1/1 p 100/124",
          "160 1198.05 同上その他;; 式 q 1/1 p 200/240",
          "150 1199.06 配管工事費;;;; 式 q 1/1 p 2000/2400 labour"}},
        {"a fittings row even when the fittings share is 0",
         Row(base).shares("1", "0", "0", "0", "0", "0").baseCost("0", "0"),
         {"110 100 配管用炭素鋼鋼管;20A ｍ q 2/2 p 1000/1234",
          "160 1198.01 同上継手類;; 式 q 1/1 p 0/0", "160 1198.03 同上支持金物;; 式 q 1/1 p 0/0"}},
    };
    for (const Case& c : cases) {
        TakeoffSettings s = PipeSettings();
        // The quantity stays 2/2, so the 10 % surcharge of combination (1, 1) is not applied in
        // this mode.
        s.pipeComposite = CompositeMode::Expanded;
        AggregateList list = {c.row};
        BuildPipeCostRows(list, s, 1);
        EXPECT_EQ(ShowAll(list), c.rows) << c.what;
    }
}

// 3 units at 5000 / 6000 in group 1 of system 3: additional price 1 a factor 0.1 of the
// material, additional price 2 a price of 200, installation 0.4 h at 1000 / 1200, other 5 % of
// installation and material.
Row WashBasin() {
    return Row("15000.2", "洗面器;")
        .quantity("3", "3")
        .price("5000", "6000")
        .labour("0.4")
        .baseCost("1000", "1200")
        .shares("0", "0.1", "200", "0", "0", "0.05")
        .mode1(1);
}

TakeoffSettings FixtureSettings() {
    TakeoffSettings s;
    // Group 1 of system 3 has its own name, unit and labour price 4000/4500; group 2 has only a
    // cost labour price, so its row takes the default name and a submitted price of 0.
    s.fixture(1, 3) = {"器具取付", "式", M("4000"), M("4500")};
    s.fixture(2, 3).costLabourPrice = M("9999");
    s.systemNames = {"給水", "給湯", "排水"};
    s.groupNames = {"衛生器具", "弁類"};
    return s;
}

TEST(AggregationFixtureRows, InstallationAndShareRows) {
    // Installation rows take the fixture key plus .04 (14999.24 for group 1, system 3); with
    // groups joined in two, both items fall into one row of quantity 2.
    const OptionCase cases[] = {
        {"installation per combination, names in front",
         [](TakeoffSettings& s) { s.groupNameOnInstallation = s.systemNameOnInstallation = true; },
         {"150 14999.24 排水 衛生器具器具取付;; 式 q 1/1 p 4000/4500 labour",
          "150 17999.24 排水 弁類器具、機器取付費;; 式 q 1/1 p 9999/0 labour"}},
        {"groups 1 and 2 of a system together",
         [](TakeoffSettings& s) { s.fixtureGrouping = FixtureGrouping::BySystemInTwo; },
         {"150 14999.24 器具取付;; 式 q 2/2 p 4000/4500 labour"}},
        {"expanded: the shares of additional prices, other and installation",
         [](TakeoffSettings& s) {
             // Everything sums into one group: additional price 1 is 3 × 5000 × 0.1 = 1500 for the
             // basin plus 2 × 100 = 200 for the valve, 1700; installation is 1.2 h + 0.8 h at
             // 1000, 2000.
             s.fixtureComposite = CompositeMode::Expanded;
             s.fixtureGrouping = FixtureGrouping::All;
             s.noFixtureOther = true;
         },
         {"160 14999.01 同上付帯単価1;; 式 q 1/1 p 1700/2000",
          "160 14999.02 同上付帯単価2;; 式 q 1/1 p 800/800",
          "160 14999.05 器具取付費;; 式 q 1/1 p 2000/2400 labour"}},
        {"composite prices used: no rows",
         [](TakeoffSettings& s) { s.fixtureComposite = CompositeMode::Used; },
         {}},
    };
    for (const OptionCase& c : cases) {
        TakeoffSettings s = FixtureSettings();
        c.set(s);
        // The valve's key 18000.2 is group 2 of system 3, and the basin's 15000.2 is group 1 of
        // system 3.
        AggregateList list = {WashBasin(), Row("18000.2", "仕切弁;")
                                               .quantity("2", "2")
                                               .price("1000", "1000")
                                               .labour("0.4")
                                               .baseCost("1000", "1200")
                                               .shares("0", "100", "0.1", "0", "0", "0")
                                               .mode2(1)};
        BuildFixtureCostRows(list, s, 7);
        // The generated rows follow the two take-off rows, so only the tail is compared.
        std::vector<std::string> generated = ShowAll(AggregateList(list.begin() + 2, list.end()));
        EXPECT_EQ(generated, c.rows) << c.what;
        // Section number 7 is stamped on every generated row.
        for (std::size_t i = 2; i < list.size(); ++i)
            EXPECT_EQ(list[i].get(takeoff::SectionNumber), 7) << c.what;
        // Building clears the valve's ExtraMode2, so the take-off row does not show as a labour
        // row.
        EXPECT_EQ(list[1].get(takeoff::ExtraMode2), 0) << c.what;
    }
}

// Other is 5 % of installation plus material, (1200 + 15000) × 0.05 = 810 and (1440 + 18000) ×
// 0.05 = 972; the suffixes .01, .02, .03 and .05 sit on 14999.2, and the system name is added to
// the item's name.
TEST(AggregationFixtureRows, SharesOfOneRow) {
    TakeoffSettings s = FixtureSettings();
    s.fixtureComposite = CompositeMode::Expanded;
    s.systemNameOnFixture = true;
    AggregateList list = {WashBasin()};
    BuildFixtureCostRows(list, s, 1);
    EXPECT_EQ(ShowAll(list),
              (std::vector<std::string>{"110 15000.2 洗面器; [排水]; ｍ q 3/3 p 5000/6000",
                                        "160 14999.21 同上付帯単価1;; 式 q 1/1 p 1500/1800",
                                        "160 14999.22 同上付帯単価2;; 式 q 1/1 p 600/600",
                                        "160 14999.23 その他;; 式 q 1/1 p 810/972",
                                        "160 14999.25 器具取付費;; 式 q 1/1 p 1200/1440 labour"}));
}

TEST(AggregationCombinedLabour, AllPipeLabourInOneRow) {
    struct Case {
        const char* what;
        SortOrder sort;
        const char* costQuantity;
        const char* submittedQuantity;
        std::vector<std::string> rows;
    };
    // All pipes together make one labour row at 11999: 0.5 × 10 = 5 hours, priced 3000/3500 from
    // combination (1, 1). A zero submitted quantity keeps the row with 5/0 hours, and systems
    // first moves the key to 941999, after every other key.
    const Case cases[] = {
        {"hours on both sides",
         SortOrder::ClassFirst,
         "10",
         "10",
         {"110 1000 配管用炭素鋼鋼管;20A ｍ q 10/10 p 100/100", "150 1100 配管工; 人 q 2/2 p 0/0",
          "150 11999 配管工事費;; 式 q 5/5 p 3000/3500 labour"}},
        {"cost side only: kept",
         SortOrder::ClassFirst,
         "10",
         "0",
         {"110 1000 配管用炭素鋼鋼管;20A ｍ q 10/0 p 100/100", "150 1100 配管工; 人 q 2/2 p 0/0",
          "150 11999 配管工事費;; 式 q 5/0 p 3000/3500 labour"}},
        {"systems first: after everything",
         SortOrder::SystemFirst,
         "10",
         "10",
         {"110 1000 配管用炭素鋼鋼管;20A ｍ q 10/10 p 100/100", "150 1100 配管工; 人 q 2/2 p 0/0",
          "150 941999 配管工事費;; 式 q 5/5 p 3000/3500 labour"}},
    };
    for (const Case& c : cases) {
        TakeoffSettings s = PipeSettings();
        s.pipeGrouping = PipeGrouping::All;
        s.sort = c.sort;
        s.noFittings = s.noSupports = true;
        // Zero surcharges keep the quantity at 10, so the hours stay 5.
        s.pipe(1, 1).costSurcharge = s.pipe(1, 1).submittedSurcharge = Money();
        // A take-off row of kind 150 stays, and its pricing-mode field does not make it a
        // labour line.
        std::vector<TakeoffRecord> takeoff = {
            Row("1000")
                .quantity(c.costQuantity, c.submittedQuantity)
                .price("100", "100")
                .labour("0.5"),
            Row("1100", "配管工;").kind(150).quantity("2", "2").mode2(1)};
        takeoff[1].set(takeoff::Unit, "人");
        AggregateList list = Aggregate(takeoff, s, 1);
        std::vector<std::string> shown;
        for (const TakeoffRecord& r : list)
            if (r.get(takeoff::LineKind) != 0) shown.push_back(Show(r));
        EXPECT_EQ(shown, c.rows) << c.what;
    }
    TakeoffSettings s = PipeSettings();
    s.pipeGrouping = PipeGrouping::All;
    AggregateList list = Aggregate({Row("1000").quantity("10", "10").price("100", "100")}, s, 1);
    for (const TakeoffRecord& r : list)
        EXPECT_NE(r.get(takeoff::LineKind), 150) << "no hours, no labour row";
}

// Each case is quantity decimals, the cost quantity, the submitted surcharge, then the expected
// cost and submitted quantities.
TEST(AggregationComposite, QuantitiesCutToTheSectionsDecimals) {
    struct Case {
        int decimals;
        const char* quantity;
        const char* surcharge;
        const char* cost;
        const char* submitted;
    };
    const Case cases[] = {
        {10, "10.04", "5", "10", "10"},
        {10, "10.06", "10", "10.1", "11.1"},
        {0, "10.6", "10", "11", "12"},
        {1000, "1.2345", "0", "1.235", "1.235"},
    };
    for (const Case& c : cases) {
        TakeoffSettings s = PipeSettings();
        s.pipeComposite = CompositeMode::Used;
        s.digits.quantityDecimals = c.decimals;
        s.pipe(1, 1).submittedSurcharge = M(c.surcharge);
        // With composite prices used only the item row remains; its cost quantity is cut to the
        // section's decimals and the submitted quantity follows from that and the submitted
        // surcharge, not from the row's own 99, while the prices become 700/800.
        AggregateList list = Aggregate({Row("100")
                                            .quantity(c.quantity, "99")
                                            .price("1", "2")
                                            .composite("700", "800")
                                            .labour("1")
                                            .mode2(1)},
                                       s, 1);
        ASSERT_EQ(list.size(), 1u) << "no fittings, supports or labour rows";
        EXPECT_EQ(Show(list[0]), std::string("110 100 配管用炭素鋼鋼管;20A ｍ q ") + c.cost + "/" +
                                     c.submitted + " p 700/800")
            << c.quantity;
    }
}

TEST(AggregationComposite, PricesReplacedWithinTheKeyRangeOfTheChoices) {
    struct Case {
        CompositeMode pipes, fixtures;
        std::vector<bool> replaced;  // keys 0, 100, 12000, 13000, 999999
    };
    const Case cases[] = {
        {CompositeMode::Used, CompositeMode::Unused, {false, true, false, false, false}},
        {CompositeMode::Unused, CompositeMode::Used, {false, false, false, true, true}},
        {CompositeMode::Used, CompositeMode::Used, {false, true, true, true, false}},
        {CompositeMode::Expanded, CompositeMode::Expanded, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        TakeoffSettings s;
        s.pipeComposite = c.pipes;
        s.fixtureComposite = c.fixtures;
        std::vector<TakeoffRecord> rows;
        for (const char* key : {"0", "100", "12000", "13000", "999999"})
            rows.push_back(Row(key).price("1", "2").composite("3", "4"));
        // Only the submitted price is checked. The expected flags for each key are the rule: key 0
        // is kept in every case, and Expanded replaces none.
        UseCompositePrices(rows, s);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].get(takeoff::SubmittedUnitPrice), M(c.replaced[i] ? "4" : "2"))
                << static_cast<int>(c.pipes) << static_cast<int>(c.fixtures) << " row " << i;
    }
}

// Only SystemFirst adds headings: kind 130 rows named ■ plus the system name at the row's
// SystemIndex, keyed 0 with that index in the first decimal (0 and 0.2).
TEST(AggregationHeadings, OneHeadingPerSystemInUseWhenSystemsComeFirst) {
    TakeoffSettings s;
    s.systemNames = {"給水", "給湯", "排水"};
    s.systemHeadings = true;
    // With no pipe labour or installation rows, only the headings join the two take-off rows.
    s.noPipeLabour = s.noInstallation = true;
    const std::vector<TakeoffRecord> takeoff = {Row("100.2").system(2).quantity("1", "1"),
                                                Row("50").system(0).quantity("1", "1")};
    for (SortOrder sort : {SortOrder::SystemFirst, SortOrder::ClassFirst}) {
        s.sort = sort;
        AggregateList list = Aggregate(takeoff, s, 1);
        if (sort != SortOrder::SystemFirst) {
            EXPECT_EQ(list.size(), 2u);
            continue;
        }
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(Show(list[0]), "130 0 ■給水;;  q 0/0 p 0/0");
        EXPECT_EQ(list[0].get(takeoff::Category), TakeoffCategory::SystemHeading);
        EXPECT_EQ(list[0].get(takeoff::Mode), TakeoffMode::Generated);
        EXPECT_EQ(Show(list[1]), "130 0.2 ■排水;;  q 0/0 p 0/0");
    }
    // An empty take-off gives an empty list.
    EXPECT_TRUE(Aggregate({}, s, 1).empty());
}

}  // namespace
}  // namespace quorvel
