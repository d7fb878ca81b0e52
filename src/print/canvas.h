#pragma once

// The drawing surface a page is drawn on: the preview, the printer or a PDF file behind the Qt
// side, a recording in the tests. Everything is in device pixels of the surface; the renderer
// maps millimetres to them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "print/style_vocabulary.h"

namespace quorvel::print {

struct DevicePoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// The rectangle spanned by two corners, in whatever order the style gave them.
struct DeviceRect {
    DevicePoint corner1;
    DevicePoint corner2;

    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct Pen {
    int width = 1;  // device pixels, at least 1
    PenStyle style = PenStyle::Solid;
    Colour colour = kBlack;

    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Font {
    std::string family;  // as the style names it (a Windows family); the surface maps it
    int pointSize = 0;   // drawn at the surface's own resolution
    FontStyle style = FontStyle::Regular;

    friend bool operator==(const Font&, const Font&) = default;
};

// How a text is made to fit its cell: squeezed horizontally about its left edge, as Japanese
// forms print a long name, and cut at the cell's right edge when even that is too wide.
inline constexpr int kFullWidthPerMille = 1000;
inline constexpr int kNarrowestPerMille = 500;  // half width

struct TextFit {
    int widthPerMille = kFullWidthPerMille;
    std::optional<int> clipRight;  // device X where the text is cut; none: drawn whole

    friend bool operator==(const TextFit&, const TextFit&) = default;
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    // Dots per inch of the surface on each axis.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // Preview-only elements are never drawn on the printer.
    virtual bool isPrinter() const = 0;

    virtual void drawLine(DevicePoint from, DevicePoint to, const Pen& pen) = 0;
    // The outline of a rectangle.
    virtual void drawRect(const DeviceRect& rect, const Pen& pen) = 0;
    // The area of a rectangle, without outline; Clear draws nothing.
    virtual void fillRect(const DeviceRect& rect, FillStyle fill, Colour colour) = 0;
    // The advance width of the text in the font, in device pixels.
    virtual int textWidth(std::string_view text, const Font& font) = 0;
    // Text with its character cell's top-left corner at the point, on a transparent background,
    // squeezed and cut as the fit says.
    virtual void drawText(DevicePoint topLeft, std::string_view text, const Font& font,
                          Colour colour, const TextFit& fit) = 0;
    // Characters of one font and colour, each drawn whole with its cell's top-left corner at its
    // own point (a text set at a pitch). A surface may draw them as one run.
    struct PlacedCharacter {
        DevicePoint topLeft;
        std::string_view text;
    };
    virtual void drawCharacters(std::span<const PlacedCharacter> characters, const Font& font,
                                Colour colour) {
        for (const PlacedCharacter& c : characters)
            drawText(c.topLeft, c.text, font, colour, TextFit{});
    }
    // The picture's own size in pixels; nullopt when the file is not a picture the surface can
    // read.
    virtual std::optional<PixelSize> pictureSize(const std::filesystem::path& file) = 0;
    // The picture scaled into the rectangle (top-left corner and size), smoothly.
    virtual void drawPicture(const std::filesystem::path& file, DevicePoint topLeft,
                             PixelSize size) = 0;
};

}  // namespace quorvel::print
