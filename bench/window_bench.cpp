// The estimating program's window: how long a start takes, and what one line written on a
// 5,000-line section costs once the window has to show it.
//
// 1. The real program started on the factory sample estimate with --quit-after-show (the
//    window is painted whole, then the program ends), a first start each time (fresh work
//    folder, database folder and channel), against the same program answering --version
//    (process start, no Qt application, no window).
// 2. WM_DATAWRITE on the middle line of a 5,000-line section, with the window attached and its
//    grid repainted after each write, and the same write on a session without a window, against
//    the section file's bytes written once through the atomic writer; a series of 1,000
//    WM_MULTIWRITE lines and its WM_SAVERECORD, with and without the window.
// 3. An estimate of 5,000 sections opened, and one of its sections renamed on the section list,
//    with the window (tabs, grid) against the session alone.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON
//   cmake --build build-bench -j2 --target window_bench
//   build-bench/bin/window_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "common/files.h"
#include "common/text.h"
#include "common/user_interaction.h"
#include "core/calculation.h"
#include "core/estimate_text.h"
#include "core/session.h"
#include "editing/actions.h"
#include "estimate/estimate_window.h"
#include "filled_section.h"
#include "qt/japanese_fonts.h"
#include "sample_line.h"
#include "settings_stores/settings_files.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 5000;
constexpr int kWrittenRow = kLines / 2;
// Each write a new quantity, so every one changes the sheet.
std::string WriteCommand(int n) {
    const std::string quantity = std::to_string(36 + n % 1000) + ".5";
    return "WM_DATAWRITE;配管用炭素鋼鋼管(白);SGP 20A;ｍ;520;690;0;0;" + quantity + ";" + quantity +
           ";0;0;20;11999;;30000;0.095;;;0;;;";
}

using bench::ProgramFolder;

fs::path SampleEstimate() {
    return ProgramFolder() / "sampledata" /
           PathFromText("サンプル_みなとビル給排水衛生設備改修工事.est2");
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Counts the paint events a widget receives (the filter sees each one before it is painted).
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// Start of the program

// One run of the program as a first start: its work folder, database and instance lock in a
// fresh temporary folder, a channel of its own. The wall time from start to exit.
void RunProgram(benchmark::State& state, const QStringList& arguments) {
    static int runs = 0;
    for (auto _ : state) {
        QTemporaryDir root;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORVEL_NO_DIALOGS"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUORVEL_WORKFOLDER"), root.filePath(QStringLiteral("work")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());
        env.insert(QStringLiteral("QUORVEL_CHANNEL"), QStringLiteral("quorvel-window-bench-%1-%2")
                                                          .arg(QCoreApplication::applicationPid())
                                                          .arg(++runs));
        QProcess program;
        program.setProcessEnvironment(env);

        const auto start = Clock::now();
        program.start(QStringLiteral(QUORVEL_EX_R7_PATH), arguments);
        const bool finished = program.waitForFinished(60000);
        state.SetIterationTime(Seconds(Clock::now() - start));

        if (!finished || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
            state.SkipWithError(
                ("the program failed: " + program.readAllStandardError().toStdString()).c_str());
            break;
        }
    }
}

void BM_StartToPaintedWindow(benchmark::State& state) {
    RunProgram(state, {QStringLiteral("--quit-after-show"),
                       QString::fromStdString(PathText(SampleEstimate()))});
    state.SetLabel("sample estimate; the window is painted, then the program ends");
}
BENCHMARK(BM_StartToPaintedWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartBaseline(benchmark::State& state) {
    RunProgram(state, {QStringLiteral("--version")});
    state.SetLabel("--version");
}
BENCHMARK(BM_StartBaseline)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// One line written on a large section

// A session on its first section, filled with 5,000 lines, with or without the window showing
// it; the window's grid counts its paints.
class LargeSection : public bench::FilledSection {
  public:
    explicit LargeSection(bool withWindow) : FilledSection(kLines, withWindow, {1200, 800}) {
        if (window()) paints_ = new PaintCounter(window()->grid()->viewport());
    }

    int paints() const { return paints_ ? paints_->paints : 0; }

  private:
    PaintCounter* paints_ = nullptr;
};

// Each write: the row chosen, the command taken in, the grid repainted at once, then whatever
// the write left for the event loop (the rest of the window's updates, delayed layouts).
void WriteLines(benchmark::State& state, bool withWindow) {
    LargeSection section(withWindow);
    if (section.session().document().lineCount() != kLines) {
        state.SkipWithError("the section was not filled");
        return;
    }
    const int paintsBefore = section.paints();
    int written = 0;
    for (auto _ : state) {
        section.session().selection() = {kWrittenRow, kWrittenRow};
        section.session().Intake(WriteCommand(++written));
        if (section.window()) section.window()->grid()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    if (section.session().document().lineCount() != kLines) {
        state.SkipWithError("a write added a line instead of replacing one");
        return;
    }
    if (withWindow && section.paints() == paintsBefore) {
        state.SkipWithError("the grid was never painted");
        return;
    }
    state.counters["lines"] = kLines;
    state.counters["grid paints"] =
        benchmark::Counter(section.paints() - paintsBefore, benchmark::Counter::kAvgIterations);
}

void BM_WriteLineWithWindow(benchmark::State& state) {
    WriteLines(state, true);
}
BENCHMARK(BM_WriteLineWithWindow)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same write on the session alone: what one checkpointed line costs in files.
void BM_WriteLine(benchmark::State& state) {
    WriteLines(state, false);
}
BENCHMARK(BM_WriteLine)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor under a checkpointed write: the section file's bytes written once, whole, through
// the atomic writer (temporary file and rename) in the same work folder.
void BM_WriteLineFileBaseline(benchmark::State& state) {
    LargeSection section(false);
    const fs::path sheet = section.session().workspace().files().sheet(1);
    const auto bytes = ReadFileBytes(sheet);
    if (!bytes || bytes->size() != kLines * LineRecord::kSize) {
        state.SkipWithError("the section file was not written");
        return;
    }
    const fs::path copy = sheet.parent_path() / "baseline.WRK";
    for (auto _ : state)
        WriteFileAtomically(copy, *bytes);
    state.counters["bytes"] = static_cast<double>(bytes->size());
}
BENCHMARK(BM_WriteLineFileBaseline)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

// A series as the take-off output and the outside price tools send it: 1,000 WM_MULTIWRITE
// lines from line 2,500 on, then WM_SAVERECORD, each command taken in on its own turn of the
// event loop as the message channel delivers it.
constexpr int kSeriesLines = 1000;

void WriteSeries(benchmark::State& state, bool withWindow) {
    LargeSection section(withWindow);
    if (section.session().document().lineCount() != kLines) {
        state.SkipWithError("the section was not filled");
        return;
    }
    int series = 0;
    for (auto _ : state) {
        ++series;
        section.session().selection() = {kWrittenRow, kWrittenRow};
        for (int i = 0; i < kSeriesLines; ++i) {
            const std::string reply = section.session().Intake(
                "WM_MULTIWRITE;継手 " + std::to_string(series) + "-" + std::to_string(i) +
                ";SGP 20A;個;120;150;0;0;2;2;0;0;10;11999;;30000;0.05;;;0;;;");
            if (reply != "OK;") {
                state.SkipWithError(("a line was refused: " + reply).c_str());
                return;
            }
            QCoreApplication::processEvents();
        }
        section.session().Intake("WM_SAVERECORD;");
        QCoreApplication::processEvents();
    }
    const auto& lines = section.session().document().lines;
    if (section.session().document().lineCount() != kLines ||
        GetField(lines[kWrittenRow + kSeriesLines - 1].get(line::Name), 1) !=
            "継手 " + std::to_string(series) + "-" + std::to_string(kSeriesLines - 1)) {
        state.SkipWithError("the series did not overwrite its lines");
        return;
    }
    state.counters["lines"] = kSeriesLines;
}

void BM_MultiWriteSeriesWithWindow(benchmark::State& state) {
    WriteSeries(state, true);
}
BENCHMARK(BM_MultiWriteSeriesWithWindow)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_MultiWriteSeries(benchmark::State& state) {
    WriteSeries(state, false);
}
BENCHMARK(BM_MultiWriteSeries)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Many sections

constexpr int kSections = 5000;

// An estimate file of 5,000 sections of one line each.
fs::path ManySectionsFile(const fs::path& folder) {
    EstimateImage image;
    for (int n = 1; n <= kSections; ++n) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "工区" + std::to_string(n) + " 給排水設備");
        image.sections.push_back(row);
        image.sheets[n] = {bench::SampleLine(n, 1)};
    }
    const fs::path file = folder / "many.est2";
    WriteEstimateTextFile(file, image);
    return file;
}

// Opening the estimate, then renaming its second section on the section list, as the user does
// it (ActionItemNameIn); with the window the tabs and the grid follow each change.
void OpenAndRename(benchmark::State& state, bool withWindow, bool rename) {
    QTemporaryDir root;
    const fs::path folder = PathFromText(root.path().toStdString());
    const fs::path file = ManySectionsFile(folder);
    ScriptedUser user;
    user.setDefaultAnswer(Answer::No);
    std::unique_ptr<EstimateWindow> window;
    SessionHooks hooks;
    if (withWindow) {
        window = std::make_unique<EstimateWindow>();
        hooks.changed = [&] { window->sessionChanged(); };
    }
    const Folders folders{folder / "work", folder / "db", ProgramFolder()};
    hooks.loadSettings = StoredSettingsReader(folders, user);
    Session session(folders, user, hooks);
    session.PrepareMainWindow("");
    if (window) window->attachSession(session);
    session.FirstShow();
    if (window) {
        window->resize(1200, 800);
        window->show();
        window->runAction(QString::fromLatin1(CommandId::ShowSheetPage));
    }
    int name = 0;
    for (auto _ : state) {
        if (!rename) {
            state.PauseTiming();
            session.NewEstimate(false);
            QCoreApplication::processEvents();
            state.ResumeTiming();
            session.OpenEstimateFile(file);
        } else {
            if (session.document().sectionCount() != kSections) session.OpenEstimateFile(file);
            session.ShowSheet(0);
            session.selection() = {2, 2};
            user.queuePrompt("改名" + std::to_string(++name));
            if (window) {
                window->runAction(QString::fromLatin1(CommandId::RenameSection));
            } else {
                MainWindowActions().at(CommandId::RenameSection)(session);
            }
        }
        QCoreApplication::processEvents();
    }
    if (session.document().sectionCount() != kSections) state.SkipWithError("not opened");
    state.counters["sections"] = kSections;
}

void BM_OpenManySectionsWithWindow(benchmark::State& state) {
    OpenAndRename(state, true, false);
}
BENCHMARK(BM_OpenManySectionsWithWindow)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenManySectionsBaseline(benchmark::State& state) {
    OpenAndRename(state, false, false);
}
BENCHMARK(BM_OpenManySectionsBaseline)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RenameAmongManySectionsWithWindow(benchmark::State& state) {
    OpenAndRename(state, true, true);
}
BENCHMARK(BM_RenameAmongManySectionsWithWindow)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_RenameAmongManySectionsBaseline(benchmark::State& state) {
    OpenAndRename(state, false, true);
}
BENCHMARK(BM_RenameAmongManySectionsBaseline)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return quorvel::bench::RunWithWidgets(argc, argv);
}
