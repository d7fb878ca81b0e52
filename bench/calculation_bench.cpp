// Recalculation of a large detail sheet and of a large breakdown, each against a baseline pass
// that touches the same records with quantity x price and no rules.
//
//   cmake -S . -B build -DQUORVEL_BUILD_BENCH=ON && cmake --build build --target calculation_bench
//   build/bin/calculation_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include "core/calculation.h"

namespace {

using namespace quorvel;

// Whole units: M(5) is Money::fromInteger(5), which keeps the sheet builders short.
Money M(long long whole) {
    return Money::fromInteger(whole);
}

// Every line gets the same name and labour factor. Its data group depends only on kind % 3, so
// kind 10 gets 14999, and kinds 11 and 20 get 17999.
LineRecord line(int kind, Money qc, Money qs, Money pc, Money ps) {
    LineRecord l;
    l.set(line::Kind, kind);
    l.set(line::CostQuantity, qc);
    l.set(line::SubmittedQuantity, qs);
    l.set(line::CostUnitPrice, pc);
    l.set(line::SubmittedUnitPrice, ps);
    l.set(line::DataGroup, M(11999 + 3000 * (kind % 3)));
    l.set(line::LabourFactor, Money::fromRaw(1234));
    l.set(line::Name, "配管用炭素鋼鋼管;SGP 20A");
    return l;
}

// A sheet as a large estimate has it: items in blocks of 25 closed by a subtotal, a percentage
// line and a labour line over each block, range sums now and then, expenses and tax at the end.
EstimateDocument largeSheet(int lineCount) {
    EstimateDocument doc;
    doc.ResetLines();
    // n counts the lines pushed so far. Stopping at lineCount - 4 leaves room for the four closing
    // lines, so the sheet ends with exactly lineCount lines.
    int n = 0;
    while (n < lineCount - 4) {
        // This is the index of the block's first item, counted from 1. The lines after the items
        // take blockStart and blockEnd as their range.
        int blockStart = n + 1;
        for (int i = 0; i < 25 && n < lineCount - 4; ++i, ++n) {
            // Within a block, i = 3, 10, 17 and 24 give kind 20, i = 5 and 16 give kind 11, and
            // all others give kind 10. Kind 20 adds 2500 raw, so i = 3 has raw quantity 40000 +
            // 2500 = 42500.
            int kind = i % 7 == 3 ? 20 : (i % 11 == 5 ? 11 : 10);
            Money qty = Money::fromRaw(10000 * (1 + i % 9) + (kind == 20 ? 2500 : 0));
            doc.lines.push_back(line(kind, qty, qty, M(800 + 13 * i), M(1000 + 17 * i)));
        }
        int blockEnd = n;
        if (n < lineCount - 4) {
            doc.lines.push_back(line(95, {}, {}, {}, {}));
            ++n;
        }
        if (n < lineCount - 4) {
            doc.lines.push_back(line(51, M(blockStart), M(blockEnd), M(5), M(5)));
            ++n;
        }
        if (n < lineCount - 4) {
            doc.lines.push_back(line(60, M(blockStart), M(blockEnd), M(3000), M(3500)));
            ++n;
        }
        if (n < lineCount - 4 && blockStart % 4 == 1) {
            doc.lines.push_back(line(94, M(blockStart), M(blockEnd), {}, {}));
            ++n;
        }
    }
    doc.lines.push_back(line(81, M(10), M(12), {}, {}));
    doc.lines.push_back(line(84, M(5), M(5), {}, {}));
    doc.lines.push_back(line(83, {}, {}, {}, {}));
    doc.lines.push_back(line(90, M(1), M(10), {}, {}));
    return doc;
}

void BM_DetailSheet(benchmark::State& state) {
    // The sheet is built before the timed loop, so only the recalculation is measured.
    EstimateDocument doc = largeSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CalcOutcome outcome = CalcDetailSheet(doc);
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["lines"] = doc.lineCount();
}
BENCHMARK(BM_DetailSheet)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Baseline: the same records read and written, amounts from quantity x price, no rules.
void BM_DetailSheetBaseline(benchmark::State& state) {
    EstimateDocument doc = largeSheet(static_cast<int>(state.range(0)));
    // Adding half before truncated() rounds each product rather than cutting it off.
    const Money half = Money::fromRaw(5000);
    for (auto _ : state) {
        Money total;
        for (int i = 1; i <= doc.lineCount(); ++i) {
            // Amounts are written back into the records on every pass, so the baseline also pays
            // for the writes. Lines are read from index 1 to lineCount.
            LineRecord& l = doc.lines[i];
            Money cost =
                (l.get(line::CostQuantity) * l.get(line::CostUnitPrice) + half).truncated();
            Money sub = (l.get(line::SubmittedQuantity) * l.get(line::SubmittedUnitPrice) + half)
                            .truncated();
            l.set(line::CostAmount, cost);
            l.set(line::SubmittedAmount, sub);
            total += sub;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["lines"] = doc.lineCount();
}
BENCHMARK(BM_DetailSheetBaseline)->Arg(5000)->Unit(benchmark::kMicrosecond);

EstimateDocument largeBreakdown(int rows) {
    EstimateDocument doc;
    // Index 0 stays an empty slot, and rows start at index 1, as both breakdown benchmarks read
    // them.
    doc.sections.resize(1);
    for (int i = 1; i <= rows - 3; ++i) {
        SectionRecord row = SectionRecord::NewSection();
        // Kind 95 takes every 30th row first. So 98 falls only on multiples of 50 that are not
        // multiples of 30 (50 and 100, but not 150), and 91 falls on rows 7, 47, 87 and so on.
        int kind = i % 30 == 0 ? 95 : (i % 50 == 0 ? 98 : (i % 40 == 7 ? 91 : 10));
        row.set(section::Kind, kind);
        row.set(section::TotalCost, M(100000 + 37 * i));
        row.set(section::TotalSubmitted, M(130000 + 41 * i));
        // Each range covers at most the 30 rows ending at its own row: row 45 gets 16 to 45.
        row.set(section::RangeFirst, M(i > 29 ? i - 29 : 1));
        row.set(section::RangeLast, M(i));
        doc.sections.push_back(row);
    }
    for (int kind : {81, 83, 93}) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Kind, kind);
        row.set(section::ExpenseCostPercent, M(10));
        row.set(section::ExpenseSubmittedPercent, M(10));
        row.set(section::TaxRate, M(10));
        doc.sections.push_back(row);
    }
    doc.header.set(header::AdjustmentUnit, 1000);
    return doc;
}

void BM_Breakdown(benchmark::State& state) {
    EstimateDocument doc = largeBreakdown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // CalcBreakdown changes the document in place, and reading the grand total back keeps the
        // work from being dropped.
        CalcBreakdown(doc);
        benchmark::DoNotOptimize(doc.totals.grandSubmitted);
    }
    state.counters["rows"] = doc.sectionCount();
}
BENCHMARK(BM_Breakdown)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_BreakdownBaseline(benchmark::State& state) {
    EstimateDocument doc = largeBreakdown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The two total columns are summed over every row and stored in the header, with no kind's
        // rules.
        Money cost, submitted;
        for (int i = 1; i <= doc.sectionCount(); ++i) {
            cost += doc.sections[i].get(section::TotalCost);
            submitted += doc.sections[i].get(section::TotalSubmitted);
        }
        doc.header.set(header::GrandTotalCost, cost);
        doc.header.set(header::GrandTotalSubmitted, submitted);
        benchmark::DoNotOptimize(submitted);
    }
    state.counters["rows"] = doc.sectionCount();
}
BENCHMARK(BM_BreakdownBaseline)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
