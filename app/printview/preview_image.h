#pragma once

// The preview's picture of a page and the printer it stands for: the paper at the zoom's size,
// the printable area white inside it, the page drawn there at the zoom's resolution.

#include <QImage>
#include <QPrinter>

#include "print/preview_geometry.h"
#include "print/print_preview.h"
#include "qt/painter_canvas.h"

namespace quorvel {

// Draws the page into a new image: the page area white with a thin border on the paper's
// colour, the page clipped to the area. The image is of the paper's size.
QImage DrawPreviewImage(print::PrintPreview& preview, const print::PrinterMeasurement& printer,
                        print::Resolution screen, int zoomPosition, print::DrawMode mode);

// The printer in millimetres. A PDF printer (no printer installed, or PDF output) has no
// margins and prints the whole paper.
print::PrinterMeasurement MeasurePrinter(const QPrinter& printer);

// Gives the printer the style's paper and orientation.
void SetPrinterPaper(QPrinter& printer, int paperNumber, bool landscape);

// A job on a QPrinter: the copies go to the printer at the start, a failure aborts it.
class PrinterTarget : public DevicePrintTarget {
  public:
    explicit PrinterTarget(QPrinter& printer);

  protected:
    void setCopies(int copies) override { printer_.setCopyCount(copies); }
    void abandon() override { printer_.abort(); }

  private:
    QPrinter& printer_;
};

}  // namespace quorvel
