// The duct aggregation of a large take-off into its section's lines, against copying the rows
// into lines one for one (the in-run baseline: the least any aggregation must do).
//
//   cmake -S . -B build -DQUORVEL_BUILD_BENCH=ON && cmake --build build --target duct_takeoff_bench
//   build/bin/duct_takeoff_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "takeoff/duct_aggregation.h"

namespace {

using namespace quorvel;

Money Raw(std::int64_t raw) {
    return Money::fromRaw(raw);
}

// A take-off as a large duct job has it: every category, round ducts of every size, rectangular
// ducts by their sides, about one row in five repeating an item measured before (those merge
// where their category has no price surcharge).
std::vector<TakeoffRecord> Takeoff(int count, unsigned seed) {
    static const int kRoundSizes[] = {100, 125, 150, 175, 200, 250,  300, 350,
                                      400, 450, 500, 600, 800, 1000, 1250};
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<TakeoffRecord> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int item = pick(5) == 0 && i > 0 ? pick(i) : i;
        const int category = item % 14 + 1;
        std::string name;
        if (category == 2)
            name = "丸ダクト;φ" + std::to_string(kRoundSizes[item % 15]) + ";亜鉛鉄板";
        else if (category == 1)
            name = "長方形ダクト;" + std::to_string(200 + item % 40 * 50) + "×" +
                   std::to_string(150 + item / 40 % 20 * 50) + ";0.5t";
        else
            name = "品目" + std::to_string(item) + ";" + std::to_string(item % 900) + "型";
        TakeoffRecord r;
        r.set(takeoff::Mode, TakeoffMode::Duct);
        r.set(takeoff::Category, category);
        r.set(takeoff::Detail, item % 4);
        r.set(takeoff::SystemIndex, item % 3);
        r.set(takeoff::Name, name);
        r.set(takeoff::Unit, category <= 2 ? "㎡" : "ケ");
        r.set(takeoff::LineKind, 120);
        r.set(takeoff::SortKey, Money::fromInteger(item % 100));
        r.set(takeoff::CostQuantity, Raw(1000 * (10 + pick(500))));
        r.set(takeoff::SubmittedQuantity, Raw(1000 * (10 + pick(500))));
        r.set(takeoff::CostUnitPrice, Money::fromInteger(3000 + item % 11 * 100));
        r.set(takeoff::SubmittedUnitPrice, Money::fromInteger(3600 + item % 11 * 100));
        r.set(takeoff::CostBaseCost, Money::fromInteger(120));
        r.set(takeoff::SubmittedBaseCost, Money::fromInteger(150));
        r.set(takeoff::WholeNumber1, Money::fromInteger(800));
        r.set(takeoff::WholeNumber2, Money::fromInteger(1000));
        rows.push_back(r);
    }
    return rows;
}

DuctSettings Settings() {
    DuctSettings s;
    s.tallyDecimals = 2;
    s.resultDecimals = 1;
    s.unitPriceLevel = 1;
    // Surcharges on a few categories.
    for (int category : {5, 9, 12})
        s.category(category).priceSurcharge = "10";
    s.category(13).noConsumables = true;
    return s;
}

void BM_AggregateDuct(benchmark::State& state) {
    const auto rows = Takeoff(static_cast<int>(state.range(0)), 1);
    const DuctSettings settings = Settings();
    const std::vector<LineRecord> sheet{LineRecord()};
    std::size_t lines = 0;
    for (auto _ : state) {
        auto out = DuctOutputLines(sheet, AggregateDuct(rows, settings));
        lines = out.size() - 1;
        benchmark::DoNotOptimize(out);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_AggregateDuct)->Arg(10000)->Unit(benchmark::kMillisecond);

// Baseline: a copy of the rows, each made into its line, without merging, ordering or sums.
void BM_CopyRowsIntoLines(benchmark::State& state) {
    const auto rows = Takeoff(static_cast<int>(state.range(0)), 1);
    for (auto _ : state) {
        const std::vector<TakeoffRecord> copy = rows;
        std::vector<LineRecord> out{LineRecord()};
        out.reserve(copy.size() + 1);
        for (const TakeoffRecord& row : copy)
            out.push_back(duct::BuildLine(row));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CopyRowsIntoLines)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
