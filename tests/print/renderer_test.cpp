/*
 * Tests for the print renderer, which turns parsed style lines into drawing calls on a canvas.
 * Each test either calls a free helper directly (device scale and position, pen width, cell
 * fitting, era year, honorific separator) or builds a Renderer over a Style from ParseStyleLines.
 * In the second case the test sets options, cover and company values before drawPage and then
 * compares what the RecordingCanvas recorded. pageSettings and pageOffset hold the header of the
 * last page part drawn, and the item pass draws only after setItemPass has given it a callback.
 */
#include "print/renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/conf_file.h"
#include "common/files.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "print/recording_canvas.h"
#include "print/style_file.h"
#include "settings_stores/settings_files.h"
#include "support/temp_folder.h"

namespace quorvel::print {
namespace {

// 254 dpi is exactly 10 pixels per millimetre, which keeps expected positions readable.
constexpr int kTenPerMm = 254;
// Colour values the renderer is expected to give for the blue and red names the style lines use,
// such as 青色 and clRed.
constexpr Colour kBlue = 16711680;
constexpr Colour kRed = 255;

// Dereferences the parsed optional without a check, so every caller passes a literal that parses.
Money Mm(std::string_view text) {
    return *Money::fromPlainText(text);
}

// The fit is left empty, so these expectations only match text that was neither squeezed nor cut.
TextCall Text(int x, int y, std::string text, Font font, Colour colour = kBlack) {
    return TextCall{{x, y}, std::move(text), std::move(font), colour, TextFit{}};
}

// The font every size-10 text element with an empty style field is expected to draw with.
const Font kMincho10{"ＭＳ 明朝", 10, FontStyle::Regular};

// The form of the page drawn from style lines onto a fresh canvas.
std::vector<DrawCall> DrawForm(const std::vector<std::string>& lines, RecordingCanvas& canvas,
                               PassKind pass = PassKind::FirstPageForm, int page = 1,
                               RenderOptions options = {}, CoverValues cover = {},
                               CompanyValues company = {}) {
    // Options and values are set before drawPage because the page reads them while drawing. The
    // returned calls include anything already recorded on the canvas.
    Style style = ParseStyleLines(lines);
    Renderer renderer(style, "test.sle");
    renderer.setOptions(std::move(options));
    renderer.setCoverValues(std::move(cover));
    renderer.setCompanyValues(std::move(company));
    renderer.drawPage(canvas, pass, page);
    return canvas.calls();
}

// Each axis is dpi / 25.4 pixels per millimetre, rounded to four decimals: 96 / 25.4 = 3.779527…
// gives 3.7795, and 254 / 25.4 gives exactly 10.
TEST(DeviceMapping, ScaleIsDpiOverAnInchRoundedToFourDecimals) {
    const std::vector<std::tuple<int, int, std::string_view, std::string_view>> cases{
        {96, 96, "3.7795", "3.7795"},       // 3.779527...
        {600, 300, "23.622", "11.811"},     // 23.622047..., 11.811023...
        {254, 72, "10", "2.8346"},          // 2.834645...
        {360, 1200, "14.1732", "47.2441"},  // 14.173228..., 47.244094...
    };
    for (const auto& [dpiX, dpiY, x, y] : cases) {
        DeviceScale scale = DeviceScale::forResolution(dpiX, dpiY);
        EXPECT_EQ(scale.x, Mm(x)) << dpiX;
        EXPECT_EQ(scale.y, Mm(y)) << dpiY;
    }
}

// The offset is added in millimetres before scaling: (10 + 5) × 3.7795 = 56.6925 gives 56.
// Truncation goes toward zero, so -3.7795 gives -3 and not -4.
TEST(DeviceMapping, PositionsAddTheOffsetThenTruncateEachAxis) {
    const DeviceScale at96 = DeviceScale::forResolution(96, 96);
    const std::vector<std::tuple<std::string_view, std::string_view, PageOffset, DevicePoint>>
        cases{
            {"10", "20", {0, 0}, {37, 75}},       // 37.795, 75.59
            {"10", "20", {5, 3}, {56, 86}},       // 56.6925, 86.9285
            {"0.1", "0.26", {0, 0}, {0, 0}},      // 0.37795, 0.98267
            {"-1", "0.5", {0, 0}, {-3, 1}},       // toward zero: -3.7795, 1.88975
            {"210", "297", {0, 0}, {793, 1122}},  // 793.695, 1122.5115
        };
    for (const auto& [x, y, offset, expected] : cases) {
        EXPECT_EQ(DevicePosition(Mm(x), Mm(y), offset, at96), expected) << x << "," << y;
    }
    // 600000000 × 3.7795 is about 2.27e9, past the largest int, so the position throws RangeError
    // instead of wrapping.
    EXPECT_THROW(DevicePosition(Mm("600000000"), Mm("0"), {}, at96), RangeError);
}

// Header fields four and five (5.9, 2.99) lose their fractions to a 5, 2 mm offset. The char at
// 10,15 lands at (15, 17) mm, which is 150,170. The line's X2 of 110.55 + 5 gives 1155.5,
// truncated to 1155.
TEST(FormPass, HeaderOffsetDropsItsFractionAndMovesEveryElement) {
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    auto calls =
        DrawForm({"header;30;7.5;20;5.9;2.99;1;1;9;0;0;",
                  "char;10;15;ＭＳ 明朝;10;;0;0;0;御見積書;0;", "line;10;30;110.55;30;1;実線;0;0;"},
                 canvas);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], DrawCall(Text(150, 170, "御見積書", kMincho10)));
    // Pen width 1 at 254 dpi is 1 × 254 / 144 = 1.76, rounded to 2. 実線 maps to Solid and colour 0
    // stays 0.
    EXPECT_EQ(calls[1], DrawCall(LineCall{{150, 320}, {1155, 320}, Pen{2, PenStyle::Solid, 0}}));
}

// The later-page header gives its own offset {7, 8} and first two settings. The last PageSettings
// flag stays true from the first page's header (field seven is 1) even though the later header has
// 0 there.
TEST(FormPass, LaterPagesUseTheirOwnHeaderAndTheFirstPagesTaxRowOption) {
    const std::vector<std::string> lines{
        "header;30;7.5;20;1;1;0;1;9;0;0;", "char;10;10;ＭＳ 明朝;10;;0;0;0;一枚目;0;", "[sub];0;0",
        "header;20;6.25;30;7;8;1;0",       "char;10;10;ＭＳ 明朝;10;;0;0;0;二枚目;0;",
    };
    Style style = ParseStyleLines(lines);
    Renderer renderer(style, "test.sle");
    RecordingCanvas first(kTenPerMm, kTenPerMm, false);
    renderer.drawPage(first, PassKind::FirstPageForm, 1);
    // The first page's header offset is 1,1, so the char at 10,10 mm is drawn at 110,110.
    EXPECT_EQ(first.calls(), (std::vector<DrawCall>{Text(110, 110, "一枚目", kMincho10)}));
    EXPECT_EQ(renderer.pageSettings(), (PageSettings{Mm("30"), Mm("7.5"), false, true}));

    RecordingCanvas later(kTenPerMm, kTenPerMm, false);
    renderer.drawPage(later, PassKind::LaterPageForm, 2);
    EXPECT_EQ(later.calls(), (std::vector<DrawCall>{Text(170, 180, "二枚目", kMincho10)}));
    EXPECT_EQ(renderer.pageOffset(), (PageOffset{7, 8}));
    EXPECT_EQ(renderer.pageSettings(), (PageSettings{Mm("20"), Mm("6.25"), true, true}));

    // A page part without a header keeps the offset of the page drawn before.
    Style noHeader = ParseStyleLines(
        {"header;0;0;0;4;6;0;0;9;0;0;", "[sub];0;0", "char;1;1;ＭＳ 明朝;10;;0;0;0;続き;0;"});
    // The first page part has a header with offset 4,6 but no elements. The later part draws 続き at
    // (1 + 4, 1 + 6) mm, which is 50,70.
    Renderer keeps(noHeader, "test.sle");
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    keeps.drawPage(canvas, PassKind::FirstPageForm, 1);
    keeps.drawPage(canvas, PassKind::LaterPageForm, 2);
    EXPECT_EQ(canvas.calls(), (std::vector<DrawCall>{Text(50, 70, "続き", kMincho10)}));
}

// The unknown comment kind is passed over, but the empty line stops the page, so 後 after it is
// never drawn.
TEST(FormPass, AnEmptyLineEndsTheWalkAndUnknownKindsAreSkipped) {
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    auto calls =
        DrawForm({"header;0;0;0;0;0;0;0;9;0;0;", "comment;whatever",
                  "char;1;1;ＭＳ 明朝;10;;0;0;0;前;0;", "", "char;2;2;ＭＳ 明朝;10;;0;0;0;後;0;"},
                 canvas);
    EXPECT_EQ(calls, (std::vector<DrawCall>{Text(10, 10, "前", kMincho10)}));
}

TEST(FormPass, AFieldThatIsNotANumberStopsThePageAfterWhatWasDrawn) {
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    Style style =
        ParseStyleLines({"header;0;0;0;0;0;0;0;9;0;0;", "char;1;1;ＭＳ 明朝;10;;0;0;0;前;0;",
                         "line;10;abc;20;30;1;実線;0;0;", "char;2;2;ＭＳ 明朝;10;;0;0;0;後;0;"});
    Renderer renderer(style, "test.sle");
    try {
        renderer.drawPage(canvas, PassKind::FirstPageForm, 1);
        FAIL() << "drew a line whose Y1 is not a number";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.line(), 3);
        EXPECT_EQ(error.field(), "項目3");
    }
    // Calls made before the bad line stay on the canvas; the throw does not roll them back.
    EXPECT_EQ(canvas.calls(), (std::vector<DrawCall>{Text(10, 10, "前", kMincho10)}));
}

// With pitch 0 the whole text is one call. A positive pitch puts each character pitch millimetres
// after the last. A negative pitch puts the last character one pitch before X: for six characters
// at X 100, pitch -4, the last is at 96 mm (960) and the first at 76 mm (760).
TEST(DrawText, PitchPlacesEachCharacterAndNegativePitchEndsOnePitchBeforeX) {
    Style empty;
    Renderer renderer(empty, "test.sle");
    struct Case {
        std::string text;
        std::string_view x;
        std::string_view pitch;
        std::vector<int> xs;  // device X of each drawn piece
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases{
        {"御見積書", "10", "0", {100}, {"御見積書"}},
        {"ABC", "10", "4", {100, 140, 180}, {"A", "B", "C"}},
        {"123456", "100", "-4", {760, 800, 840, 880, 920, 960}, {"1", "2", "3", "4", "5", "6"}},
        {"¥1,2", "50", "-2.5", {400, 425, 450, 475}, {"¥", "1", ",", "2"}},
        // A character outside the basic plane is one character, not two.
        {"𠮷野家", "10", "-5", {-50, 0, 50}, {"𠮷", "野", "家"}},
        {"見", "0.1", "0", {1}, {"見"}},
        {"見", "0", "0", {}, {}},
        {"見", "0", "3", {}, {}},
        {"", "10", "3", {}, {}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
        // Y of 2 mm maps to device row 20 in every expected call.
        renderer.drawText(canvas, {c.text, Mm(c.x), Mm("2"), "ＭＳ 明朝", 10, FontStyle::Bold,
                                   kBlue, Mm(c.pitch), false});
        std::vector<DrawCall> expected;
        for (std::size_t k = 0; k < c.xs.size(); ++k) {
            expected.push_back(
                Text(c.xs[k], 20, c.pieces[k], {"ＭＳ 明朝", 10, FontStyle::Bold}, kBlue));
        }
        EXPECT_EQ(canvas.calls(), expected) << c.text << " pitch " << c.pitch;
    }
}

// The first TextFit value is a per-mille horizontal scale and the optional second is a right cut
// edge. Here the cell is 400 - 100 = 300 pixels. A 400-pixel text scales to 300 / 400 = 750. At
// 600 pixels, half width is 300 and just fits. At 900 pixels, half width is 450, so it stays at
// 500 and is cut at 400. A zero width needs no fit.
TEST(DrawText, ATextWiderThanItsCellIsSqueezedToHalfWidthThenCut) {
    struct Case {
        int width, left, right;
        TextFit fit;
    };
    const std::vector<Case> cases{
        {300, 100, 400, {}},            // fits exactly
        {400, 100, 400, {750, {}}},     // squeezed to the cell
        {600, 100, 400, {500, {}}},     // half width fits exactly
        {900, 100, 400, {500, {400}}},  // half width still too wide: cut at the edge
        {0, 100, 400, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitToCell(c.width, c.left, c.right), c.fit) << c.width;
    }

    // The fit is worked out on the surface's own measure of the text.
    Style empty;
    Renderer renderer(empty, "test.sle");
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    TextRun run{"配管用炭素鋼鋼管", Mm("10"), Mm("2"), "ＭＳ 明朝", 10,
                FontStyle::Regular, kBlack,   Mm("0"), false};
    // The cell runs from 10 to 30 mm, that is 100 to 300, or 200 pixels; 200 / 282 = 0.709 gives a
    // scale of 709.
    renderer.drawText(canvas, run, Mm("30"));  // 200 pixels for 8 characters, 282 pixels wide
    // A right edge equal to X leaves a zero-width cell, and nothing is drawn.
    renderer.drawText(canvas, run, Mm("10"));  // no room at all
    const std::vector<TextCall> texts = canvas.callsOf<TextCall>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(canvas.textWidth(run.text, texts[0].font), 282);
    EXPECT_EQ(texts[0].fit, (TextFit{709, {}}));
}

// The limit is counted in UTF-16 units. 255 ASCII units leave room for one more, but the surrogate
// pair needs two, so drawing stops before it and b is never reached.
TEST(DrawText, PitchedTextStopsAfter256Utf16Units) {
    Style empty;
    Renderer renderer(empty, "test.sle");
    std::string text(255, 'a');
    text += "𠮷b";  // the pair would take units 256 and 257
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    renderer.drawText(canvas, {text, Mm("1"), Mm("1"), "ＭＳ 明朝", 10, FontStyle::Regular, kBlack,
                               Mm("1"), false});
    auto calls = canvas.callsOf<TextCall>();
    ASSERT_EQ(calls.size(), 255u);
    EXPECT_EQ(calls.back().text, "a");
    // Pitch 1 mm is 10 pixels, so the 255th character sits 254 pitches after the first at X 10.
    EXPECT_EQ(calls.back().topLeft.x, 10 + 254 * 10);
}

// The last field of each element is the preview-only flag. data2 codes 7 and 8 print the company
// telephone and fax, and data1 code 8 prints the cover number.
const std::vector<std::string> kPreviewOnlyStyle{
    "header;0;0;0;0;0;0;0;9;0;0;",
    "line;1;1;2;1;1;実線;0;",              // ninth field missing: preview only
    "line;1;2;2;2;1;実線;0;1;",            // preview only
    "line;1;3;2;3;1;実線;0;0;",            // printed
    "rect;1;4;2;5;1;実線;0;1;",            // preview only
    "fillrect;1;6;2;7;SolidBrush;0;1;1;",  // preview only
    "fillrect;1;8;2;9;SolidBrush;0;1;0;",  // printed
    "char;1;10;ＭＳ 明朝;10;;0;0;0;下書き;1;",
    "char;1;11;ＭＳ 明朝;10;;0;0;0;御見積書;0;",
    "data2;7;1;12;ＭＳ 明朝;10;;0;0;0;;1;",  // preview only
    "data2;8;1;13;ＭＳ 明朝;10;;0;0;0;;;",
    "data1;8;1;14;ＭＳ 明朝;10;;0;0;0;;",  // cover values have no such flag
};

TEST(PreviewOnly, ElementsFlaggedAreLeftOutOnThePrinterAndInPrintOnlyPreview) {
    CompanyValues company;
    company.tel = "03-1234-5678";
    company.fax = "03-1234-5679";
    CoverValues cover;
    cover.number = "A-001";
    struct Case {
        bool printer;
        bool printOnlyPreview;
        std::size_t lines, fills;
        std::vector<std::string> texts;
    };
    // A plain screen preview draws every element: three lines plus the four edges of the rect make
    // 7 LineCalls, and both fills are drawn. A printer surface or the print-only preview option
    // keeps just the unflagged ones. The data2 element whose flag field is empty counts as
    // unflagged.
    const std::vector<Case> cases{
        {false, false, 7, 2, {"下書き", "御見積書", "03-1234-5678", "03-1234-5679", "A-001"}},
        {true, false, 1, 1, {"御見積書", "03-1234-5679", "A-001"}},
        {false, true, 1, 1, {"御見積書", "03-1234-5679", "A-001"}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(kTenPerMm, kTenPerMm, c.printer);
        RenderOptions options;
        options.printOnlyPreview = c.printOnlyPreview;
        DrawForm(kPreviewOnlyStyle, canvas, PassKind::FirstPageForm, 1, options, cover, company);
        std::vector<std::string> texts;
        for (const TextCall& text : canvas.callsOf<TextCall>())
            texts.push_back(text.text);
        EXPECT_EQ(canvas.callsOf<LineCall>().size(), c.lines) << c.printer;
        EXPECT_EQ(canvas.callsOf<FillCall>().size(), c.fills) << c.printer;
        EXPECT_EQ(texts, c.texts) << c.printer;
    }
}

// Pixels are width × dpi / 144, rounded half away from zero, with a floor of 1: 5 × 600 / 144 =
// 20.83 gives 21, and 2 × 360 / 144 = 5.
TEST(Shapes, PenWidthIsTheStyleUnitAtTheSurfacesResolution) {
    const std::vector<std::tuple<int, int, int>> cases{
        {1, 96, 1},    // 0.67 rounds up
        {0, 96, 1},    // never thinner than a pixel
        {-3, 96, 1},   // nor negative
        {3, 96, 2},    // 2
        {1, 600, 4},   // 4.17
        {5, 600, 21},  // 20.83
        {2, 360, 5},   // 5: halves round away from zero
        {10, 144, 10},
    };
    for (const auto& [width, dpi, pixels] : cases) {
        EXPECT_EQ(PenWidthPixels(width, dpi), pixels) << width << " at " << dpi;
    }

    RecordingCanvas printer(600, 600, true);
    // The 10 mm line at 600 dpi ends at 10 × 23.622 = 236.22, truncated to 236. Pen width 1 gives
    // 4 pixels, 破線 maps to Dash and 青色 to kBlue.
    DrawForm({"header;0;0;0;0;0;0;0;9;0;0;", "line;0;0;10;0;1;破線;青色;0;"}, printer);
    EXPECT_EQ(printer.calls(),
              (std::vector<DrawCall>{LineCall{{0, 0}, {236, 0}, Pen{4, PenStyle::Dash, kBlue}}}));
}

// A rect is drawn as four LineCalls in the order top, bottom, left, right. The fill width field
// (9) has no effect. The brush name 水平 is not recognised and falls back to Solid, while
// HorizontalBrush and ClearBrush map to their styles. The colour name 灰色 still gives a colour
// value.
TEST(Shapes, RectIsFourEdgesAndFillsIgnoreTheEditorsNamesAndWidth) {
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    auto calls =
        DrawForm({"header;0;0;0;0;0;0;0;9;0;0;", "rect;1;2;3;4;3;点線;clRed;0;",
                  "fillrect;5;6;7;8;水平;灰色;9;0;", "fillrect;5;6;7;8;HorizontalBrush;0;9;0;",
                  "fillrect;5;6;7;8;ClearBrush;0;9;0;"},
                 canvas);
    const Pen pen{PenWidthPixels(3, kTenPerMm), PenStyle::Dot, kRed};
    const std::vector<DrawCall> expected{
        LineCall{{10, 20}, {30, 20}, pen},  // top
        LineCall{{10, 40}, {30, 40}, pen},  // bottom
        LineCall{{10, 20}, {10, 40}, pen},  // left
        LineCall{{30, 20}, {30, 40}, pen},  // right
        FillCall{{{50, 60}, {70, 80}}, FillStyle::Solid, 8421504},
        FillCall{{{50, 60}, {70, 80}}, FillStyle::Horizontal, 0},
        FillCall{{{50, 60}, {70, 80}}, FillStyle::Clear, 0},
    };
    EXPECT_EQ(calls, expected);
}

// selectedShapes {1, 2} covers the first line and the fill but not the last line. Without
// highlightSelection the selection changes nothing.
TEST(Shapes, SelectedShapesDrawRedWhenHighlighting) {
    const std::vector<std::string> lines{
        "header;0;0;0;0;0;0;0;9;0;0;", "line;0;0;1;0;1;実線;青色;0;",
        "fillrect;1;1;2;2;SolidBrush;青色;1;0;", "line;0;5;1;5;1;実線;青色;0;"};
    RenderOptions options;
    options.selectedShapes = {1, 2};
    RecordingCanvas off(kTenPerMm, kTenPerMm, false);
    DrawForm(lines, off, PassKind::FirstPageForm, 1, options);
    EXPECT_EQ(off.callsOf<RectCall>().size(), 0u);
    for (const LineCall& line : off.callsOf<LineCall>())
        EXPECT_EQ(line.pen.colour, kBlue);

    options.highlightSelection = true;
    RecordingCanvas on(kTenPerMm, kTenPerMm, false);
    // When highlighting, the selected line turns red. The selected fill keeps its own colour and
    // is followed by a red RectCall outline with a fixed width of 1, while the unselected line
    // keeps blue at the style's pen width.
    auto calls = DrawForm(lines, on, PassKind::FirstPageForm, 1, options);
    const Pen blue{PenWidthPixels(1, kTenPerMm), PenStyle::Solid, kBlue};
    const Pen red{blue.width, PenStyle::Solid, kRed};
    const std::vector<DrawCall> expected{
        LineCall{{0, 0}, {10, 0}, red},
        FillCall{{{10, 10}, {20, 20}}, FillStyle::Solid, kBlue},
        RectCall{{{10, 10}, {20, 20}}, Pen{1, PenStyle::Solid, kRed}},
        LineCall{{0, 50}, {10, 50}, blue},
    };
    EXPECT_EQ(calls, expected);
}

// Total 1234567 and tax 112233 give a code 3 amount of 1122334. Year 38, month 4 and day 1 print
// in the later era as year 8.
CoverValues SampleCover() {
    CoverValues v;
    v.addressee1 = "山田建設株式会社";
    v.site1 = "東京都港区";
    v.constructionName = "山田邸新築工事";
    v.terms = "現金";
    v.deliveryDate = "令和8年3月末";
    v.validUntil = "30日";
    v.number = "A-0012";
    v.estimator = "佐藤";
    v.requester = "鈴木様";
    v.year = "38";
    v.month = "4";
    v.day = "1";
    v.totalSubmitted = Money::fromInteger(1234567);
    v.taxSubmitted = Money::fromInteger(112233);
    v.welfareSubmitted = Money::fromInteger(45000);
    return v;
}

// The last header field chooses amounts without separators. dateBlank blanks the date codes, and
// ownText is what the renderer gets to print for the tax-excluded comment code.
std::string CoverTextOf(const CoverValues& values, int code, bool noSeparators = false,
                        bool dateBlank = false, std::string_view ownText = "税別") {
    Style style = ParseStyleLines(
        {noSeparators ? "header;0;0;0;0;0;0;0;9;0;1;" : "header;0;0;0;0;0;0;0;9;0;0;"});
    Renderer renderer(style, "test.sle");
    renderer.setCoverValues(values);
    RenderOptions options;
    options.dateBlank = dateBlank;
    renderer.setOptions(options);
    return renderer.coverText(code, ownText);
}

// Codes repeat every 30, so code + 30 and code + 60 print the same as code. Amounts are
// right-aligned to 12 characters: " ¥1,234,567-" is 1 space + ¥ + 9 digits and commas + "-". Codes
// 16 to 20 are empty with this sample.
TEST(CoverText, EveryCodePrintsItsValueInAllThreeSets) {
    const CoverValues v = SampleCover();
    const std::vector<std::pair<int, std::string>> cases{
        {1, " ¥1,234,567-"},
        {2, "   ¥112,233-"},
        {3, " ¥1,122,334-"},
        {4, "令和  8"},
        {5, " 4"},
        {6, " 1"},
        {7, "山田建設株式会社"},
        {8, "A-0012"},
        {9, "山田邸新築工事"},
        {10, "東京都港区"},
        {11, "現金"},
        {12, "令和8年3月末"},
        {13, "30日"},
        {14, "鈴木様"},
        {15, "佐藤"},
        {16, ""},
        {17, ""},
        {18, ""},
        {19, ""},
        {20, ""},
        {21, "    ¥45,000-"},
        {22, "（消費税込）"},
    };
    for (const auto& [code, text] : cases) {
        for (int set = 0; set < 3; ++set) {
            EXPECT_EQ(CoverTextOf(v, code + 30 * set), text) << "code " << code + 30 * set;
        }
    }
    // Code 0, the gaps 23 to 30 and 53 to 60, anything past the third set and negatives all give
    // empty text.
    for (int code : {0, 23, 30, 53, 60, 83, 91, -1}) {
        EXPECT_EQ(CoverTextOf(v, code), "") << "code " << code;
    }
}

TEST(CoverText, MoneyTaxAndDateOptions) {
    CoverValues v = SampleCover();
    // With no separators the amount is bare digits, with no yen sign, commas, dash or padding.
    EXPECT_EQ(CoverTextOf(v, 1, true), "1234567");
    EXPECT_EQ(CoverTextOf(v, 33, true), "1122334");
    for (int code : {4, 5, 6, 34, 65})
        EXPECT_EQ(CoverTextOf(v, code, false, true), "") << code;

    // A default Money counts as no tax. A negative total keeps its minus before the yen sign and
    // still pads to 12: 4 spaces + "-¥5,000-".
    v.totalSubmitted = Money::fromInteger(-5000);
    v.taxSubmitted = Money();
    EXPECT_EQ(CoverTextOf(v, 1), "    -¥5,000-");
    // Without tax the tax amount disappears and the tax comment appears.
    EXPECT_EQ(CoverTextOf(v, 2), "");
    EXPECT_EQ(CoverTextOf(v, 16), "税別");
    EXPECT_EQ(CoverTextOf(v, 76), "税別");
    EXPECT_EQ(CoverTextOf(v, 52), "（消費税別）");
    EXPECT_EQ(CoverTextOf(v, 3), "    -¥5,000-");

    v.totalSubmitted = Money::fromInteger(123456789012);
    // 123,456,789,012 formats to 17 characters; no padding is added and nothing is removed.
    EXPECT_EQ(CoverTextOf(v, 1), "¥123,456,789,012-");  // longer than 12: never cut
}

// Styles that print the caption as a fixed text: it follows the tax state too; other texts
// print as they are.
TEST(CoverText, AFixedTaxIncludedCaptionFollowsTheTaxState) {
    const std::vector<std::string> style{
        "char;10;10;ＭＳ 明朝;7;;0;0;0;（消費税込）;0;",
        "char;10;20;ＭＳ 明朝;7;;0;0;0;消費税込;0;",
    };
    // Only the bracketed caption is swapped for its tax-excluded form when the tax is zero; 消費税込
    // without brackets prints unchanged either way.
    for (const bool taxed : {true, false}) {
        CoverValues cover;
        cover.taxSubmitted = taxed ? Money::fromInteger(1000) : Money();
        RecordingCanvas canvas(kTenPerMm, kTenPerMm, true);
        DrawForm(style, canvas, PassKind::FirstPageForm, 1, {}, cover);
        std::vector<std::string> texts;
        for (const TextCall& call : canvas.callsOf<TextCall>())
            texts.push_back(call.text);
        EXPECT_EQ(texts,
                  (std::vector<std::string>{taxed ? "（消費税込）" : "（消費税別）", "消費税込"}));
    }
}

// The year is counted in the earlier era, and from month 5, day 1 of year 31 it switches to the
// later era with 30 taken off: 38 gives 8, 131 gives 101. The number is right-aligned to three
// characters after the era name.
TEST(CoverText, YearPrintsInTheEraOfTheDate) {
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases{
        {"15", "11", "01", "平成 15"},  // before any print data
        {"1", "1", "8", "平成  1"},    {"31", "4", "30", "平成 31"},  {"31", "5", "1", "令和  1"},
        {"31", "12", "31", "令和  1"}, {"32", "1", "1", "令和  2"},   {"38", "1", "1", "令和  8"},
        {"112", "6", "1", "令和 82"},  {"131", "6", "1", "令和 101"},
    };
    for (const auto& [year, month, day, text] : cases) {
        EXPECT_EQ(EraYearText(year, month, day), text) << year << "/" << month << "/" << day;
    }
    // Default cover values print month 11 and day 01 as they are; two-character values get no
    // padding.
    CoverValues v;
    EXPECT_EQ(CoverTextOf(v, 5), "11");
    EXPECT_EQ(CoverTextOf(v, 6), "01");
}

// With only one addressee line, code 7 carries the name, the separator and the honorific. With a
// second line, code 7 is empty, code 17 has the first line alone, and code 18 has the second line
// joined to the honorific. An empty honorific adds no separator.
TEST(CoverText, HonorificJoinsTheLastAddresseeLine) {
    struct Case {
        std::string addressee2;
        std::string honorific;
        std::string separator;
        std::string code7, code17, code18;
    };
    const std::vector<Case> cases{
        {"", "様", "", "山田建設様", "", ""},
        {"", "御中", " ", "山田建設 御中", "", ""},
        {"", "様", "　", "山田建設　様", "", ""},
        {"工事部", "様", "　", "", "山田建設", "工事部　様"},
        {"工事部", "", "　", "", "山田建設", "工事部"},
        {"", "", " ", "山田建設", "", ""},
    };
    for (const Case& c : cases) {
        EstimateImage image;
        image.header.set(header::Addressee1, "山田建設");
        image.header.set(header::Addressee2, c.addressee2);
        image.header.set(header::Honorific, c.honorific);
        CoverValues v = CoverValuesOf(image, c.separator);
        EXPECT_EQ(CoverTextOf(v, 7), c.code7) << c.addressee2 << c.honorific;
        EXPECT_EQ(CoverTextOf(v, 17), c.code17) << c.addressee2 << c.honorific;
        EXPECT_EQ(CoverTextOf(v, 18), c.code18) << c.addressee2 << c.honorific;
    }
    // Setting "1" gives a half-width space and "2" a full-width one; anything else, and no
    // setting, gives nothing.
    EXPECT_EQ(HonorificSeparator(std::nullopt), "");
    EXPECT_EQ(HonorificSeparator("0"), "");
    EXPECT_EQ(HonorificSeparator("1"), " ");
    EXPECT_EQ(HonorificSeparator("2"), "　");
    EXPECT_EQ(HonorificSeparator("3"), "");
}

// From print data the two site lines go to codes 19 and 20, leaving code 10 empty. Code 3 is 2000
// - 200 = 1800, padded to 12 characters.
TEST(CoverText, ReadFromPrintDataHeaderAndTotals) {
    EstimateImage image;
    HeaderBlock& h = image.header;
    h.set(header::Site1, "現場1");
    h.set(header::Site2, "現場2");
    h.set(header::DateYear, 37);
    h.set(header::DateMonth, 12);
    h.set(header::DateDay, 5);
    h.set(header::GrandTotalSubmitted, Money::fromInteger(2000));
    h.set(header::TaxSubmitted, Money::fromInteger(200));
    image.welfareSubmitted = Money::fromInteger(70);
    CoverValues v = CoverValuesOf(image, "");
    EXPECT_EQ(CoverTextOf(v, 10), "");
    EXPECT_EQ(CoverTextOf(v, 19), "現場1");
    EXPECT_EQ(CoverTextOf(v, 20), "現場2");
    EXPECT_EQ(CoverTextOf(v, 4), "令和  7");
    EXPECT_EQ(CoverTextOf(v, 5), "12");
    EXPECT_EQ(CoverTextOf(v, 6), " 5");
    EXPECT_EQ(CoverTextOf(v, 3), "     ¥1,800-");
    EXPECT_EQ(CoverTextOf(v, 21), "        ¥70-");
}

TEST(CoverText, ReadFromPrintDataFileWithTheSettingsSeparator) {
    testing::TempFolder folder;
    EstimateImage image;
    image.header.set(header::Addressee1, "山田建設");
    image.header.set(header::Honorific, "御中");
    image.header.set(header::EstimateNumber, "B-7");
    image.welfareSubmitted = Money::fromInteger(1200);
    WriteEstimateTextFile(folder / "data.dat", image, {.printData = true});

    // Each call reads the settings files again, so the conf file written below is seen by the
    // second read.
    auto settings = [&] {
        std::exception_ptr failure;
        return ReadPrintSettings(folder / "Quorvel.conf", folder / "USER_DATA.conf", failure);
    };
    CoverValues withoutSettings = ReadCoverValues(folder / "data.dat", settings());
    EXPECT_EQ(withoutSettings.addressee1, "山田建設御中");
    EXPECT_EQ(withoutSettings.number, "B-7");
    EXPECT_EQ(withoutSettings.welfareSubmitted, Money::fromInteger(1200));

    // A [Print_Space] of 2 picks the full-width space, which now sits between the addressee and
    // 御中.
    WriteConfFile(folder / "Quorvel.conf", {{"[Print_Space]", "2"}});
    EXPECT_EQ(ReadCoverValues(folder / "data.dat", settings()).addressee1, "山田建設　御中");
}

// data1 code 34 is code 4 in the second set, drawn at 40,60 mm in bold blue size 14. Code 8 with
// pitch -2.5 at X 150 puts the sixth character of A-0012 at 147.5 mm (1475) and the first at 135
// mm (1350).
TEST(CoverText, CoverElementsDrawWithTheirFontPitchAndColour) {
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, true);
    CoverValues cover = SampleCover();
    auto calls =
        DrawForm({"header;0;0;0;0;0;0;0;9;0;0;", "data1;34;40;60;ＭＳ ゴシック;14;太字;0;0;青色;;",
                  "data1;8;150;20;ＭＳ 明朝;10;;0;-2.5;0;;"},
                 canvas, PassKind::FirstPageForm, 1, {}, cover);
    const Font gothic{"ＭＳ ゴシック", 14, FontStyle::Bold};
    const std::vector<DrawCall> expected{
        Text(400, 600, "令和  8", gothic, kBlue), Text(1350, 200, "A", kMincho10),
        Text(1375, 200, "-", kMincho10),          Text(1400, 200, "0", kMincho10),
        Text(1425, 200, "0", kMincho10),          Text(1450, 200, "1", kMincho10),
        Text(1475, 200, "2", kMincho10),
    };
    EXPECT_EQ(calls, expected);
}

// Codes repeat every 20. Codes 1 to 11 print on page 1, and some of them (4 and 11) are empty on
// page 3. Codes 13 to 15 print only on page 3, and code 12 prints only on page 1. Codes 12 and 14
// give "P-" followed by the page number.
TEST(CompanyText, CodesPrintTheirValueOnTheirPages) {
    CompanyValues company{"  山田工務店",       "山田工務店 本社", "建築工事業",   "105-0001",
                          "東京都港区1-1",      "山田ビル3F",      "03-1111-2222", "03-1111-3333",
                          "https://example.jp", "info@example.jp"};
    CoverValues cover;
    cover.constructionName = "山田邸新築工事";
    Style empty;
    Renderer renderer(empty, "test.sle");
    renderer.setCompanyValues(company);
    renderer.setCoverValues(cover);
    const std::vector<std::tuple<int, std::string, std::string>> cases{
        {1, "105-0001", "105-0001"},
        {2, "東京都港区1-1", "東京都港区1-1"},
        {3, "山田ビル3F", "山田ビル3F"},
        {4, "  山田工務店", ""},
        {5, "山田工務店 本社", "山田工務店 本社"},
        {6, "建築工事業", "建築工事業"},
        {7, "03-1111-2222", "03-1111-2222"},
        {8, "03-1111-3333", "03-1111-3333"},
        {9, "https://example.jp", "https://example.jp"},
        {10, "info@example.jp", "info@example.jp"},
        {11, "  山田工務店", ""},
        {12, "P-1", ""},
        {13, "", "  山田工務店"},
        {14, "", "P-3"},
        {15, "", "山田邸新築工事"},
        {16, "", ""},
    };
    for (const auto& [code, page1, page3] : cases) {
        for (int set = 0; set < 3; ++set) {
            EXPECT_EQ(renderer.companyText(code + 20 * set, 1), page1) << code + 20 * set;
            EXPECT_EQ(renderer.companyText(code + 20 * set, 3), page3) << code + 20 * set;
        }
    }
    // 0 and 20 fall before a set's first code, 17 and 57 are past its last used code, and 60 and
    // 61 lie past the third set.
    for (int code : {0, 17, 20, 57, 60, 61})
        EXPECT_EQ(renderer.companyText(code, 1), "") << code;
}

class Pictures : public ::testing::Test {
  protected:
    // The files only hold one byte. Their pixel sizes come from setPictureSize on the canvas, not
    // from their contents.
    void SetUp() override {
        for (const char* name : {"logo.png", "seal.png"})
            std::ofstream(folder / name) << "x";
        std::filesystem::create_directories(folder / "style");
        std::ofstream(folder / "style" / "moved.png") << "x";
    }

    // Draws one picture element on a canvas that knows the sizes of the files made above.
    std::vector<DrawCall> Draw(const std::string& element, int dpi = kTenPerMm,
                               bool printer = false) {
        RecordingCanvas canvas(dpi, dpi, printer);
        canvas.setPictureSize(folder / "logo.png", {400, 100});
        canvas.setPictureSize(folder / "seal.png", {300, 200});
        canvas.setPictureSize(folder / "style" / "moved.png", {50, 50});
        // The header offset 2,3 moves every picture, so an element at 10,20 mm is placed at
        // 120,230.
        Style style = ParseStyleLines({"header;0;0;0;2;3;0;0;9;0;0;", element});
        Renderer renderer(style, "test.sle");
        renderer.setPictureFolder(folder / "style");
        renderer.drawPage(canvas, PassKind::FirstPageForm, 1);
        return canvas.calls();
    }

    std::string Path(const std::string& name) { return (folder / name).string(); }

    testing::TempFolder folder;
};

TEST_F(Pictures, SizeFollowsTheAspectRatioOrTheNaturalSize) {
    struct Case {
        std::string element;
        std::string file;
        DevicePoint topLeft;
        PixelSize size;
    };
    // Width 40 with height 0 follows the 400 × 100 ratio and gives 10 mm. Height 5 gives 50 pixels
    // and a width of 20 mm. Width and height both set are used as they are.
    const std::vector<Case> cases{
        {"image1;10;20;" + Path("logo.png") + ";0;40;0;", "logo.png", {120, 230}, {400, 100}},
        {"image1;10;20;" + Path("logo.png") + ";0;0;5;", "logo.png", {120, 230}, {200, 50}},
        // 20 × 200 / 300 = 13.3 truncates to 13 mm.
        {"image2;10;20;" + Path("seal.png") + ";1;20;0;", "seal.png", {120, 230}, {200, 130}},
        {"image3;10;20;" + Path("seal.png") + ";0;20;20;", "seal.png", {120, 230}, {200, 200}},
        // Both 0: the picture's pixels as device pixels.
        {"image;10;20;" + Path("seal.png") + ";0;0;0;", "seal.png", {120, 230}, {300, 200}},
        // A fraction reads as 0 and follows the aspect ratio.
        {"image4;1;2;" + Path("logo.png") + ";0;40.5;10;", "logo.png", {30, 50}, {400, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draw(c.element),
                  (std::vector<DrawCall>{PictureCall{folder / c.file, c.topLeft, c.size}}))
            << c.element;
    }
    // At 96 dpi: 40 × 3.7795 = 151.18, 10 × 3.7795 = 37.795; on the printer just the same.
    for (bool printer : {false, true}) {
        EXPECT_EQ(Draw("image1;10;20;" + Path("logo.png") + ";1;40;0;", 96, printer),
                  (std::vector<DrawCall>{PictureCall{folder / "logo.png", {45, 86}, {151, 37}}}));
    }
}

// A path that does not exist is retried by its file name in the picture folder. A file missing
// there too, an X of 0, or a file with no picture size on the canvas all draw nothing and do not
// throw.
TEST_F(Pictures, MissingFilesAndXZeroDrawNothingAndTheStyleFolderIsTried) {
    EXPECT_EQ(Draw("image1;10;20;C:\\style\\moved.png;0;10;0;"),
              (std::vector<DrawCall>{
                  PictureCall{folder / "style" / "moved.png", {120, 230}, {100, 100}}}));
    EXPECT_TRUE(Draw("image1;10;20;C:\\style\\absent.png;0;10;0;").empty());
    EXPECT_TRUE(Draw("image1;0;20;" + Path("logo.png") + ";0;10;0;").empty());
    // A file that is there but not a picture.
    std::ofstream(folder / "notes.txt") << "x";
    EXPECT_TRUE(Draw("image1;10;20;" + Path("notes.txt") + ";0;10;0;").empty());
}

TEST(ItemPass, IsHandedTheCanvasRendererAndPage) {
    Style style = ParseStyleLines({"header;30;7.5;20;1;1;0;0;9;0;0;"});
    Renderer renderer(style, "test.sle");
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    // Without an item pass callback, the Items pass records nothing.
    renderer.drawPage(canvas, PassKind::Items, 1);  // nothing to draw the items with yet
    EXPECT_TRUE(canvas.calls().empty());

    // The form pass runs first so the header's offset 1,1 and a firstRowY of 30 mm are set when
    // the callback reads pageSettings.
    renderer.drawPage(canvas, PassKind::FirstPageForm, 1);
    renderer.setItemPass([](Canvas& surface, Renderer& r, int page) {
        r.drawText(surface, {"P" + std::to_string(page), Mm("10"), r.pageSettings().firstRowY,
                             "ＭＳ 明朝", 10, FontStyle::Regular, kBlack, Mm("0"), false});
    });
    renderer.drawPage(canvas, PassKind::Items, 4);
    // X is 10 + 1 mm and Y is firstRowY 30 + 1 mm, giving 110,310. The page number passed to
    // drawPage reaches the callback.
    EXPECT_EQ(canvas.calls(), (std::vector<DrawCall>{Text(110, 310, "P4", kMincho10)}));
}

}  // namespace
}  // namespace quorvel::print
