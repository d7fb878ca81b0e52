#pragma once

// The page canvas on a QPainter: the print preview, the printer and PDF files all draw through
// it. Windows font names of the styles are mapped to the installed Japanese families.

#include <optional>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

#include "print/canvas.h"
#include "print/print_run.h"
#include "print/renderer.h"
#include "print/style.h"

namespace quorvel {

class PainterCanvas : public print::Canvas {
  public:
    // The painter must be active on a device of the given resolution. printer is true for paper
    // and PDF output, which leave out the preview-only elements.
    PainterCanvas(QPainter& painter, int dpiX, int dpiY, bool printer);

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    bool isPrinter() const override { return printer_; }
    void drawLine(print::DevicePoint from, print::DevicePoint to, const print::Pen& pen) override;
    void drawRect(const print::DeviceRect& rect, const print::Pen& pen) override;
    void fillRect(const print::DeviceRect& rect, print::FillStyle fill,
                  print::Colour colour) override;
    int textWidth(std::string_view text, const print::Font& font) override;
    void drawCharacters(std::span<const PlacedCharacter> characters, const print::Font& font,
                        print::Colour colour) override;
    void drawText(print::DevicePoint topLeft, std::string_view text, const print::Font& font,
                  print::Colour colour, const print::TextFit& fit) override;
    std::optional<print::PixelSize> pictureSize(const std::filesystem::path& file) override;
    void drawPicture(const std::filesystem::path& file, print::DevicePoint topLeft,
                     print::PixelSize size) override;

    // A style's font on this surface, made once per run for each font, size and device
    // resolution.
    struct SurfaceFont {
        QFont font;
        QFontMetricsF metrics;
        int ascent = 0;
        int height = 0;
    };

  private:
    const SurfaceFont& surfaceFont(const print::Font& font);
    void prepareWholeText(const SurfaceFont& surface, const QPen& pen);

    QPainter& painter_;
    int dpiX_;
    int dpiY_;
    bool printer_;
    const QFont* painterFont_ = nullptr;  // the font last set on the painter by drawText
};

// A print job on a paged device (a printer or a PDF writer) through a PainterCanvas at the given
// resolution; the painter starts at beginJob and ends with the job.
class DevicePrintTarget : public print::PrintTarget {
  public:
    DevicePrintTarget(QPagedPaintDevice& device, int dpiX, int dpiY);
    ~DevicePrintTarget() override;

    // Throws std::runtime_error when the painter cannot start on the device.
    void beginJob(int copies) override;
    print::Canvas& canvas() override { return *canvas_; }
    void newSheet() override;
    void endJob() override;
    void abortJob() override;

  protected:
    // Before the painter starts; printers take their copies here.
    virtual void setCopies(int) {}
    // After a failure, before the painter ends.
    virtual void abandon() {}

  private:
    QPagedPaintDevice& device_;
    int dpiX_;
    int dpiY_;
    QPainter painter_;
    std::optional<PainterCanvas> canvas_;
};

// The style's paper and orientation with no margins: style positions count from the printable
// area, which on a PDF page is the whole page. Paper numbers Qt does not know print on A4.
QPageLayout StylePageLayout(const print::Style& style);

// Writes pages 1 to pageCount of the renderer's style to a PDF file at the given resolution, on
// the style's paper size and orientation: each page's form, then its items. With the item rows'
// state, the pages are the document's, from its first to its end, at most pageCount when it is
// above 0. Throws PageDrawError naming the page that failed, and FileError when the file cannot
// be written.
void WritePdf(const QString& file, print::Renderer& renderer, const print::Style& style,
              int pageCount, int dpi = 600, print::PageState* rows = nullptr);

}  // namespace quorvel
