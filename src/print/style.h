#pragma once

// A print style (.sle, and the new-style template .nsl) in memory: the fixed form of the first
// page and of the later pages, and the 60 places where the columns of the item rows print.
// Reading and writing are in print/style_file.h.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/money.h"
#include "print/style_vocabulary.h"

namespace quorvel::print {

// Positions and sizes: millimetres from the top-left corner of the printable area, four
// decimals.
using Millimetres = Money;

// The first field of every element line.
inline constexpr std::string_view kHeaderKind = "header";
inline constexpr std::string_view kLineKind = "line";
inline constexpr std::string_view kRectKind = "rect";
inline constexpr std::string_view kFillRectKind = "fillrect";
inline constexpr std::string_view kCharKind = "char";
inline constexpr std::string_view kTitleKind = "title";
inline constexpr std::string_view kCoverKind = "data1";
inline constexpr std::string_view kCompanyKind = "data2";
inline constexpr std::string_view kImageKind = "image";  // read as picture slot 1
inline constexpr std::array<std::string_view, 4> kPictureKinds{"image1", "image2", "image3",
                                                               "image4"};
inline constexpr std::string_view kPageSplitKind = "[sub]";
inline constexpr std::string_view kPageSplitLine = "[sub];0;0";
// The whole line that ends the elements; the data positions follow it.
inline constexpr std::string_view kDataLine = "[data]";

// The paper number of A4, with which the print window starts before a style is read.
inline constexpr int kA4Paper = 9;

// A field that must hold a number for the element to be drawn. Reading never fails: text that is
// not a number is kept, so that writing the style back keeps what the user wrote, and the
// drawing reports it (CheckNumbers in print/style_file.h).
template <typename T>
class NumberField {
  public:
    NumberField() = default;
    NumberField(T value) : value_(value) {}  // implicit: fields are assigned plain values

    static NumberField notANumber(std::string text) {
        NumberField field;
        field.isNumber_ = false;
        field.text_ = std::move(text);
        return field;
    }

    bool isNumber() const { return isNumber_; }
    // The value; T{} when the field is not a number.
    T value() const { return value_; }
    // What the field held when it is not a number.
    const std::string& text() const { return text_; }

    friend bool operator==(const NumberField&, const NumberField&) = default;

  private:
    T value_{};
    bool isNumber_ = true;
    std::string text_;
};

// "header": page settings. The one before "[sub]" is for the first page and carries the
// document-wide settings too; the one after it is for the later pages.
struct PageHeader {
    NumberField<Millimetres> firstRowY;  // 最初の印字位置
    NumberField<Millimetres> rowPitch;   // データの間隔
    NumberField<int> rowsPerPage;        // データの改行数
    NumberField<Millimetres> offsetX;    // 全体位置調整
    NumberField<Millimetres> offsetY;
    bool separateNameAndSpecification = false;  // 名称と仕様を別に表示する
    bool noTaxRows = false;                     // 消費税を明細行に記さない
    // The rest exist on the first page's header only and apply to the whole document.
    int paperSize = 0;    // Windows paper number; a missing or non-numeric field is 0
    int orientation = 0;  // 0 portrait, anything else landscape
    bool noThousandsSeparators = false;  // 3桁ごとのカンマ不要

    bool isLandscape() const { return orientation != 0; }
    friend bool operator==(const PageHeader&, const PageHeader&) = default;
};

enum class ShapeKind { Line, Rect };

// "line" (a segment) or "rect" (the outline of the rectangle spanned by the two points).
struct Shape {
    ShapeKind kind = ShapeKind::Line;
    NumberField<Millimetres> x1, y1, x2, y2;
    NumberField<int> width;  // 1/144 inch
    std::string penStyle;    // kPenStyleNames; kept as stored
    Colour colour = kBlack;
    bool previewOnly = false;  // an empty or missing field in the file reads as set

    friend bool operator==(const Shape&, const Shape&) = default;
};

// "fillrect": a filled rectangle without outline.
struct FilledRect {
    NumberField<Millimetres> x1, y1, x2, y2;
    std::string fillStyle;  // kFillStyleNames or kEditorFillNames; kept as stored
    Colour colour = kBlack;
    NumberField<int> width;  // written, never drawn
    NumberField<bool> previewOnly;

    friend bool operator==(const FilledRect&, const FilledRect&) = default;
};

// "char": a fixed text.
struct FixedText {
    NumberField<Millimetres> x, y;  // top-left corner; X 0 hides the text
    std::string fontName;
    NumberField<int> fontSize;  // points
    std::string fontStyle;      // kFontStyleNames; kept as stored
    NumberField<int> reserved;  // always written as 0
    NumberField<int> pitch;     // whole mm between characters; negative aligns right
    Colour colour = kBlack;
    std::string text;
    NumberField<bool> previewOnly;

    friend bool operator==(const FixedText&, const FixedText&) = default;
};

// "title": the older form of "char", still drawn; written back as "char", and not at all when
// its number is kDroppedTitleNumber.
struct TitleText {
    std::string number;
    FixedText text;

    bool isDroppedOnWriting() const;
    friend bool operator==(const TitleText&, const TitleText&) = default;
};
inline constexpr int kDroppedTitleNumber = 17;

// Fields 2-10 shared by cover and company fields.
struct PlacedField {
    NumberField<int> code;
    NumberField<Millimetres> x, y;
    std::string fontName;
    NumberField<int> fontSize;
    std::string fontStyle;
    std::string reserved = "0";      // written as 0 when the line is rebuilt
    NumberField<Millimetres> pitch;  // decimal mm
    Colour colour = kBlack;

    friend bool operator==(const PlacedField&, const PlacedField&) = default;
};

// "data1": where a cover value prints. Codes c = 1-22, and c + 30, c + 60 for the same value a
// second and third time.
struct CoverField : PlacedField {
    std::string text;  // used by the tax comment (code 16) only
    // The line as read. It is written back unchanged while the fields still say what it says;
    // empty for a field made in code.
    std::string readLine;

    friend bool operator==(const CoverField&, const CoverField&) = default;
};
inline constexpr int kTaxCommentCode = 16;
// Prints （消費税込） over a total that holds the tax and （消費税別） over one without.
inline constexpr int kTaxStateCaptionCode = 22;
inline constexpr int kLastCoverCode = 22;
inline constexpr int kLastCoverSlot = 90;

// "data2": where a company value prints. Codes c = 1-16, and c + 20, c + 40.
struct CompanyField : PlacedField {
    std::string unused;  // field 11
    bool previewOnly = false;
    std::string readLine;  // as for CoverField

    friend bool operator==(const CompanyField&, const CompanyField&) = default;
};
inline constexpr int kLastCompanySlot = 60;
// Company codes that print on the later pages; the style editor writes them after "[sub]".
inline constexpr std::array<int, 12> kLaterPageCompanyCodes{13, 14, 15, 16, 33, 34,
                                                            35, 36, 53, 54, 55, 56};
// The editor writes company codes 1 up to this one only.
inline constexpr int kLastWrittenCompanyCode = 56;

// "image1" to "image4" ("image" is slot 1): a bitmap, PNG or JPEG file.
struct Picture {
    int slot = 1;  // 1 background or logo, 2 company seal, 3 and 4 personal seals
    NumberField<Millimetres> x, y;
    std::string path;
    bool previewOnly = false;  // never drawn differently
    // Whole mm; 0 follows the aspect ratio, both 0 the natural size. A fraction reads as 0.
    int width = 0;
    int height = 0;

    friend bool operator==(const Picture&, const Picture&) = default;
};

// "[sub]": the first-page elements end here, the later-page ones follow.
struct PageSplit {
    friend bool operator==(const PageSplit&, const PageSplit&) = default;
};

// A line of any other kind, an empty line included. Never written.
struct OtherLine {
    std::string text;

    friend bool operator==(const OtherLine&, const OtherLine&) = default;
};

using ElementContent = std::variant<PageHeader, Shape, FilledRect, FixedText, TitleText, CoverField,
                                    CompanyField, Picture, PageSplit, OtherLine>;

struct StyleElement {
    ElementContent content;
    int lineNumber = 0;  // from 1 in the file it was read from; 0 when made in code

    template <typename T>
    const T* as() const& {
        return std::get_if<T>(&content);
    }
    template <typename T>
    T* as() & {
        return std::get_if<T>(&content);
    }
    // A pointer into a temporary element would dangle.
    template <typename T>
    const T* as() const&& = delete;
};

// The columns of an item row that the data positions place.
inline constexpr int kDataColumnCount = 17;
inline constexpr int kDataPositionsPerSet = 20;  // offsets 17-19 are carried but never drawn
inline constexpr int kDataPositionSets = 3;
inline constexpr int kDataPositionCount = kDataPositionsPerSet * kDataPositionSets;

// The style editor's captions of the columns; sets 2 and 3 append "(2)" and "(3)".
inline constexpr std::array<std::string_view, kDataColumnCount> kDataColumnCaptions{
    "名称",     "仕様",     "単位",     "数量実数",     "数量小数",     "単価",
    "金額",     "金額摘要", "金額減額", "備考",         "数量実数(原)", "数量小数(原)",
    "単価(原)", "単位(原)", "金額(原)", "金額摘要(原)", "金額減額(原)",
};

// Columns 3, 5, 6, 8, 10, 12, 14 and 16 print formatted numbers; the others print text.
bool IsNumericColumn(int column);

// One line of the "[data]" section: where and how one column prints.
struct DataPosition {
    std::string caption;         // not used for drawing
    NumberField<Millimetres> x;  // 0 hides the column
    std::string fontName;
    std::string fontSize;  // points; see fontSizeFor
    std::string fontStyle;
    NumberField<Millimetres> pitch;  // see textPitch; numeric columns use it as it is
    std::string reserved;            // read, never used
    Colour colour = kBlack;
    NumberField<Millimetres> y;  // added to the row's Y; empty reads as 0
    std::string readLine;        // as for CoverField
    int lineNumber = 0;          // 0 for entries the reader added

    // The size in points; when the field is not a whole number, 10 for text columns and 11 for
    // numeric columns.
    int fontSizeFor(int column) const;
    // The pitch of a text column: whole mm, 0 when the field is not a whole number.
    int textPitch() const;

    friend bool operator==(const DataPosition&, const DataPosition&) = default;
};

struct Style {
    std::vector<StyleElement> elements;  // in file order, the "[sub]" line included
    // After reading an existing file at least kDataPositionCount entries: set 1 is 0-19, set 2
    // 20-39, set 3 40-59.
    std::vector<DataPosition> dataPositions;
};

// The elements drawn on the first page: from the start up to the first "[sub]".
std::span<const StyleElement> FirstPageElements(const Style& style);
// The elements drawn on the later pages: everything after the first "[sub]"; none without one.
std::span<const StyleElement> LaterPageElements(const Style& style);
// The first page's first header, which holds the document-wide settings; nullptr when the
// style has none.
const PageHeader* FirstPageHeader(const Style& style);

// The entry placing column 0-19 in set 1-3; nullptr when the style has no such entry.
const DataPosition* FindDataPosition(const Style& style, int column, int set);

}  // namespace quorvel::print
