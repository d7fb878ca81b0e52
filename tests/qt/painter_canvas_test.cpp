#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "common/files.h"
#include "print/style_file.h"
#include "qt/painter_canvas.h"

namespace quorvel {
namespace {

TEST(PainterCanvas, WritesAStyleWithItsCoverValuesToAPdf) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    print::Style style = print::ParseStyleLines({
        "header;30;7.5;20;5;5;0;0;9;1;0;",  // A4 landscape
        "rect;10;10;200;120;2;実線;0;0;",
        "fillrect;10;10;200;20;SolidBrush;銀色;1;0;",
        "char;80;12;ＭＳ 明朝;20;太字;0;0;0;御見積書;0;",
        "char;80;30;ＭＳ 明朝;9;;0;0;0;下書き用メモ;1;",  // preview only: not in the PDF
        "data1;9;20;50;ＭＳ ゴシック;14;;0;0;青色;;",
        "data1;4;20;70;ＭＳ 明朝;10;;0;0;0;;",
    });
    print::CoverValues cover;
    cover.constructionName = "山田邸新築工事";
    cover.year = "38";
    print::Renderer renderer(style, "test.sle");
    renderer.setCoverValues(cover);
    const QString pdf = folder.filePath("page.pdf");

    WritePdf(pdf, renderer, style, 2);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // A4 landscape in points: 842 wide, 595 high.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 841.89") || bytes.contains("/MediaBox [0 0 842"))
        << bytes.mid(bytes.indexOf("/MediaBox"), 40).toStdString();

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QProcess process;
    process.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains("御見積書")) << text.toStdString();
    EXPECT_TRUE(text.contains("山田邸新築工事")) << text.toStdString();
    EXPECT_TRUE(text.contains("令和")) << text.toStdString();
    EXPECT_FALSE(text.contains("下書き用メモ")) << text.toStdString();
    // The later page has no elements of its own: one form feed between two pages.
    EXPECT_EQ(text.count('\f'), 2) << text.toStdString();
}

// Logos kept in folders with Japanese names are measured and drawn.
TEST(PainterCanvas, DrawsPicturesFromFoldersWithJapaneseNames) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picturePath = folder.filePath(QStringLiteral("会社ロゴ.png"));
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(picturePath, "PNG"));
    const std::filesystem::path picture = PathFromText(picturePath.toStdString());

    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    PainterCanvas canvas(painter, 96, 96, false);
    EXPECT_EQ(canvas.pictureSize(picture), (print::PixelSize{20, 10}));
    canvas.drawPicture(picture, {10, 10}, {40, 20});
    painter.end();
    EXPECT_EQ(page.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(60, 40), QColor(Qt::white));
}

}  // namespace
}  // namespace quorvel
