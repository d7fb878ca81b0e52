/*
 * Draws the breakdown and detail rows of print data onto one page at a time and counts the pages
 * they fill. The print data is a list of text lines: a head ending at </TITLE>, then breakdown
 * lists between <ITEM> and </ITEM>, detail rows between <DATA> and </DATA>, and claim blocks in
 * <SEIKYU>. ItemRows reads and indexes the lines once and is called by the renderer as its item
 * pass; the PageState it shares with the renderer holds the page number, the next pass and the
 * line to resume from, so each call draws one page and leaves the state for the next. RowPainter
 * turns one row's fields into texts at the style's data columns by the row's kind. Pagination
 * draws every page on a canvas that keeps nothing, recording where each page starts so any page
 * can later be drawn alone.
 */
#include "print/item_pass.h"

#include <optional>
#include <string_view>

#include "common/amount_text.h"
#include "common/files.h"
#include "common/text.h"
#include "core/records.h"
#include "print/print_run.h"
#include "print/style_file.h"

namespace quorvel::print {

namespace {

constexpr std::string_view kTitleEnd = "</TITLE>";
constexpr std::string_view kListStart = "<ITEM>";
constexpr std::string_view kListEnd = "</ITEM>";
constexpr std::string_view kDataStart = "<DATA>";
constexpr std::string_view kDataEnd = "</DATA>";
constexpr std::string_view kClaimStart = "<SEIKYU>";
constexpr std::string_view kClaimEnd = "</SEIKYU>";
constexpr std::string_view kFileEnd = "</EOF>";
// When this line appears in the head, the print data holds one section: breakdown lists are
// skipped and do not end pages.
constexpr std::string_view kSingleSection = "[ItemMax]=1";
constexpr std::string_view kTaxCaption = "  [消  費  税] ";
constexpr std::string_view kTotalCaption = "  【合　    計】";
constexpr std::string_view kFullWidthBlank = "　";
constexpr std::string_view kPercent = "％";
// The unit text that marks a lump-sum row, and the unit drawn for one.
constexpr std::string_view kLumpSum = "式";

// A detail row's kind that is not a number is drawn as an ordinary item.
constexpr int kDefaultDetailKind = LineKind::Item;
// A breakdown row of this kind (none the section list makes) draws its name and then the tax.
constexpr int kSectionNameOverTax = 97;

// The print data draws a family of calculated lines by the whole decade, 50 to 59 say.
bool InDecadeOf(int family, int kind) {
    return kind >= family && kind <= family + 9;
}

// The text is trimmed first; an empty or non-numeric field gives the fallback.
int IntegerOr(std::string_view text, int fallback) {
    int value = 0;
    return ParseInteger(Trim(text), value) ? value : fallback;
}

// Only ASCII blanks are removed; full-width blanks stay. A text of blanks only gives an empty
// string.
std::string TrimAsciiBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// A text already as wide or wider is returned whole, never cut.
std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string Repeat(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// The first page header among the elements, or null when there is none.
const PageHeader* HeaderIn(std::span<const StyleElement> elements) {
    for (const StyleElement& element : elements) {
        if (const auto* header = element.as<PageHeader>()) return header;
    }
    return nullptr;
}

// The first company field whose code is kSectionNameCode or 20 or 40 above it; null when the style
// has none, and then no section name is drawn.
const CompanyField* SectionNameField(const Style& style) {
    for (const StyleElement& element : style.elements) {
        const auto* field = element.as<CompanyField>();
        if (field == nullptr) continue;
        int code = field->code.value();
        if (code == kSectionNameCode || code == kSectionNameCode + 20 ||
            code == kSectionNameCode + 40) {
            return field;
        }
    }
    return nullptr;
}

// Field 2 of each line of the first breakdown list.
std::vector<std::string> SectionNamesOf(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    bool inside = false;
    // The markers are not taken: the end is checked before a line is taken and inside is set after
    // it. Only the first list is read, since its end stops the loop; section n's name sits at
    // index n - 1.
    for (const std::string& line : lines) {
        if (line == kListEnd) break;
        if (inside) names.push_back(GetField(line, 2));
        if (line == kListStart) inside = true;
    }
    return names;
}

Millimetres Lower(Millimetres a, Millimetres b) {
    // On a tie both return a.
    return b < a ? b : a;
}

Millimetres Higher(Millimetres a, Millimetres b) {
    return a < b ? b : a;
}

// A print data row split into its fields once: drawing a row reads a dozen of them.
class Row {
  public:
    // The fields are views, so the text must outlive the row; each Row here is made over a line
    // kept in lines_.
    explicit Row(std::string_view text) : fields_(SplitFields(text)) {}
    // Field n from 1; empty past the last, as GetField gives it.
    std::string field(int n) const {
        if (n < 1 || static_cast<std::size_t>(n) > fields_.size()) return {};
        return std::string(fields_[static_cast<std::size_t>(n) - 1]);
    }

  private:
    std::vector<std::string_view> fields_;
};

// Draws the rows of one page into the data columns.
class RowPainter {
  public:
    // y_ starts at the first row's position; the settings are copied from the renderer once per
    // page.
    RowPainter(const Style& style, std::span<const StyleElement> form, const std::string& styleName,
               const std::string& discountMark, Canvas& canvas, Renderer& renderer)
        : style_(style),
          form_(form),
          styleName_(styleName),
          discountMark_(discountMark),
          canvas_(canvas),
          renderer_(renderer),
          settings_(renderer.pageSettings()),
          y_(settings_.firstRowY) {}

    // Called only for a row that took a line.
    void advance() { y_ += settings_.rowPitch; }

    // Returns whether the row takes a line of the page.
    bool sectionRow(const Row& row);
    bool detailRow(const Row& row);

  private:
    std::string numberText(Money value) const {
        return renderer_.noThousandsSeparators() ? value.toPlainText() : FormatAmount(value);
    }

    // Each column may have a position in each of the kDataPositionSets sets; the text is drawn at
    // every one found, on the current row's y plus the position's own offset. Numbers use the
    // position's pitch and are never cut; texts use the text pitch and are cut at their cell edge.
    void draw(int column, const std::string& text, bool numeric) {
        for (int set = 1; set <= kDataPositionSets; ++set) {
            const DataPosition* position = FindDataPosition(style_, column, set);
            if (position == nullptr) continue;
            CheckNumbers(*position, column, styleName_);
            Millimetres pitch =
                numeric ? position->pitch.value() : Money::fromInteger(position->textPitch());
            const Millimetres x = position->x.value();
            const Millimetres y = y_ + position->y.value();
            renderer_.drawText(
                canvas_,
                {text, x, y, position->fontName, position->fontSizeFor(column),
                 FontStyleFromText(position->fontStyle), position->colour, pitch, false},
                numeric ? std::nullopt : cellEdge(set, x, y));
        }
    }

    // The right edge of the cell of a text at x on a row at y: the nearest vertical line of the
    // page's form right of x that crosses the row, else the nearest data column of the same set
    // right of x; none when there is neither.
    std::optional<Millimetres> cellEdge(int set, Millimetres x, Millimetres y) const {
        // Example: a text at x 20 on a row crossed by a rectangle from 10 to 80 and a vertical
        // line at 50 is cut at 50, the nearest edge right of it; a shape that does not span the
        // row's y is passed over.
        std::optional<Millimetres> right;
        auto consider = [&](Millimetres edge) {
            if (x < edge && (!right || edge < *right)) right = edge;
        };
        for (const StyleElement& element : form_) {
            const auto* shape = element.as<Shape>();
            if (shape == nullptr) continue;
            const Millimetres top = Lower(shape->y1.value(), shape->y2.value());
            const Millimetres bottom = Higher(shape->y1.value(), shape->y2.value());
            if (y < top || bottom < y) continue;
            // A rectangle gives both its sides; another shape counts only when vertical, its two x
            // equal.
            if (shape->kind == ShapeKind::Rect) {
                consider(shape->x1.value());
                consider(shape->x2.value());
            } else if (shape->x1.value() == shape->x2.value()) {
                consider(shape->x1.value());
            }
        }
        if (right) return right;
        for (int column = 0; column < kDataColumnCount; ++column) {
            const DataPosition* other = FindDataPosition(style_, column, set);
            // Only a column whose x is a non-zero number counts as a cell edge.
            if (other != nullptr && other->x.isNumber() && !other->x.value().isZero()) {
                consider(other->x.value());
            }
        }
        return right;
    }

    void text(int column, const std::string& value) { draw(column, value, false); }

    void amount(int column, Money value) {
        std::string formatted = numberText(value);
        // Example: with discount mark M and the amount formatted as 1,200, column 8 gets M 1,200;
        // an empty mark gives " 1,200", which the trim turns into 1,200.
        if (column == 8 || column == 16) formatted = discountMark_ + " " + formatted;
        // Padding to the column's width and trimming again leaves only the inner blank.
        draw(column, TrimAsciiBlanks(formatted), true);
    }

    void amountField(int column, const Row& row, int field) {
        amount(column, ParseAmount(row.field(field)));
    }

    // Unit prices of sub-totals: forms 25 and 26 in square brackets, 27 and 28 in round ones;
    // 25 and 27 at the unit-price column, 26 and 28 at the cost unit-price column.
    void bracketed(int form, Money value) {
        const bool square = form == 25 || form == 26;
        const int column = (form == 25 || form == 27) ? 5 : 12;
        // Padded to ten and not trimmed, so bracketed values line up: 1,234 becomes [     1,234].
        std::string inner = PadLeft(numberText(value), 10);
        draw(column, (square ? "[" : "(") + inner + (square ? "]" : ")"), true);
    }

    void lumpSum() {
        amount(3, Money::fromInteger(1));
        text(2, std::string(kLumpSum));
    }

    void onesInQuantities() {
        amount(3, Money::fromInteger(1));
        amount(10, Money::fromInteger(1));
    }

    void name(const Row& row) {
        if (!settings_.separateNameAndSpecification) {
            // Without separate name and specification columns the two fields are joined, with no
            // blank, into column 0.
            text(0, row.field(2) + row.field(3));
        } else {
            text(0, row.field(2));
            text(1, row.field(3));
        }
    }

    void units(const Row& row) {
        text(2, row.field(6));
        text(13, row.field(6));
    }

    void decimalQuantity(const Row& row, int submittedField, int costField) {
        std::string submitted = row.field(submittedField);
        std::size_t point = submitted.find('.');
        // The decimal count of the submitted field sets both columns' places: 12.50 has two
        // decimals, so setting 100; a whole number or more than three decimals draws no quantity.
        std::size_t decimals = point == std::string::npos ? 0 : submitted.size() - point - 1;
        if (decimals < 1 || decimals > 3) return;
        Money setting = Money::fromInteger(decimals == 1 ? 10 : decimals == 2 ? 100 : 1000);
        // A quantity FormatQuantity cannot give is left out.
        if (auto q = FormatQuantity(ParseAmount(submitted), setting)) text(4, *q);
        if (auto q = FormatQuantity(ParseAmount(row.field(costField)), setting)) text(11, *q);
    }

    void wholeQuantity(const Row& row) {
        amountField(3, row, 9);
        amountField(10, row, 8);
    }

    // A quantity of exactly 1 with an amount shows the amount only.
    void unitPrices(const Row& row) {
        // Example: quantity 1 with amount 5,000 shows no unit price; quantity 2 shows the unit
        // price too.
        if (!(Field(row, 9) == Money::fromInteger(1) && !Field(row, 16).isZero())) {
            amountField(5, row, 11);
        }
        if (!(Field(row, 8) == Money::fromInteger(1) && !Field(row, 15).isZero())) {
            amountField(12, row, 10);
        }
    }

    // Field 16 goes to the column and field 15 eight columns right: 6 and 14, or 8 and 16 for
    // discounts.
    void amounts(const Row& row, int column) {
        amountField(column, row, 16);
        amountField(column + 8, row, 15);
    }

    static Money Field(const Row& row, int field) { return ParseAmount(row.field(field)); }

    // A row is lump-sum when its unit field reads exactly 式.
    static bool IsLumpSum(const Row& row) { return row.field(6) == kLumpSum; }

    void sectionTax(const Row& row) {
        text(0, std::string(kTaxCaption));
        // The rate, field 7, goes to the quantity column with ％ as its unit.
        amountField(3, row, 7);
        text(2, std::string(kPercent));
        amountField(6, row, 3);
        amountField(14, row, 4);
    }

    const Style& style_;
    std::span<const StyleElement> form_;  // the page's form, whose lines bound the cells
    const std::string& styleName_;
    const std::string& discountMark_;
    Canvas& canvas_;
    Renderer& renderer_;
    PageSettings settings_;
    Millimetres y_;
};

bool RowPainter::sectionRow(const Row& row) {
    const int kind = IntegerOr(row.field(1), -1);
    const std::string note = row.field(12);
    if (SectionKind::IsRangeTotal(kind)) {
        // level counts from 0 at RangeTotalFirst and indents the name by that many full-width
        // blanks; the kind two above it gets two blanks and round brackets.
        const int level = kind - SectionKind::RangeTotalFirst;
        text(0, Repeat(kFullWidthBlank, level) + row.field(2));
        text(9, note);
        lumpSum();
        if (level == 0) {
            amountField(6, row, 3);
            amountField(14, row, 4);
        } else if (level == 1) {
            bracketed(25, Field(row, 3));
            bracketed(26, Field(row, 4));
        } else {
            bracketed(27, Field(row, 3));
            bracketed(28, Field(row, 4));
        }
    } else if (SectionKind::IsRangeMember(kind)) {
        // A member sits one full-width blank deeper than a total of the same offset.
        text(0, Repeat(kFullWidthBlank, kind - SectionKind::RangeMemberFirst + 1) + row.field(2));
        text(9, note);
        lumpSum();
        amountField(5, row, 3);
        amountField(12, row, 4);
    } else if (SectionKind::IsExpense(kind)) {
        text(9, note);
        text(0, row.field(2));
        // An expense with field 8 at 1 is a rate: field 6 with ％ in the quantity columns;
        // otherwise 1 式.
        if (Field(row, 8) == Money::fromInteger(1)) {
            amountField(3, row, 6);
            text(2, std::string(kPercent));
        } else {
            lumpSum();
        }
        amountField(6, row, 3);
        amountField(14, row, 4);
    } else if (kind == SectionKind::Discount) {
        text(9, note);
        text(0, row.field(2));
        lumpSum();
        amountField(8, row, 3);
        amountField(16, row, 4);
    } else if (kind == SectionKind::ConsumptionTax) {
        text(9, note);
        // With tax rows off the row takes no line, so the next row is drawn on the same y.
        if (settings_.noTaxRows) return false;
        sectionTax(row);
    } else if (SectionKind::IsSubtotalRow(kind)) {
        text(9, note);
        text(0, row.field(2));
        amountField(6, row, 3);
        amountField(14, row, 4);
    } else if (kind == SectionKind::SpecialNote) {
        text(0, row.field(2));
        // The line kind the note is shown as: in the amount columns, with 1 式 or without.
        const int shownAs = IntegerOr(row.field(10), 0);
        if (shownAs == LineKind::TextAmount) lumpSum();
        if (shownAs == LineKind::TextAmount || shownAs == LineKind::TextOnly) {
            text(7, note);
            text(15, note);
        } else {
            text(9, note);
        }
    } else if (kind == kSectionNameOverTax) {
        text(0, row.field(2));
        text(9, note);
        // The name is drawn either way, so the row keeps its line without the tax too.
        if (!settings_.noTaxRows) sectionTax(row);
    } else if (kind == SectionKind::SumLine) {
        const CoverValues& cover = renderer_.coverValues();
        text(0, row.field(2));
        text(9, note);
        // Example: totals 1,100,000 with welfare 50,000 and tax 100,000 give 1,050,000, or 950,000
        // without tax rows.
        Money submitted = cover.totalSubmitted - cover.welfareSubmitted;
        Money cost = cover.totalCost - cover.welfareCost;
        if (settings_.noTaxRows) {
            submitted -= cover.taxSubmitted;
            cost -= cover.taxCost;
        }
        amount(6, submitted);
        amount(14, cost);
    } else if (SectionKind::IsLegalWelfare(kind)) {
        // Field 10 at "1" puts the note after the name in column 0 instead of the note column.
        if (row.field(10) == "1") {
            text(0, row.field(2) + " " + note);
        } else {
            text(9, note);
        }
        lumpSum();
        amountField(6, row, 3);
        amountField(14, row, 4);
    } else {
        // Any kind the branches above do not take is drawn as a lump-sum row with its amounts.
        text(0, row.field(2));
        lumpSum();
        amountField(6, row, 3);
        amountField(14, row, 4);
    }
    return true;
}

bool RowPainter::detailRow(const Row& row) {
    // The note, field 21, is drawn before the kind is looked at, in every branch.
    const int kind = IntegerOr(row.field(7), kDefaultDetailKind);
    text(9, row.field(21));
    if (LineKind::IsItem(kind)) {
        name(row);
        units(row);
        // Item kinds from ItemDecimal up carry decimal quantities.
        if (kind >= LineKind::ItemDecimal) {
            decimalQuantity(row, 9, 8);
        } else {
            wholeQuantity(row);
        }
        unitPrices(row);
        // Amounts are drawn only when both the unit price and the amount are above zero; discount
        // kinds take columns 8 and 16.
        if (Field(row, 11) > Money() && Field(row, 16) > Money()) {
            amounts(row, LineKind::IsDiscount(kind) ? 8 : 6);
        }
    } else if (LineKind::IsWholeAmountText(kind)) {
        name(row);
        units(row);
        wholeQuantity(row);
        // Field 20 is drawn in columns 7 and 15 in place of the amounts.
        text(7, row.field(20));
        text(15, row.field(20));
    } else if (LineKind::IsDecimalAmountText(kind)) {
        name(row);
        units(row);
        decimalQuantity(row, 9, 8);
        text(7, row.field(20));
        text(15, row.field(20));
    } else if (LineKind::IsComment(kind)) {
        name(row);
        units(row);
        text(7, row.field(20));
        text(15, row.field(20));
    } else if (InDecadeOf(LineKind::RatePercentage, kind) ||
               InDecadeOf(LineKind::ExtraPercentage, kind)) {
        name(row);
        units(row);
        if (IsLumpSum(row)) {
            onesInQuantities();
        } else {
            // Unlike other kinds, fields 11 and 10 go to the quantity columns 3 and 10.
            amountField(3, row, 11);
            amountField(10, row, 10);
        }
        amounts(row, 6);
    } else if (InDecadeOf(LineKind::LabourFactorPercentage, kind)) {
        name(row);
        units(row);
        if (IsLumpSum(row)) {
            onesInQuantities();
        } else {
            // Decimal quantities come from fields 14 and 13 here, not 9 and 8.
            decimalQuantity(row, 14, 13);
            amountField(5, row, 11);
            amountField(12, row, 10);
        }
        amounts(row, 6);
    } else if (LineKind::IsExpense(kind)) {
        text(0, row.field(2));
        units(row);
        if (IsLumpSum(row)) {
            onesInQuantities();
        } else {
            // Field 8 goes to column 3 and field 9 to column 10, the reverse of wholeQuantity.
            amountField(3, row, 8);
            amountField(10, row, 9);
        }
        amounts(row, 6);
    } else if (kind == LineKind::ConsumptionTax) {
        if (settings_.noTaxRows) return false;
        text(0, std::string(kTaxCaption));
        units(row);
        wholeQuantity(row);
        amounts(row, 6);
    } else if (LineKind::IsRangeSum(kind)) {
        name(row);
        amounts(row, 6);
    } else if (LineKind::IsSubtotalLine(kind)) {
        // Subtotal names are indented by two ASCII blanks.
        text(0, "  " + row.field(2));
        amounts(row, 6);
    } else if (LineKind::IsLegalWelfare(kind)) {
        name(row);
        units(row);
        amounts(row, 6);
        onesInQuantities();
    } else if (kind == LineKind::SumLine) {
        text(0, std::string(kTotalCaption));
        if (settings_.noTaxRows) {
            const CoverValues& cover = renderer_.coverValues();
            // Without tax rows the tax is taken off the total: 1,100,000 with 100,000 tax shows
            // 1,000,000.
            amount(6, Field(row, 16) - cover.taxSubmitted);
            amount(14, Field(row, 15) - cover.taxCost);
        } else {
            amounts(row, 6);
        }
    } else if (kind == LineKind::Title) {
        text(0, row.field(2));
    } else if (kind == LineKind::TakeoffItem || kind == LineKind::TakeoffItemDecimal) {
        name(row);
        units(row);
        // A takeoff item is decimal when its submitted quantity has a point, whatever its kind.
        if (row.field(9).find('.') != std::string::npos) {
            decimalQuantity(row, 9, 8);
        } else {
            wholeQuantity(row);
        }
        unitPrices(row);
        if (Field(row, 11) > Money() && Field(row, 16) > Money()) amounts(row, 6);
    } else if (LineKind::IsTakeoffProduct(kind)) {
        name(row);
        units(row);
        if (IsLumpSum(row)) {
            onesInQuantities();
        } else {
            // PerHundred quantities are always drawn whole.
            if (kind != LineKind::PerHundred && row.field(9).find('.') != std::string::npos) {
                decimalQuantity(row, 9, 8);
            } else {
                wholeQuantity(row);
            }
            if (kind == LineKind::Product || kind == LineKind::ProductPerHundred) {
                // Only Product kinds show unit prices, and not when the quantity is exactly 1.
                if (Field(row, 9) != Money::fromInteger(1)) amountField(5, row, 11);
                if (Field(row, 8) != Money::fromInteger(1)) amountField(12, row, 10);
            }
        }
        amounts(row, 6);
    }
    return true;
}

// A canvas that keeps nothing, for counting pages.
class NullCanvas : public Canvas {
  public:
    // Draws nothing and measures every text as zero wide and every picture as unreadable.
    int dpiX() const override { return 96; }
    int dpiY() const override { return 96; }
    bool isPrinter() const override { return false; }
    void drawLine(DevicePoint, DevicePoint, const Pen&) override {}
    void drawRect(const DeviceRect&, const Pen&) override {}
    void fillRect(const DeviceRect&, FillStyle, Colour) override {}
    int textWidth(std::string_view, const Font&) override { return 0; }
    void drawText(DevicePoint, std::string_view, const Font&, Colour, const TextFit&) override {}
    std::optional<PixelSize> pictureSize(const std::filesystem::path&) override {
        return std::nullopt;
    }
    void drawPicture(const std::filesystem::path&, DevicePoint, PixelSize) override {}
};

}  // namespace

ItemRows::ItemRows(const Style& style, std::string styleName, std::filesystem::path printDataFile,
                   std::string discountMark)
    : style_(style),
      styleName_(std::move(styleName)),
      file_(std::move(printDataFile)),
      discountMark_(std::move(discountMark)) {}

// Given lines are indexed at once; the file constructor leaves reading to the first draw.
ItemRows::ItemRows(const Style& style, std::string styleName,
                   std::vector<std::string> printDataLines, std::string discountMark)
    : style_(style),
      styleName_(std::move(styleName)),
      discountMark_(std::move(discountMark)),
      lines_(std::move(printDataLines)) {
    index();
}

void ItemRows::index() {
    const std::vector<std::string>& lines = *lines_;
    // Indexing clears what an earlier index left, so it can run again.
    sectionNames_ = SectionNamesOf(lines);
    single_ = false;
    bodyStart_.reset();
    listAfter_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the head, up to </TITLE>, is searched for the single-section line.
        if (lines[i] == kSingleSection) single_ = true;
        if (lines[i] == kTitleEnd) {
            bodyStart_ = i + 1;
            break;
        }
    }
    // Without </TITLE> there is no body and listAfter_ stays empty; draw then ends the document at
    // once.
    if (!bodyStart_) return;
    listAfter_.reserve(lines.size() - *bodyStart_ + 1);
    bool inside = false;
    // listAfter_[k] says whether a list is open after k body lines; example: body <ITEM>, a,
    // </ITEM> gives false, true, true, false.
    listAfter_.push_back(inside);
    for (std::size_t i = *bodyStart_; i < lines.size(); ++i) {
        if (lines[i] == kListStart) inside = true;
        if (lines[i] == kListEnd) inside = false;
        listAfter_.push_back(inside);
    }
}

int ItemRows::rowsPerPage(int page) const {
    const PageHeader* first = HeaderIn(FirstPageElements(style_));
    const PageHeader* later = HeaderIn(LaterPageElements(style_));
    // Page 1, or any page when the style has no later-page header, uses the first page's header.
    const PageHeader* header = page <= 1 || later == nullptr ? first : later;
    int rows = header == nullptr ? 0 : header->rowsPerPage.value();
    // A page that holds no row would never move the document on.
    return rows < 1 ? 1 : rows;
}

ItemPass ItemRows::asItemPass() {
    // The lambda keeps this, so the ItemRows must outlive every renderer holding the pass; the
    // page argument is unused, as the state carries the page.
    return [this](Canvas& canvas, Renderer& renderer, int) { draw(canvas, renderer); };
}

void ItemRows::draw(Canvas& canvas, Renderer& renderer) {
    // The print data is read, decoded and indexed once per document, not once per page: a long
    // estimate would otherwise cost the square of its page count.
    if (!lines_) {
        lines_ = ReadTextLines(file_);
        // The error leaves lines_ empty, so a later draw tries the file again.
        if (!lines_) throw FileError(file_, "ファイルを開けません。");
        index();
    }
    const std::vector<std::string>* lines = &*lines_;

    PageState& s = state_;
    // Every normal return below replaces this with the form pass of the next page or of page 1.
    s.next = PassKind::Items;
    std::size_t at = 0;
    auto read = [&]() -> const std::string* {
        // Hands out the next line and moves at past it, or null at the end.
        return at < lines->size() ? &(*lines)[at++] : nullptr;
    };
    // Also where the file ends early: a document that never finished would print for ever.
    auto finish = [&] {
        // Page 1 with resumeLine 1 marks the document's end; Pagination stops on it, and the next
        // draw starts from the top.
        s.page = 1;
        s.next = PassKind::FirstPageForm;
        s.resumeLine = 1;
        s.insideList = false;
    };
    auto newPage = [&] {
        // A new page starts with the later-page form pass.
        ++s.page;
        s.next = PassKind::LaterPageForm;
    };

    // The lines earlier pages consumed are passed over by the index, not read again.
    if (!bodyStart_) return finish();
    const bool single = single_;
    // resumeLine counts from 1: at 41, forty body lines are consumed, reading resumes at
    // bodyStart_ + 40 and the list state is listAfter_[40].
    const std::size_t consumed = s.resumeLine > 1 ? static_cast<std::size_t>(s.resumeLine - 1) : 0;
    if (consumed >= listAfter_.size()) return finish();
    s.insideList = listAfter_[consumed];
    at = *bodyStart_ + consumed;

    // Page 1 takes its cell edges from the first-page form, later pages from the later-page form.
    RowPainter painter(style_, s.page <= 1 ? FirstPageElements(style_) : LaterPageElements(style_),
                       styleName_, discountMark_, canvas, renderer);
    const int capacity = rowsPerPage(s.page);
    std::optional<int> pageSection;
    bool sectionNameDrawn = false;
    int j = 1;
    for (;;) {
        const std::string* line = read();
        if (line == nullptr || *line == kDataEnd) return finish();
        // Checked after the line is read but before resumeLine counts it, so with capacity 30 the
        // 31st row's line starts the next page.
        if (j > capacity) return newPage();
        ++s.resumeLine;
        if (*line == kClaimStart) {
            // The claim marker is skipped, the list state cleared and the line after it drawn.
            line = read();
            if (line == nullptr) return finish();
            ++s.resumeLine;
            s.insideList = false;
        }
        if (*line == kClaimEnd) {
            // after is only looked at: resumeLine is not moved past it, so the next page starts on
            // it.
            const std::string* after = read();
            if (after == nullptr || *after == kFileEnd) return finish();
            return newPage();
        }
        if (*line == kListStart) {
            // With one section the whole breakdown list is passed over, its lines counted, and the
            // line after it drawn.
            if (single) {
                s.insideList = false;
                do {
                    line = read();
                    if (line == nullptr) return finish();
                    ++s.resumeLine;
                } while (*line != kListEnd);
            } else {
                s.insideList = true;
            }
            line = read();
            if (line == nullptr) return finish();
            ++s.resumeLine;
        }
        if (*line == kListEnd && !single) {
            s.insideList = false;
            // Each breakdown list fills its own pages.
            return newPage();
        }
        if (*line == kDataStart) {
            line = read();
            // A </DATA> right after <DATA> means no detail rows: the document ends.
            if (line == nullptr || *line == kDataEnd) return finish();
            ++s.resumeLine;
        }
        if (s.insideList && !single) {
            if (painter.sectionRow(Row(*line))) painter.advance();
            // Every breakdown row counts toward the capacity, even one that took no line.
            ++j;
            continue;
        }

        int section = 0;
        if (!ParseInteger(Trim(GetField(*line, 1)), section)) {
            // A detail row's first field, its section number, must be a whole number.
            throw ConversionError("'" + GetField(*line, 1) + "' は正しい数値ではありません。");
        }
        if (!pageSection) pageSection = section;
        if (section != *pageSection) {
            // Uncounted again, so the next page starts with this row; a page holds one section's
            // detail rows.
            --s.resumeLine;
            return newPage();
        }
        // Later pages show the section name once, before the first detail row, at the style's
        // section name field.
        if (s.page > 1 && !sectionNameDrawn) {
            sectionNameDrawn = true;
            if (const CompanyField* field = SectionNameField(style_)) {
                std::string name;
                // Section n takes the nth name of the first breakdown list.
                if (section >= 1 && static_cast<std::size_t>(section) <= sectionNames_.size()) {
                    name = sectionNames_[static_cast<std::size_t>(section) - 1];
                } else if (single && !sectionNames_.empty()) {
                    // Print data of one section keeps the section's own number in its rows.
                    name = sectionNames_.front();
                }
                renderer.drawText(canvas,
                                  {name, field->x.value(), field->y.value(), field->fontName,
                                   field->fontSize.value(), FontStyleFromText(field->fontStyle),
                                   field->colour, field->pitch.value(), field->previewOnly});
            }
        }
        if (painter.detailRow(Row(*line))) {
            painter.advance();
            ++j;
        }
    }
}

Pagination::Pagination(const Style& style, ItemRows& rows) {
    Renderer renderer(style, {});
    // The pages are drawn on a canvas that keeps nothing.
    NullCanvas canvas;
    renderer.setItemPass(rows.asItemPass());
    PageState& state = rows.state();
    // The state is reset so counting starts at page 1 whatever an earlier draw left.
    state = PageState{};
    do {
        // Each page's start is recorded before it is drawn, so starts_ holds one entry per page
        // begun; the loop ends when the state comes back to page 1 or DrawPageAt reports false.
        starts_.push_back({state, renderer.carry()});
        if (!DrawPageAt(renderer, canvas, state)) break;
    } while (state.page != 1);
}

Pagination::Pagination(const Style& style, const std::filesystem::path& printDataFile) {
    // The file's path text stands as the style name that RowPainter hands CheckNumbers.
    ItemRows rows(style, PathText(printDataFile), printDataFile, {});
    *this = Pagination(style, rows);
}

Pagination::Pagination(const Style& style, std::vector<std::string> printDataLines) {
    ItemRows rows(style, {}, std::move(printDataLines), {});
    *this = Pagination(style, rows);
}

const PageStart& Pagination::start(int page) const {
    // Pages count from 1; a page outside the recorded ones throws std::out_of_range from at.
    return starts_.at(static_cast<std::size_t>(page - 1));
}

void Pagination::resume(int page, ItemRows& rows, Renderer& renderer) const {
    // Restoring the rows' state and the renderer's carry lets a page be drawn without drawing
    // those before it.
    const PageStart& from = start(page);
    rows.state() = from.rows;
    renderer.resume(from.renderer);
}

int CountPages(const Style& style, const std::filesystem::path& printDataFile) {
    // Each call reads and paginates the file afresh.
    return Pagination(style, printDataFile).pageCount();
}

int CountPages(const Style& style, std::vector<std::string> printDataLines) {
    return Pagination(style, std::move(printDataLines)).pageCount();
}

}  // namespace quorvel::print
