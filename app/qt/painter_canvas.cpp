#include "qt/painter_canvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "common/files.h"
#include "qt/japanese_fonts.h"

namespace quorvel {

namespace {

QColor ToQColor(print::Colour colour) {
    // Styles store colours in the Windows layout 0x00BBGGRR.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

Qt::PenStyle ToQtPenStyle(print::PenStyle style) {
    switch (style) {
        case print::PenStyle::Dash:
            return Qt::DashLine;
        case print::PenStyle::Dot:
            return Qt::DotLine;
        case print::PenStyle::DashDot:
            return Qt::DashDotLine;
        case print::PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
        case print::PenStyle::Solid:
            break;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle ToQtBrushStyle(print::FillStyle fill) {
    switch (fill) {
        case print::FillStyle::Clear:
            return Qt::NoBrush;
        case print::FillStyle::Horizontal:
            return Qt::HorPattern;
        case print::FillStyle::Vertical:
            return Qt::VerPattern;
        case print::FillStyle::ForwardDiagonal:
            return Qt::FDiagPattern;
        case print::FillStyle::BackwardDiagonal:
            return Qt::BDiagPattern;
        case print::FillStyle::Cross:
            return Qt::CrossPattern;
        case print::FillStyle::DiagonalCross:
            return Qt::DiagCrossPattern;
        case print::FillStyle::Solid:
            break;
    }
    return Qt::SolidPattern;
}

QPen ToQPen(const print::Pen& pen) {
    // Round ends, as the Windows pens the styles were drawn for.
    return QPen(ToQColor(pen.colour), pen.width, ToQtPenStyle(pen.style), Qt::RoundCap,
                Qt::RoundJoin);
}

// The area of the two corners, the right and bottom edges excluded as Windows fills them.
QRect ToQRect(const print::DeviceRect& rect) {
    int left = std::min(rect.corner1.x, rect.corner2.x);
    int top = std::min(rect.corner1.y, rect.corner2.y);
    return QRect(left, top, std::abs(rect.corner2.x - rect.corner1.x),
                 std::abs(rect.corner2.y - rect.corner1.y));
}

QString ToQString(const std::filesystem::path& path) {
    // Through UTF-8: a wide string would go through the C++ locale, which cannot convert
    // Japanese names unless the program set one.
    return QString::fromStdString(PathText(path));
}

QPageSize PageSizeOf(int windowsPaper) {
    QPageSize::PageSizeId id = QPageSize::id(windowsPaper);
    // Paper numbers Qt does not know (0 included) print on A4, the usual paper of estimates.
    if (windowsPaper <= 0 || id == QPageSize::Custom) id = QPageSize::A4;
    return QPageSize(id);
}

// Texts up to this many UTF-16 units are kept shaped: the characters of amounts drawn at a
// pitch, units, marks, and the names, 仕様 and remarks a sheet repeats line after line.
constexpr qsizetype kShapedTextUnits = 64;
// So many texts at most are kept; a run that draws more distinct texts starts the cache again.
constexpr std::size_t kShapedTextsKept = 20000;

using TextKey = std::pair<const QFont*, QString>;

// A text laid out in a font once for the run; the font is one the surface cache keeps. The
// layout is valid until the next call.
const QTextLayout& ShapedText(const QFont& font, const QString& text) {
    static std::map<TextKey, std::unique_ptr<QTextLayout>> shaped;
    if (shaped.size() >= kShapedTextsKept) shaped.clear();
    std::unique_ptr<QTextLayout>& layout = shaped[{&font, text}];
    if (!layout) {
        layout = std::make_unique<QTextLayout>(text, font);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
    }
    return *layout;
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, int dpiX, int dpiY, bool printer)
    : painter_(painter), dpiX_(dpiX), dpiY_(dpiY), printer_(printer) {}

void PainterCanvas::drawLine(print::DevicePoint from, print::DevicePoint to,
                             const print::Pen& pen) {
    painter_.setPen(ToQPen(pen));
    painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void PainterCanvas::drawRect(const print::DeviceRect& rect, const print::Pen& pen) {
    painter_.setPen(ToQPen(pen));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(ToQRect(rect));
}

void PainterCanvas::fillRect(const print::DeviceRect& rect, print::FillStyle fill,
                             print::Colour colour) {
    Qt::BrushStyle style = ToQtBrushStyle(fill);
    if (style == Qt::NoBrush) return;
    painter_.fillRect(ToQRect(rect), QBrush(ToQColor(colour), style));
}

const PainterCanvas::SurfaceFont& PainterCanvas::surfaceFont(const print::Font& font) {
    // Resolving a family asks the font database and measuring a font loads its engine; a run
    // draws tens of thousands of texts in a handful of fonts, on a new canvas for every preview
    // page. The cache lives for the run and is only used from the GUI thread.
    const QPaintDevice* device = painter_.device();
    using Key = std::tuple<std::string, int, print::FontStyle, int, int, int, int>;
    static std::map<Key, SurfaceFont> fonts;
    const Key key{font.family, font.pointSize,        font.style,           dpiX_,
                  dpiY_,       device->logicalDpiX(), device->logicalDpiY()};
    if (auto found = fonts.find(key); found != fonts.end()) return found->second;

    static std::map<std::string, QString> families;  // Windows font name → the installed family
    const QString windowsFamily =
        QString::fromUtf8(font.family.data(), qsizetype(font.family.size()));
    auto known = families.find(font.family);
    if (known == families.end()) {
        known = families.emplace(font.family, ResolveJapaneseFamily(windowsFamily)).first;
    }
    const QString& family = known->second;
    QFont qfont(family.isEmpty() ? windowsFamily : family);
    // Points at this surface's resolution, so the preview scales with its zoom and the printer
    // prints the true size whatever the device reports as its logical resolution.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize * dpiY_ / 72.0))));
    qfont.setBold(font.style == print::FontStyle::Bold ||
                  font.style == print::FontStyle::BoldItalic);
    qfont.setItalic(font.style == print::FontStyle::Italic ||
                    font.style == print::FontStyle::BoldItalic);
    const QFontMetrics whole(qfont, device);
    SurfaceFont made{qfont, QFontMetricsF(qfont, device), whole.ascent(), whole.height()};
    return fonts.emplace(key, std::move(made)).first->second;
}

int PainterCanvas::textWidth(std::string_view text, const print::Font& font) {
    // Whether a text fits its cell is asked of every name and 仕様 drawn; the same
    // texts come again on every line and page.
    const SurfaceFont& surface = surfaceFont(font);
    static std::map<TextKey, int> widths;
    if (widths.size() >= kShapedTextsKept) widths.clear();
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const auto [at, added] = widths.try_emplace({&surface.font, std::move(shown)}, 0);
    if (added)
        at->second =
            static_cast<int>(std::ceil(surface.metrics.horizontalAdvance(at->first.second)));
    return at->second;
}

// Most texts: set only what changed and draw at the point. A saved and restored painter state
// per text made the PDF writer emit a graphics state for each one.
void PainterCanvas::prepareWholeText(const SurfaceFont& surface, const QPen& pen) {
    if (painterFont_ != &surface.font) {
        painter_.setFont(surface.font);
        painterFont_ = &surface.font;
    }
    if (painter_.pen() != pen) painter_.setPen(pen);
    if (painter_.backgroundMode() != Qt::TransparentMode) {
        painter_.setBackgroundMode(Qt::TransparentMode);
    }
}

void PainterCanvas::drawCharacters(std::span<const PlacedCharacter> characters,
                                   const print::Font& font, print::Colour colour) {
    // The characters of an amount at a pitch go out as one run of glyphs: one text item of the
    // PDF instead of one per character. A character the font has no single glyph for is drawn
    // as text, which finds it in another font.
    const SurfaceFont& surface = surfaceFont(font);
    static std::map<const QFont*, QRawFont> rawFonts;
    auto raw = rawFonts.find(&surface.font);
    if (raw == rawFonts.end())
        raw = rawFonts.emplace(&surface.font, QRawFont::fromFont(surface.font)).first;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(qsizetype(characters.size()));
    positions.reserve(qsizetype(characters.size()));
    for (const PlacedCharacter& c : characters) {
        const QList<quint32> found = raw->second.glyphIndexesForString(
            QString::fromUtf8(c.text.data(), qsizetype(c.text.size())));
        if (!raw->second.isValid() || found.size() != 1 || found.front() == 0) {
            Canvas::drawCharacters(characters, font, colour);
            return;
        }
        glyphs.push_back(found.front());
        positions.push_back(QPointF(c.topLeft.x, c.topLeft.y + surface.ascent));
    }
    if (glyphs.isEmpty()) return;
    prepareWholeText(surface, QPen(ToQColor(colour)));
    QGlyphRun run;
    run.setRawFont(raw->second);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter_.drawGlyphRun(QPointF(0, 0), run);
}

void PainterCanvas::drawText(print::DevicePoint topLeft, std::string_view text,
                             const print::Font& font, print::Colour colour,
                             const print::TextFit& fit) {
    const SurfaceFont& surface = surfaceFont(font);
    const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QPen pen(ToQColor(colour));
    const bool whole = fit.widthPerMille == print::kFullWidthPerMille && !fit.clipRight;
    if (whole) {
        prepareWholeText(surface, pen);
        if (shown.size() > kShapedTextUnits) {
            painter_.drawText(QPoint(topLeft.x, topLeft.y + surface.ascent), shown);
            return;
        }
        // Short texts (the characters of amounts drawn at a pitch, units, marks) repeat
        // thousands of times: shaped once, they are drawn as QPainter::drawText would draw them.
        const QTextLayout& layout = ShapedText(surface.font, shown);
        const QTextLine line = layout.lineAt(0);
        layout.draw(&painter_, QPointF(topLeft.x, topLeft.y + surface.ascent - line.ascent()));
        return;
    }
    painter_.save();
    painter_.setFont(surface.font);
    painter_.setPen(pen);
    painter_.setBackgroundMode(Qt::TransparentMode);
    if (fit.clipRight) {
        // Everything left of the edge, whatever the glyphs overhang above, below or to the left.
        const int margin = 2 * surface.height;
        painter_.setClipRect(QRect(QPoint(topLeft.x - margin, topLeft.y - margin),
                                   QPoint(*fit.clipRight - 1, topLeft.y + 2 * margin)),
                             painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    // Squeezed about the text's left edge; the same transform on screen, paper and PDF.
    painter_.translate(topLeft.x, topLeft.y + surface.ascent);
    painter_.scale(fit.widthPerMille / double(print::kFullWidthPerMille), 1.0);
    painter_.drawText(QPoint(0, 0), shown);
    painter_.restore();
}

std::optional<print::PixelSize> PainterCanvas::pictureSize(const std::filesystem::path& file) {
    QImageReader reader(ToQString(file));
    QSize size = reader.size();
    if (!size.isValid()) size = reader.read().size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    return print::PixelSize{size.width(), size.height()};
}

void PainterCanvas::drawPicture(const std::filesystem::path& file, print::DevicePoint topLeft,
                                print::PixelSize size) {
    QImage image(ToQString(file));
    if (image.isNull()) return;
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.drawImage(QRect(topLeft.x, topLeft.y, size.width, size.height), image);
    painter_.restore();
}

DevicePrintTarget::DevicePrintTarget(QPagedPaintDevice& device, int dpiX, int dpiY)
    : device_(device), dpiX_(dpiX), dpiY_(dpiY) {}

DevicePrintTarget::~DevicePrintTarget() {
    if (painter_.isActive()) painter_.end();
}

void DevicePrintTarget::beginJob(int copies) {
    setCopies(copies);
    if (!painter_.begin(&device_)) {
        throw std::runtime_error("印刷を開始できません");
    }
    canvas_.emplace(painter_, dpiX_, dpiY_, true);
}

void DevicePrintTarget::newSheet() {
    device_.newPage();
}

void DevicePrintTarget::endJob() {
    canvas_.reset();
    painter_.end();
}

void DevicePrintTarget::abortJob() {
    if (painter_.isActive()) abandon();
    canvas_.reset();
    if (painter_.isActive()) painter_.end();
}

QPageLayout StylePageLayout(const print::Style& style) {
    const print::PageHeader* header = print::FirstPageHeader(style);
    const int paper = header != nullptr ? header->paperSize : print::kA4Paper;
    const bool landscape = header != nullptr && header->isLandscape();
    return QPageLayout(PageSizeOf(paper),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void WritePdf(const QString& file, print::Renderer& renderer, const print::Style& style,
              int pageCount, int dpi, print::PageState* rows) {
    QPdfWriter writer(file);
    writer.setResolution(dpi);
    writer.setPageLayout(StylePageLayout(style));
    DevicePrintTarget target(writer, dpi, dpi);
    try {
        target.beginJob(1);
    } catch (const std::runtime_error&) {
        throw FileError(file.toStdString(), "PDFファイルを作成できません");
    }
    try {
        print::DrawDocument(renderer, target, rows, pageCount);
    } catch (...) {
        target.abortJob();
        throw;
    }
    target.endJob();
}

}  // namespace quorvel
