/*
 * Converts page measurements between printer dots, millimetres and screen pixels for the print
 * preview, and places the print window. Money works as a four-decimal fixed-point value, so every
 * step keeps four decimals. Results are then either rounded half-even or truncated to whole pixels
 * or millimetres. Window placement always works inside the available area less the window frame.
 */
#include "print/preview_geometry.h"

#include <algorithm>
#include <cstdint>

#include "common/text.h"

namespace quorvel::print {

namespace {

const Money kMillimetresPerInch = Money::fromRaw(254000);  // 25.4

int Rounded(Money value) {
    // Half-even rounding sends 2.5 to 2 and 3.5 to 4.
    return static_cast<int>(value.rounded(0, Rounding::HalfEven).wholeUnits());
}

int Truncated(Money value) {
    return static_cast<int>(value.wholeUnits());
}

// mm × dpi ÷ 25.4 × zoom, four decimals at every step.
Money ScreenPixels(int mm, int dpi, Money zoom) {
    // For example, 210 mm at 96 dpi and zoom 1 gives 20160 ÷ 25.4 ≈ 793.70, which rounds to 794
    // pixels.
    return Money::fromInteger(static_cast<std::int64_t>(mm) * dpi) / kMillimetresPerInch * zoom;
}

}  // namespace

int ClampZoomPosition(int position) {
    return std::clamp(position, kZoomMinimum, kZoomMaximum);
}

int ZoomPositionFromAnswer(std::string_view answer) {
    const auto typed = ParseTypedNumber(answer, NumberKind::Integer);
    // An answer that is blank or not an integer falls back to the starting zoom.
    if (!typed || Trim(answer).empty()) return ClampZoomPosition(kZoomStart);
    const Money limit = Money::fromInteger(kZoomMaximum);
    // The value is clamped to ±maximum while it is still a Money, so a huge typed number cannot
    // overflow the int cast. It is then clamped again to the allowed zoom range.
    return ClampZoomPosition(static_cast<int>(std::clamp(*typed, -limit, limit).wholeUnits()));
}

Money ZoomFactor(int position) {
    // For example, position 150 gives a factor of 1.5.
    return Money::fromInteger(position) / Money::fromInteger(100);
}

Resolution PreviewResolution(Resolution screen, int zoomPosition) {
    const Money zoom = ZoomFactor(zoomPosition);
    // Each axis is truncated, so 96 dpi at position 150 gives 144.
    return {Truncated(Money::fromInteger(screen.x) * zoom),
            Truncated(Money::fromInteger(screen.y) * zoom)};
}

int DotsToMillimetres(int dots, int dpi) {
    // A dpi of zero or less gives 0 instead of dividing by zero.
    if (dpi <= 0) return 0;
    // The dpi is first turned into dots per millimetre: 300 dpi gives about 11.811, so 600 dots
    // become about 50.8 mm, which rounds to 51.
    return Rounded(Money::fromInteger(dots) / (Money::fromInteger(dpi) / kMillimetresPerInch));
}

PrinterMeasurement PrinterMeasurement::of(const PrinterDots& dots) {
    const int dx = dots.resolution.x;
    const int dy = dots.resolution.y;
    return {dots.resolution,
            DotsToMillimetres(dots.offsetX, dx),
            DotsToMillimetres(dots.offsetY, dy),
            DotsToMillimetres(dots.paperWidth, dx),
            DotsToMillimetres(dots.paperHeight, dy),
            DotsToMillimetres(dots.printableWidth, dx),
            DotsToMillimetres(dots.printableHeight, dy)};
}

PrinterMeasurement PrinterMeasurement::pdf(int paperWidthMm, int paperHeightMm, int dpi) {
    // A PDF page has no offset, is printable over the whole sheet and uses the same dpi on both
    // axes.
    return {{dpi, dpi}, 0, 0, paperWidthMm, paperHeightMm, paperWidthMm, paperHeightMm};
}

PreviewGeometry ComputePreviewGeometry(const PrinterMeasurement& printer, Resolution screen,
                                       int zoomPosition) {
    const Money zoom = ZoomFactor(zoomPosition);
    PreviewGeometry geometry;
    // Widths use the screen's x dpi and heights its y dpi. Paper size and offsets are rounded,
    // while the printable size is truncated.
    geometry.paper = {Rounded(ScreenPixels(printer.paperWidth, screen.x, zoom)),
                      Rounded(ScreenPixels(printer.paperHeight, screen.y, zoom))};
    geometry.pageArea = {Rounded(ScreenPixels(printer.offsetX, screen.x, zoom)),
                         Rounded(ScreenPixels(printer.offsetY, screen.y, zoom)),
                         Truncated(ScreenPixels(printer.printableWidth, screen.x, zoom)),
                         Truncated(ScreenPixels(printer.printableHeight, screen.y, zoom))};
    return geometry;
}

namespace {

// The area the window's inside may take: the available area less the frame on each side.
ScreenArea InsideArea(const PixelRect& available, FrameMargins frame) {
    return {available.x + frame.left, available.y + frame.top,
            available.width - frame.left - frame.right,
            available.height - frame.top - frame.bottom};
}

}  // namespace

PixelRect FirstWindowPlace(const PixelRect& available, FrameMargins frame) {
    const WindowPlacement place = FirstStartPlacement(
        kPrintWindowSize.width, kPrintWindowSize.height, InsideArea(available, frame), 0, 0);
    return {place.left, place.top, place.width, place.height};
}

bool PlacementFits(const WindowPlacement& placement, const PixelRect& available,
                   FrameMargins frame) {
    // The fit is judged against the inside area, so the frame is counted.
    return quorvel::PlacementFits(placement, InsideArea(available, frame));
}

}  // namespace quorvel::print
