/*
 * Reads and writes style files as lists of text lines. On reading, each line is split into fields
 * and sent by its kind word to a typed reader, and every line after the "[data]" line becomes a
 * data position; the data positions are then completed to the full count. A number that does not
 * parse is kept as its text in a NumberField, so reading a line cannot fail; CheckNumbers later
 * throws for the fields that must hold numbers to be drawn. On writing, StyleLines gathers the
 * elements into slots and emits them in a fixed order, and std::visit picks the ElementLineOf
 * overload that turns each element back into a line. Cover, company and data-position lines are
 * written back unchanged while re-reading them still gives an equal value.
 */
#include "print/style_file.h"

#include <algorithm>
#include <initializer_list>

#include "common/amount_text.h"
#include "common/files.h"
#include "common/text.h"

namespace quorvel::print {

namespace {

// The fields of one line, counting the kind word as field 1. A missing field is empty: the
// trailing ';' of written lines gives the same answer either way, and a line written without it
// must not read its last field into the fields it lacks (a data position's Y would become its
// colour number).
class Fields {
  public:
    // The views point into the line passed in, so that string must outlive this object.
    explicit Fields(std::string_view line) : fields_(SplitFields(line)) {}
    std::string_view operator[](int n) const {
        // Field numbers start at 1, so f[0], a negative number or one past the last field all give
        // an empty view; for "line;1;2", f[5] is empty.
        if (n < 1 || static_cast<std::size_t>(n) > fields_.size()) return {};
        return fields_[static_cast<std::size_t>(n) - 1];
    }
    std::string text(int n) const { return std::string((*this)[n]); }

  private:
    std::vector<std::string_view> fields_;
};

// Commas separate fields just as semicolons do. A stray CR or LF inside a line is a broken line
// end, not part of a field: the writer could not write it back, and a number field holding only
// it would read back as 0.
std::string NormaliseSeparators(std::string_view line) {
    // Line breaks are removed before commas are replaced, so "a,b\r" reads as the two fields "a"
    // and "b".
    return ReplaceAll(StripLineBreaks(line), ",", ";");
}

// Positions, offsets and decimal pitches: empty reads as 0.
NumberField<Millimetres> ReadDecimal(std::string_view text) {
    try {
        return ParseAmount(text);
    } catch (const ConversionError&) {
        // The raw text is kept so that NumberText can write it back and CheckNumbers can quote it.
        return NumberField<Millimetres>::notANumber(std::string(text));
    }
}

// Sizes, widths and whole pitches: empty is not a number.
NumberField<int> ReadWhole(std::string_view text) {
    int value = 0;
    // Surrounding blanks are trimmed before parsing.
    if (ParseInteger(Trim(text), value)) return value;
    return NumberField<int>::notANumber(std::string(text));
}

// A flag read as a whole number: 1 is set, any other number and an empty field are not.
NumberField<bool> ReadWholeFlag(std::string_view text) {
    // The emptiness test comes before trimming, so only a truly empty field is read as false here;
    // a blank field still goes to ParseInteger.
    if (text.empty()) return false;
    int value = 0;
    if (ParseInteger(Trim(text), value)) return value == 1;
    return NumberField<bool>::notANumber(std::string(text));
}

// Used for fields with no NumberField: text that does not parse is lost and becomes 0, so these
// fields always write back as a number.
int ReadWholeOrZero(std::string_view text) {
    int value = 0;
    return ParseInteger(Trim(text), value) ? value : 0;
}

// Only the exact text "1" is set, with no trimming: " 1" and "01" both read as false.
bool ReadFlag(std::string_view text) {
    return text == "1";
}

// Fields 9-11 read as 0 or false when the line ends earlier, so a header written with only fields
// 2-8 (the later pages' form) still reads.
PageHeader ReadHeader(const Fields& f) {
    PageHeader header;
    header.firstRowY = ReadDecimal(f[2]);
    header.rowPitch = ReadDecimal(f[3]);
    header.rowsPerPage = ReadWhole(f[4]);
    header.offsetX = ReadDecimal(f[5]);
    header.offsetY = ReadDecimal(f[6]);
    header.separateNameAndSpecification = ReadFlag(f[7]);
    header.noTaxRows = ReadFlag(f[8]);
    header.paperSize = ReadWholeOrZero(f[9]);
    header.orientation = ReadWholeOrZero(f[10]);
    header.noThousandsSeparators = ReadFlag(f[11]);
    return header;
}

// Lines and rectangles share one field layout; only the kind passed in tells them apart.
Shape ReadShape(const Fields& f, ShapeKind kind) {
    Shape shape;
    shape.kind = kind;
    shape.x1 = ReadDecimal(f[2]);
    shape.y1 = ReadDecimal(f[3]);
    shape.x2 = ReadDecimal(f[4]);
    shape.y2 = ReadDecimal(f[5]);
    shape.width = ReadWhole(f[6]);
    shape.penStyle = f.text(7);
    shape.colour = ColourFromText(f[8]);
    // An empty field 9 counts as preview-only, while "0" does not; after writing, the empty field
    // becomes "1".
    shape.previewOnly = f[9].empty() || ReadFlag(f[9]);
    return shape;
}

// Unlike Shape, the fill style comes before the colour and the width comes last, in field 8.
FilledRect ReadFilledRect(const Fields& f) {
    FilledRect rect;
    rect.x1 = ReadDecimal(f[2]);
    rect.y1 = ReadDecimal(f[3]);
    rect.x2 = ReadDecimal(f[4]);
    rect.y2 = ReadDecimal(f[5]);
    rect.fillStyle = f.text(6);
    rect.colour = ColourFromText(f[7]);
    rect.width = ReadWhole(f[8]);
    rect.previewOnly = ReadWholeFlag(f[9]);
    return rect;
}

// shift is 1 for "title", whose fields are those of "char" one place further right.
FixedText ReadFixedText(const Fields& f, int shift) {
    FixedText text;
    text.x = ReadDecimal(f[2 + shift]);
    text.y = ReadDecimal(f[3 + shift]);
    text.fontName = f.text(4 + shift);
    text.fontSize = ReadWhole(f[5 + shift]);
    text.fontStyle = f.text(6 + shift);
    // Read as a number only so that CheckNumbers can check it; FixedTextLine writes "0" in its
    // place whatever it holds.
    text.reserved = ReadWhole(f[7 + shift]);
    text.pitch = ReadWhole(f[8 + shift]);
    text.colour = ColourFromText(f[9 + shift]);
    text.text = f.text(10 + shift);
    text.previewOnly = ReadWholeFlag(f[11 + shift]);
    return text;
}

// Fills fields 2-10, which cover and company lines share; the caller reads field 11 onwards.
// Unlike FixedText, the pitch here is decimal and the reserved field is kept as text.
void ReadPlacedField(const Fields& f, PlacedField& field) {
    field.code = ReadWhole(f[2]);
    field.x = ReadDecimal(f[3]);
    field.y = ReadDecimal(f[4]);
    field.fontName = f.text(5);
    field.fontSize = ReadWhole(f[6]);
    field.fontStyle = f.text(7);
    field.reserved = f.text(8);
    field.pitch = ReadDecimal(f[9]);
    field.colour = ColourFromText(f[10]);
}

// The slot is given by the caller. The kImageKind line reads as slot 1, and on writing, the slot's
// kind word comes from kPictureKinds.
Picture ReadPicture(const Fields& f, int slot) {
    Picture picture;
    picture.slot = slot;
    picture.x = ReadDecimal(f[2]);
    picture.y = ReadDecimal(f[3]);
    picture.path = f.text(4);
    picture.previewOnly = ReadFlag(f[5]);
    picture.width = ReadWholeOrZero(f[6]);
    picture.height = ReadWholeOrZero(f[7]);
    return picture;
}

// Kind words are matched exactly, and the first match wins, in the order tested below.
ElementContent ReadContent(const std::string& line) {
    Fields f(line);
    std::string_view kind = f[1];
    if (kind == kHeaderKind) return ReadHeader(f);
    if (kind == kLineKind) return ReadShape(f, ShapeKind::Line);
    if (kind == kRectKind) return ReadShape(f, ShapeKind::Rect);
    if (kind == kFillRectKind) return ReadFilledRect(f);
    if (kind == kCharKind) return ReadFixedText(f, 0);
    if (kind == kTitleKind) return TitleText{f.text(2), ReadFixedText(f, 1)};
    if (kind == kCoverKind) {
        CoverField cover;
        ReadPlacedField(f, cover);
        cover.text = f.text(11);
        // The kept line is the normalised one, with commas already turned into ';', which
        // KeepsReadLine re-reads for comparison.
        cover.readLine = line;
        return cover;
    }
    if (kind == kCompanyKind) {
        CompanyField company;
        ReadPlacedField(f, company);
        company.unused = f.text(11);
        company.previewOnly = ReadFlag(f[12]);
        company.readLine = line;
        return company;
    }
    if (kind == kImageKind) return ReadPicture(f, 1);
    for (std::size_t i = 0; i < kPictureKinds.size(); ++i) {
        if (kind == kPictureKinds[i]) return ReadPicture(f, static_cast<int>(i) + 1);
    }
    if (kind == kPageSplitKind) return PageSplit{};
    // Unknown kinds and empty lines are kept so that the element list holds every line, but
    // StyleLines writes none of them.
    return OtherLine{line};
}

// A section of up to 20 lines (older styles hold 17) is set 1 only: sets 2 and 3 become hidden
// copies of its font style, pitch, reserved field and colour. The copies take all 20 entries, so
// a shorter section is first completed with empty ones. A section of 21 to 59 lines is completed
// with empty entries, which are hidden too, so that every column has its three places.
void CompleteDataPositions(std::vector<DataPosition>& positions) {
    const std::size_t perSet = kDataPositionsPerSet;
    if (positions.size() <= perSet) {
        // Each added entry is what an empty line reads as.
        positions.resize(perSet, ParseDataPosition("", 0));
        // Needed before the loop below: source is a reference into this vector, and a reallocation
        // caused by push_back would leave it dangling.
        positions.reserve(kDataPositionCount);
        for (std::string_view suffix : {"(2)", "(3)"}) {
            for (std::size_t i = 0; i < perSet; ++i) {
                const std::string& source = positions[i].readLine;
                // The caption gains "(2)" or "(3)", fields 2-4 become 0, fields 5-8 are copied
                // from the source, and Y is left out, so it reads as empty.
                std::string line = GetField(source, 1) + std::string(suffix) + ";0;0;0;";
                for (int n = 5; n <= 8; ++n) {
                    // Separators only go between the copied fields, so the built line has no
                    // closing ';'.
                    if (n > 5) line += ';';
                    line += GetFieldOrLast(source, n);
                }
                // All of set 2 is added before set 3, so entry i of set k lands at index i + (k -
                // 1) * perSet; with 20 per set, entry 3 of set 3 is at index 42.
                positions.push_back(ParseDataPosition(line, 0));
            }
        }
    } else if (positions.size() < static_cast<std::size_t>(kDataPositionCount)) {
        // A section that already holds kDataPositionCount lines or more is left as it is.
        positions.resize(kDataPositionCount, ParseDataPosition("", 0));
    }
}

// Text fields must not hold a separator or a line break: either would shift every later field
// of the line at the next reading.
std::string TextField(std::string_view text) {
    // For example, "a;b" becomes "a；b", and a CR LF inside the text disappears.
    std::string clean = StripLineBreaks(text);
    clean = ReplaceAll(clean, ",", "，");
    return ReplaceAll(clean, ";", "；");
}

std::string NumberText(const NumberField<Millimetres>& field) {
    // A field that did not parse writes its original text, cleaned so that it cannot add
    // separators.
    return field.isNumber() ? field.value().toPlainText() : TextField(field.text());
}

std::string NumberText(const NumberField<int>& field) {
    return field.isNumber() ? std::to_string(field.value()) : TextField(field.text());
}

std::string FlagText(bool flag) {
    return flag ? "1" : "0";
}

std::string NumberText(const NumberField<bool>& field) {
    return field.isNumber() ? FlagText(field.value()) : TextField(field.text());
}

std::string ColourText(Colour colour) {
    return std::to_string(colour);
}

// {"a", "b"} gives "a;b;", or "a;b" when closingSeparator is false.
std::string JoinFields(std::initializer_list<std::string> fields, bool closingSeparator = true) {
    std::string line;
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) line += ';';
        line += field;
        first = false;
    }
    if (closingSeparator) line += ';';
    return line;
}

// Field 7 is always written as "0", whatever the element's reserved value.
std::string FixedTextLine(const FixedText& text) {
    return JoinFields(
        {std::string(kCharKind), NumberText(text.x), NumberText(text.y), TextField(text.fontName),
         NumberText(text.fontSize), TextField(text.fontStyle), "0", NumberText(text.pitch),
         ColourText(text.colour), TextField(text.text), NumberText(text.previewOnly)});
}

// All ten fields 2-11 are written with a closing ';'; LaterPagesHeaderLine writes only fields 2-8.
std::string HeaderLine(const PageHeader& header) {
    return JoinFields({std::string(kHeaderKind), NumberText(header.firstRowY),
                       NumberText(header.rowPitch), NumberText(header.rowsPerPage),
                       NumberText(header.offsetX), NumberText(header.offsetY),
                       FlagText(header.separateNameAndSpecification), FlagText(header.noTaxRows),
                       std::to_string(header.paperSize), std::to_string(header.orientation),
                       FlagText(header.noThousandsSeparators)});
}

std::string ElementLineOf(const PageHeader& header) {
    return HeaderLine(header);
}

std::string ElementLineOf(const Shape& shape) {
    std::string_view kind = shape.kind == ShapeKind::Line ? kLineKind : kRectKind;
    return JoinFields({std::string(kind), NumberText(shape.x1), NumberText(shape.y1),
                       NumberText(shape.x2), NumberText(shape.y2), NumberText(shape.width),
                       TextField(shape.penStyle), ColourText(shape.colour),
                       FlagText(shape.previewOnly)});
}

std::string ElementLineOf(const FilledRect& rect) {
    return JoinFields({std::string(kFillRectKind), NumberText(rect.x1), NumberText(rect.y1),
                       NumberText(rect.x2), NumberText(rect.y2), TextField(rect.fillStyle),
                       ColourText(rect.colour), NumberText(rect.width),
                       NumberText(rect.previewOnly)});
}

std::string ElementLineOf(const FixedText& text) {
    return FixedTextLine(text);
}

// Written with the "char" kind word and its fields, so the title's own field 2 is not written.
std::string ElementLineOf(const TitleText& title) {
    return FixedTextLine(title.text);
}

// Fields 2-10 of a cover or company line as the style editor writes them.
std::vector<std::string> PlacedFieldTexts(const PlacedField& field) {
    return {NumberText(field.code),
            NumberText(field.x),
            NumberText(field.y),
            TextField(field.fontName),
            NumberText(field.fontSize),
            TextField(field.fontStyle),
            "0",
            NumberText(field.pitch),
            ColourText(field.colour)};
}

// Puts ';' after every field, the last included, like JoinFields with a closing separator.
std::string JoinAll(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields)
        line += field + ';';
    return line;
}

// True only when the element came from a line and re-reading that line still gives an equal value
// of the same kind. Elements built in code have an empty readLine and are always rebuilt.
template <typename Field>
bool KeepsReadLine(const Field& field) {
    if (field.readLine.empty()) return false;
    StyleElement reread = ParseStyleElement(field.readLine, 0);
    const Field* content = reread.as<Field>();
    return content != nullptr && *content == field;
}

std::string ElementLineOf(const CoverField& cover) {
    if (KeepsReadLine(cover)) return cover.readLine;
    std::vector<std::string> fields{std::string(kCoverKind)};
    for (std::string& text : PlacedFieldTexts(cover))
        fields.push_back(std::move(text));
    fields.push_back(TextField(cover.text));
    return JoinAll(fields);
}

std::string ElementLineOf(const CompanyField& company) {
    if (KeepsReadLine(company)) return company.readLine;
    std::vector<std::string> fields{std::string(kCompanyKind)};
    for (std::string& text : PlacedFieldTexts(company))
        fields.push_back(std::move(text));
    fields.push_back(TextField(company.unused));
    fields.push_back(FlagText(company.previewOnly));
    return JoinAll(fields);
}

// Out-of-range slots are clamped rather than rejected: slot 0 writes the first picture kind, and a
// slot past the end writes the last.
std::string ElementLineOf(const Picture& picture) {
    int slot = std::clamp(picture.slot, 1, static_cast<int>(kPictureKinds.size()));
    return JoinFields({std::string(kPictureKinds[static_cast<std::size_t>(slot) - 1]),
                       NumberText(picture.x), NumberText(picture.y), TextField(picture.path),
                       FlagText(picture.previewOnly), std::to_string(picture.width),
                       std::to_string(picture.height)});
}

std::string ElementLineOf(const PageSplit&) {
    return std::string(kPageSplitLine);
}

std::string ElementLineOf(const OtherLine& other) {
    return other.text;
}

// Numbers that must hold for drawing, with their field numbers.
class NumberCheck {
  public:
    // Holds the file name by reference, so the string passed in must outlive the checker.
    NumberCheck(const std::string& fileName, int lineNumber)
        : fileName_(fileName), lineNumber_(lineNumber) {}

    template <typename T>
    void operator()(const NumberField<T>& field, int n) const {
        // The message names the field as "項目" followed by its number and quotes the text that
        // failed.
        if (!field.isNumber()) {
            throw FormatError(fileName_, lineNumber_, "項目" + std::to_string(n),
                              "'" + field.text() + "' は正しい数値ではありません。");
        }
    }

  private:
    const std::string& fileName_;
    int lineNumber_;
};

// Only NumberField members are checked. The font name, style, colour and text are not
// NumberFields, so they pass without a check.
void CheckFixedText(const NumberCheck& check, const FixedText& text, int shift) {
    check(text.x, 2 + shift);
    check(text.y, 3 + shift);
    check(text.fontSize, 5 + shift);
    check(text.reserved, 7 + shift);
    check(text.pitch, 8 + shift);
    check(text.previewOnly, 11 + shift);
}

void CheckPlacedField(const NumberCheck& check, const PlacedField& field) {
    check(field.code, 2);
    check(field.x, 3);
    check(field.y, 4);
    check(field.fontSize, 6);
    check(field.pitch, 9);
}

}  // namespace

StyleElement ParseStyleElement(std::string_view line, int lineNumber) {
    // The normalised string is a temporary that lives until the end of this statement, which
    // covers all the string views Fields takes into it.
    return StyleElement{ReadContent(NormaliseSeparators(line)), lineNumber};
}

DataPosition ParseDataPosition(std::string_view line, int lineNumber) {
    std::string normalised = NormaliseSeparators(line);
    // Field 1 is a caption here, not a kind word, and the font size is kept as text, unlike in
    // element lines.
    Fields f(normalised);
    DataPosition position;
    position.caption = f.text(1);
    position.x = ReadDecimal(f[2]);
    position.fontName = f.text(3);
    position.fontSize = f.text(4);
    position.fontStyle = f.text(5);
    position.pitch = ReadDecimal(f[6]);
    position.reserved = f.text(7);
    position.colour = ColourFromText(f[8]);
    position.y = ReadDecimal(f[9]);
    // This must come after every read through f, because f's views point into normalised.
    position.readLine = std::move(normalised);
    position.lineNumber = lineNumber;
    return position;
}

Style ParseStyleLines(const std::vector<std::string>& lines) {
    Style style;
    bool inData = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line numbers start at 1 and count the "[data]" line itself.
        int lineNumber = static_cast<int>(i) + 1;
        if (inData) {
            style.dataPositions.push_back(ParseDataPosition(lines[i], lineNumber));
        } else if (lines[i] == kDataLine) {
            inData = true;
        } else {
            style.elements.push_back(ParseStyleElement(lines[i], lineNumber));
        }
    }
    // Runs even when the file has no "[data]" line, so such a style still gets its full set of
    // data positions.
    CompleteDataPositions(style.dataPositions);
    return style;
}

Style ReadStyle(const std::filesystem::path& path) {
    auto lines = ReadTextLines(path);
    if (!lines) return {};
    return ParseStyleLines(*lines);
}

Style ReadPrintableStyle(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload does not throw, so an error while checking and a path that is a
    // directory are both reported as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw FileError(path, "スタイルファイルがありません");
    }
    Style style = ReadStyle(path);
    if (FirstPageHeader(style) == nullptr) {
        throw FormatError(PathText(path), 0, "",
                          "ページの設定がありません (スタイルファイルではありません)");
    }
    return style;
}

std::string ElementLine(const ElementContent& element) {
    // The generic lambda calls the ElementLineOf overload that matches the active alternative.
    return std::visit([](const auto& content) { return ElementLineOf(content); }, element);
}

std::string CleanTextField(std::string_view text) {
    return TextField(text);
}

std::string LaterPagesHeaderLine(const PageHeader& header) {
    return JoinFields(
        {std::string(kHeaderKind), NumberText(header.firstRowY), NumberText(header.rowPitch),
         NumberText(header.rowsPerPage), NumberText(header.offsetX), NumberText(header.offsetY),
         FlagText(header.separateNameAndSpecification), FlagText(header.noTaxRows)},
        false);
}

std::string DataPositionLine(const DataPosition& position) {
    // Re-reading with the stored line number leaves only the fields able to differ, so the read
    // line is written back only while every field still matches what it reads as.
    if (ParseDataPosition(position.readLine, position.lineNumber) == position) {
        return position.readLine;
    }
    return JoinFields(
        {TextField(position.caption), NumberText(position.x), TextField(position.fontName),
         TextField(position.fontSize), TextField(position.fontStyle), NumberText(position.pitch),
         TextField(position.reserved), ColourText(position.colour), NumberText(position.y)});
}

std::vector<std::string> StyleLines(const Style& style) {
    if (style.elements.empty() && style.dataPositions.empty()) return {};

    std::span<const StyleElement> firstPage = FirstPageElements(style);
    std::span<const StyleElement> laterPages = LaterPageElements(style);

    // What the style editor holds in slots: the last element read for each wins.
    std::array<const Picture*, kPictureKinds.size() + 1> pictures{};
    std::array<const CoverField*, kLastCoverSlot + 1> covers{};
    std::array<const CompanyField*, kLastCompanySlot + 1> companies{};
    // Elements of both page parts are gathered into the same slots.
    for (const StyleElement& element : style.elements) {
        if (const auto* picture = element.as<Picture>()) {
            if (picture->slot >= 1 && picture->slot < static_cast<int>(pictures.size())) {
                pictures[static_cast<std::size_t>(picture->slot)] = picture;
            }
        } else if (const auto* cover = element.as<CoverField>()) {
            int code = cover->code.value();
            // Covers with a code outside 0 to kLastCoverSlot, or a code that did not parse, are
            // dropped.
            if (cover->code.isNumber() && code >= 0 && code <= kLastCoverSlot) {
                covers[static_cast<std::size_t>(code)] = cover;
            }
        } else if (const auto* company = element.as<CompanyField>()) {
            int code = company->code.value();
            if (company->code.isNumber() && code >= 0 && code <= kLastCompanySlot) {
                companies[static_cast<std::size_t>(code)] = company;
            }
        }
    }

    std::vector<std::string> lines;
    // Writes only the first header found in the part and stops.
    auto addHeader = [&](std::span<const StyleElement> part, bool laterPart) {
        for (const StyleElement& element : part) {
            if (const auto* header = element.as<PageHeader>()) {
                lines.push_back(laterPart ? LaterPagesHeaderLine(*header) : HeaderLine(*header));
                return;
            }
        }
    };
    auto addPicture = [&](int slot) {
        const Picture* picture = pictures[static_cast<std::size_t>(slot)];
        // A picture with an empty path is not written.
        if (picture != nullptr && !picture->path.empty()) lines.push_back(ElementLine(*picture));
    };
    auto addShapesAndTexts = [&](std::span<const StyleElement> part) {
        // Two passes put every shape and filled rectangle before every text, whatever order they
        // were read in.
        for (const StyleElement& element : part) {
            if (element.as<Shape>() || element.as<FilledRect>()) {
                lines.push_back(ElementLine(element.content));
            }
        }
        for (const StyleElement& element : part) {
            const TitleText* title = element.as<TitleText>();
            if (element.as<FixedText>() || (title && !title->isDroppedOnWriting())) {
                lines.push_back(ElementLine(element.content));
            }
        }
    };
    auto isLaterPageCompanyCode = [](int code) {
        return std::find(kLaterPageCompanyCodes.begin(), kLaterPageCompanyCodes.end(), code) !=
               kLaterPageCompanyCodes.end();
    };

    addHeader(firstPage, false);
    addPicture(1);
    addShapesAndTexts(firstPage);
    for (const CoverField* cover : covers) {
        if (cover != nullptr) lines.push_back(ElementLine(*cover));
    }
    // Starts at code 1, so a company field with code 0 is collected but never written, and neither
    // is any code above kLastWrittenCompanyCode.
    for (int code = 1; code <= kLastWrittenCompanyCode; ++code) {
        const CompanyField* company = companies[static_cast<std::size_t>(code)];
        if (company != nullptr && !isLaterPageCompanyCode(code)) {
            lines.push_back(ElementLine(*company));
        }
    }
    for (int slot = 2; slot <= static_cast<int>(kPictureKinds.size()); ++slot)
        addPicture(slot);
    // Written even when the style has no later-page elements.
    lines.emplace_back(kPageSplitLine);
    addHeader(laterPages, true);
    addShapesAndTexts(laterPages);
    // Later-page company fields follow the later pages' texts, in the order of
    // kLaterPageCompanyCodes.
    for (int code : kLaterPageCompanyCodes) {
        const CompanyField* company = companies[static_cast<std::size_t>(code)];
        if (company != nullptr) lines.push_back(ElementLine(*company));
    }
    lines.emplace_back(kDataLine);
    for (const DataPosition& position : style.dataPositions) {
        lines.push_back(DataPositionLine(position));
    }
    return lines;
}

void WriteStyle(const std::filesystem::path& path, const Style& style) {
    WriteTextLines(path, StyleLines(style));
}

void CheckNumbers(const StyleElement& element, const std::string& fileName) {
    // Fields are checked in ascending order, so the first failing field in that order is the one
    // reported. A filled rectangle's width is not checked.
    NumberCheck check(fileName, element.lineNumber);
    if (const auto* header = element.as<PageHeader>()) {
        check(header->firstRowY, 2);
        check(header->rowPitch, 3);
        check(header->rowsPerPage, 4);
        check(header->offsetX, 5);
        check(header->offsetY, 6);
    } else if (const auto* shape = element.as<Shape>()) {
        check(shape->x1, 2);
        check(shape->y1, 3);
        check(shape->x2, 4);
        check(shape->y2, 5);
        check(shape->width, 6);
    } else if (const auto* rect = element.as<FilledRect>()) {
        check(rect->x1, 2);
        check(rect->y1, 3);
        check(rect->x2, 4);
        check(rect->y2, 5);
        check(rect->previewOnly, 9);
    } else if (const auto* text = element.as<FixedText>()) {
        CheckFixedText(check, *text, 0);
    } else if (const auto* title = element.as<TitleText>()) {
        CheckFixedText(check, title->text, 1);
    } else if (const auto* cover = element.as<CoverField>()) {
        CheckPlacedField(check, *cover);
    } else if (const auto* company = element.as<CompanyField>()) {
        CheckPlacedField(check, *company);
    } else if (const auto* picture = element.as<Picture>()) {
        check(picture->x, 2);
        check(picture->y, 3);
    }
}

void CheckNumbers(const DataPosition& position, int column, const std::string& fileName) {
    NumberCheck check(fileName, position.lineNumber);
    check(position.x, 2);
    // The pitch is checked only for numeric columns; X and Y are checked for every column.
    if (IsNumericColumn(column)) check(position.pitch, 6);
    check(position.y, 9);
}

}  // namespace quorvel::print
