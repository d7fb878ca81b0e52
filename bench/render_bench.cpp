// Estimates of 40 sections of 75, 250 and 815 lines (122 to 1,000 pages) printed to PDF through
// the factory style, against a baseline that draws the same texts, lines, rectangles and fills of
// every page with bare QPdfWriter/QPainter calls, their fonts made once, and no style logic.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON
//   cmake --build build-bench --target render_bench
//   build-bench/bin/render_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <variant>

#include "common/files.h"
#include "common/platform.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "print/item_pass.h"
#include "print/renderer.h"
#include "print/style_file.h"
#include "qt/japanese_fonts.h"
#include "qt/painter_canvas.h"
#include "sample_line.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// Every estimate gets this many sections, so 75, 250 or 815 lines a section make 3,000 to 32,600
// detail lines in all.
constexpr int kSections = 40;
// The recording canvas, the PDF writers and the point-to-pixel font sizes all use this value, so
// the recorded device coordinates match the baseline's page.
constexpr int kDpi = 300;  // the CLI's default

// Builds kSections sections numbered from 1, each with `lines` sample lines in image.sheets under
// the same number. The totals add the section number, so no two sections carry the same amounts.
EstimateImage largeEstimate(int lines) {
    EstimateImage image;
    image.header.set(header::Addressee1, "株式会社髙橋設備");
    image.header.set(header::ConstructionName, "○○ビル空調設備改修工事");
    for (int n = 1; n <= kSections; ++n) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "空調設備工事 " + std::to_string(n));
        row.set(section::QuantityDecimals, Money::fromInteger(100));
        row.set(section::TotalCost, Money::fromInteger(7000000 + n));
        row.set(section::TotalSubmitted, Money::fromInteger(9000000 + n));
        image.sections.push_back(row);
        for (int i = 1; i <= lines; ++i)
            image.sheets[n].push_back(bench::SampleLine(n, i));
    }
    return image;
}

// Every draw of a page, kept so the baseline can repeat them without the renderer.
struct TextOp {
    print::DevicePoint at;
    std::string text;
    print::Font font;
    print::Colour colour;
};
struct LineOp {
    print::DevicePoint from, to;
    print::Pen pen;
};
struct RectOp {
    print::DeviceRect rect;
    print::Pen pen;
};
struct FillOp {
    print::DeviceRect rect;
    print::Colour colour;
};
using DrawOp = std::variant<TextOp, LineOp, RectOp, FillOp>;

class RecordingCanvas : public print::Canvas {
  public:
    // Holds one vector per page. Every draw goes to pages.back(), so a page must be pushed before
    // any draw call, or back() is taken on an empty vector.
    std::vector<std::vector<DrawOp>> pages;
    // Pictures are only counted, never recorded, so the baseline draws none.
    int pictures = 0;

    int dpiX() const override { return kDpi; }
    int dpiY() const override { return kDpi; }
    bool isPrinter() const override { return true; }
    void drawLine(print::DevicePoint from, print::DevicePoint to, const print::Pen& pen) override {
        pages.back().push_back(LineOp{from, to, pen});
    }
    void drawRect(const print::DeviceRect& rect, const print::Pen& pen) override {
        pages.back().push_back(RectOp{rect, pen});
    }
    void fillRect(const print::DeviceRect& rect, print::FillStyle fill,
                  print::Colour colour) override {
        // Clear fills are dropped, so only visible fills reach the baseline.
        if (fill != print::FillStyle::Clear) pages.back().push_back(FillOp{rect, colour});
    }
    // Every text is reported as zero wide, so nothing in the recording depends on measuring fonts.
    int textWidth(std::string_view, const print::Font&) override { return 0; }
    void drawText(print::DevicePoint topLeft, std::string_view text, const print::Font& font,
                  print::Colour colour, const print::TextFit&) override {
        pages.back().push_back(TextOp{topLeft, std::string(text), font, colour});
    }
    std::optional<print::PixelSize> pictureSize(const fs::path&) override { return std::nullopt; }
    void drawPicture(const fs::path&, print::DevicePoint, print::PixelSize) override { ++pictures; }
};

// Reads the low byte as red, the next as green and the third as blue, ignoring higher bits:
// 0x00FF8000 gives red 0, green 128, blue 255.
QColor toQColor(print::Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Orders the corners so width and height are never negative: corners (30,50) and (10,20) give
// QRect(10,20,20,30).
QRect toQRect(const print::DeviceRect& r) {
    return QRect(std::min(r.corner1.x, r.corner2.x), std::min(r.corner1.y, r.corner2.y),
                 std::abs(r.corner2.x - r.corner1.x), std::abs(r.corner2.y - r.corner1.y));
}

// The style, the print data and the recorded draws, made once for every benchmark.
struct Fixture {
    fs::path folder;
    fs::path styleFile;
    print::Style style;
    EstimateImage image;
    fs::path printData;
    int pages = 0;
    RecordingCanvas recorded;

    // Writes the estimate as print data in a fresh folder, counts its pages with the style, then
    // replays the renderer once onto the recording canvas. A factory style missing beside the
    // executable throws FileError before any of this.
    explicit Fixture(int lines) {
        std::random_device random;
        // A random suffix keeps concurrent or leftover runs from sharing a folder.
        folder = fs::temp_directory_path() / ("quorvel-render-bench-" + std::to_string(random()));
        fs::create_directories(folder);
        styleFile = ExecutableFolder() / "style" / PathFromText("A4縦STYLE01blue.sle");
        if (!fs::is_regular_file(styleFile)) throw FileError(styleFile, "no factory style");
        style = print::ReadStyle(styleFile);
        image = largeEstimate(lines);
        printData = folder / "printdata.dat";
        TextWriteOptions options;
        options.printData = true;
        WriteEstimateTextFile(printData, image, options);
        // CountPages reads the file written just above, so the write must come first.
        pages = print::CountPages(style, printData);

        print::Renderer renderer(style, PathText(styleFile.filename()));
        renderer.setCoverValues(print::CoverValuesOf(image, print::HonorificSeparator({})));
        print::ItemRows rows(style, PathText(styleFile.filename()), printData, "△");
        renderer.setItemPass(rows.asItemPass());
        // Each page gets a new vector. Its form pass (FirstPageForm on page 1, LaterPageForm
        // after) and then its items pass both append to that vector.
        for (int page = 1; page <= pages; ++page) {
            recorded.pages.emplace_back();
            renderer.drawPage(
                recorded,
                page == 1 ? print::PassKind::FirstPageForm : print::PassKind::LaterPageForm, page);
            renderer.drawPage(recorded, print::PassKind::Items, page);
        }
    }
    // Runs at program exit, when the static map in fixture() is destroyed, and removes the PDFs
    // and the print data.
    ~Fixture() { fs::remove_all(folder); }

    // Reports the recorded draws, not those of the timed run. Every op that is not text,
    // rectangles and fills included, counts under "lines", and "bytes" is the size of the PDF the
    // last iteration left.
    void count(benchmark::State& state, const fs::path& pdf) const {
        long texts = 0, lines = 0;
        for (const auto& page : recorded.pages) {
            for (const DrawOp& op : page) {
                if (std::holds_alternative<TextOp>(op))
                    ++texts;
                else
                    ++lines;
            }
        }
        state.counters["pages"] = pages;
        state.counters["texts"] = static_cast<double>(texts);
        state.counters["lines"] = static_cast<double>(lines);
        state.counters["bytes"] = static_cast<double>(fs::file_size(pdf));
        // Inverting an iteration-invariant rate turns pages per second into elapsed time divided
        // by pages times iterations.
        state.counters["ms_per_page"] = benchmark::Counter(
            pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
};

// One fixture per size, made at its first use.
Fixture& fixture(const benchmark::State& state) {
    // Keyed by line count and shared by both benchmarks, so the baseline replays the very draws
    // recorded for its size. The first benchmark to use a size builds the fixture outside its
    // timed loop.
    static std::map<int, std::unique_ptr<Fixture>> made;
    const int lines = static_cast<int>(state.range(0));
    std::unique_ptr<Fixture>& f = made[lines];
    if (!f) f = std::make_unique<Fixture>(lines);
    return *f;
}

void BM_RenderPdf(benchmark::State& state) {
    Fixture& f = fixture(state);
    const fs::path pdf = f.folder / "render.pdf";
    const QString pdfName = QString::fromStdWString(pdf.wstring());
    for (auto _ : state) {
        // A fresh renderer and item pass each time, as the CLI makes for one print.
        print::Renderer renderer(f.style, PathText(f.styleFile.filename()));
        renderer.setCoverValues(print::CoverValuesOf(f.image, print::HonorificSeparator({})));
        renderer.setPictureFolder(f.styleFile.parent_path());
        print::ItemRows rows(f.style, PathText(f.styleFile.filename()), f.printData, "△");
        renderer.setItemPass(rows.asItemPass());
        // Writes the whole document each iteration, overwriting render.pdf.
        WritePdf(pdfName, renderer, f.style, f.pages, kDpi);
    }
    f.count(state, pdf);
}
BENCHMARK(BM_RenderPdf)->Arg(75)->Arg(250)->Arg(815)->Iterations(3)->Unit(benchmark::kMillisecond);

// Baseline: the recorded draws of every page on the same A4 PDF writer, each font resolved and
// measured once beforehand, so only QPainter's own work is timed.
void BM_RenderPdfBaseline(benchmark::State& state) {
    Fixture& f = fixture(state);
    const fs::path pdf = f.folder / "baseline.pdf";
    const QString pdfName = QString::fromStdWString(pdf.wstring());
    struct Prepared {
        QFont font;
        int ascent;
    };
    // Keyed by family, point size and style, the same three values used to look the font up while
    // drawing, so repeated fonts are prepared once.
    std::map<std::tuple<std::string, int, int>, Prepared> fonts;
    {
        // A throwaway writer at kDpi, so ascents are measured in the same device pixels the timed
        // writer uses.
        QPdfWriter probe(QString::fromStdWString((f.folder / "probe.pdf").wstring()));
        probe.setResolution(kDpi);
        for (const auto& page : f.recorded.pages) {
            for (const DrawOp& op : page) {
                const auto* text = std::get_if<TextOp>(&op);
                if (!text) continue;
                auto key = std::make_tuple(text->font.family, text->font.pointSize,
                                           static_cast<int>(text->font.style));
                if (fonts.contains(key)) continue;
                QString family = ResolveJapaneseFamily(QString::fromStdString(text->font.family));
                // Falls back to the recorded family when ResolveJapaneseFamily returns an empty
                // name.
                QFont font(family.isEmpty() ? QString::fromStdString(text->font.family) : family);
                // Converts points to pixels at kDpi: a 10-point font is 10 × 300 / 72 ≈ 41.7,
                // rounded to 42. Sizes that would round to 0 become 1.
                font.setPixelSize(
                    std::max(1, int(std::lround(text->font.pointSize * kDpi / 72.0))));
                font.setBold(text->font.style == print::FontStyle::Bold ||
                             text->font.style == print::FontStyle::BoldItalic);
                font.setItalic(text->font.style == print::FontStyle::Italic ||
                               text->font.style == print::FontStyle::BoldItalic);
                fonts.emplace(key, Prepared{font, QFontMetrics(font, &probe).ascent()});
            }
        }
    }
    // The writer and painter are made and ended inside the loop, so opening and finishing the file
    // are timed too.
    for (auto _ : state) {
        QPdfWriter writer(pdfName);
        writer.setResolution(kDpi);
        // Zero margins place the recorded device coordinates relative to the page's corner.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        bool first = true;
        for (const auto& page : f.recorded.pages) {
            // newPage comes before every page but the first, so the PDF has as many pages as were
            // recorded.
            if (!first) writer.newPage();
            first = false;
            for (const DrawOp& op : page) {
                if (const auto* t = std::get_if<TextOp>(&op)) {
                    // at() cannot throw here, because every text op's key was prepared above.
                    const Prepared& p = fonts.at(std::make_tuple(t->font.family, t->font.pointSize,
                                                                 static_cast<int>(t->font.style)));
                    painter.setFont(p.font);
                    painter.setPen(toQColor(t->colour));
                    // QPainter places text by its baseline, while the recorded point is the top
                    // left, so the ascent measured beforehand is added.
                    painter.drawText(QPoint(t->at.x, t->at.y + p.ascent),
                                     QString::fromUtf8(t->text.data(), qsizetype(t->text.size())));
                } else if (const auto* l = std::get_if<LineOp>(&op)) {
                    painter.setPen(QPen(toQColor(l->pen.colour), l->pen.width));
                    painter.drawLine(QPoint(l->from.x, l->from.y), QPoint(l->to.x, l->to.y));
                } else if (const auto* r = std::get_if<RectOp>(&op)) {
                    painter.setPen(QPen(toQColor(r->pen.colour), r->pen.width));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(toQRect(r->rect));
                } else if (const auto* fill = std::get_if<FillOp>(&op)) {
                    painter.fillRect(toQRect(fill->rect), toQColor(fill->colour));
                }
            }
        }
        // Ending the painter finishes the PDF before the writer goes out of scope.
        painter.end();
    }
    // Counters come from the same recording as the renderer benchmark, so the two rows compare
    // like for like. Here "bytes" is the size of baseline.pdf.
    f.count(state, pdf);
}
BENCHMARK(BM_RenderPdfBaseline)
    ->Arg(75)
    ->Arg(250)
    ->Arg(815)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The PDF writer needs a GUI application for its fonts; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before the benchmark library parses the arguments, and before any PDF writer or font
    // is used.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the benchmark library did not take ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
