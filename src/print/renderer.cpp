/*
 * Turns a style into draw calls on a canvas. The form pass walks the style's first-page or
 * later-page elements. Each page header element resets the offset and row settings that the
 * elements after it use, and texts, cover and company fields, shapes, filled rectangles and
 * pictures are each drawn through the Canvas. Millimetre positions become device pixels through a
 * scale cached per resolution, and an overflow is reported as RangeError. Cover values come from
 * the estimate header, with the honorific joined to the last addressee line, and cover and company
 * codes map to their texts through BaseCode. The item pass is a callback run after the form.
 */
#include "print/renderer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "common/amount_text.h"
#include "common/text.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "print/style_file.h"

namespace quorvel::print {

namespace {

// The colour of selected shapes and of the outline around selected filled rectangles.
constexpr Colour kHighlightRed = 255;
constexpr std::string_view kTaxIncludedCaption = "（消費税込）";
constexpr std::string_view kTaxExcludedCaption = "（消費税別）";
// Texts drawn character by character stop after this many UTF-16 units.
constexpr int kPitchedTextUnits = 256;

// The characters of a UTF-8 text, each as its own UTF-8 bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A lead byte that promises more bytes than remain is cut at the text's end, so a
        // cut-short last character becomes one short piece.
        length = std::min(length, text.size() - i);
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// A character outside the basic plane takes two UTF-16 units.
int Utf16Units(std::string_view character) {
    // Only four-byte UTF-8 characters lie outside the basic plane.
    return character.size() == 4 ? 2 : 1;
}

std::string PadLeft(std::string_view text, std::size_t width) {
    // Counts characters, not bytes, so "¥" counts once. For example, "12" at width 4 becomes "
    // 12"; a text already at or over the width is left as it is.
    std::size_t count = Characters(text).size();
    std::string padded = count < width ? std::string(width - count, ' ') : std::string();
    return padded.append(text);
}

int WholeOrZero(std::string_view text) {
    int value = 0;
    // A month or day that is not a whole number counts as 0 in the era comparison.
    return ParseInteger(Trim(text), value) ? value : 0;
}

int ToDevice(Money value) {
    std::int64_t whole = value.wholeUnits();
    // Device coordinates are ints, so a position outside the 32-bit range is a RangeError and is
    // never truncated.
    if (whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max()) {
        throw RangeError("範囲チェックエラー: 印刷位置 " + value.toPlainText());
    }
    return static_cast<int>(whole);
}

int ToDevice(Millimetres mm, int offset, Money scale) {
    try {
        // The whole-millimetre offset is added before scaling. For example, x 10 mm with offset 5
        // at 254 dpi (10 px/mm) gives (5 + 10) × 10 = 150. An overflow in the sum or product
        // becomes the same RangeError.
        return ToDevice((Money::fromInteger(offset) + mm) * scale);
    } catch (const MoneyOverflow&) {
        throw RangeError("範囲チェックエラー: 印刷位置 " + mm.toPlainText());
    }
}

// Codes c, c + step and c + 2 × step of a field print the value of c.
int BaseCode(int code, int step, int last) {
    // For example, company code 23 with step 20 and last 16: 23 is too high, 3 fits, so it prints
    // code 3. A code that no set brings into 1..last gives 0, which every switch sends to its
    // empty default.
    for (int set = 0; set < 3; ++set) {
        int c = code - set * step;
        if (c >= 1 && c <= last) return c;
    }
    return 0;
}

std::string FileNameOf(std::string_view storedPath) {
    // Stored paths may use either separator; only the last part is kept, so the picture can be
    // looked for in other folders.
    std::size_t slash = storedPath.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? storedPath : storedPath.substr(slash + 1));
}

// "char", and the older "title" that carries the same fields.
const FixedText* AsFixedText(const StyleElement& element) {
    if (const auto* text = element.as<FixedText>()) return text;
    if (const auto* title = element.as<TitleText>()) return &title->text;
    return nullptr;
}

}  // namespace

DeviceScale DeviceScale::forResolution(int dpiX, int dpiY) {
    const Money inch = Money::fromRaw(254000);  // 25.4 mm
    // A scale is pixels per millimetre; at 300 dpi that is about 11.81.
    return {Money::fromInteger(dpiX) / inch, Money::fromInteger(dpiY) / inch};
}

DevicePoint DevicePosition(Millimetres x, Millimetres y, PageOffset offset, DeviceScale scale) {
    return {ToDevice(x, offset.x, scale.x), ToDevice(y, offset.y, scale.y)};
}

int PenWidthPixels(int width144, int dpiX) {
    // Rounded half away from zero, as MulDiv does.
    std::int64_t product = static_cast<std::int64_t>(dpiX) * width144;
    // Adding 72 before dividing by 144 rounds halves up. For example, width 1 at 360 dpi gives
    // (360 + 72) / 144 = 3, since 2.5 rounds to 3.
    std::int64_t pixels = (std::llabs(product) + 72) / 144;
    if (product < 0) pixels = -pixels;
    // A width of zero or less still draws 1 pixel, and very wide pens stop at 2^20 pixels.
    return pixels <= 0 ? 1 : static_cast<int>(std::min<std::int64_t>(pixels, 1 << 20));
}

std::string HonorificSeparator(const std::optional<std::string>& printSpace) {
    if (!printSpace) return {};
    // Only "1" and "2" give a separator: an ASCII space or a full-width space. Any other value
    // gives none.
    if (*printSpace == "1") return " ";
    if (*printSpace == "2") return "　";
    return {};
}

void JoinHonorific(CoverValues& values, std::string_view honorificSeparator) {
    // Without an honorific the separator alone would only push right-aligned names left.
    if (values.honorific.empty()) return;
    // The honorific follows the second addressee line when there is one, else the first. For
    // example, addressee1 "A", no addressee2, honorific "様" and separator " " give "A 様".
    std::string& last = values.addressee2.empty() ? values.addressee1 : values.addressee2;
    last.append(honorificSeparator).append(values.honorific);
}

CoverValues CoverValuesOf(const EstimateImage& image, std::string_view honorificSeparator) {
    const HeaderBlock& h = image.header;
    CoverValues v;
    v.addressee1 = h.get(header::Addressee1);
    v.addressee2 = h.get(header::Addressee2);
    v.site1 = h.get(header::Site1);
    v.site2 = h.get(header::Site2);
    v.constructionName = h.get(header::ConstructionName);
    v.terms = h.get(header::TermsOfTrade);
    v.deliveryDate = h.get(header::DeliveryDate);
    v.validUntil = h.get(header::ValidUntil);
    v.number = h.get(header::EstimateNumber);
    v.honorific = h.get(header::Honorific);
    // Year, month and day are stored as numbers; the year is turned into an era by EraYearText.
    v.year = std::to_string(h.get(header::DateYear));
    v.month = std::to_string(h.get(header::DateMonth));
    v.day = std::to_string(h.get(header::DateDay));
    v.estimator = h.get(header::Estimator);
    v.requester = h.get(header::Requester);
    v.totalSubmitted = h.get(header::GrandTotalSubmitted);
    v.totalCost = h.get(header::GrandTotalCost);
    v.taxSubmitted = h.get(header::TaxSubmitted);
    v.taxCost = h.get(header::TaxCost);
    v.welfareSubmitted = image.welfareSubmitted;
    v.welfareCost = image.welfareCost;
    // Joined once here, so the addressee codes in coverText already carry the honorific.
    JoinHonorific(v, honorificSeparator);
    return v;
}

std::string HonorificSeparatorOf(const CurrentSettings& settings) {
    // Without the key there is no separator, the same as an unknown value.
    if (!settings.holds("[Print_Space]")) return {};
    return HonorificSeparator(settings.value("[Print_Space]"));
}

CoverValues ReadCoverValues(const std::filesystem::path& printDataFile,
                            const CurrentSettings& settings) {
    EstimateImage image = ReadEstimateTextFile(printDataFile);
    return CoverValuesOf(image, HonorificSeparatorOf(settings));
}

std::string EraYearText(std::string_view year, std::string_view month, std::string_view day) {
    int sinceHeisei = 0;
    // A year that is not a number is printed as it stands under 平成, padded to two characters.
    if (!ParseInteger(Trim(year), sinceHeisei)) return "平成 " + PadLeft(Trim(year), 2);
    int gregorian = sinceHeisei + 1988;
    // The stored year counts from Heisei. For example, year 31 with month 5 and day 1 is
    // 2019-05-01, so it prints "令和  1"; year 31 in month 4 prints "平成 31"; year 32 is 2020, so it
    // prints "令和  2".
    if (std::tuple(gregorian, WholeOrZero(month), WholeOrZero(day)) >= std::tuple(2019, 5, 1)) {
        return "令和 " + PadLeft(std::to_string(gregorian - 2018), 2);
    }
    return "平成 " + PadLeft(std::to_string(sinceHeisei), 2);
}

Renderer::Renderer(const Style& style, std::string styleName)
    : style_(style), styleName_(std::move(styleName)) {
    // Set here so the item pass knows the flag even before a first-page form pass has run;
    // drawElement replaces it from each first-page header it draws.
    if (const PageHeader* first = FirstPageHeader(style_)) settings_.noTaxRows = first->noTaxRows;
}

bool Renderer::noThousandsSeparators() const {
    const PageHeader* first = FirstPageHeader(style_);
    return first != nullptr && first->noThousandsSeparators;
}

std::string Renderer::moneyText(Money amount) const {
    // Plain digits only: no yen sign, no trailing dash, no padding.
    if (noThousandsSeparators()) return amount.toPlainText();
    std::string digits = FormatAmount(amount);
    // A negative amount keeps its minus in front of the yen sign, the dash is always appended, and
    // the result is padded on the left to 12 characters.
    std::string text = digits.starts_with('-') ? "-¥" + digits.substr(1) : "¥" + digits;
    return PadLeft(text + "-", 12);
}

std::string Renderer::coverText(int code, std::string_view ownText) const {
    const CoverValues& v = cover_;
    // Cover codes repeat every 30, so code 31 or 61 prints what code 1 prints.
    switch (BaseCode(code, 30, kLastCoverCode)) {
        case 1:
            return moneyText(v.totalSubmitted);
        case 2:
            // A zero tax prints nothing instead of a zero amount.
            return v.taxSubmitted.isZero() ? std::string() : moneyText(v.taxSubmitted);
        case 3:
            // The total without tax.
            return moneyText(v.totalSubmitted - v.taxSubmitted);
        case 4:
            return options_.dateBlank ? std::string() : EraYearText(v.year, v.month, v.day);
        case 5:
            return options_.dateBlank ? std::string() : PadLeft(v.month, 2);
        case 6:
            return options_.dateBlank ? std::string() : PadLeft(v.day, 2);
        case 7:
            // Codes 7 and 10 print only for a one-line addressee or site, and codes 17–20 only for
            // two lines. A style can therefore place both layouts, and only one of them shows.
            return v.addressee2.empty() ? v.addressee1 : std::string();
        case 8:
            return v.number;
        case 9:
            return v.constructionName;
        case 10:
            return v.site2.empty() ? v.site1 : std::string();
        case 11:
            return v.terms;
        case 12:
            return v.deliveryDate;
        case 13:
            return v.validUntil;
        case 14:
            return v.requester;
        case 15:
            return v.estimator;
        case 16:
            // The field's own text shows only when there is no tax, which makes it a note for
            // tax-excluded totals.
            return v.taxSubmitted.isZero() ? std::string(ownText) : std::string();
        case 17:
            return v.addressee2.empty() ? std::string() : v.addressee1;
        case 18:
            return v.addressee2;
        case 19:
            return v.site2.empty() ? std::string() : v.site1;
        case 20:
            return v.site2;
        case 21:
            return moneyText(v.welfareSubmitted);
        case kTaxStateCaptionCode:
            // The same state as codes 2 and 16, so the caption never contradicts the tax comment.
            return std::string(v.taxSubmitted.isZero() ? kTaxExcludedCaption : kTaxIncludedCaption);
        default:
            return {};
    }
}

std::string Renderer::fixedText(const std::string& text) const {
    // Styles made before the caption was a cover value print it as a fixed text; over a total
    // without tax it would say the opposite of the tax comment beside it.
    if (cover_.taxSubmitted.isZero() && text == kTaxIncludedCaption) {
        return std::string(kTaxExcludedCaption);
    }
    return text;
}

std::string Renderer::companyText(int code, int pageNumber) const {
    const CompanyValues& c = company_;
    // A page number of 0 or below counts as the first page.
    const bool first = pageNumber <= 1;
    // Company codes repeat every 20, up to code 16.
    switch (BaseCode(code, 20, 16)) {
        case 1:
            return c.zipCode;
        case 2:
            return c.address1;
        case 3:
            return c.address2;
        case 4:
        case 11:
            // The first office name and "P-1" print only on page 1. Codes 13–15 are their
            // later-page counterparts: for example, code 14 on page 3 prints "P-3".
            return first ? c.officeName1 : std::string();
        case 5:
            return c.officeName2;
        case 6:
            return c.service;
        case 7:
            return c.tel;
        case 8:
            return c.fax;
        case 9:
            return c.url;
        case 10:
            return c.email;
        case 12:
            return first ? "P-1" : std::string();
        case 13:
            return first ? std::string() : c.officeName1;
        case 14:
            return first ? std::string() : "P-" + std::to_string(pageNumber);
        case 15:
            return first ? std::string() : cover_.constructionName;
        default:  // 16: the section name, printed by the item pass
            return {};
    }
}

bool Renderer::skipsPreviewOnly(const Canvas& canvas) const {
    // Preview-only elements never reach a printer, and the printOnlyPreview option also hides
    // them.
    return canvas.isPrinter() || options_.printOnlyPreview;
}

DevicePoint Renderer::device(const Canvas& canvas, Millimetres x, Millimetres y) const {
    // Every text and line of a page maps through the scale; its divisions are done once per
    // resolution.
    const int dpiX = canvas.dpiX();
    const int dpiY = canvas.dpiY();
    // Recomputed only when the resolution changes, for example between the preview screen and the
    // printer.
    if (!scale_ || scaleDpi_ != std::pair(dpiX, dpiY)) {
        scale_ = DeviceScale::forResolution(dpiX, dpiY);
        scaleDpi_ = {dpiX, dpiY};
    }
    return DevicePosition(x, y, offset_, *scale_);
}

void Renderer::drawText(Canvas& canvas, const TextRun& run,
                        std::optional<Millimetres> cellRight) const {
    if (run.previewOnly && skipsPreviewOnly(canvas)) return;
    // A zero X means the text has no place, and an empty text has nothing to draw.
    if (run.x.isZero() || run.text.empty()) return;
    const Font font{run.fontName, run.pointSize, run.fontStyle};
    if (run.pitch.isZero()) {
        const DevicePoint at = device(canvas, run.x, run.y);
        TextFit fit;
        // Only callers that pass a cell's right edge get narrowing or clipping; form texts are
        // drawn at full width.
        if (cellRight) {
            const int right = device(canvas, *cellRight, run.y).x;
            if (right <= at.x) return;  // no room left in the cell
            fit = FitToCell(canvas.textWidth(run.text, font), at.x, right);
        }
        canvas.drawText(at, run.text, font, run.colour, fit);
        return;
    }
    std::vector<std::string_view> characters;
    int units = 0;
    for (std::string_view character : Characters(run.text)) {
        units += Utf16Units(character);
        // Characters beyond 256 UTF-16 units are dropped; a character outside the basic plane
        // counts two.
        if (units > kPitchedTextUnits) break;
        characters.push_back(character);
    }
    Millimetres pitch = run.pitch;
    Millimetres x = run.x;
    // A negative pitch right-aligns: the last character starts one pitch before X.
    if (pitch.isNegative()) {
        pitch = -pitch;
        // For example, pitch -5 mm with 3 characters at X 100 gives pitch 5 and a start of 85, so
        // the characters start at 85, 90 and 95.
        x -= pitch.times(static_cast<std::int64_t>(characters.size()));
    }
    std::vector<Canvas::PlacedCharacter> placed;
    placed.reserve(characters.size());
    for (std::size_t k = 0; k < characters.size(); ++k) {
        placed.push_back(
            {device(canvas, x + pitch.times(static_cast<std::int64_t>(k)), run.y), characters[k]});
    }
    canvas.drawCharacters(placed, font, run.colour);
}

TextFit FitToCell(int textWidth, int left, int right) {
    const std::int64_t room = static_cast<std::int64_t>(right) - left;
    // A text that fits keeps the default fit: full width and no clip.
    if (textWidth <= room) return {};
    TextFit fit;
    // The width shrinks by room / textWidth, but never below kNarrowestPerMille. For example, a
    // text 200 wide in 150 of room is set to three quarters of full width.
    fit.widthPerMille = static_cast<int>(
        std::max<std::int64_t>(kNarrowestPerMille, room * kFullWidthPerMille / textWidth));
    // The clip is set only when even the narrowest allowed width still overruns the cell.
    if (static_cast<std::int64_t>(textWidth) * fit.widthPerMille / kFullWidthPerMille > room) {
        fit.clipRight = right;
    }
    return fit;
}

void Renderer::drawPage(Canvas& canvas, PassKind pass, int pageNumber) {
    if (pass == PassKind::Items) {
        // Items are drawn by the callback only; without one, the item pass draws nothing.
        if (itemPass_) itemPass_(canvas, *this, pageNumber);
        return;
    }
    const bool firstPage = pass == PassKind::FirstPageForm;
    std::span<const StyleElement> elements =
        firstPage ? FirstPageElements(style_) : LaterPageElements(style_);
    for (const StyleElement& element : elements) {
        // An OtherLine with empty text ends the pass, and the elements after it are not drawn.
        if (const auto* other = element.as<OtherLine>(); other != nullptr && other->text.empty()) {
            break;
        }
        // Each element's numbers are checked, with the style name, before anything of it is drawn,
        // so a bad element throws before it is drawn.
        CheckNumbers(element, styleName_);
        // The element's position in style_.elements, found by pointer difference; this needs the
        // spans to point into style_.elements. It is matched against selectedShapes.
        auto index = static_cast<std::size_t>(&element - style_.elements.data());
        drawElement(canvas, element, index, pageNumber, firstPage);
    }
}

void Renderer::drawElement(Canvas& canvas, const StyleElement& element, std::size_t index,
                           int pageNumber, bool firstPage) {
    const bool selected = options_.highlightSelection &&
                          std::find(options_.selectedShapes.begin(), options_.selectedShapes.end(),
                                    index) != options_.selectedShapes.end();
    if (const auto* header = element.as<PageHeader>()) {
        // Each header's offsets and row settings hold for the elements after it until the next
        // header, so the order of elements matters.
        offset_ = {static_cast<int>(header->offsetX.value().wholeUnits()),
                   static_cast<int>(header->offsetY.value().wholeUnits())};
        settings_.firstRowY = header->firstRowY.value();
        settings_.rowPitch = header->rowPitch.value();
        settings_.separateNameAndSpecification = header->separateNameAndSpecification;
        // Only a first-page header changes the no-tax-rows flag.
        if (firstPage) settings_.noTaxRows = header->noTaxRows;
    } else if (const auto* shape = element.as<Shape>()) {
        drawShape(canvas, *shape, selected);
    } else if (const auto* rect = element.as<FilledRect>()) {
        drawFilledRect(canvas, *rect, selected);
    } else if (const FixedText* text = AsFixedText(element)) {
        // The fixed text's whole-number pitch is turned into Money. Fixed texts honour their
        // preview-only flag, while cover fields below are never preview-only.
        drawText(canvas, {fixedText(text->text), text->x.value(), text->y.value(), text->fontName,
                          text->fontSize.value(), FontStyleFromText(text->fontStyle), text->colour,
                          Money::fromInteger(text->pitch.value()), text->previewOnly.value()});
    } else if (const auto* cover = element.as<CoverField>()) {
        drawText(canvas,
                 {coverText(cover->code.value(), cover->text), cover->x.value(), cover->y.value(),
                  cover->fontName, cover->fontSize.value(), FontStyleFromText(cover->fontStyle),
                  cover->colour, cover->pitch.value(), false});
    } else if (const auto* company = element.as<CompanyField>()) {
        drawText(canvas, {companyText(company->code.value(), pageNumber), company->x.value(),
                          company->y.value(), company->fontName, company->fontSize.value(),
                          FontStyleFromText(company->fontStyle), company->colour,
                          company->pitch.value(), company->previewOnly});
    } else if (const auto* picture = element.as<Picture>()) {
        drawPicture(canvas, *picture);
    }
}

void Renderer::drawShape(Canvas& canvas, const Shape& shape, bool selected) const {
    if (shape.previewOnly && skipsPreviewOnly(canvas)) return;
    const Pen pen{PenWidthPixels(shape.width.value(), canvas.dpiX()),
                  PenStyleFromText(shape.penStyle), selected ? kHighlightRed : shape.colour};
    const DevicePoint p1 = device(canvas, shape.x1.value(), shape.y1.value());
    const DevicePoint p2 = device(canvas, shape.x2.value(), shape.y2.value());
    if (shape.kind == ShapeKind::Line) {
        canvas.drawLine(p1, p2, pen);
        return;
    }
    // A rectangle shape is four lines between the corners of its two points.
    canvas.drawLine(p1, {p2.x, p1.y}, pen);  // top
    canvas.drawLine({p1.x, p2.y}, p2, pen);  // bottom
    canvas.drawLine(p1, {p1.x, p2.y}, pen);  // left
    canvas.drawLine({p2.x, p1.y}, p2, pen);  // right
}

void Renderer::drawFilledRect(Canvas& canvas, const FilledRect& rect, bool selected) const {
    if (rect.previewOnly.value() && skipsPreviewOnly(canvas)) return;
    const DeviceRect area{device(canvas, rect.x1.value(), rect.y1.value()),
                          device(canvas, rect.x2.value(), rect.y2.value())};
    canvas.fillRect(area, FillStyleFromText(rect.fillStyle), rect.colour);
    // A selected fill gets a 1-pixel red outline drawn over it.
    if (selected) canvas.drawRect(area, Pen{1, PenStyle::Solid, kHighlightRed});
}

void Renderer::drawPicture(Canvas& canvas, const Picture& picture) const {
    // A zero X means the picture has no place.
    if (picture.x.value().isZero() || picture.path.empty()) return;
    std::filesystem::path file(picture.path);
    std::error_code ignored;
    // When the stored path is not a file, the same file name is looked for in each picture folder.
    // Empty folder entries are skipped, and the first folder that has the file wins.
    if (!std::filesystem::is_regular_file(file, ignored)) {
        const auto found = std::find_if(
            pictureFolders_.begin(), pictureFolders_.end(), [&](const std::filesystem::path& f) {
                return !f.empty() &&
                       std::filesystem::is_regular_file(f / FileNameOf(picture.path), ignored);
            });
        if (found == pictureFolders_.end()) return;
        file = *found / FileNameOf(picture.path);
    }
    std::optional<PixelSize> natural = canvas.pictureSize(file);
    // A picture with no size or a non-positive side is not drawn; this also keeps the divisions
    // below from dividing by zero.
    if (!natural || natural->width <= 0 || natural->height <= 0) return;

    const DevicePoint topLeft = device(canvas, picture.x.value(), picture.y.value());
    PixelSize size = *natural;
    // A width and height given in millimetres replace the natural size, and a zero side follows
    // the picture's proportions. For example, width 40 with height 0 on an 800×600 picture gives
    // height 30, which is 400×300 pixels at 254 dpi.
    if (picture.width != 0 || picture.height != 0) {
        std::int64_t w = picture.width;
        std::int64_t h = picture.height;
        if (w == 0) w = h * natural->width / natural->height;
        if (h == 0) h = w * natural->height / natural->width;
        // The picture is not offset, so its size uses a plain scale rather than device().
        const DeviceScale scale = DeviceScale::forResolution(canvas.dpiX(), canvas.dpiY());
        try {
            size = {ToDevice(Money::fromInteger(w) * scale.x),
                    ToDevice(Money::fromInteger(h) * scale.y)};
        } catch (const MoneyOverflow&) {
            throw RangeError("範囲チェックエラー: 画像の大きさ");
        }
    }
    canvas.drawPicture(file, topLeft, size);
}

}  // namespace quorvel::print
