// The print program's window and its command line: what the preview shows, the keys and menu
// commands that move it, the close, and a print of handed-over print data into a PDF file.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>

#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"
#include "core/document.h"
#include "core/estimate_files.h"
#include "core/estimate_text.h"
#include "core/workspace.h"
#include "handed_over.h"
#include "print/item_pass.h"
#include "print/print_hand_off.h"
#include "print/print_preview.h"
#include "print/recording_canvas.h"
#include "print/style_file.h"
#include "printview/preview_image.h"
#include "printview/preview_window.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

QAction* Action(QWidget& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text) return action;
    }
    ADD_FAILURE() << text.toStdString() << " is not in the menus";
    return nullptr;
}

QString StatusPanel(QMainWindow& window, int index) {
    return window.statusBar()->findChildren<QLabel*>().at(index)->text();
}

TEST(PreviewWindow, ShowsPagesAtTheZoomAndMovesWithKeysAndMenus) {
    HandedOver site;
    ScriptedUser user;
    PreviewWindow window(site.argument(), kProgram, &user);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("積算・見積ソフト「Quorvel」"));

    // The print list: the print data, not the breakdown table's file.
    auto* list = window.findChild<QListWidget*>(QStringLiteral("printList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("KT00001.dat"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("KT00002.dat"));
    EXPECT_EQ(StatusPanel(window, 2), QStringLiteral("KT00001.dat"));

    // No printer here: a PDF printer measures the paper whole, so the page is paper-sized.
    const int dpi = window.logicalDpiX();
    const QImage first = window.previewImage();
    const print::PreviewGeometry at100 = print::ComputePreviewGeometry(
        window.printerMeasurement(), {dpi, window.logicalDpiY()}, 100);
    EXPECT_EQ(first.size(), QSize(at100.paper.width, at100.paper.height));
    EXPECT_EQ(window.printerMeasurement().paperWidth, 210);
    EXPECT_EQ(first.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_NE(first, QImage(first.size(), first.format()));

    // The page shown of the pages the print data makes, and the zoom.
    auto pageStatus = [&] {
        return window.findChild<QLabel*>(QStringLiteral("pageStatus"))->text();
    };
    auto zoomStatus = [&] {
        return window.findChild<QLabel*>(QStringLiteral("zoomStatus"))->text();
    };
    const QString pages = QString::number(
        print::CountPages(print::ReadStyle(site.style), site.printData / "KT00001.dat"));
    EXPECT_EQ(pageStatus(), QStringLiteral("1 / %1 ページ").arg(pages));
    EXPECT_EQ(zoomStatus(), QStringLiteral("倍率 100%"));

    QTest::keyClick(&window, Qt::Key_PageDown);
    const QImage second = window.previewImage();
    EXPECT_NE(second, first);
    EXPECT_EQ(pageStatus(), QStringLiteral("2 / %1 ページ").arg(pages));
    QTest::keyClick(&window, Qt::Key_PageUp);
    EXPECT_EQ(window.previewImage(), first);
    EXPECT_EQ(pageStatus(), QStringLiteral("1 / %1 ページ").arg(pages));

    // The slider's prompt: a number is clamped, anything else counts as 100.
    user.queuePrompt("300");
    Action(window, QStringLiteral("スライダーバーの位置を入力値で設定"))->trigger();
    EXPECT_EQ(window.findChild<QSlider*>(QStringLiteral("zoom"))->value(), 200);
    ASSERT_EQ(user.promptsShown().size(), 1u);
    EXPECT_EQ(user.promptsShown()[0].caption, "スライダ－バ－の位置を入力してください(1-100)");
    EXPECT_EQ(user.promptsShown()[0].initialText, "100");
    user.queuePrompt("50");
    Action(window, QStringLiteral("スライダーバーの位置を入力値で設定"))->trigger();
    // Half the zoom: the same page at half the size.
    const print::PreviewGeometry at50 =
        print::ComputePreviewGeometry(window.printerMeasurement(), {dpi, window.logicalDpiY()}, 50);
    EXPECT_EQ(window.previewImage().size(), QSize(at50.paper.width, at50.paper.height));
    EXPECT_LT(at50.paper.width, first.width() / 2 + 1);
    EXPECT_EQ(zoomStatus(), QStringLiteral("倍率 50%"));
    user.queuePrompt("abc");
    Action(window, QStringLiteral("スライダーバーの位置を入力値で設定"))->trigger();
    EXPECT_EQ(window.previewImage(), first);

    // Another print data from the list starts at its first page.
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(StatusPanel(window, 2), QStringLiteral("KT00002.dat"));
    EXPECT_NE(window.previewImage(), first);

    // The help menu's two notices.
    Action(window, QStringLiteral("バージョン情報"))->trigger();
    EXPECT_EQ(user.lastMessage(), "Quorvel-見積書印刷\r\nRelease Version 9.9");
    Action(window, QStringLiteral("作業フォルダーを表示"))->trigger();
    EXPECT_EQ(user.lastMessage(), PathText(site.work));

    // PDFに出力: every listed estimate into the chosen file; the print data stays until the close.
    const fs::path pdf = site.temp / "chosen.pdf";
    user.queueFile(PathText(pdf));
    Action(window, QStringLiteral("PDFに出力"))->trigger();
    ASSERT_EQ(user.filesShown().size(), 1u);
    EXPECT_EQ(user.filesShown()[0].defaultExtension, "pdf");
    EXPECT_TRUE(ReadFileBytes(pdf).value_or("").starts_with("%PDF"));
    EXPECT_EQ(user.lastMessage(), "PDFファイルに出力しました。\r\n" + PathText(pdf));
    EXPECT_TRUE(FileExists(site.printData / "KT00001.dat"));
    EXPECT_EQ(StatusPanel(window, 2), QStringLiteral("KT00002.dat"));  // the last one printed

    // The status bar hidden is kept for the next start, with the style in use.
    Action(window, QStringLiteral("ステータスバーを表示する"))->trigger();
    EXPECT_FALSE(window.statusBar()->isVisible());
    window.close();
    EXPECT_FALSE(FileExists(site.printData / "KT00001.dat"));
    EXPECT_FALSE(FileExists(site.printData / "KT00002.dat"));
    EXPECT_TRUE(FileExists(site.printData / "print_Data.dat"));
    EXPECT_EQ(print::ReadPrintViewSettings(site.work / "conf" / "fprintview.conf"),
              (print::PrintViewSettings{false, PathText(site.style)}));
    EXPECT_TRUE(LoadWindowPlacement(site.work, "fprintview").shouldRestore());
}

// A long print data: the factory sample's sheets, each one's lines repeated, so pages continue
// sections, start new ones, and the last page closes the last sheet.
struct LongPrintData {
    testing::TempFolder temp;
    fs::path work = temp / "work";
    fs::path file = work / "printdata" / "KT00001.dat";
    std::vector<std::string> lines;

    explicit LongPrintData(int repeats) {
        fs::create_directories(work / "conf");
        fs::create_directories(file.parent_path());
        EstimateImage image = ReadEstimateFile(kSample);
        for (auto& [section, sheet] : image.sheets) {
            const std::vector<LineRecord> once = sheet;
            for (int r = 1; r < repeats; ++r)
                sheet.insert(sheet.end(), once.begin(), once.end());
        }
        TextWriteOptions options;
        options.printData = true;
        WriteEstimateTextFile(file, image, options);
        lines = ReadTextLines(file).value();
    }
    std::string argument() const {
        return "△;\"" + PathText(work) + "\";\"" + PathText(work) + "\";\"" +
               PathText(kFactoryStyle) + "\";\"Release Version 9.9\";";
    }
    // The data row a page starts at begins a section of its own.
    bool startsSection(const print::PageStart& start) const {
        const auto title = std::find(lines.begin(), lines.end(), "</TITLE>");
        const auto at = title + start.rows.resumeLine;
        if (start.rows.insideList || at >= lines.end() || at[-1].find(';') == std::string::npos) {
            return false;
        }
        return GetField(*at, 1) != GetField(at[-1], 1);
    }
};

// Any page drawn from the start the print data was paged to once is the page drawn by paging
// through every page before it: the same pixels, for the first pages, a page inside a section,
// one that opens a section and the last.
TEST(PrintPreview, APageDrawnFromItsStartIsThePagePagedToFromTheFirst) {
    LongPrintData data(1320);
    print::PrintSession session(data.argument(), data.work);
    print::PrintPreview jumped(session);
    jumped.start(CurrentSettings());
    ASSERT_TRUE(jumped.loadStyle());
    const int pages = jumped.pageCount();
    ASSERT_GE(pages, 1000);
    const print::Pagination paged(*jumped.style(), data.lines);
    ASSERT_EQ(paged.pageCount(), pages);
    int opening = 501;
    while (opening < pages && !data.startsSection(paged.start(opening)))
        ++opening;
    ASSERT_LT(opening, pages);
    const std::vector<int> shown{1, 2, 500, opening, pages};

    // Small pictures, large enough that a row or a column out of place changes them.
    const print::PrinterMeasurement a4 = print::PrinterMeasurement::pdf(210, 297, 1200);
    auto picture = [&](print::PrintPreview& preview) {
        return DrawPreviewImage(preview, a4, {96, 96}, 40, print::DrawMode::New);
    };
    std::map<int, QImage> stepped;
    print::PrintPreview stepping(session);
    stepping.start(CurrentSettings());
    ASSERT_TRUE(stepping.loadStyle());
    for (int page = 1; page <= pages; ++page) {
        if (std::find(shown.begin(), shown.end(), page) != shown.end()) {
            stepped[page] = picture(stepping);
        } else {
            print::RecordingCanvas passed(96, 96, false);
            ASSERT_TRUE(stepping.drawPage(passed, print::DrawMode::New));
        }
    }
    EXPECT_EQ(stepping.pageState(), print::PageState{});  // the document went round once

    for (const int page : {pages, 500, 1, opening, 2}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(jumped.goToPage(page));
        EXPECT_EQ(jumped.pageState(), paged.start(page).rows);
        const QImage image = picture(jumped);
        EXPECT_EQ(image, stepped.at(page));
        EXPECT_EQ(jumped.pageText(),
                  std::to_string(page) + " / " + std::to_string(pages) + " ページ");
    }
    EXPECT_NE(stepped.at(500), stepped.at(opening));
    // A page the print data does not have leaves the page shown.
    for (const int missing : {0, pages + 1}) {
        EXPECT_FALSE(jumped.goToPage(missing));
        EXPECT_EQ(jumped.pageText(), "2 / " + std::to_string(pages) + " ページ");
    }
}

// The window fits the screen it starts on: a placement stored on a larger screen is not taken.
TEST(PreviewWindow, StartsWithinTheScreensAvailableArea) {
    ScriptedUser user;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        std::optional<QRect> stored;
        bool taken;
    };
    const std::vector<Case> cases{
        {"first start", std::nullopt, false},
        {"stored on a larger screen", QRect(0, 0, area.width() + 200, area.height() + 100), false},
        {"stored within the screen",
         QRect(area.x() + 40, area.y() + 60, area.width() / 2, area.height() / 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandedOver site;
        if (c.stored) {
            SaveWindowPlacement(site.work, print::kPrintWindowName, c.stored->top(),
                                c.stored->left(), c.stored->width(), c.stored->height());
        }
        PreviewWindow window(site.argument(), kProgram, &user);
        const QRect placed = window.geometry();
        EXPECT_TRUE(area.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        if (c.taken) {
            EXPECT_EQ(placed, *c.stored);
        }
    }
}

TEST(PreviewWindow, ClosingAfterTheStyleChangedAsksAndCancelKeepsTheWindow) {
    ScriptedUser user;
    {
        HandedOver unchanged;
        PreviewWindow window(unchanged.argument(), kProgram, &user);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.close();  // unchanged: nothing asked
        EXPECT_TRUE(user.shown().empty());
        EXPECT_FALSE(window.isVisible());
    }
    HandedOver site;
    const std::string before = *ReadFileBytes(site.style);
    PreviewWindow window(site.argument(), kProgram, &user);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.preview().setPaper(8, true);  // as printer setup takes A3 landscape

    user.queueAnswer(Answer::Cancel);
    window.close();
    ASSERT_EQ(user.shown().size(), 1u);
    EXPECT_EQ(user.lastMessage(), "編集中のスタイルデータを保存しますか?");
    EXPECT_EQ(user.shown()[0].request.buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(FileExists(site.printData / "KT00001.dat"));
    // The placement is written before the question.
    EXPECT_TRUE(LoadWindowPlacement(site.work, "fprintview").shouldRestore());

    user.queueAnswer(Answer::No);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(*ReadFileBytes(site.style), before);
    EXPECT_FALSE(FileExists(site.printData / "KT00001.dat"));
}

TEST(PreviewWindow, PrintingWithoutAStyleAsksForPaperAndWithAMissingStyleDoesNothing) {
    HandedOver site;
    struct Case {
        fs::path style;
        std::string message;  // empty: nothing shown
    };
    const std::vector<Case> cases{{"", "用紙を選択して下さい"}, {site.work / "none.sle", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(PathText(c.style));
        ScriptedUser user;
        PreviewWindow window(site.argument(c.style), kProgram, &user);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Action(window, QStringLiteral("印刷実行"))->trigger();
        EXPECT_EQ(user.lastMessage(), c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(user.shown()[0].request.icon, MessageIcon::Information);
        }
        // The page is left empty: white inside the printable area's border.
        const QImage page = window.previewImage();
        const QImage inside = page.copy(page.rect().adjusted(1, 1, -2, -2));
        QImage white(inside.size(), inside.format());
        white.fill(Qt::white);
        EXPECT_EQ(inside, white);
    }
}

std::optional<QString> PdfText(const fs::path& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(tool, {QString::fromStdString(PathText(pdf)), QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Finished {
    int code = -1;
    QString err;
};

// inChild runs in the started process before the program (limits of its own).
Finished Folioscope(const QStringList& args, const std::function<void()>& inChild = {}) {
    QProcess process;
    if (inChild) process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(QUORVEL_FOLIOSCOPE_PATH), args);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

TEST(FolioscopeCommandLine, PrintsTheHandedOverDataIntoOnePdfAndClosesAsTheUserWould) {
    HandedOver site;
    const print::Style style = print::ReadStyle(site.style);
    const int firstPages = print::CountPages(style, site.printData / "KT00001.dat");
    const int pages = firstPages + print::CountPages(style, site.printData / "KT00002.dat");
    const fs::path pdf = site.temp / "out.pdf";

    // A style that is not there prints nothing and deletes nothing.
    Finished failed =
        Folioscope({QStringLiteral("--print-to-pdf"), QString::fromStdString(PathText(pdf)),
                    QString::fromStdString(site.argument(site.work / "none.sle"))});
    EXPECT_NE(failed.code, 0);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("none.sle"))) << failed.err.toStdString();
    EXPECT_FALSE(FileExists(pdf));
    EXPECT_TRUE(FileExists(site.printData / "KT00001.dat"));

    // The preview at half size, as the window shows page 2 of the first print data.
    const fs::path png = site.temp / "page.png";
    Finished preview =
        Folioscope({QStringLiteral("--save-preview"), QString::fromStdString(PathText(png)),
                    QStringLiteral("--zoom"), QStringLiteral("50"), QStringLiteral("--page"),
                    QStringLiteral("2"), QString::fromStdString(site.argument())});
    ASSERT_EQ(preview.code, 0) << preview.err.toStdString();
    EXPECT_EQ(QImage(QString::fromStdString(PathText(png))).size(), QSize(397, 561));
    EXPECT_TRUE(FileExists(site.printData / "KT00001.dat"));  // a look deletes nothing

    Finished printed =
        Folioscope({QStringLiteral("--print-to-pdf"), QString::fromStdString(PathText(pdf)),
                    QString::fromStdString(site.argument())});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    EXPECT_FALSE(FileExists(site.printData / "KT00001.dat"));
    EXPECT_FALSE(FileExists(site.printData / "KT00002.dat"));
    EXPECT_TRUE(FileExists(site.printData / "print_Data.dat"));
    EXPECT_EQ(print::ReadPrintViewSettings(site.work / "conf" / "fprintview.conf").lastFile,
              PathText(site.style));

    const std::optional<QString> text = PdfText(pdf);
    if (!text) GTEST_SKIP() << "pdftotext is not installed";
    const QStringList sheets = text->split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), pages) << text->toStdString();
    // The whole estimate's cover first, then the second section alone on its own sheets.
    EXPECT_TRUE(sheets.front().contains(QStringLiteral("みなとビル給排水衛生設備改修工事")));
    EXPECT_TRUE(sheets.front().contains(QStringLiteral("KT00001")));
    EXPECT_TRUE(sheets.front().contains(QStringLiteral("1,590,360")));
    // The second print data, the second section alone, starts on a sheet of its own.
    const QString secondFirst = sheets.at(firstPages);
    EXPECT_TRUE(secondFirst.contains(QStringLiteral("185,740"))) << secondFirst.toStdString();
    EXPECT_FALSE(secondFirst.contains(QStringLiteral("1,590,360")));
}

// A style that does not lay out a first page, print data that does not read, or no style at all
// is refused: the exit says so, the file is named, nothing is written and the print data stays.
TEST(FolioscopeCommandLine, RefusesStylesAndPrintDataThatCannotPrintAndKeepsThePrintData) {
    enum class Mode { Pdf, Preview };
    struct Case {
        const char* what;
        std::function<std::string(HandedOver&)> spoil;  // returns the launch argument
        Mode mode;
        std::string says;
    };
    const std::string styleName = "A4縦STYLE01blue.sle";
    const std::vector<Case> cases{
        {"empty style",
         [](HandedOver& site) {
             WriteFileAtomically(site.style, "");
             return site.argument();
         },
         Mode::Pdf, styleName},
        {"binary style",
         [](HandedOver& site) {
             WriteFileAtomically(site.style, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
             return site.argument();
         },
         Mode::Pdf, styleName},
        {"text style",
         [](HandedOver& site) {
             WriteTextLines(site.style, {"見積の控え", "2025年6月"});
             return site.argument();
         },
         Mode::Preview, styleName},
        {"garbage print data",
         [](HandedOver& site) {
             WriteTextLines(site.printData / "KT00001.dat", {"これは印刷データではありません"});
             return site.argument();
         },
         Mode::Pdf, "KT00001.dat"},
        {"binary print data",
         [](HandedOver& site) {
             WriteFileAtomically(site.printData / "KT00001.dat", "\xff\xfe\x81\x00<TITLE>");
             return site.argument();
         },
         Mode::Pdf, "KT00001.dat"},
        {"half-cut print data",
         [](HandedOver& site) {
             const std::string whole = *ReadFileBytes(site.printData / "KT00001.dat");
             WriteFileAtomically(site.printData / "KT00001.dat", whole.substr(0, whole.size() / 2));
             return site.argument();
         },
         Mode::Preview, "KT00001.dat"},
        {"missing style, preview",
         [](HandedOver& site) { return site.argument(site.work / "none.sle"); }, Mode::Preview,
         "none.sle"},
        {"no launch argument", [](HandedOver&) { return std::string(); }, Mode::Preview,
         "起動引数がありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandedOver site;
        const std::string argument = c.spoil(site);
        const fs::path out = site.temp / (c.mode == Mode::Pdf ? "out.pdf" : "page.png");
        const QString option = c.mode == Mode::Pdf ? QStringLiteral("--print-to-pdf")
                                                   : QStringLiteral("--save-preview");
        QStringList args{option, QString::fromStdString(PathText(out))};
        if (!argument.empty()) args << QString::fromStdString(argument);
        const Finished refused = Folioscope(args);
        EXPECT_NE(refused.code, 0);
        EXPECT_TRUE(refused.err.contains(QString::fromStdString(c.says)))
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QStringLiteral("用紙を選択して下さい")));
        EXPECT_FALSE(FileExists(out));
        EXPECT_TRUE(FileExists(site.printData / "KT00001.dat"));
        EXPECT_TRUE(FileExists(site.printData / "KT00002.dat"));
    }
}

// A page past the last is refused at once: the pages are counted in one pass, not stepped
// through towards the page asked for.
TEST(FolioscopeCommandLine, RefusesAPagePastTheLastWithoutSteppingTowardsIt) {
    HandedOver site;
    const int pages =
        print::CountPages(print::ReadStyle(site.style), site.printData / "KT00001.dat");
    const fs::path png = site.temp / "page.png";
    auto preview = [&](int page) {
        return Folioscope({QStringLiteral("--save-preview"), QString::fromStdString(PathText(png)),
                           QStringLiteral("--page"), QString::number(page),
                           QString::fromStdString(site.argument())});
    };
    for (const int page : {pages + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(page);
        QElapsedTimer timer;
        timer.start();
        const Finished refused = preview(page);
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(refused.code, 2);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--page は %1 まで").arg(pages)))
            << refused.err.toStdString();
        EXPECT_FALSE(FileExists(png));
    }
    const Finished last = preview(pages);
    EXPECT_EQ(last.code, 0) << last.err.toStdString();
    EXPECT_TRUE(ReadFileBytes(png).value_or("").starts_with("\x89PNG"));
}

// The picture is written aside and renamed into place: a write that fails (a name with no room
// for a file beside it, a file-size limit as a full disk gives) keeps the picture that was there.
TEST(FolioscopeCommandLine, SavePreviewKeepsTheOldPictureWhenTheWriteFails) {
    HandedOver site;
    const std::string old = "an earlier picture";
    struct Case {
        const char* what;
        fs::path target;
        rlim_t sizeLimit;  // 0: none
    };
    const std::vector<Case> cases{
        {"no room for a temporary name", site.temp / (std::string(251, 'p') + ".png"), 0},
        {"file-size limit", site.temp / "limited.png", 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(c.target, std::ios::binary) << old;
        ASSERT_EQ(ReadFileBytes(c.target), old);
        std::function<void()> inChild;
        if (c.sizeLimit > 0) {
            inChild = [limit = c.sizeLimit] {
                const rlimit fileSize{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &fileSize);
                ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
            };
        }
        const Finished failed = Folioscope(
            {QStringLiteral("--save-preview"), QString::fromStdString(PathText(c.target)),
             QString::fromStdString(site.argument())},
            inChild);
        EXPECT_NE(failed.code, 0);
        EXPECT_FALSE(failed.err.isEmpty());
        EXPECT_EQ(ReadFileBytes(c.target), old);
    }
    // A save that can be made replaces the picture.
    const fs::path target = site.temp / "limited.png";
    const Finished saved =
        Folioscope({QStringLiteral("--save-preview"), QString::fromStdString(PathText(target)),
                    QString::fromStdString(site.argument())});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(ReadFileBytes(target).value_or("").starts_with("\x89PNG"));
}

// The print is made and the print data goes even when the program's settings cannot be kept:
// that is a warning, not a failed print.
TEST(FolioscopeCommandLine, APrintWhoseSettingsCannotBeKeptSucceedsWithAWarning) {
    HandedOver site;
    fs::create_directories(site.work / "conf" / "fprintview.conf");  // a folder stands there
    const fs::path pdf = site.temp / "out.pdf";
    const Finished printed =
        Folioscope({QStringLiteral("--print-to-pdf"), QString::fromStdString(PathText(pdf)),
                    QString::fromStdString(site.argument())});
    EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.err.contains(QStringLiteral("警告"))) << printed.err.toStdString();
    EXPECT_TRUE(printed.err.contains(QStringLiteral("fprintview.conf")));
    EXPECT_TRUE(ReadFileBytes(pdf).value_or("").starts_with("%PDF"));
    EXPECT_FALSE(FileExists(site.printData / "KT00001.dat"));
}

// The estimate program's 内訳付で印刷 writes the print data and names the print program with its
// argument; started with that argument, the print program prints it and deletes it.
TEST(FolioscopeCommandLine, PrintsWhatTheEstimateProgramsPrintCommandHandsOver) {
    testing::TempFolder temp;
    const fs::path work = temp / "work";
    const testing::ScopedWorkFolder own(work);
    QProcess apply;
    apply.start(QStringLiteral(QUORVEL_CLI_PATH),
                {QStringLiteral("apply"), QString::fromStdString(PathText(kSample)),
                 QString::fromStdString(PathText(temp / "out.est2")), QStringLiteral("--work"),
                 QString::fromStdString(PathText(work))});
    apply.write("@ActionPrint2Execute\n");
    apply.closeWriteChannel();
    ASSERT_TRUE(apply.waitForFinished(60000));
    ASSERT_EQ(apply.exitCode(), 0) << apply.readAllStandardError().toStdString();
    const QStringList launch = QString::fromUtf8(apply.readAllStandardOutput())
                                   .split(QLatin1Char('\n'))
                                   .first()
                                   .split(QLatin1Char('\t'));
    ASSERT_EQ(launch.size(), 3) << launch.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(launch[0], QStringLiteral("起動"));
    EXPECT_TRUE(launch[1].endsWith(QStringLiteral("folioscope")));
    const fs::path printData = work / "printdata" / "KT00001.dat";
    ASSERT_TRUE(FileExists(printData));
    const int pages = print::CountPages(
        print::ReadStyle(work / "style" / PathFromText("A4縦STYLE01blue.sle")), printData);

    const fs::path pdf = temp / "estimate.pdf";
    Finished printed = Folioscope(
        {QStringLiteral("--print-to-pdf"), QString::fromStdString(PathText(pdf)), launch[2]});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    EXPECT_FALSE(FileExists(printData));
    const std::optional<QString> text = PdfText(pdf);
    if (!text) GTEST_SKIP() << "pdftotext is not installed";
    const QStringList sheets = text->split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), pages);
    EXPECT_TRUE(sheets.front().contains(QStringLiteral("KT00001")));
    EXPECT_TRUE(sheets.front().contains(QStringLiteral("1,590,360")));
    EXPECT_TRUE(sheets.back().contains(QStringLiteral("P-%1").arg(pages)));
}

}  // namespace
}  // namespace quorvel
