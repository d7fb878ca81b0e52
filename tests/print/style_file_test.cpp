/*
 * Tests how print style files are read, checked and written. Each line is split on semicolons or
 * commas into an element record. A "[sub]" line divides the elements into first-page and
 * later-page groups, and the lines after "[data]" become data positions that reading completes to
 * kDataPositionCount entries. Tests feed text lines or a temporary file through ParseStyleLines or
 * ReadStyle, fetch typed elements with Element, and see which field CheckNumbers reports. They
 * then write back through StyleLines, ElementLine, DataPositionLine or WriteStyle and compare the
 * result with the editor's order and with what a second read gives.
 */
#include "print/style_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "support/temp_folder.h"

namespace quorvel::print {
namespace {

// Dereferences the parse result directly, so every literal passed here must be a valid plain
// number.
Money Mm(std::string_view text) {
    return *Money::fromPlainText(text);
}

constexpr int kFirstDataLine = 22;

// A small style as a user might have edited it by hand: every element kind on the first page,
// a few on the later pages, and the 17 data lines of older styles.
std::vector<std::string> HandMadeStyle() {
    std::vector<std::string> lines{
        "header;30;7.50;20;5.9;0;1;0;9;0;0;",                             // 1
        "image;10;10;C:\\style\\logo.png;0;40.5;0;",                      // 2
        "line,10,30,110.50,30,1,破線,青色,0",                             // 3
        "rect;10;40;200;280;2;実線;clRed;",                               // 4
        "fillrect;10;40;200;50;水平;12632256;1;0;",                       // 5
        "char;80;15;ＭＳ 明朝;20;太字;0;5;濃紺色;御見積書;0;",            // 6
        "title;17;10;10;ＭＳ 明朝;10;;0;0;0;旧見出し;0;",                 // 7
        "title;3;100;10;ＭＳ ゴシック;9;;0;-2;clTeal;旧題;1;",            // 8
        "data1;8;150;20;ＭＳ 明朝;10;;0;0;0;;",                           // 9
        "data1;1;40;60;ＭＳ 明朝;14;太字;0;-4.5;青色;;",                  // 10
        "data1;16;40;70;ＭＳ 明朝;9;;0;0;0;消費税は含まれておりません;",  // 11
        "data2;4;140;240;ＭＳ 明朝;11;;0;0;0;;1;",                        // 12
        "data2;13;150;10;ＭＳ 明朝;9;;0;0;0;;;",                          // 13
        "data2;1;140;230;ＭＳ 明朝;9;;0;0;0;;;",                          // 14
        "image2;160;250;C:\\style\\seal.png;0;20;20;",                    // 15
        "[sub];0;0",                                                      // 16
        "header;20;7.5;30;5;0;1;0",                                       // 17
        "line;10;20;200;20;1;実線;0;",                                    // 18
        "char;10;10;ＭＳ 明朝;10;;0;0;0;（続き）;",                       // 19
        "data2;14;180;285;ＭＳ 明朝;9;;0;0;0;;;",                         // 20
        "[data]",                                                         // 21
    };
    // Writes one data line per caption at X = 20, 30, 40 and so on; these lines sit at indexes 21
    // onward, after the 21 element lines.
    for (int d = 0; d < kDataColumnCount; ++d) {
        lines.push_back(std::string(kDataColumnCaptions[d]) + ";" + std::to_string(20 + 10 * d) +
                        ";ＭＳ 明朝;10;;0;0;0;0;");
    }
    // Index 22 - 1 + 2 = 23 is data column 2, which the tests later find with
    // FindDataPosition(style, 2, 1).
    lines[kFirstDataLine - 1 + 2] = "単位;90;ＭＳ 明朝;10;太字";  // short, without the closing ';'
    // Index 27 is data column 6; its set copy in SetCopiesOfShortEntries shows how a missing Y is
    // handled.
    lines[kFirstDataLine - 1 + 6] = "金額;150;ＭＳ 明朝;11;;0;0;16711680";  // no Y
    return lines;
}

// Finds the element read from the given 1-based line and returns its content as T. It throws when
// no element came from that line or when the content is of another type, so a wrong expectation
// fails the test instead of dereferencing null.
template <typename T>
const T& Element(const Style& style, int lineNumber) {
    auto found = std::find_if(style.elements.begin(), style.elements.end(),
                              [&](const StyleElement& e) { return e.lineNumber == lineNumber; });
    const T* content = found == style.elements.end() ? nullptr : found->template as<T>();
    if (content == nullptr)
        throw std::runtime_error("no such element on line " + std::to_string(lineNumber));
    return *content;
}

TEST(StyleVocabulary, WordsAndNumbers) {
    struct ColourCase {
        const char* text;
        Colour colour;
    };
    for (const ColourCase& c : {
             ColourCase{"青色", 16711680},
             ColourCase{"clBlue", 16711680},
             ColourCase{"16711680", 16711680},
             ColourCase{"赤色", 255},
             ColourCase{"16777215", 16777215},
             ColourCase{"clBlack", kBlack},
             ColourCase{"黒色", kBlack},
             ColourCase{"", kBlack},
             ColourCase{"-1", kBlack},
             ColourCase{"16777216", kBlack},
             ColourCase{"$00FF0000", kBlack},
         }) {
        // An empty text, -1, a value above 16777215 and a "$"-prefixed text all fall back to
        // kBlack instead of failing.
        EXPECT_EQ(ColourFromText(c.text), c.colour) << c.text;
    }
    EXPECT_EQ(PenStyleFromText("一点鎖線"), PenStyle::DashDot);
    EXPECT_EQ(PenStyleFromText("1"), PenStyle::Solid);  // older editor value
    EXPECT_EQ(FillStyleFromText("ClearBrush"), FillStyle::Clear);
    EXPECT_EQ(FillStyleFromText("DiagCrossBrush"), FillStyle::DiagonalCross);
    for (std::string_view editorName : kEditorFillNames) {
        EXPECT_EQ(FillStyleFromText(editorName), FillStyle::Solid) << editorName;
    }
    EXPECT_EQ(FontStyleFromText("太字斜体"), FontStyle::BoldItalic);
    // Only the listed words are recognised, so the English "Bold" reads as Regular.
    EXPECT_EQ(FontStyleFromText("Bold"), FontStyle::Regular);
    // FontStyleText and FontStyleFromText must round-trip each style.
    EXPECT_EQ(FontStyleFromText(FontStyleText(FontStyle::Italic)), FontStyle::Italic);
}

TEST(StyleReading, EveryElementKindFromAFile) {
    testing::TempFolder folder;
    WriteTextLines(folder / "hand.sle", HandMadeStyle());
    Style style = ReadStyle(folder / "hand.sle");

    ASSERT_EQ(FirstPageElements(style).size(), 15u);
    ASSERT_EQ(LaterPageElements(style).size(), 4u);
    EXPECT_EQ(LaterPageElements(style).front().lineNumber, 17);

    const auto& header = Element<PageHeader>(style, 1);
    // "7.50" and "7.5" must compare equal, so the fields are read as Money values rather than as
    // text.
    EXPECT_EQ(header.firstRowY, Mm("30"));
    EXPECT_EQ(header.rowPitch, Mm("7.5"));
    EXPECT_EQ(header.rowsPerPage, 20);
    EXPECT_EQ(header.offsetX, Mm("5.9"));
    EXPECT_TRUE(header.separateNameAndSpecification);
    EXPECT_FALSE(header.noTaxRows);
    EXPECT_EQ(header.paperSize, kA4Paper);
    EXPECT_FALSE(header.isLandscape());

    const auto& logo = Element<Picture>(style, 2);
    // A plain "image" reads as slot 1, and it is written back as "image1".
    EXPECT_EQ(logo.slot, 1);
    EXPECT_EQ(logo.path, "C:\\style\\logo.png");
    EXPECT_EQ(logo.width, 0);  // 40.5 is not a whole number: the width follows the height

    const auto& line = Element<Shape>(style, 3);  // written with commas
    EXPECT_EQ(line.kind, ShapeKind::Line);
    EXPECT_EQ(line.x2, Mm("110.5"));
    EXPECT_EQ(line.width, 1);
    // Pen and fill styles stay as the text written; the enum is only derived on demand through the
    // *FromText functions.
    EXPECT_EQ(PenStyleFromText(line.penStyle), PenStyle::Dash);
    EXPECT_EQ(line.colour, 16711680u);
    EXPECT_FALSE(line.previewOnly);

    const auto& rect = Element<Shape>(style, 4);
    EXPECT_EQ(rect.kind, ShapeKind::Rect);
    EXPECT_EQ(rect.colour, 255u);
    EXPECT_TRUE(rect.previewOnly);  // the ninth field is empty

    const auto& fill = Element<FilledRect>(style, 5);
    // The fill style text is kept as written even when it is not one of the editor's names.
    EXPECT_EQ(fill.fillStyle, "水平");
    EXPECT_EQ(fill.colour, 12632256u);
    EXPECT_EQ(fill.width, 1);
    EXPECT_EQ(fill.previewOnly, false);

    const auto& text = Element<FixedText>(style, 6);
    EXPECT_EQ(text.x, Mm("80"));
    EXPECT_EQ(text.fontName, "ＭＳ 明朝");
    EXPECT_EQ(text.fontSize, 20);
    EXPECT_EQ(FontStyleFromText(text.fontStyle), FontStyle::Bold);
    EXPECT_EQ(text.pitch, 5);
    // The colour word in field 9 is turned into its number at reading.
    EXPECT_EQ(text.colour, 8388608u);
    EXPECT_EQ(text.text, "御見積書");

    const auto& title = Element<TitleText>(style, 8);
    EXPECT_FALSE(title.isDroppedOnWriting());
    EXPECT_EQ(title.text.x, Mm("100"));
    EXPECT_EQ(title.text.pitch, -2);
    EXPECT_EQ(title.text.colour, 8421376u);
    EXPECT_EQ(title.text.text, "旧題");
    EXPECT_EQ(title.text.previewOnly, true);
    EXPECT_TRUE(Element<TitleText>(style, 7).isDroppedOnWriting());

    const auto& cover = Element<CoverField>(style, 10);
    EXPECT_EQ(cover.code, 1);
    EXPECT_EQ(cover.y, Mm("60"));
    EXPECT_EQ(cover.fontSize, 14);
    EXPECT_EQ(cover.pitch, Mm("-4.5"));
    EXPECT_EQ(cover.colour, 16711680u);
    EXPECT_EQ(Element<CoverField>(style, 11).text, "消費税は含まれておりません");

    // Company fields are preview-only only when field 12 holds "1"; unlike shapes, an empty field
    // here means drawn.
    EXPECT_TRUE(Element<CompanyField>(style, 12).previewOnly);
    EXPECT_FALSE(Element<CompanyField>(style, 14).previewOnly);  // empty field 12
    EXPECT_EQ(Element<Picture>(style, 15).slot, 2);

    const auto& later = Element<PageHeader>(style, 17);
    // This later-page header has only 8 fields and still reads; its missing fields do not stop the
    // earlier ones from being taken.
    EXPECT_EQ(later.rowsPerPage, 30);
    EXPECT_EQ(later.offsetX, Mm("5"));
    EXPECT_TRUE(later.separateNameAndSpecification);
    EXPECT_EQ(Element<FixedText>(style, 19).previewOnly, false);  // flag missing
}

TEST(StyleReading, CommasReadAsSemicolons) {
    const char* semicolons = "char;10;20;ＭＳ 明朝;12;斜体;0;3;255;見積;1;";
    const char* commas = "char,10,20,ＭＳ 明朝,12,斜体,0,3,255,見積,1,";
    // Commas act as separators for elements and data positions alike, so both spellings must give
    // equal content.
    EXPECT_EQ(ParseStyleElement(commas, 1).content, ParseStyleElement(semicolons, 1).content);
    EXPECT_EQ(ParseDataPosition("単価,90,ＭＳ 明朝,11,,1.5,0,255,2,", 1),
              ParseDataPosition("単価;90;ＭＳ 明朝;11;;1.5;0;255;2;", 1));
}

TEST(StyleReading, LineWithoutNinthFieldIsPreviewOnly) {
    struct Case {
        const char* line;
        bool previewOnly;
    };
    for (const Case& c : {
             // Only an explicit "0" in the ninth field makes a shape drawn. An empty, missing or
             // "1" value leaves it preview-only, and the eighth field (the colour) is never read
             // again as the ninth.
             Case{"line;1;2;3;4;1;実線;255;", true},
             Case{"line;1;2;3;4;1;実線;255", true},  // not the colour repeated
             Case{"rect;1;2;3;4;1;実線;0", true},
             Case{"line;1;2;3;4;1;実線;255;1;", true},
             Case{"line;1;2;3;4;1;実線;255;0;", false},
         }) {
        StyleElement element = ParseStyleElement(c.line, 1);
        const Shape* shape = element.as<Shape>();
        ASSERT_NE(shape, nullptr) << c.line;
        EXPECT_EQ(shape->previewOnly, c.previewOnly) << c.line;
    }
}

TEST(StyleReading, DataSectionIsCompletedToSixtyEntries) {
    // -1: no "[data]" line at all.
    for (int count : {-1, 0, 5, 17, 19, 20, 30, 60, 62}) {
        SCOPED_TRACE("data lines: " + std::to_string(count));
        std::vector<std::string> lines{"header;30;7;20;0;0;0;0;9;0;0;"};
        std::vector<std::string> dataLines;
        for (int i = 0; i < count; ++i) {
            dataLines.push_back("c" + std::to_string(i) + ";" + std::to_string(10 + i) +
                                ";ＭＳ 明朝;10;太字;1.5;0;255;" + std::to_string(i) + ";");
        }
        // With count -1 no "[data]" line is written, yet completion still yields
        // kDataPositionCount entries.
        if (count >= 0) lines.push_back("[data]");
        lines.insert(lines.end(), dataLines.begin(), dataLines.end());

        Style style = ParseStyleLines(lines);
        const auto& positions = style.dataPositions;
        const std::size_t read = dataLines.size();
        // Reading never drops lines: 62 data lines give 62 entries, and fewer give exactly
        // kDataPositionCount.
        ASSERT_EQ(positions.size(), std::max<std::size_t>(read, kDataPositionCount));
        for (std::size_t i = 0; i < read; ++i)
            EXPECT_EQ(positions[i].readLine, dataLines[i]);
        // Entries added after the lines read: up to set 2, or up to 60 for longer sections.
        std::size_t addedEnd =
            read <= kDataPositionsPerSet ? kDataPositionsPerSet : positions.size();
        for (std::size_t i = read; i < addedEnd; ++i) {
            EXPECT_EQ(positions[i].readLine, "") << i;
            EXPECT_TRUE(positions[i].x.value().isZero()) << i;
        }
        // Sets 2 and 3 are copies of set 1 only when the lines read fit inside one set.
        if (read > kDataPositionsPerSet) continue;
        for (int set : {2, 3}) {
            for (int column = 0; column < kDataPositionsPerSet; ++column) {
                const DataPosition* copy = FindDataPosition(style, column, set);
                const DataPosition* source = FindDataPosition(style, column, 1);
                ASSERT_NE(copy, nullptr);
                // Empty set-1 entries give copies captioned just "(2)" or "(3)", as the last data
                // line in TheEditorsOrder shows.
                EXPECT_EQ(copy->caption, source->caption + "(" + std::to_string(set) + ")");
                EXPECT_TRUE(copy->x.value().isZero());  // hidden
                EXPECT_EQ(copy->fontName, "0");
                EXPECT_EQ(copy->fontSize, "0");
                EXPECT_EQ(copy->fontStyle, source->fontStyle);
                EXPECT_EQ(copy->pitch, source->pitch);
                EXPECT_EQ(copy->colour, source->colour);
                EXPECT_EQ(copy->y, Mm("0"));
            }
        }
    }
}

TEST(StyleReading, SetCopiesOfShortEntriesRepeatTheLastFieldButHaveNoY) {
    Style style = ParseStyleLines(HandMadeStyle());
    // The short entry "単位;90;ＭＳ 明朝;10;太字" has five fields. Its copy blanks X, font and size to 0,
    // keeps the style, and repeats the last field read, "太字", into the pitch, next and colour
    // fields. The Y field is left out.
    EXPECT_EQ(FindDataPosition(style, 2, 2)->readLine, "単位(2);0;0;0;太字;太字;太字;太字");
    EXPECT_EQ(FindDataPosition(style, 2, 3)->readLine, "単位(3);0;0;0;太字;太字;太字;太字");

    // Entries without their later fields read them as empty, never as their last field.
    const DataPosition* unit = FindDataPosition(style, 2, 1);
    // The set-1 entry itself does not borrow its last field: the missing colour reads as kBlack
    // and the missing Y as 0.
    EXPECT_EQ(unit->colour, kBlack);
    EXPECT_EQ(unit->y, Mm("0"));
    const DataPosition* amountCopy = FindDataPosition(style, 6, 2);
    EXPECT_EQ(amountCopy->readLine, "金額(2);0;0;0;;0;0;16711680");
    EXPECT_EQ(amountCopy->colour, 16711680u);
    EXPECT_EQ(amountCopy->y, Mm("0"));
    // Set-1 entries keep their source line, 22 + 6 = 28, while the copies made at reading carry 0.
    EXPECT_EQ(FindDataPosition(style, 6, 1)->lineNumber, kFirstDataLine + 6);
    EXPECT_EQ(amountCopy->lineNumber, 0);
}

TEST(StyleReading, DataPositionSizeAndPitchDefaults) {
    DataPosition fractional = ParseDataPosition("金額;150;ＭＳ 明朝;10.5;;1.5;0;0;0;", 1);
    // The same 10.5 gives 10 for a text column and 11 for a numeric one, so the rounding depends
    // on the column passed in.
    EXPECT_EQ(fractional.fontSizeFor(0), 10);  // text column
    EXPECT_EQ(fractional.fontSizeFor(6), 11);  // numeric column
    // A pitch that is not whole reads as 0 for text, while pitch keeps 1.5 as a Money value; a
    // whole -3 is kept in both.
    EXPECT_EQ(fractional.textPitch(), 0);
    EXPECT_EQ(fractional.pitch, Mm("1.5"));
    DataPosition whole = ParseDataPosition("名称;20;ＭＳ 明朝;12;;-3;0;0;0;", 1);
    EXPECT_EQ(whole.fontSizeFor(6), 12);
    EXPECT_EQ(whole.textPitch(), -3);
}

TEST(StyleReading, MissingFileAndStyleWithoutSplit) {
    testing::TempFolder folder;
    Style missing = ReadStyle(folder / "none.sle");
    // A missing file gives an empty Style: no elements, no data positions, and nothing to write.
    // This differs from parsed lines without "[data]", which still get a full data section.
    EXPECT_TRUE(missing.elements.empty());
    EXPECT_TRUE(missing.dataPositions.empty());
    EXPECT_TRUE(StyleLines(missing).empty());

    Style noSplit = ParseStyleLines({"header;30;7;20;0;0;0;0;9;0;0;", "line;1;2;3;4;1;;0;0;"});
    // Without a "[sub]" line every element counts as first page.
    EXPECT_EQ(FirstPageElements(noSplit).size(), 2u);
    EXPECT_TRUE(LaterPageElements(noSplit).empty());
    EXPECT_EQ(noSplit.dataPositions.size(), static_cast<std::size_t>(kDataPositionCount));
}

// The field CheckNumbers reports, empty when it finds none.
std::string ReportedField(const StyleElement& element) {
    // Every reported error must name the file given and the element's own line number; a style
    // that passes gives the empty string.
    try {
        CheckNumbers(element, "a.sle");
        return "";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.file(), "a.sle");
        EXPECT_EQ(e.line(), element.lineNumber);
        return e.field();
    }
}

TEST(StyleNumbers, NonNumbersAreKeptAndReportedByField) {
    struct Case {
        const char* line;
        const char* field;              // empty: the element can be drawn
        const char* fieldAfterWriting;  // the written line keeps what the user wrote
    };
    for (const Case& c : {
             // Fields are counted from 1, with the kind word as 項目1, so "twenty" in the fourth
             // place is reported as 項目4.
             Case{"header;30;7.5;twenty;5;0;1;0;9;0;0;", "項目4", "項目4"},
             Case{"header;30;7.5;20;5;0;1;0;A4;;0;", "", ""},
             Case{"line;10;abc;110;30;1;実線;0;0;", "項目3", "項目3"},
             Case{"rect;10;20;110;30;1.5;実線;0;;", "項目6", "項目6"},
             Case{"fillrect;10;20;30;40;SolidBrush;0;wide;0;", "", ""},
             Case{"fillrect;10;20;30;40;SolidBrush;0;1;yes;", "項目9", "項目9"},
             Case{"char;10;20;ＭＳ 明朝;12.5;;0;0;0;t;0;", "項目5", "項目5"},
             Case{"char;10;20;ＭＳ 明朝;12;;a;0;0;t;0;", "項目7", ""},  // written as 0
             Case{"char;10;20;ＭＳ 明朝;12;;0;;0;t;0;", "項目8", "項目8"},
             Case{"char;10;20;ＭＳ 明朝;12;;0;0;0;t;", "", ""},
             Case{"title;3;10;20;ＭＳ 明朝;big;;0;0;0;t;0;", "項目6", "項目5"},  // as "char"
             Case{"data1;x;10;20;ＭＳ 明朝;10;;0;0;0;;", "項目2", "項目2"},
             Case{"data1;1;10;20;ＭＳ 明朝;10;;0;narrow;0;;", "項目9", "項目9"},
             Case{"data2;4;10;20;ＭＳ 明朝;;;0;0;0;;;", "項目6", "項目6"},
             Case{"image1;1O;10;C:\\a.png;0;0;0;", "項目2", "項目2"},
             Case{"image1;10;10;C:\\a.png;0;wide;0;", "", ""},
         }) {
        SCOPED_TRACE(c.line);
        StyleElement element = ParseStyleElement(c.line, 7);
        EXPECT_EQ(ReportedField(element), c.field);
        // Writing must keep what the user typed, so reparsing the written line reports the same
        // field, except where writing replaces a bad value with 0.
        EXPECT_EQ(ReportedField(ParseStyleElement(ElementLine(element.content), 7)),
                  c.fieldAfterWriting);
    }

    DataPosition position = ParseDataPosition("金額;150;ＭＳ 明朝;11;;1.5x;0;0;low;", 30);
    try {
        // Column 6 is numeric, so the pitch "1.5x" is checked and reported first as 項目6.
        CheckNumbers(position, 6, "a.sle");
        ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.line(), 30);
        EXPECT_EQ(e.field(), "項目6");  // the pitch of a numeric column
    }
    try {
        // For column 0 the pitch is not checked, so the next bad field, "low" in the Y place, is
        // reported as 項目9.
        CheckNumbers(position, 0, "a.sle");  // a text column's pitch is 0 when not whole
        ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.field(), "項目9");
    }
}

TEST(StyleWriting, TheEditorsOrder) {
    std::vector<std::string> input = HandMadeStyle();
    // The written order differs from the input. Code-17 titles are dropped and other titles become
    // "char". Colour words in shapes and texts become numbers, and data1 and data2 are sorted by
    // code. The data2 element with code 13 moves after "[sub]", though it was read before it.
    std::vector<std::string> written = StyleLines(ParseStyleLines(input));
    std::vector<std::string> expectedElements{
        "header;30;7.5;20;5.9;0;1;0;9;0;0;",
        "image1;10;10;C:\\style\\logo.png;0;0;0;",
        "line;10;30;110.5;30;1;破線;16711680;0;",
        "rect;10;40;200;280;2;実線;255;1;",
        "fillrect;10;40;200;50;水平;12632256;1;0;",
        "char;80;15;ＭＳ 明朝;20;太字;0;5;8388608;御見積書;0;",
        "char;100;10;ＭＳ ゴシック;9;;0;-2;8421376;旧題;1;",
        "data1;1;40;60;ＭＳ 明朝;14;太字;0;-4.5;青色;;",
        "data1;8;150;20;ＭＳ 明朝;10;;0;0;0;;",
        "data1;16;40;70;ＭＳ 明朝;9;;0;0;0;消費税は含まれておりません;",
        "data2;1;140;230;ＭＳ 明朝;9;;0;0;0;;;",
        "data2;4;140;240;ＭＳ 明朝;11;;0;0;0;;1;",
        "image2;160;250;C:\\style\\seal.png;0;20;20;",
        "[sub];0;0",
        "header;20;7.5;30;5;0;1;0",
        "line;10;20;200;20;1;実線;0;1;",
        "char;10;10;ＭＳ 明朝;10;;0;0;0;（続き）;0;",
        "data2;13;150;10;ＭＳ 明朝;9;;0;0;0;;;",
        "data2;14;180;285;ＭＳ 明朝;9;;0;0;0;;;",
        "[data]",
    };
    // One written line per element, "[sub]" and "[data]", followed by exactly kDataPositionCount
    // data lines.
    ASSERT_EQ(written.size(), expectedElements.size() + kDataPositionCount);
    EXPECT_EQ(std::vector(written.begin(), written.begin() + expectedElements.size()),
              expectedElements);
    auto data = written.begin() + expectedElements.size();
    // Data lines read are written back exactly as read, the short ones included.
    EXPECT_EQ(std::vector(data, data + kDataColumnCount),
              std::vector(input.begin() + kFirstDataLine - 1, input.end()));
    // Three empty lines fill set 1 up to kDataPositionsPerSet, so a set is three entries longer
    // than kDataColumnCount.
    EXPECT_EQ(std::vector(data + kDataColumnCount, data + kDataPositionsPerSet),
              std::vector<std::string>(3, ""));
    EXPECT_EQ(data[kDataPositionsPerSet], "名称(2);0;0;0;;0;0;0");
    // The last entry of set 3 is the copy of an empty set-1 entry, so it has only the suffix as
    // caption.
    EXPECT_EQ(data[2 * kDataPositionsPerSet + 19], "(3);0;0;0;;;;");
}

TEST(StyleWriting, OneElementPerEditorSlot) {
    std::vector<std::string> written = StyleLines(ParseStyleLines({
        "header;1;1;1;0;0;0;0;9;1;0;",
        "mystery;1;2",
        "data1;5;10;10;F;9;;0;0;0;;",
        "data1;95;10;10;F;9;;0;0;0;;",
        "data2;57;10;10;F;9;;0;0;0;;;",
        "image3;1;1;;0;0;0;",
        "data1;5;20;20;F;9;;0;0;0;;",
        "header;2;2;2;0;0;0;0;9;0;0;",
        "",
        "[sub];0;0",
        "image1;5;5;C:\\logo.bmp;0;0;0;",
    }));
    // Only the first five written lines matter; the rest are the generated data section.
    written.resize(5);
    // An unknown kind, data codes 95 and 57, "image3" and an empty line are all dropped. The first
    // of two headers is kept, but the later of two data1 lines with code 5 replaces the earlier
    // one. The image1 from the later pages is written before "[sub]".
    EXPECT_EQ(written, (std::vector<std::string>{
                           "header;1;1;1;0;0;0;0;9;1;0;",
                           "image1;5;5;C:\\logo.bmp;0;0;0;",
                           "data1;5;20;20;F;9;;0;0;0;;",
                           "[sub];0;0",
                           "[data]",
                       }));
}

TEST(StyleWriting, RoundTripGivesTheSameLines) {
    testing::TempFolder folder;
    Style read = ParseStyleLines(HandMadeStyle());
    WriteStyle(folder / "saved.sle", read);
    // The saved file must hold exactly the lines StyleLines gives.
    std::vector<std::string> saved = *ReadTextLines(folder / "saved.sle");
    EXPECT_EQ(saved, StyleLines(read));

    Style reread = ReadStyle(folder / "saved.sle");
    // A second read must not grow the data section: 60 entries stay 60.
    EXPECT_EQ(reread.dataPositions.size(), static_cast<std::size_t>(kDataPositionCount));
    EXPECT_EQ(StyleLines(reread), saved);
}

TEST(StyleWriting, KeptLinesAreRebuiltOnceEdited) {
    Style style = ParseStyleLines(HandMadeStyle());
    auto& cover =
        *std::find_if(style.elements.begin(), style.elements.end(), [](const StyleElement& e) {
             return e.lineNumber == 10;
         })->as<CoverField>();
    // An unchanged element writes back its line as read, with the colour word "青色" still in it.
    EXPECT_EQ(ElementLine(cover), "data1;1;40;60;ＭＳ 明朝;14;太字;0;-4.5;青色;;");
    cover.x = Mm("45.25");
    // After any field changes, the line is rebuilt from the fields, so the colour becomes
    // 16711680.
    EXPECT_EQ(ElementLine(cover), "data1;1;45.25;60;ＭＳ 明朝;14;太字;0;-4.5;16711680;;");

    StyleElement company = ParseStyleElement("data2;4;140;240;F;11;;0;0;0;;1;", 1);
    company.as<CompanyField>()->fontSize = 12;
    EXPECT_EQ(ElementLine(company.content),
              "data2;4;140;240;F;12;;0;0;0;;1;");  // still preview-only

    // Index 2 is the set-1 entry of column 2, the short "単位" line. Once X changes, the fields it
    // lacked are written as 0 or empty.
    DataPosition& unit = style.dataPositions[2];
    unit.x = Mm("95.5");
    EXPECT_EQ(DataPositionLine(unit), "単位;95.5;ＭＳ 明朝;10;太字;0;;0;0;");
}

TEST(StyleWriting, SeparatorsInTextsDoNotShiftLaterFields) {
    FixedText text;
    text.x = Mm("10");
    text.y = Mm("20");
    text.fontName = "Font,Name";
    text.fontSize = 12;
    // Commas and semicolons inside the text would otherwise split it into extra fields and shift
    // the preview flag.
    text.text = "1,000円;税別\r\n";
    text.previewOnly = true;
    StyleElement element = ParseStyleElement(ElementLine(text), 1);
    const FixedText* reread = element.as<FixedText>();
    ASSERT_NE(reread, nullptr);
    // Separators in texts are written as full-width "，" and "；", and CR and LF are dropped.
    EXPECT_EQ(reread->fontName, "Font，Name");
    EXPECT_EQ(reread->fontSize, 12);
    EXPECT_EQ(reread->text, "1，000円；税別");
    EXPECT_EQ(reread->previewOnly, true);
    // The text field after a rewrite must not disturb the numeric checks of the fields that follow
    // it.
    EXPECT_NO_THROW(CheckNumbers(element, "a.sle"));
}

}  // namespace
}  // namespace quorvel::print
namespace quorvel::print {
namespace {

// Found by fuzzing: a lone CR inside a line was kept in a number field, written back without it,
// and read back as 0 — a style saved and opened again changed.
TEST(StyleFile, AStrayLineBreakInsideALineReadsAsItIsWrittenBack) {
    // A lone CR in a number field, an LF inside a number, and a CR inside the text.
    const std::vector<std::string> lines = {"rect;0;\r;47;11;2;",
                                            "char;10;2\n0;ＭＳ 明朝;9;;0;0;0;見\r積;0;"};
    const std::vector<std::string> written = StyleLines(ParseStyleLines(lines));
    // Writing the read lines, then reading and writing them again, must give the same lines.
    EXPECT_EQ(StyleLines(ParseStyleLines(written)), written);
    const auto* rect = std::get_if<Shape>(&ParseStyleLines(lines).elements.at(0).content);
    ASSERT_NE(rect, nullptr);
    // The field holding only "\r" must still read as a number.
    EXPECT_TRUE(rect->y1.isNumber());
}

}  // namespace
}  // namespace quorvel::print
