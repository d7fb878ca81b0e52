/*
 * Tests the print preview. Pure functions turn the zoom slider into a factor and a resolution,
 * read typed zoom answers, turn printer dots into millimetres, size the preview, place the window,
 * and read the title block of print data. The later tests write a style file and print data into a
 * temporary work folder and open a PrintSession there. They then drive a PrintPreview: start, then
 * loadStyle or chooseStyle, before drawPage or print. RecordingCanvas and RecordingPrinter keep
 * the texts drawn, so each expectation compares the texts of each page or sheet in drawing order.
 */
#include "print/print_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "print/preview_geometry.h"
#include "print/recording_canvas.h"
#include "print/style_file.h"
#include "print/title_block.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"

namespace quorvel::print {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;

// The factor's raw value is the position times 100, so 100 stands for a factor of 1. The
// resolution is the screen dpi times position / 100, cut to whole dots: 96 at 5 gives 4.8, which
// becomes 4, and 120 at 33 gives 39.6, which becomes 39.
TEST(PreviewZoom, SliderPositionGivesFactorAndResolution) {
    struct Case {
        int position;
        Resolution screen;
        std::int64_t factorRaw;
        Resolution expected;
    };
    const std::vector<Case> cases{
        {100, {96, 96}, 10000, {96, 96}},    {50, {96, 96}, 5000, {48, 48}},
        {5, {96, 96}, 500, {4, 4}},          {200, {96, 96}, 20000, {192, 192}},
        {133, {96, 120}, 13300, {127, 159}},  // 127.68 and 159.6 truncated
        {33, {120, 96}, 3300, {39, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(ZoomFactor(c.position), Money::fromRaw(c.factorRaw));
        EXPECT_EQ(PreviewResolution(c.screen, c.position), c.expected);
    }
}

// What an input method types is read as the number boxes read it.
TEST(PreviewZoom, SliderPromptAnswerIsANumberWithinTheSlidersRange) {
    // Answers are trimmed, and full-width digits count as digits, even mixed with ASCII digits, so
    // "5０" gives 50. A fraction, letters or an empty answer gives 100. Anything else is held to
    // 5..200, including a number too large for an int.
    const std::vector<std::pair<std::string, int>> cases{
        {"75", 75},   {" 120 ", 120}, {"300", 200},    {"200", 200},    {"5", 5},
        {"4", 5},     {"1", 5},       {"-10", 5},      {"abc", 100},    {"", 100},
        {"1.5", 100}, {"5０", 50},    {"１５０", 150}, {"１．５", 100}, {"99999999999", 200},
    };
    for (const auto& [answer, position] : cases)
        EXPECT_EQ(ZoomPositionFromAnswer(answer), position) << "'" << answer << "'";
    EXPECT_EQ(ClampZoomPosition(201), 200);
    EXPECT_EQ(ClampZoomPosition(0), 5);
}

// Millimetres are dots × 25.4 / dpi, rounded with halves to even. At 254 dpi, 15 dots is 1.5 and
// gives 2, 25 is 2.5 and gives 2, 35 is 3.5 and gives 4, and -25 gives -2. A dpi of 0 gives 0
// rather than dividing by it.
TEST(PrinterMeasurement, DotsToWholeMillimetresWithHalvesToEven) {
    struct Case {
        int dots, dpi, mm;
    };
    const std::vector<Case> cases{
        {4961, 600, 210}, {7016, 600, 297}, {0, 600, 0},  {100, 600, 4},
        {15, 254, 2},     {25, 254, 2},     {35, 254, 4}, {-25, 254, -2},  // 254 dpi: 10 a mm
        {118, 300, 10},   {50, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DotsToMillimetres(c.dots, c.dpi), c.mm) << c.dots << " at " << c.dpi;

    // Horizontal values use the first resolution (600) and vertical ones the second (300). For
    // example, printableWidth 4760 / 600 is 201.5 mm, which rounds to even as 202, and 3390 / 300
    // is 287.02 mm, which gives 287.
    PrinterDots dots;
    dots.resolution = {600, 300};
    dots.offsetX = 100;  // 4.23 mm
    dots.offsetY = 59;   // 4.995 mm
    dots.paperWidth = 4961;
    dots.paperHeight = 3508;
    dots.printableWidth = 4760;   // 201.5 mm
    dots.printableHeight = 3390;  // 287.02 mm
    EXPECT_EQ(PrinterMeasurement::of(dots),
              (PrinterMeasurement{{600, 300}, 4, 5, 210, 297, 202, 287}));
    // A PDF target has no margins, so the printable area equals the paper and both resolutions are
    // the given dpi.
    EXPECT_EQ(PrinterMeasurement::pdf(210, 297, 1200),
              (PrinterMeasurement{{1200, 1200}, 0, 0, 210, 297, 210, 297}));
}

// The paper's pixels are rounded and the printable width and height are cut. At 96 dpi, 210 mm is
// 793.7 pixels, giving a paper width of 794 but a printable width of 793. 202 mm is 763.5, which
// gives 763.
TEST(PreviewGeometry, PaperRoundedAndPrintableAreaTruncated) {
    const PrinterMeasurement a4Pdf = PrinterMeasurement::pdf(210, 297, 600);
    const PrinterMeasurement a4Printer{{600, 600}, 4, 5, 210, 297, 202, 287};
    struct Case {
        PrinterMeasurement printer;
        Resolution screen;
        int zoom;
        PreviewGeometry expected;
    };
    const std::vector<Case> cases{
        {a4Pdf, {96, 96}, 100, {{794, 1123}, {0, 0, 793, 1122}}},
        {a4Pdf, {96, 96}, 50, {{397, 561}, {0, 0, 396, 561}}},
        {a4Printer, {96, 96}, 100, {{794, 1123}, {15, 19, 763, 1084}}},
        {a4Printer, {96, 120}, 200, {{1587, 2806}, {30, 47, 1526, 2711}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(ComputePreviewGeometry(c.printer, c.screen, c.zoom), c.expected);
    }
}

// The client area is at most 1280 × 900, centred with its frame inside the available area. For
// 1920 × 1040, the framed size 1296 × 948 leaves a left of 312 + 8 = 320 and a top of 46 + 40 =
// 86. A smaller area shrinks the client to fit instead.
TEST(PrintWindowPlace, FitsTheAvailableAreaWithItsFrame) {
    // Frames of 8 pixels and a title bar of 40.
    const std::vector<std::pair<PixelRect, PixelRect>> firstStarts{
        {{0, 0, 1920, 1040}, {320, 86, 1280, 900}},
        {{0, 0, 1366, 728}, {43, 40, 1280, 680}},  // 1366 × 768 less a task bar
        {{100, 0, 800, 600}, {108, 40, 784, 552}},
    };
    for (const auto& [available, expected] : firstStarts) {
        EXPECT_EQ(FirstWindowPlace(available), expected) << available.width;
    }
    const PixelRect screen{0, 0, 1366, 728};
    struct Case {
        WindowPlacement stored;
        bool fits;
    };
    // A stored place fits only if its frame and title bar lie inside the screen. 8, 40, 1350 × 680
    // fills 1366 × 728 exactly, from 0 to 8 + 1350 + 8. A zero size never fits.
    const std::vector<Case> cases{
        {{8, 40, 1350, 680}, true},    {{8, 40, 1280, 900}, false},  // stored on a taller screen
        {{0, 40, 1280, 680}, false},    // the left frame off the screen
        {{8, 10, 1280, 600}, false},    // the title bar off the screen
        {{100, 100, 0, 0}, false},      // nothing stored
        {{1400, 40, 300, 300}, false},  // on a second screen that is gone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacementFits(c.stored, screen), c.fits)
            << c.stored.left << "," << c.stored.top << " " << c.stored.width << "x"
            << c.stored.height;
    }
}

TEST(TitleBlock, CoverValuesKeyByKeyUpToTheEndOfTheBreakdownList) {
    const std::vector<std::string> lines{
        "<TITLE>",
        "[ATESAKI_1]=株式会社みなと",
        "[ATESAKI_2]=",
        "[NUMBER]=R7=01",
        "[KEISYO]=御中",
        "[ALLGTOTAL]=1590360",
        "[TAXGTOTAL]=144578.5",
        "[DY]=37",
        "[ItemMax]=1",
        "</TITLE>",
        "<ITEM>",
        "1;給水設備工事;",
        "</ITEM>",
        "[WHERE]=after the list",
        "<DATA>",
        "2;配管;SGP;",  // a row of the one section printed alone, under its own number
    };
    struct Case {
        std::string separator;
        std::string addressee1;
    };
    // The separator goes between ATESAKI_1 and KEISYO to make addressee1.
    for (const Case& c :
         std::vector<Case>{{"", "株式会社みなと御中"}, {"　", "株式会社みなと　御中"}}) {
        // The file name is passed in so that errors can name it. TAXGTOTAL 144578.5 becomes raw
        // 1445785000, at 10000 raw units to 1. A key missing from the file, such as the month,
        // keeps its start value.
        const CoverValues v = ReadTitleBlock(lines, "R7-01.dat", c.separator);
        EXPECT_EQ(v.addressee1, c.addressee1);
        EXPECT_EQ(v.addressee2, "");
        EXPECT_EQ(v.number, "R7=01");  // split at the first '='
        EXPECT_EQ(v.totalSubmitted, Money::fromInteger(1590360));
        EXPECT_EQ(v.taxSubmitted, Money::fromRaw(1445785000));
        EXPECT_EQ(v.year, "37");
        EXPECT_EQ(v.month, "11");  // not in the file: the start value
        EXPECT_EQ(v.constructionName, "");
    }
    try {
        // An amount containing a comma is refused with a FormatError that names the file and the
        // 1-based line of the bad value, here 2.
        ReadTitleBlock({"<TITLE>", "[ALLNTOTAL]=12,000"}, "R7-02.dat", "");
        FAIL() << "an amount that is not a number was taken";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.file(), "R7-02.dat");
        EXPECT_EQ(e.line(), 2);
    }
}

// A style of two item rows a page: the first page marked 一枚目, later pages 二枚目, the print
// data's number on the first page. laterForm replaces the later pages' text element.
std::vector<std::string> TwoRowStyle(
    const std::string& laterForm = "char;10;5;ＭＳ 明朝;10;;0;0;0;二枚目;0;") {
    // laterForm replaces the only text element of the later-page form. The failure test passes one
    // with "abc" in place of a number, so that drawing any page after the first fails.
    std::vector<std::string> lines{
        "header;30;10;2;0;0;1;0;9;0;0;",
        "char;10;5;ＭＳ 明朝;10;;0;0;0;一枚目;0;",
        "data1;8;60;5;ＭＳ 明朝;10;;0;0;0;;",
        "[sub];0;0",
        "header;30;10;2;0;0;1;0",
        laterForm,
        "[data]",
    };
    // One "c;" line is written for each data position, and only the first position gets a non-zero
    // value.
    for (int index = 0; index < kDataPositionCount; ++index) {
        lines.push_back(std::string("c;") + (index == 0 ? "10" : "0") + ";ＭＳ 明朝;10;;0;0;0;0;");
    }
    return lines;
}

// Print data of one section alone with its lines named prefix1, prefix2, ...
void WritePrintData(const fs::path& file, const std::string& number, const std::string& prefix,
                    int lines) {
    // Builds one section and lines of kind 10 in sheet 1, all numbered to section 1. The image is
    // written as print data for section 1 alone, with the estimate number in the header, so the
    // first page shows that number.
    EstimateImage image;
    image.header.set(header::EstimateNumber, number);
    SectionRecord section = SectionRecord::NewSection();
    section.set(section::Name, "工事" + prefix);
    image.sections.push_back(section);
    for (int i = 1; i <= lines; ++i) {
        LineRecord line;
        line.set(line::SectionNumber, 1);
        line.set(line::Name, prefix + std::to_string(i));
        line.set(line::Kind, 10);
        image.sheets[1].push_back(line);
    }
    TextWriteOptions options;
    options.printData = true;
    options.singleSection = 1;
    WriteEstimateTextFile(file, image, options);
}

// The texts of a draw that name lines or page parts, in drawing order.
std::vector<std::string> Texts(const RecordingCanvas& canvas) {
    // Only text calls are kept, in the order they were drawn, so the comparisons ignore lines and
    // other drawing calls.
    std::vector<std::string> texts;
    for (const TextCall& call : canvas.callsOf<TextCall>())
        texts.push_back(call.text);
    return texts;
}

// Records a print job: its start, the texts of every sheet, the new sheets and its end.
class RecordingPrinter : public PrintTarget {
  public:
    // Holds the job's events and texts in order: "begin n", each sheet's texts, "sheet" before
    // each later sheet, then "end" or "abort".
    std::vector<std::string> log;

    void beginJob(int copies) override {
        log.push_back("begin " + std::to_string(copies));
        // Each job starts on a fresh canvas, which canvas() hands out until the next flush.
        canvas_.emplace(600, 600, true);
    }
    Canvas& canvas() override { return *canvas_; }
    void newSheet() override {
        flush();
        log.push_back("sheet");
    }
    void endJob() override {
        flush();
        log.push_back("end");
    }
    void abortJob() override {
        flush();
        log.push_back("abort");
    }

  private:
    void flush() {
        // Logs the texts drawn since the last flush, then swaps in an empty canvas, so each
        // sheet's texts are logged once and ahead of the event that ends that sheet.
        for (const std::string& text : Texts(*canvas_))
            log.push_back(text);
        canvas_.emplace(600, 600, true);
    }
    std::optional<RecordingCanvas> canvas_;
};

struct PrintSite {
    TempFolder temp;
    fs::path work = temp / "work";
    fs::path printData = work / "printdata";
    fs::path styleFile = work / "style" / "two.sle";
    testing::ScopedWorkFolder own{work};

    // The style can be replaced per test, and the failure test uses this to give it a broken
    // later-page form.
    explicit PrintSite(const std::vector<std::string>& style = TwoRowStyle()) {
        fs::create_directories(work / "conf");
        fs::create_directories(printData);
        fs::create_directories(styleFile.parent_path());
        WriteTextLines(styleFile, style);
    }
    // Quotes every path, as the estimate program does, and names this site's style file so that
    // loadStyle finds it.
    std::string argument() const {
        return "△;\"" + PathText(work) + "\";\"" + PathText(work) + "\";\"" + PathText(styleFile) +
               "\";\"Release Version 7\";";
    }
};

TEST(PrintPreview, NextPageStepsThroughTheDocumentAndAfterTheLastShowsTheFirst) {
    PrintSite site;
    // With two item rows a page, five lines make three pages: 2 rows, then 2 rows, then 1 row.
    WritePrintData(site.printData / "R7-1.dat", "R7-1", "配管", 5);
    PrintSession session(site.argument(), site.temp / "program");
    PrintPreview preview(session);
    preview.start(CurrentSettings());
    ASSERT_TRUE(preview.loadStyle());

    // Each draw uses a new 254 dpi canvas and also checks that drawPage reports success.
    auto draw = [&](DrawMode mode) {
        RecordingCanvas canvas(254, 254, false);
        EXPECT_TRUE(preview.drawPage(canvas, mode));
        return Texts(canvas);
    };
    using Page = std::vector<std::string>;
    const Page first{"一枚目", "R7-1", "配管1", "配管2"};
    EXPECT_EQ(draw(DrawMode::New), first);
    EXPECT_EQ(preview.pageText(), "1 / 3 ページ");
    EXPECT_EQ(draw(DrawMode::New), (Page{"二枚目", "配管3", "配管4"}));
    // The zoom draws the page shown once more, and the next page follows it.
    EXPECT_EQ(draw(DrawMode::Again), (Page{"二枚目", "配管3", "配管4"}));
    EXPECT_EQ(preview.pageText(), "2 / 3 ページ");
    EXPECT_EQ(draw(DrawMode::New), (Page{"二枚目", "配管5"}));
    EXPECT_EQ(preview.pageText(), "3 / 3 ページ");
    // After the last page, New starts over at the first page.
    EXPECT_EQ(draw(DrawMode::New), first);
    EXPECT_EQ(preview.pageText(), "1 / 3 ページ");
    EXPECT_EQ(draw(DrawMode::New), (Page{"二枚目", "配管3", "配管4"}));
    // topPage goes back to the first page, so the next New draws page 1 and not page 3.
    preview.topPage();
    EXPECT_EQ(draw(DrawMode::New), first);
    EXPECT_EQ(
        preview.statusTexts(),
        (std::array<std::string, 5>{"two.sle", PathText(site.styleFile), "R7-1.dat", "1", "0"}));

    // A style file gone since it was read draws nothing.
    fs::remove(site.styleFile);
    // The style file is deleted after it was loaded, so drawPage returns false and draws nothing
    // at all.
    RecordingCanvas canvas(254, 254, false);
    EXPECT_FALSE(preview.drawPage(canvas, DrawMode::New));
    EXPECT_TRUE(canvas.calls().empty());
}

TEST(PrintPreview, PrintRunPutsEveryListedFileInOneJobInListOrder) {
    PrintSite site;
    WritePrintData(site.printData / "A.dat", "NO-A", "甲", 2);
    WritePrintData(site.printData / "B.dat", "NO-B", "乙", 3);
    WritePrintData(site.printData / "C.dat", "NO-C", "丙", 1);
    // print_Data.dat is left out of the list, as in the listing test.
    WriteTextLines(site.printData / "print_Data.dat", {"1;代価表;"});
    PrintSession session(site.argument(), site.temp / "program");
    PrintPreview preview(session);
    preview.start(CurrentSettings());
    ASSERT_TRUE(preview.loadStyle());
    EXPECT_EQ(session.printList().names(), (std::vector<std::string>{"A.dat", "B.dat", "C.dat"}));

    // Another print program closing deletes what it listed; these were read when listed.
    fs::remove(site.printData / "A.dat");
    WritePrintData(site.printData / "D.dat", "NO-D", "丁", 1);  // printed after the listing

    RecordingPrinter printer;
    std::vector<std::string> shown;
    // The callback runs once for each file, before its pages. Every file's pages go into one job
    // of 3 copies, with a new sheet between pages.
    preview.print(printer, 3, [&] { shown.push_back(preview.currentPrintData()); });
    EXPECT_EQ(printer.log, (std::vector<std::string>{
                               "begin 3", "一枚目", "NO-A", "甲1", "甲2",  //
                               "sheet", "一枚目", "NO-B", "乙1", "乙2",    //
                               "sheet", "二枚目", "乙3",                   //
                               "sheet", "一枚目", "NO-C", "丙1", "end"     //
                           }));
    EXPECT_EQ(shown, (std::vector<std::string>{"A.dat", "B.dat", "C.dat"}));
    // After the run the page state is back to its default.
    EXPECT_EQ(preview.pageState(), PageState{});

    // The deletion of B and C shows the session still held them; A.dat was already gone, and D.dat
    // and print_Data.dat were never listed.
    session.close();
    EXPECT_FALSE(FileExists(site.printData / "B.dat"));
    EXPECT_FALSE(FileExists(site.printData / "C.dat"));
    EXPECT_TRUE(FileExists(site.printData / "D.dat"));
    EXPECT_TRUE(FileExists(site.printData / "print_Data.dat"));
}

TEST(PrintPreview, AFailingPageAbandonsTheJobNamingFileAndPage) {
    // A.dat has one page and prints. B.dat's second page uses the broken later form, so the run
    // stops there.
    PrintSite site(TwoRowStyle("char;abc;5;ＭＳ 明朝;10;;0;0;0;二枚目;0;"));
    WritePrintData(site.printData / "A.dat", "NO-A", "甲", 1);
    WritePrintData(site.printData / "B.dat", "NO-B", "乙", 3);
    WritePrintData(site.printData / "C.dat", "NO-C", "丙", 1);
    PrintSession session(site.argument(), site.temp / "program");
    PrintPreview preview(session);
    preview.start(CurrentSettings());
    ASSERT_TRUE(preview.loadStyle());

    RecordingPrinter printer;
    try {
        preview.print(printer, 1);
        FAIL() << "the print run went through";
    } catch (const PrintRunError& e) {
        // The error gives the file name and the 1-based page within that file, and its message
        // says both.
        EXPECT_EQ(e.file(), "B.dat");
        EXPECT_EQ(e.page(), 2);
        EXPECT_NE(std::string(e.what()).find("B.dat の 2 ページ目"), std::string::npos) << e.what();
    }
    // The failing page's "sheet" is logged but none of its texts, and the job ends with abort
    // instead of end.
    EXPECT_EQ(printer.log, (std::vector<std::string>{"begin 1", "一枚目", "NO-A", "甲1",  //
                                                     "sheet", "一枚目", "NO-B", "乙1", "乙2",
                                                     "sheet", "abort"}));
}

TEST(PrintPreview, WithoutAStyleNothingIsDrawnOrPrinted) {
    PrintSite site;
    WritePrintData(site.printData / "A.dat", "NO-A", "甲", 1);
    struct Case {
        std::string style;
        PrintReadiness readiness;
    };
    // An empty style, a style path that does not exist, and the site's style give the three
    // readiness states.
    const std::vector<Case> cases{
        {"", PrintReadiness::NoStyle},
        {PathText(site.work / "style" / "none.sle"), PrintReadiness::StyleMissing},
        {PathText(site.styleFile), PrintReadiness::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        PrintSession session(site.argument(), site.temp / "program");
        PrintPreview preview(session);
        preview.start(CurrentSettings());
        const bool loaded = preview.chooseStyle(c.style);
        EXPECT_EQ(loaded, c.readiness == PrintReadiness::Ready);
        EXPECT_EQ(preview.printReadiness(), c.readiness);
        RecordingCanvas canvas(254, 254, false);
        EXPECT_EQ(preview.drawPage(canvas, DrawMode::New), loaded);
        RecordingPrinter printer;
        preview.print(printer, 1);
        // Without a loaded style, print does not even begin a job, so the printer's log stays
        // empty.
        EXPECT_EQ(printer.log.empty(), !loaded);
    }
}

TEST(PrintPreview, PaperFromPrinterSetupChangesTheStyleUntilSaved) {
    PrintSite site;
    PrintSession session(site.argument(), site.temp / "program");
    PrintPreview preview(session);
    preview.start(CurrentSettings());
    // Before any style is loaded, the paper number is A4.
    EXPECT_EQ(preview.paperNumber(), kA4Paper);  // before any style
    ASSERT_TRUE(preview.loadStyle());
    EXPECT_FALSE(preview.styleModified());

    // Choosing paper from printer setup marks the loaded style as modified until it is saved.
    preview.setPaper(8, true);  // A3 landscape
    EXPECT_TRUE(preview.styleModified());
    EXPECT_EQ(preview.paperNumber(), 8);
    EXPECT_TRUE(preview.landscape());
    preview.saveStyle();
    EXPECT_FALSE(preview.styleModified());

    // A new preview on the same session loads the saved style file and reads back the paper and
    // orientation, with nothing modified.
    PrintPreview again(session);
    ASSERT_TRUE(again.loadStyle());
    EXPECT_EQ(again.paperNumber(), 8);
    EXPECT_TRUE(again.landscape());
    EXPECT_FALSE(again.styleModified());
}

}  // namespace
}  // namespace quorvel::print
