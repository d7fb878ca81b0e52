// Writing and reading a large estimate (100 sections of 300 lines), and the checkpoint every edit
// runs on it, against a baseline that only reads the file and decodes it. The totals of an
// estimate file as `quorvel-cli totals` makes them (read, every section calculated, the report
// built), against reading the same file.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON
//   cmake --build build-bench --target estimate_files_bench
//   build-bench/bin/estimate_files_bench --benchmark_repetitions=9
//   --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <random>

#include "common/cp932.h"
#include "common/files.h"
#include "core/calculation.h"
#include "core/estimate_files.h"
#include "core/estimate_text.h"
#include "core/memory_estimate.h"
#include "core/session.h"
#include "core/totals_report.h"
#include "core/workspace.h"
#include "sample_line.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr int kSections = 100;
constexpr int kLines = 300;

EstimateImage largeEstimate() {
    return bench::LargeEstimate(kSections, kLines);
}

class Scratch {
  public:
    Scratch() {
        std::random_device random;
        path = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(random()));
        fs::create_directories(path);
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

void BM_WriteEstimateText(benchmark::State& state) {
    Scratch scratch;
    EstimateImage image = largeEstimate();
    for (auto _ : state)
        WriteEstimateTextFile(scratch.path / "big.est2", image);
    state.counters["bytes"] = static_cast<double>(fs::file_size(scratch.path / "big.est2"));
}
BENCHMARK(BM_WriteEstimateText)->Unit(benchmark::kMillisecond);

void BM_ReadEstimateText(benchmark::State& state) {
    Scratch scratch;
    WriteEstimateTextFile(scratch.path / "big.est2", largeEstimate());
    for (auto _ : state) {
        EstimateImage image = ReadEstimateTextFile(scratch.path / "big.est2");
        benchmark::DoNotOptimize(image.sections.size());
    }
}
BENCHMARK(BM_ReadEstimateText)->Unit(benchmark::kMillisecond);

// Baseline: the same file read and decoded, nothing parsed.
void BM_ReadAndDecodeBaseline(benchmark::State& state) {
    Scratch scratch;
    WriteEstimateTextFile(scratch.path / "big.est2", largeEstimate());
    for (auto _ : state) {
        std::string text = DecodeCp932(*ReadFileBytes(scratch.path / "big.est2"));
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_ReadAndDecodeBaseline)->Unit(benchmark::kMillisecond);

// The checkpoint after an edit: header, open sheet, snapshot and the backup of the whole estimate.
void BM_Checkpoint(benchmark::State& state) {
    Scratch scratch;
    EstimateDocument doc;
    Workspace space(doc, scratch.path);
    space.Unpack(largeEstimate());
    space.RestoreHead(Checkpoint::Work);
    space.EnterSection(50);
    for (auto _ : state)
        space.SaveRecord(Checkpoint::Work);
}
BENCHMARK(BM_Checkpoint)->Unit(benchmark::kMillisecond);

// An estimate file of state.range(0) sections of two lines.
fs::path writeSections(const Scratch& scratch, const benchmark::State& state) {
    const fs::path file = scratch.path / "sections.est2";
    WriteEstimateTextFile(file, bench::LargeEstimate(static_cast<int>(state.range(0)), 2));
    return file;
}

void sectionCounts(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
}

// Baseline of the totals: the file read whole, nothing calculated.
void BM_ReadEstimateFile(benchmark::State& state) {
    Scratch scratch;
    const fs::path file = writeSections(scratch, state);
    for (auto _ : state) {
        EstimateImage image = ReadEstimateFile(file);
        benchmark::DoNotOptimize(image.sections.size());
    }
}
BENCHMARK(BM_ReadEstimateFile)->Apply(sectionCounts);

// The totals as the command makes them: the estimate in memory.
void BM_TotalsInMemory(benchmark::State& state) {
    Scratch scratch;
    const fs::path file = writeSections(scratch, state);
    for (auto _ : state) {
        MemoryEstimate estimate(file);
        TotalsReport report = BuildTotalsReport(estimate.document(), estimate, false);
        benchmark::DoNotOptimize(report.json.size());
    }
}
BENCHMARK(BM_TotalsInMemory)->Apply(sectionCounts);

// The same through work files, as the estimate program's work folder holds an estimate: unpacked,
// calculated section by section through the files, the folder removed.
void BM_TotalsThroughWorkFiles(benchmark::State& state) {
    Scratch scratch;
    const fs::path file = writeSections(scratch, state);
    for (auto _ : state) {
        const fs::path folder = scratch.path / "work";
        {
            EstimateDocument document;
            Workspace workspace(document, folder);
            workspace.LoadEstimateFile(file);
            TotalsReport report = BuildTotalsReport(document, workspace, false);
            benchmark::DoNotOptimize(report.json.size());
        }
        fs::remove_all(folder);
    }
}
BENCHMARK(BM_TotalsThroughWorkFiles)->Apply(sectionCounts);

// The estimate program opening the file: read, checked whole in memory, unpacked into its work
// files and its first section opened.
void BM_OpenInProgram(benchmark::State& state) {
    Scratch scratch;
    const fs::path file = writeSections(scratch, state);
    ScriptedUser user;
    Session session({scratch.path / "work", scratch.path / "db", scratch.path / "program"}, user);
    session.PrepareMainWindow("");
    session.FirstShow();
    for (auto _ : state) {
        if (!session.OpenEstimateFile(file)) state.SkipWithError("not opened");
    }
}
BENCHMARK(BM_OpenInProgram)->Apply(sectionCounts);

}  // namespace

BENCHMARK_MAIN();
