#include "qt/style_thumbnail.h"

#include <QBuffer>
#include <QDate>
#include <QPainter>
#include <exception>

#include "common/files.h"
#include "print/renderer.h"
#include "print/style_chooser.h"
#include "print/style_file.h"
#include "qt/painter_canvas.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// The page is drawn at screen resolution and then scaled down: drawn directly at thumbnail
// size, lines and small texts would collapse into single pixels.
constexpr int kDrawDpi = 96;
constexpr int kJpegQuality = 90;

// The day the thumbnail is drawn, so that its date shows the era of today.
print::CoverValues DatedToday() {
    const QDate today = QDate::currentDate();
    print::CoverValues cover;
    cover.year = std::to_string(today.year() - 1988);
    cover.month = std::to_string(today.month());
    cover.day = std::to_string(today.day());
    return cover;
}

}  // namespace

std::optional<QImage> DrawStyleThumbnail(const fs::path& styleFile) {
    try {
        const print::Style style = print::ReadStyle(styleFile);
        const std::optional<print::StyleTab> tab = print::TabOfStyle(style);
        if (!tab) return std::nullopt;
        const QRect page = StylePageLayout(style).fullRectPixels(kDrawDpi);
        QImage image(page.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            PainterCanvas canvas(painter, kDrawDpi, kDrawDpi, true);
            print::Renderer renderer(style, PathText(styleFile.filename()));
            renderer.setPictureFolder(styleFile.parent_path());
            renderer.setCoverValues(DatedToday());
            renderer.drawPage(canvas, print::PassKind::FirstPageForm, 1);
        }
        const print::PixelSize size = print::ThumbnailSize(*tab);
        return image.scaled(size.width, size.height, Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    } catch (const std::exception&) {
        // Unreadable files and styles whose values cannot be drawn get no thumbnail; the
        // print window reports them when they are opened.
        return std::nullopt;
    }
}

std::optional<fs::path> WriteStyleThumbnail(const fs::path& styleFile, const fs::path& intoFolder) {
    const std::optional<QImage> image = DrawStyleThumbnail(styleFile);
    if (!image) return std::nullopt;
    const print::StyleTab tab =
        image->width() > image->height() ? print::StyleTab::Landscape : print::StyleTab::Portrait;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const fs::path file = print::ThumbnailFileFor(
        intoFolder.empty() ? styleFile : intoFolder / styleFile.filename(), tab);
    if (!image->save(&buffer, "JPEG", kJpegQuality)) {
        throw FileError(file, "サムネイルを作成できません");
    }
    WriteFileAtomically(file, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return file;
}

std::vector<fs::path> MakeMissingThumbnails(const fs::path& folder) {
    std::vector<fs::path> written;
    for (const fs::path& style : print::StylesWithoutThumbnail(folder)) {
        try {
            if (auto file = WriteStyleThumbnail(style)) written.push_back(*file);
        } catch (const FileError&) {
            // A folder the user may not write to: the style stays without a thumbnail.
        }
    }
    return written;
}

}  // namespace quorvel
