#pragma once

// The numbers behind the print window's preview: the zoom of the slider, the resolution the page
// is drawn at, the printer measured in whole millimetres, and where paper and printable area lie
// on the screen.

#include <string_view>

#include "common/conf_file.h"
#include "common/money.h"
#include "print/canvas.h"
#include "print/style_vocabulary.h"

namespace quorvel::print {

inline constexpr int kZoomMinimum = 5;
inline constexpr int kZoomMaximum = 200;
inline constexpr int kZoomStart = 100;

// The slider keeps its position within 5 to 200.
int ClampZoomPosition(int position);
// The answer to the slider prompt: anything but a whole number counts as 100; then clamped.
int ZoomPositionFromAnswer(std::string_view answer);
// Position ÷ 100 with four decimals.
Money ZoomFactor(int position);

struct Resolution {
    int x = 0;  // dots per inch
    int y = 0;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// Trunc(screen dpi × zoom) on each axis: the resolution the preview draws its page at.
Resolution PreviewResolution(Resolution screen, int zoomPosition);

// Round(dots ÷ (dpi ÷ 25.4)), halves to even.
int DotsToMillimetres(int dots, int dpi);

// What a printer driver reports, in its own dots.
struct PrinterDots {
    Resolution resolution;
    int offsetX = 0;  // the unprintable left and top margins
    int offsetY = 0;
    int paperWidth = 0;
    int paperHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

// The printer in whole millimetres, as the preview lays out its paper.
struct PrinterMeasurement {
    Resolution resolution;
    int offsetX = 0;
    int offsetY = 0;
    int paperWidth = 0;
    int paperHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;

    static PrinterMeasurement of(const PrinterDots& dots);
    // A PDF file as printer: no margins, the whole paper printable.
    static PrinterMeasurement pdf(int paperWidthMm, int paperHeightMm, int dpi);

    friend bool operator==(const PrinterMeasurement&, const PrinterMeasurement&) = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PreviewGeometry {
    PixelSize paper;     // the whole sheet, Round(mm × dpi ÷ 25.4 × zoom)
    PixelRect pageArea;  // inside the paper: at the offsets (rounded), printable size (truncated)

    friend bool operator==(const PreviewGeometry&, const PreviewGeometry&) = default;
};

PreviewGeometry ComputePreviewGeometry(const PrinterMeasurement& printer, Resolution screen,
                                       int zoomPosition);

// The print window on a screen whose available area (without task bars) is given. Positions and
// sizes are the window's inside; the frame the window manager adds is reckoned at most this
// wide on each side.
struct FrameMargins {
    int left = 8;
    int top = 40;  // the title bar
    int right = 8;
    int bottom = 8;
};
inline constexpr PixelSize kPrintWindowSize{1280, 900};
// On the first start: 1280 × 900, or less so that the window with its frame fits, centred.
PixelRect FirstWindowPlace(const PixelRect& available, FrameMargins frame = {});
// A stored placement is taken only when the whole window with its frame lies in the area.
bool PlacementFits(const WindowPlacement& placement, const PixelRect& available,
                   FrameMargins frame = {});

// The colour of the paper around the printable area (0x00BBGGRR).
inline constexpr Colour kPaperColour = 6697779;

}  // namespace quorvel::print
