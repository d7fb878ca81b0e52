/*
 * Implements the recording canvas. Each draw call is stored as a value in calls_, in call order.
 * Text widths are estimated from character counts rather than measured. Picture sizes come only
 * from the map filled through setPictureSize. The stream operator prints one recorded call as a
 * line of text through a visitor with one overload per call kind, so a failed comparison shows
 * readable calls.
 */
#include "print/recording_canvas.h"

namespace quorvel::print {

namespace {

// There is no space inside or between points, so a line prints its ends as "(1,2)(3,4)".
std::ostream& operator<<(std::ostream& out, DevicePoint p) {
    return out << '(' << p.x << ',' << p.y << ')';
}

std::ostream& operator<<(std::ostream& out, const Pen& pen) {
    return out << "pen " << pen.width << ' ' << PenStyleText(pen.style) << " #" << pen.colour;
}

struct CallPrinter {
    std::ostream& out;
    void operator()(const LineCall& c) const { out << "line " << c.from << c.to << ' ' << c.pen; }
    void operator()(const RectCall& c) const {
        out << "rect " << c.rect.corner1 << c.rect.corner2 << ' ' << c.pen;
    }
    void operator()(const FillCall& c) const {
        out << "fill " << c.rect.corner1 << c.rect.corner2 << ' ' << FillStyleText(c.fill) << " #"
            << c.colour;
    }
    void operator()(const TextCall& c) const {
        out << "text " << c.topLeft << " \"" << c.text << "\" " << c.font.family << ' '
            << c.font.pointSize << "pt " << FontStyleText(c.font.style) << " #" << c.colour;
        // Only a narrowed or clipped text prints these parts, so texts at full width stay short.
        if (c.fit.widthPerMille != kFullWidthPerMille) out << " width " << c.fit.widthPerMille;
        if (c.fit.clipRight) out << " cut at " << *c.fit.clipRight;
    }
    void operator()(const PictureCall& c) const {
        out << "picture " << c.file.string() << ' ' << c.topLeft << ' ' << c.size.width << 'x'
            << c.size.height;
    }
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const DrawCall& call) {
    std::visit(CallPrinter{out}, call);
    return out;
}

void RecordingCanvas::drawLine(DevicePoint from, DevicePoint to, const Pen& pen) {
    calls_.push_back(LineCall{from, to, pen});
}

void RecordingCanvas::drawRect(const DeviceRect& rect, const Pen& pen) {
    calls_.push_back(RectCall{rect, pen});
}

void RecordingCanvas::fillRect(const DeviceRect& rect, FillStyle fill, Colour colour) {
    calls_.push_back(FillCall{rect, fill, colour});
}

int RecordingCanvas::textWidth(std::string_view text, const Font& font) {
    int halves = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The UTF-8 lead byte gives the character's byte count: below 0x80 one byte, below 0xE0
        // two, below 0xF0 three, otherwise four.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // U+FF61 to U+FF9F, half-width katakana: EF BD A1 to EF BE 9F.
        const std::string_view c = text.substr(i, length);
        const bool halfKana = c.size() == 3 && lead == 0xEF &&
                              ((static_cast<unsigned char>(c[1]) == 0xBD &&
                                static_cast<unsigned char>(c[2]) >= 0xA1) ||
                               static_cast<unsigned char>(c[1]) == 0xBE);
        // ASCII and half-width katakana count one half em; every other character counts two.
        halves += lead < 0x80 || halfKana ? 1 : 2;
        i += length;
    }
    // A half em is pointSize × dpiY / 144 pixels. For example, "Aア" at 10 pt and 144 dpi is 1 + 2
    // = 3 halves, so 3 × 10 × 144 / 144 = 30 pixels.
    return halves * font.pointSize * dpiY_ / 144;
}

void RecordingCanvas::drawText(DevicePoint topLeft, std::string_view text, const Font& font,
                               Colour colour, const TextFit& fit) {
    calls_.push_back(TextCall{topLeft, std::string(text), font, colour, fit});
}

std::optional<PixelSize> RecordingCanvas::pictureSize(const std::filesystem::path& file) {
    auto found = pictureSizes_.find(file);
    // A file never given to setPictureSize has no size, and the renderer then draws nothing for
    // it.
    if (found == pictureSizes_.end()) return std::nullopt;
    return found->second;
}

void RecordingCanvas::drawPicture(const std::filesystem::path& file, DevicePoint topLeft,
                                  PixelSize size) {
    calls_.push_back(PictureCall{file, topLeft, size});
}

}  // namespace quorvel::print
