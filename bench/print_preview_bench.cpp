// The print program on a 1,000-page print data (40 sections of 815 lines) through the factory
// style: the preview of page 1 and of page 500 at zoom 100; going to page N (1, 100, 500, 1000)
// from the print data paged once, against stepping there through every page before it and
// against one redraw of page 1; the paging pass itself; and the print run of every page into a
// PDF file against the PDF writer quorvel-cli pdf uses on the same print data, in the same run.
//
//   cmake -S . -B build-ebench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON
//   cmake --build build-ebench --target print_preview_bench
//   build-ebench/bin/print_preview_bench --benchmark_repetitions=5
//   (add --benchmark_report_aggregates_only for the medians alone)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPdfWriter>
#include <random>

#include "common/files.h"
#include "common/platform.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "print/item_pass.h"
#include "print/print_preview.h"
#include "print/recording_canvas.h"
#include "print/style_file.h"
#include "printview/preview_image.h"
#include "qt/painter_canvas.h"
#include "sample_line.h"
#include "settings_stores/settings_files.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr int kSections = 40;
constexpr int kLines = 815;
constexpr int kPdfDpi = 300;  // the CLI's default and the print program's PDF printer
const print::Resolution kScreen{96, 96};
const print::PrinterMeasurement kA4 = print::PrinterMeasurement::pdf(210, 297, 1200);

EstimateImage LargeEstimate() {
    EstimateImage image = bench::LargeEstimate(kSections, kLines);
    image.header.set(header::ConstructionName, "○○ビル空調設備改修工事");
    image.header.set(header::EstimateNumber, "R7-1000");
    return image;
}

// A work folder holding the print data as the estimate program hands it over.
struct Fixture {
    fs::path work;
    fs::path style;
    fs::path printData;
    int pages = 0;
    std::string argument;

    Fixture() {
        std::random_device random;
        work = fs::temp_directory_path() / ("quorvel-preview-bench-" + std::to_string(random()));
        fs::create_directories(work / "printdata");
        fs::create_directories(work / "conf");
        style = ExecutableFolder() / "style" / PathFromText("A4縦STYLE01blue.sle");
        if (!fs::is_regular_file(style)) throw FileError(style, "no factory style");
        printData = work / "printdata" / "R7-1000.dat";
        TextWriteOptions options;
        options.printData = true;
        WriteEstimateTextFile(printData, LargeEstimate(), options);
        pages = print::CountPages(print::ReadStyle(style), printData);
        argument = "△;\"" + PathText(work) + "\";\"" + PathText(work) + "\";\"" + PathText(style) +
                   "\";\"bench\";";
    }
    ~Fixture() { fs::remove_all(work); }
};

// The estimate program's settings, read as the print window reads them at its first show.
CurrentSettings EstimateSettingsOf(const print::PrintSession& session) {
    std::exception_ptr failure;
    return ReadPrintSettings(session.folders().estimateSettingsFile(),
                             session.folders().companyFile(), failure);
}

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Page `page` drawn again and again at zoom 100, as the zoom slider redraws it.
void PreviewOf(benchmark::State& state, int page) {
    Fixture& f = fixture();
    print::PrintSession session(f.argument, f.work);
    print::PrintPreview preview(session);
    preview.start(EstimateSettingsOf(session));
    preview.loadStyle();
    print::RecordingCanvas skipped(96, 96, false);
    for (int p = 1; p < page; ++p)
        preview.drawPage(skipped, print::DrawMode::New);
    DrawPreviewImage(preview, kA4, kScreen, 100, print::DrawMode::New);
    for (auto _ : state) {
        QImage image = DrawPreviewImage(preview, kA4, kScreen, 100, print::DrawMode::Again);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["page"] = page;
    state.counters["pages"] = f.pages;
}

void BM_PreviewPage1(benchmark::State& state) {
    PreviewOf(state, 1);
}
BENCHMARK(BM_PreviewPage1)->Unit(benchmark::kMillisecond);

void BM_PreviewPage500(benchmark::State& state) {
    PreviewOf(state, 500);
}
BENCHMARK(BM_PreviewPage500)->Unit(benchmark::kMillisecond);

// A preview of the fixture's print data with the style loaded and page 1 shown.
struct OpenPreview {
    print::PrintSession session;
    print::PrintPreview preview{session};

    explicit OpenPreview(Fixture& f) : session(f.argument, f.work) {
        preview.start(EstimateSettingsOf(session));
        preview.loadStyle();
        DrawPreviewImage(preview, kA4, kScreen, 100, print::DrawMode::New);
    }
};

// --page N and the window's page keys: page N drawn from where the paging pass found it starts.
void BM_PreviewGoToPage(benchmark::State& state) {
    Fixture& f = fixture();
    OpenPreview open(f);
    const int page = static_cast<int>(state.range(0));
    open.preview.pageCount();  // the print data paged once, as at the window's first show
    for (auto _ : state) {
        if (!open.preview.goToPage(page)) state.SkipWithError("no such page");
        QImage image = DrawPreviewImage(open.preview, kA4, kScreen, 100, print::DrawMode::New);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["page"] = page;
}
BENCHMARK(BM_PreviewGoToPage)->Arg(1)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// Page N reached by drawing every page before it, as the preview reached it before it kept the
// paging pass (each page drawn into a picture and thrown away, as Next Page draws it).
void BM_PreviewStepToPage(benchmark::State& state) {
    Fixture& f = fixture();
    OpenPreview open(f);
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        open.preview.topPage();
        for (int p = 1; p < page; ++p)
            DrawPreviewImage(open.preview, kA4, kScreen, 100, print::DrawMode::New);
        QImage image = DrawPreviewImage(open.preview, kA4, kScreen, 100, print::DrawMode::New);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["page"] = page;
}
BENCHMARK(BM_PreviewStepToPage)
    ->Arg(1)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The paging pass over the whole print data, once per print data and style.
void BM_PagingPass(benchmark::State& state) {
    Fixture& f = fixture();
    const print::Style style = print::ReadStyle(f.style);
    const std::vector<std::string> lines = ReadTextLines(f.printData).value();
    for (auto _ : state) {
        print::Pagination pages(style, lines);
        benchmark::DoNotOptimize(pages.pageCount());
    }
    state.counters["pages"] = f.pages;
}
BENCHMARK(BM_PagingPass)->Unit(benchmark::kMillisecond);

// 印刷実行 of the listed print data into a PDF file.
void BM_PrintRunPdf(benchmark::State& state) {
    Fixture& f = fixture();
    const QString pdf = QString::fromStdString(PathText(f.work / "run.pdf"));
    for (auto _ : state) {
        print::PrintSession session(f.argument, f.work);
        print::PrintPreview preview(session);
        preview.start(EstimateSettingsOf(session));
        preview.loadStyle();
        QPdfWriter writer(pdf);
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(StylePageLayout(*preview.style()));
        DevicePrintTarget target(writer, kPdfDpi, kPdfDpi);
        preview.print(target, 1);
    }
    state.counters["pages"] = f.pages;
    state.counters["ms_per_page"] = benchmark::Counter(
        f.pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintRunPdf)->Iterations(3)->Unit(benchmark::kMillisecond);

// Baseline: what quorvel-cli pdf does with the same print data and style.
void BM_CliPdfBaseline(benchmark::State& state) {
    Fixture& f = fixture();
    const QString pdf = QString::fromStdString(PathText(f.work / "cli.pdf"));
    const print::Style style = print::ReadStyle(f.style);
    const print::CoverValues cover = print::ReadCoverValues(f.printData, CurrentSettings());
    for (auto _ : state) {
        print::Renderer renderer(style, PathText(f.style.filename()));
        renderer.setCoverValues(cover);
        renderer.setPictureFolder(f.style.parent_path());
        print::ItemRows rows(style, PathText(f.style.filename()), f.printData, "△");
        renderer.setItemPass(rows.asItemPass());
        WritePdf(pdf, renderer, style, f.pages, kPdfDpi);
    }
    state.counters["pages"] = f.pages;
    state.counters["ms_per_page"] = benchmark::Counter(
        f.pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CliPdfBaseline)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
