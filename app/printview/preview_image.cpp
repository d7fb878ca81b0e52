/*
 * Draws a page of the preview into an image and turns a QPrinter into the measurement and paper
 * the preview works with. DrawPreviewImage takes a measurement from MeasurePrinter, so the image
 * follows the printer's paper and printable area.
 */
#include "preview_image.h"

#include <QPageSize>
#include <QPainter>

namespace quorvel {

QImage DrawPreviewImage(print::PrintPreview& preview, const print::PrinterMeasurement& printer,
                        print::Resolution screen, int zoomPosition, print::DrawMode mode) {
    // The zoom position sets both the pixel geometry of paper and page area and the resolution the
    // page is drawn at.
    const print::PreviewGeometry geometry =
        print::ComputePreviewGeometry(printer, screen, zoomPosition);
    const print::Resolution resolution = print::PreviewResolution(screen, zoomPosition);
    // Each side is at least one pixel, so a zero-sized geometry still gives a usable image.
    QImage image(std::max(1, geometry.paper.width), std::max(1, geometry.paper.height),
                 QImage::Format_RGB32);
    const print::Colour paper = print::kPaperColour;
    // The paper colour holds red in its low byte, green in the next and blue in the third.
    image.fill(QColor(static_cast<int>(paper & 0xFF), static_cast<int>((paper >> 8) & 0xFF),
                      static_cast<int>((paper >> 16) & 0xFF)));
    QPainter painter(&image);
    const QRect area(geometry.pageArea.x, geometry.pageArea.y, geometry.pageArea.width,
                     geometry.pageArea.height);
    painter.fillRect(area, Qt::white);
    painter.setPen(QPen(Qt::gray, 1));
    // Shrunk by one pixel so the one-pixel border falls inside the page area, not just past it.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setClipRect(area);
    // Clipped before moving the origin, so the page draws from the area's top-left and nothing
    // spills over the border.
    painter.translate(area.topLeft());
    painter.setRenderHint(QPainter::TextAntialiasing);
    PainterCanvas canvas(painter, resolution.x, resolution.y, false);
    preview.drawPage(canvas, mode);
    painter.end();
    return image;
}

print::PrinterMeasurement MeasurePrinter(const QPrinter& printer) {
    const int dpi = printer.resolution();
    print::PrinterDots dots;
    dots.resolution = {dpi, dpi};
    // A PDF printer counts the whole paper as printable, and no offsets are set.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QRect paper = printer.pageLayout().fullRectPixels(dpi);
        dots.paperWidth = dots.printableWidth = paper.width();
        dots.paperHeight = dots.printableHeight = paper.height();
    } else {
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        // Offsets are the printable area's distance from the paper's corner in device pixels,
        // truncated to whole dots.
        dots.offsetX = static_cast<int>(page.left() - paper.left());
        dots.offsetY = static_cast<int>(page.top() - paper.top());
        dots.paperWidth = static_cast<int>(paper.width());
        dots.paperHeight = static_cast<int>(paper.height());
        dots.printableWidth = static_cast<int>(page.width());
        dots.printableHeight = static_cast<int>(page.height());
    }
    return print::PrinterMeasurement::of(dots);
}

void SetPrinterPaper(QPrinter& printer, int paperNumber, bool landscape) {
    // QPageSize::id(int) looks up a Windows paper number; a number it does not know gives Custom.
    QPageSize::PageSizeId id = QPageSize::id(paperNumber);
    // Zero, negative and unknown paper numbers all fall back to A4.
    if (paperNumber <= 0 || id == QPageSize::Custom) id = QPageSize::A4;
    printer.setPageSize(QPageSize(id));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrinterTarget::PrinterTarget(QPrinter& printer)
    : DevicePrintTarget(printer, printer.resolution(), printer.resolution()), printer_(printer) {}

}  // namespace quorvel
