// The piping aggregation of a large take-off written into its section, against writing the same
// lines into the section (the in-run baseline); and the two steps whose rules are quadratic, the
// linear merge and the exchange sort, as the rules state them against what the aggregation runs.
//
//   cmake -S . -B build -DQUORVEL_BUILD_BENCH=ON && cmake --build build --target takeoff_bench
//   build/bin/takeoff_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include <unistd.h>

#include "common/user_interaction.h"
#include "core/session.h"
#include "takeoff/aggregation.h"
#include "takeoff/exchange_order.h"
#include "takeoff/output.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

Money Raw(std::int64_t raw) {
    return Money::fromRaw(raw);
}

// A take-off as a large job has it: pipes of every class and system, fittings and fixtures of
// every group, about one row in four repeating an item measured before.
std::vector<TakeoffRecord> Takeoff(int count, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<TakeoffRecord> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int item = pick(4) == 0 && i > 0 ? pick(i) : i;
        const int system = item % 10;
        const bool pipe = item % 3 != 0;
        const std::int64_t whole = pipe ? (item % 10) * 1200 + item / 10 % 1190
                                        : 12001 + (item % 5) * 3000 + item / 5 % 2990;
        TakeoffRecord r;
        r.set(takeoff::SortKey, Raw(whole * 10000 + system * 1000));
        r.set(takeoff::SystemIndex, system);
        r.set(takeoff::Name, "配管用炭素鋼鋼管;SGP " + std::to_string(item) + "A");
        r.set(takeoff::Unit, "ｍ");
        r.set(takeoff::LineKind, 150);
        r.set(takeoff::CostQuantity, Raw(10000 * (1 + pick(50)) + 2500));
        r.set(takeoff::SubmittedQuantity, Raw(10000 * (1 + pick(50))));
        r.set(takeoff::CostUnitPrice, Money::fromInteger(800 + item % 7));
        r.set(takeoff::SubmittedUnitPrice, Money::fromInteger(1000 + item % 7));
        r.set(takeoff::LabourFactor, Raw(1250));
        rows.push_back(r);
    }
    return rows;
}

TakeoffSettings Settings() {
    TakeoffSettings s;
    s.sort = SortOrder::SystemFirst;
    s.systemHeadings = true;
    s.materialSubtotal = MaterialSubtotal::ShownAmounts;
    for (auto& p : s.pipes) {
        p.costSurcharge = Money::fromInteger(10);
        p.submittedSurcharge = Money::fromInteger(5);
        p.costFittings = p.submittedFittings = Money::fromInteger(15);
        p.costSupports = p.submittedSupports = Money::fromInteger(5);
        p.costLabourPrice = Money::fromInteger(3000);
        p.submittedLabourPrice = Money::fromInteger(3500);
    }
    for (auto& f : s.fixtures)
        f.costLabourPrice = f.submittedLabourPrice = Money::fromInteger(2800);
    return s;
}

// A session of the program on its first section, in a fresh temporary work folder.
class SectionSession {
  public:
    SectionSession() {
        root_ = fs::temp_directory_path() / ("quorvel_takeoff_bench_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "program");
        session_ = std::make_unique<Session>(
            Folders{root_ / "work", root_ / "db", root_ / "program"}, user_);
        user_.setDefaultAnswer(Answer::No);
        session_->PrepareMainWindow("");
        session_->FirstShow();
        if (!session_->lineMode()) session_->ShowSheet(1);
    }
    ~SectionSession() {
        session_.reset();
        fs::remove_all(root_);
    }
    Session& session() { return *session_; }

  private:
    fs::path root_;
    ScriptedUser user_;
    std::unique_ptr<Session> session_;
};

// Two take-offs of the same size that differ in one row, so that each write is a change.
struct Pair {
    std::vector<TakeoffRecord> a = Takeoff(10000, 1), b = [this] {
        auto rows = a;
        rows[rows.size() / 2].set(takeoff::CostQuantity, Money::fromInteger(777));
        return rows;
    }();
};

void BM_AggregateTakeoff(benchmark::State& state) {
    const auto rows = Takeoff(static_cast<int>(state.range(0)), 1);
    const TakeoffSettings settings = Settings();
    const std::vector<LineRecord> sheet{LineRecord()};
    std::size_t lines = 0;
    for (auto _ : state) {
        auto out = OutputLines(sheet, Aggregate(rows, settings, 1), settings);
        lines = out.size() - 1;
        benchmark::DoNotOptimize(out);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_AggregateTakeoff)->Arg(10000)->Unit(benchmark::kMillisecond);

// The aggregation and the write of its lines into the section: one edit, recalculated and
// checkpointed.
void BM_AggregateAndWrite(benchmark::State& state) {
    SectionSession section;
    const Pair takeoffs;
    const TakeoffSettings settings = Settings();
    bool flip = false;
    for (auto _ : state) {
        const auto& rows = (flip = !flip) ? takeoffs.a : takeoffs.b;
        Session& s = section.session();
        WriteOutput(s, OutputLines(s.document().lines, Aggregate(rows, settings, 1), settings));
    }
    state.counters["lines"] = section.session().document().lineCount();
}
BENCHMARK(BM_AggregateAndWrite)->Unit(benchmark::kMillisecond);

// Baseline: the same lines written into the section, already made.
void BM_WriteSameLines(benchmark::State& state) {
    SectionSession section;
    const Pair takeoffs;
    const TakeoffSettings settings = Settings();
    const std::vector<LineRecord> sheet{LineRecord()};
    const auto a = OutputLines(sheet, Aggregate(takeoffs.a, settings, 1), settings);
    const auto b = OutputLines(sheet, Aggregate(takeoffs.b, settings, 1), settings);
    bool flip = false;
    for (auto _ : state)
        WriteOutput(section.session(), (flip = !flip) ? a : b);
    state.counters["lines"] = section.session().document().lineCount();
}
BENCHMARK(BM_WriteSameLines)->Unit(benchmark::kMillisecond);

// The merge as the rules state it: each row searched among the rows merged so far.
void BM_LinearMerge(benchmark::State& state) {
    const auto rows = Takeoff(static_cast<int>(state.range(0)), 2);
    for (auto _ : state) {
        AggregateList list;
        for (const auto& r : rows) {
            bool merged = false;
            for (auto& a : list) {
                if (a.get(takeoff::SortKey) == r.get(takeoff::SortKey) &&
                    a.get(takeoff::LineKind) == r.get(takeoff::LineKind) &&
                    a.get(takeoff::Name) == r.get(takeoff::Name) &&
                    a.get(takeoff::CostUnitPrice) == r.get(takeoff::CostUnitPrice) &&
                    a.get(takeoff::SubmittedUnitPrice) == r.get(takeoff::SubmittedUnitPrice) &&
                    a.get(takeoff::ExtraMode2) == r.get(takeoff::ExtraMode2)) {
                    a.set(takeoff::CostQuantity,
                          a.get(takeoff::CostQuantity) + r.get(takeoff::CostQuantity));
                    merged = true;
                    break;
                }
            }
            if (!merged) list.push_back(r);
        }
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_LinearMerge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MergeRows(benchmark::State& state) {
    const auto rows = Takeoff(static_cast<int>(state.range(0)), 2);
    const TakeoffSettings settings = Settings();
    for (auto _ : state) {
        AggregateList list;
        aggregation::MergeRows(rows, settings, list);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_MergeRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The exchange sort as the rules state it, trading whole rows.
void BM_LiteralExchangeSort(benchmark::State& state) {
    const auto rows = Takeoff(static_cast<int>(state.range(0)), 3);
    for (auto _ : state) {
        auto list = rows;
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            for (std::size_t j = i; j < list.size(); ++j)
                if (list[i].get(takeoff::SortKey) > list[j].get(takeoff::SortKey))
                    std::swap(list[i], list[j]);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_LiteralExchangeSort)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExchangeSortOrder(benchmark::State& state) {
    const auto rows = Takeoff(static_cast<int>(state.range(0)), 3);
    for (auto _ : state) {
        auto list = rows;
        ExchangeSort(list, 0, [](const TakeoffRecord& r) { return r.get(takeoff::SortKey); });
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ExchangeSortOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
