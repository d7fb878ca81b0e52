#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "common/files.h"
#include "print/item_pass.h"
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

// The horizontal runs of text ink (blue) in a band of rows of the image: [first, last] columns.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int top, int height) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = top; y < top + height && y < image.height() && !ink; ++y) {
            const QRgb p = image.pixel(x, y);
            ink = qBlue(p) > 160 && qRed(p) < 110 && qGreen(p) < 110;
        }
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x - 1) {
            runs.back().second = x;
        } else {
            runs.emplace_back(x, x);
        }
    }
    return runs;
}

int MedianWidth(std::vector<std::pair<int, int>> runs) {
    std::vector<int> widths;
    for (const auto& [first, last] : runs)
        widths.push_back(last - first + 1);
    std::sort(widths.begin(), widths.end());
    return widths.empty() ? 0 : widths[widths.size() / 2];
}

// Names wider than their cell are squeezed down to half width and then cut at the cell's line,
// measured on the drawn page: each row holds a name of so many ■, in a cell from 5 to 50 mm.
TEST(PainterCanvas, NamesWiderThanTheirCellAreSqueezedThenCut) {
    constexpr int kTenPerMm = 254;
    constexpr int kCellLeft = 50;  // pixels
    constexpr int kCellRight = 500;
    const print::Style style = print::ParseStyleLines({
        "header;10;10;3;0;0;0;0;9;0;0;",
        "line;50;0;50;40;1;実線;0;0;",
        "[sub];0;0",
        "header;10;10;3;0;0;0;0",
        "[data]",
        "名称;5;ＭＳ ゴシック;10;;0;0;16711680;0;",
    });
    const std::vector<int> counts{6, 18, 60};
    std::vector<std::string> data{"<TITLE>", "[ItemMax]=1", "</TITLE>", "<DATA>"};
    auto squares = [](int count) {
        std::string name;
        for (int i = 0; i < count; ++i)
            name += "■";
        return name;
    };
    for (int count : counts)
        data.push_back("1;" + squares(count) + ";;0;0;;10;0;0;0;0;0;0;0;0;0;0;0;0;;;");
    data.emplace_back("</DATA>");

    QImage page(1000, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    int fullWidth = 0;  // of one ■ as the font advances it
    {
        QPainter painter(&page);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        PainterCanvas canvas(painter, kTenPerMm, kTenPerMm, true);
        fullWidth = canvas.textWidth("■", {"ＭＳ ゴシック", 10, print::FontStyle::Regular});
        print::Renderer renderer(style, "test.sle");
        print::ItemRows rows(style, "test.sle", data, "▲");
        renderer.setItemPass(rows.asItemPass());
        renderer.drawPage(canvas, print::PassKind::FirstPageForm, 1);
        renderer.drawPage(canvas, print::PassKind::Items, 1);
    }
    ASSERT_GT(fullWidth, 20);
    const int room = kCellRight - kCellLeft;

    struct Case {
        int count;
        double squeeze;  // drawn width ÷ full width
        bool cut;
    };
    const std::vector<Case> cases{
        {6, 1.0, false},
        {18, double(room) / (18 * fullWidth), false},
        {60, 0.5, true},
    };
    const std::vector<std::pair<int, int>> full = InkRuns(page, 100, 60);
    ASSERT_EQ(full.size(), 6u);
    for (std::size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.count);
        const std::vector<std::pair<int, int>> runs =
            InkRuns(page, 100 + 100 * static_cast<int>(row), 60);
        ASSERT_FALSE(runs.empty());
        EXPECT_GE(runs.front().first, kCellLeft);
        EXPECT_LT(runs.back().second, kCellRight);  // never over the line
        // Each ■ squeezed as the row's fit says, measured against the ones drawn whole.
        EXPECT_NEAR(double(MedianWidth(runs)) / MedianWidth(full), c.squeeze, 0.08);
        const double drawnPitch = fullWidth * c.squeeze;
        if (c.cut) {
            // As many ■ as half width fits, the last one cut at the line.
            EXPECT_NEAR(double(runs.size()), room / drawnPitch, 1.5);
            EXPECT_GT(runs.back().second, kCellRight - drawnPitch);
        } else {
            EXPECT_EQ(runs.size(), static_cast<std::size_t>(c.count));
            EXPECT_NEAR(runs.back().second - runs.front().first, c.count * drawnPitch, drawnPitch);
        }
    }
}

// Characters set at a pitch (amounts) go out as one run of glyphs, which looks exactly as the
// characters drawn one by one, also where a character is in no glyph of the font.
TEST(PainterCanvas, CharactersAtAPitchDrawAsEachCharacterAlone) {
    constexpr int kDpi = 254;
    const print::Font font{"ＭＳ 明朝", 10, print::FontStyle::Regular};
    auto place = [](const std::vector<std::string_view>& texts) {
        std::vector<print::Canvas::PlacedCharacter> placed;
        for (std::size_t k = 0; k < texts.size(); ++k)
            placed.push_back({{40 + 31 * static_cast<int>(k), 30}, texts[k]});
        return placed;
    };
    // The one-by-one drawing every canvas has.
    class OneByOne : public PainterCanvas {
      public:
        using PainterCanvas::PainterCanvas;
        void drawCharacters(std::span<const PlacedCharacter> characters, const print::Font& f,
                            print::Colour colour) override {
            print::Canvas::drawCharacters(characters, f, colour);
        }
    };
    const std::vector<std::vector<std::string_view>> cases{
        {"1", "2", ",", "3", "4", "5", ",", "6", "7", "8"},
        {"▲", " ", "-", "9", "0", "0"},
        {"1", "\xF0\x9F\x80\x84", "2"},  // a mahjong tile: in no Japanese font
    };
    for (const auto& texts : cases) {
        SCOPED_TRACE(texts.size());
        const auto placed = place(texts);
        QImage run(600, 120, QImage::Format_RGB32), alone(600, 120, QImage::Format_RGB32);
        for (auto [image, oneByOne] : {std::pair{&run, false}, std::pair{&alone, true}}) {
            image->fill(Qt::white);
            QPainter painter(image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            if (oneByOne) {
                OneByOne canvas(painter, kDpi, kDpi, true);
                canvas.drawCharacters(placed, font, 0xFF0000);
            } else {
                PainterCanvas canvas(painter, kDpi, kDpi, true);
                canvas.drawCharacters(placed, font, 0xFF0000);
            }
        }
        EXPECT_GE(InkRuns(run, 20, 60).size(), 3u);  // blue ink, in BGR
        EXPECT_TRUE(run == alone);
    }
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
