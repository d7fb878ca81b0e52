// What a line of a series (WM_MULTIWRITE) costs, and how that grows with the section it is
// written into: 1,000 lines overwriting the middle of sections of 2,000 and 20,000 lines, on the
// session alone and with the window showing it, against an ignored command taken in through the
// same intake on the same section. And the undo snapshots 58 checkpointed writes leave in the
// work folder of a 20,000-line section.
//
//   cmake -S . -B build -G Ninja -DQUORVEL_BUILD_BENCH=ON
//   cmake --build build -j2 --target series_bench
//   build/bin/series_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// bench/series_send.sh measures the same through the running program and quorvel-send.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTableView>
#include <set>

#include "common/text.h"
#include "filled_section.h"
#include "qt/japanese_fonts.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr int kSeriesLines = 1000;

using bench::FilledSection;

std::string SeriesLine(int i) {
    return "WM_MULTIWRITE;継手 " + std::to_string(i) +
           ";SGP 20A;個;120;150;0;0;2;2;0;0;10;11999;;30000;0.05;;;0;;;";
}

// One iteration is one command taken in on its own turn of the event loop, as the message
// channel delivers them; the series starts at the middle row and ends with WM_SAVERECORD after
// the timed lines.
enum class Redraw { Paced, EveryLine };

void Series(benchmark::State& state, bool withWindow, bool ignored, Redraw redraw = Redraw::Paced) {
    const int lines = static_cast<int>(state.range(0));
    FilledSection section(lines, withWindow);
    Session& s = section.session();
    s.selection() = {lines / 2, lines / 2};
    int i = 0;
    for (auto _ : state) {
        const std::string reply = s.Intake(ignored ? "WM_NOSUCHCOMMAND;" : SeriesLine(++i));
        if (reply != (ignored ? "IGNORED;" : "OK;")) {
            state.SkipWithError(("unexpected reply: " + reply).c_str());
            return;
        }
        if (redraw == Redraw::EveryLine) {
            section.window()->refreshNow();
            section.window()->grid()->viewport()->repaint();
        }
        QCoreApplication::processEvents();
    }
    s.Intake("WM_SAVERECORD;");
    QCoreApplication::processEvents();
    if (!ignored && SplitLineName(s.document().lines[lines / 2 + i - 1].get(line::Name)).name !=
                        "継手 " + std::to_string(i)) {
        state.SkipWithError("the series did not overwrite its lines");
        return;
    }
    state.counters["section lines"] = lines;
}

void BM_SeriesLine(benchmark::State& state) {
    Series(state, false, false);
}
// Sections of 100 lines (the baseline: what a line costs when the section hardly counts), 2,000
// and 20,000 lines; each repetition one series.
void SectionSizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(2000)->Arg(20000)->Iterations(kSeriesLines)->UseRealTime();
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SeriesLine)->Apply(SectionSizes);

void BM_SeriesLineWithWindow(benchmark::State& state) {
    Series(state, true, false);
}
BENCHMARK(BM_SeriesLineWithWindow)->Apply(SectionSizes);

// What one redraw of the window costs during a series: every line shown at once (the grid read
// again and painted) instead of at the window's pace.
void BM_SeriesLineRedrawn(benchmark::State& state) {
    Series(state, true, false, Redraw::EveryLine);
}
BENCHMARK(BM_SeriesLineRedrawn)->Apply(SectionSizes);

// Baseline: a command the program ignores, through the same intake, window and section.
void BM_IgnoredCommandWithWindow(benchmark::State& state) {
    Series(state, true, true);
}
BENCHMARK(BM_IgnoredCommandWithWindow)->Apply(SectionSizes);

// The bytes the numbered undo snapshots take in the work folder (each content counted once:
// a snapshot may be a second name of a work file).
double SnapshotBytes(const fs::path& folder) {
    std::set<std::pair<dev_t, ino_t>> seen;
    double bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = PathText(entry.path().filename());
        if (name.empty() || name[0] < '0' || name[0] > '9' || !name.ends_with(".UND")) continue;
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0) continue;
        if (seen.insert({st.st_dev, st.st_ino}).second) bytes += static_cast<double>(st.st_size);
    }
    return bytes;
}

// Checkpointed writes (WM_DATAWRITE) on a 20,000-line section, each a step of undo: 58, and 300,
// which passes the default budget of 1 GiB of snapshots.
void BM_UndoSnapshotsOfWrites(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const int writes = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        FilledSection section(lines, false);
        Session& s = section.session();
        state.ResumeTiming();
        for (int i = 1; i <= writes; ++i) {
            s.selection() = {i * 17 % lines + 1, i * 17 % lines + 1};
            s.Intake("WM_DATAWRITE;弁 " + std::to_string(i) +
                     ";20A;個;900;1200;0;0;1;1;0;0;10;11999;;30000;;;;;;;");
        }
        state.PauseTiming();
        state.counters["snapshot MB"] = SnapshotBytes(section.root() / "work") / 1e6;
        state.counters["undo steps"] = s.workspace().counters().count;
        state.counters["kept"] =
            s.workspace().counters().count - s.workspace().counters().oldest + 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoSnapshotsOfWrites)
    ->Args({20000, 58})
    ->Args({20000, 300})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return quorvel::bench::RunWithWidgets(argc, argv);
}
