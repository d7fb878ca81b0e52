#pragma once

// Draws a page of a printed estimate onto a canvas: the form of the style (shapes, fixed texts,
// cover and company values, pictures) and, in a pass of its own, the item rows. Millimetres of
// the style map to device pixels through the canvas's resolution and the page offset of the
// page part's header.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/money.h"
#include "print/canvas.h"
#include "print/print_hand_off.h"
#include "print/style.h"

namespace quorvel {
struct EstimateImage;
}

namespace quorvel::print {

// Pixels per millimetre on each axis: dpi / 25.4, four decimals.
struct DeviceScale {
    Money x;
    Money y;

    static DeviceScale forResolution(int dpiX, int dpiY);
    friend bool operator==(const DeviceScale&, const DeviceScale&) = default;
};

// Whole millimetres added to every position: the header's offset with its fraction dropped.
struct PageOffset {
    int x = 0;
    int y = 0;

    friend bool operator==(const PageOffset&, const PageOffset&) = default;
};

// A device position that does not fit the surface's coordinates.
class RangeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Trunc((offset + mm) × scale) on each axis. Throws RangeError beyond 32-bit coordinates.
DevicePoint DevicePosition(Millimetres x, Millimetres y, PageOffset offset, DeviceScale scale);

// A line width of the style (1/144 inch) in pixels of a surface with the given horizontal
// resolution: rounded to the nearest pixel, at least 1.
int PenWidthPixels(int width144, int dpiX);

// The cover and totals of the print data being drawn.
struct CoverValues {
    std::string addressee1;        // [ATESAKI_1]
    std::string addressee2;        // [ATESAKI_2]
    std::string site1;             // [CONSTRACT_1]
    std::string site2;             // [CONSTRACT_2]
    std::string constructionName;  // [WHERE]
    std::string terms;             // [TRADE]
    std::string deliveryDate;      // [ULIMIT]
    std::string validUntil;        // [MLIMIT]
    std::string number;            // [NUMBER]
    std::string honorific;         // [KEISYO]
    // [DY] (Gregorian year - 1988), [DM], [DD], as the print data writes them; what shows before
    // any print data is read.
    std::string year = "15";
    std::string month = "11";
    std::string day = "01";
    std::string estimator;   // [INTANTO]
    std::string requester;   // [OUTTANTO]
    Money totalSubmitted;    // [ALLGTOTAL]
    Money totalCost;         // [ALLNTOTAL]
    Money taxSubmitted;      // [TAXGTOTAL]
    Money taxCost;           // [TAXNTOTAL]
    Money welfareSubmitted;  // [GHOTEITOTAL]
    Money welfareCost;       // [NHOTEITOTAL]

    friend bool operator==(const CoverValues&, const CoverValues&) = default;
};

// The blank between the last addressee line and the honorific, from the estimate program's
// [Print_Space] setting: "0" none, "1" a half-width blank, "2" a full-width one; anything else,
// or no setting, none.
std::string HonorificSeparator(const std::optional<std::string>& printSpace);

// The separator of the estimate program's settings; none when its file did not hold the setting.
std::string HonorificSeparatorOf(const CurrentSettings& settings);

// Joins the honorific to the last addressee line that is not empty, after the separator; nothing
// without an honorific.
void JoinHonorific(CoverValues& values, std::string_view honorificSeparator);

// The cover values of an estimate read from print data, with the honorific joined to the last
// addressee line that is not empty.
CoverValues CoverValuesOf(const EstimateImage& image, std::string_view honorificSeparator);

// Reads the print data file, with the separator of the estimate program's settings. Throws
// FileError and FormatError as the reader does.
CoverValues ReadCoverValues(const std::filesystem::path& printDataFile,
                            const CurrentSettings& settings);

// Which pass DrawPage draws. Callers draw the form of a page and then its items on the same
// canvas.
enum class PassKind { FirstPageForm = 1, LaterPageForm = 2, Items = 3 };

struct RenderOptions {
    bool dateBlank = false;           // 日付空白: year, month and day print nothing
    bool printOnlyPreview = false;    // the preview leaves out what the printer leaves out
    bool highlightSelection = false;  // selected shapes draw red
    // Indexes into Style::elements of the shapes selected in the style editor.
    std::vector<std::size_t> selectedShapes;
};

// What the last header met told the item pass.
struct PageSettings {
    Millimetres firstRowY;
    Millimetres rowPitch;
    bool separateNameAndSpecification = false;
    bool noTaxRows = false;  // always the first page's

    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// What a page leaves to the next in the renderer: the offset and settings of the last header
// met. A page drawn without the pages before it starts from what they left.
struct PageCarry {
    PageOffset offset;
    PageSettings settings;

    friend bool operator==(const PageCarry&, const PageCarry&) = default;
};

// A text to draw with DrawText: position and pitch in millimetres.
struct TextRun {
    std::string text;
    Millimetres x, y;  // X 0 hides the text
    std::string fontName;
    int pointSize = 0;
    FontStyle fontStyle = FontStyle::Regular;
    Colour colour = kBlack;
    Millimetres pitch;  // 0 draws the text whole; otherwise one character every pitch mm
    bool previewOnly = false;
};

// How a text of the given width starting at left fits a cell ending at right (device pixels):
// as it is when it fits, else squeezed as far as needed but not below half width, and cut at the
// edge when even half width is too wide.
TextFit FitToCell(int textWidth, int left, int right);

class Renderer;

// Draws the item rows of a page (pass 3); built on DrawText and the page settings.
using ItemPass = std::function<void(Canvas&, Renderer&, int pageNumber)>;

class Renderer {
  public:
    // styleName names the style in the messages about values that are not numbers.
    Renderer(const Style& style, std::string styleName);

    void setCoverValues(CoverValues values) { cover_ = std::move(values); }
    void setCompanyValues(CompanyValues values) { company_ = std::move(values); }
    void setOptions(RenderOptions options) { options_ = std::move(options); }
    // Where a picture is looked for by its file name when its stored path does not exist, in
    // this order (the style's folder, then the work folder's style folder); the first file
    // found is drawn.
    void setPictureFolders(std::vector<std::filesystem::path> folders) {
        pictureFolders_ = std::move(folders);
    }
    void setPictureFolder(std::filesystem::path folder) { setPictureFolders({std::move(folder)}); }
    void setItemPass(ItemPass pass) { itemPass_ = std::move(pass); }

    const CoverValues& coverValues() const { return cover_; }
    const RenderOptions& options() const { return options_; }
    // Kept from page to page until a header is met.
    PageOffset pageOffset() const { return offset_; }
    const PageSettings& pageSettings() const { return settings_; }
    PageCarry carry() const { return {offset_, settings_}; }
    void resume(const PageCarry& carry) {
        offset_ = carry.offset;
        settings_ = carry.settings;
    }
    // The style's first header's option.
    bool noThousandsSeparators() const;

    // Draws one pass of page pageNumber (from 1). A value of the style that must be a number and
    // is not throws FormatError, and a position out of range RangeError; what was drawn before
    // stays drawn. Without an item pass, pass 3 draws nothing.
    void drawPage(Canvas& canvas, PassKind pass, int pageNumber);

    // Every text of the page goes through here. With the right edge of the text's cell, a text
    // drawn whole that is wider than the cell is squeezed down to half width and then cut there.
    void drawText(Canvas& canvas, const TextRun& text,
                  std::optional<Millimetres> cellRight = std::nullopt) const;

    // The text a cover code prints; empty for codes outside 1-22 (+30, +60).
    std::string coverText(int code, std::string_view ownText) const;
    // What a fixed text prints: itself, but for a （消費税込） caption over a total without tax,
    // which prints （消費税別）.
    std::string fixedText(const std::string& text) const;
    // The text a company code prints on a page; empty for codes outside 1-16 (+20, +40).
    std::string companyText(int code, int pageNumber) const;
    // An amount as the cover prints it.
    std::string moneyText(Money amount) const;

  private:
    void drawElement(Canvas& canvas, const StyleElement& element, std::size_t index, int pageNumber,
                     bool firstPage);
    void drawShape(Canvas& canvas, const Shape& shape, bool selected) const;
    void drawFilledRect(Canvas& canvas, const FilledRect& rect, bool selected) const;
    void drawPicture(Canvas& canvas, const Picture& picture) const;
    bool skipsPreviewOnly(const Canvas& canvas) const;
    DevicePoint device(const Canvas& canvas, Millimetres x, Millimetres y) const;

    const Style& style_;
    std::string styleName_;
    CoverValues cover_;
    CompanyValues company_;
    RenderOptions options_;
    std::vector<std::filesystem::path> pictureFolders_;
    ItemPass itemPass_;
    PageOffset offset_;
    PageSettings settings_;
    mutable std::optional<DeviceScale> scale_;  // of the resolution scaleDpi_
    mutable std::pair<int, int> scaleDpi_;
};

// The year of the cover date in the era of that date: 令和 from 1 May 2019, 平成 before it,
// the number right-aligned in 2 characters ("平成 15", "令和  8").
std::string EraYearText(std::string_view year, std::string_view month, std::string_view day);

}  // namespace quorvel::print
