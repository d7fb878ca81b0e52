#pragma once

// A canvas that draws nothing and keeps every draw call as a value, so a drawn page can be
// compared call by call.

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "print/canvas.h"

namespace quorvel::print {

struct LineCall {
    DevicePoint from, to;
    Pen pen;
    friend bool operator==(const LineCall&, const LineCall&) = default;
};

struct RectCall {
    DeviceRect rect;
    Pen pen;
    friend bool operator==(const RectCall&, const RectCall&) = default;
};

struct FillCall {
    DeviceRect rect;
    FillStyle fill = FillStyle::Solid;
    Colour colour = kBlack;
    friend bool operator==(const FillCall&, const FillCall&) = default;
};

struct TextCall {
    DevicePoint topLeft;
    std::string text;
    Font font;
    Colour colour = kBlack;
    TextFit fit;
    friend bool operator==(const TextCall&, const TextCall&) = default;
};

struct PictureCall {
    std::filesystem::path file;
    DevicePoint topLeft;
    PixelSize size;
    friend bool operator==(const PictureCall&, const PictureCall&) = default;
};

using DrawCall = std::variant<LineCall, RectCall, FillCall, TextCall, PictureCall>;

// Readable failure messages in the tests.
std::ostream& operator<<(std::ostream& out, const DrawCall& call);

class RecordingCanvas : public Canvas {
  public:
    RecordingCanvas(int dpiX, int dpiY, bool printer)
        : dpiX_(dpiX), dpiY_(dpiY), printer_(printer) {}

    // The pixel size pictureSize answers for a file; files not given are not pictures.
    void setPictureSize(const std::filesystem::path& file, PixelSize size) {
        pictureSizes_[file] = size;
    }

    const std::vector<DrawCall>& calls() const { return calls_; }
    // The calls of one kind, in drawing order.
    template <typename T>
    std::vector<T> callsOf() const {
        std::vector<T> found;
        for (const DrawCall& call : calls_) {
            if (const T* c = std::get_if<T>(&call)) found.push_back(*c);
        }
        return found;
    }

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    bool isPrinter() const override { return printer_; }
    void drawLine(DevicePoint from, DevicePoint to, const Pen& pen) override;
    void drawRect(const DeviceRect& rect, const Pen& pen) override;
    void fillRect(const DeviceRect& rect, FillStyle fill, Colour colour) override;
    // Half an em for ASCII and half-width katakana, a whole em for every other character; the
    // em is the point size at the vertical resolution.
    int textWidth(std::string_view text, const Font& font) override;
    void drawText(DevicePoint topLeft, std::string_view text, const Font& font, Colour colour,
                  const TextFit& fit) override;
    std::optional<PixelSize> pictureSize(const std::filesystem::path& file) override;
    void drawPicture(const std::filesystem::path& file, DevicePoint topLeft,
                     PixelSize size) override;

  private:
    int dpiX_;
    int dpiY_;
    bool printer_;
    std::map<std::filesystem::path, PixelSize> pictureSizes_;
    std::vector<DrawCall> calls_;
};

}  // namespace quorvel::print
