/*
 * Tests the style chooser and its thumbnails against copies of the two factory styles from the
 * built program folder. The StyleThumbnails fixture copies the portrait and landscape .sle files
 * into a fresh temporary style folder before each test. MakeMissingThumbnails is then checked for
 * which JPEG files it writes, their sizes, and whether they hold a drawing. StyleChooserWindowTest
 * builds on that fixture and adds a ScriptedUser that records beeps and shown file dialogs and
 * answers them from a queue. It finds the window's widgets by object name to click through
 * choosing, opening, tab selection and the file and folder buttons.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/user_interaction.h"
#include "print/style_chooser.h"
#include "printview/style_chooser_window.h"
#include "qt/style_thumbnail.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using print::StyleTab;

// The two factory style names, one per orientation tab; both are copied into each fixture's folder
// and used to build the .sle, .jpg1 and .jpg2 file names.
constexpr const char* kPortrait = "A4縦STYLE01blue";
constexpr const char* kLandscape = "A4横STYLE02blue";

// QUORVEL_PROGRAM_FOLDER is text, so PathFromText turns it into a path before the style subfolder
// is appended.
fs::path ProgramStyles() {
    return PathFromText(QUORVEL_PROGRAM_FOLDER) / "style";
}

// Appends the .sle extension to the text name and converts it with PathFromText, as every
// text-to-path step in these tests does.
fs::path StyleFile(const fs::path& folder, const std::string& name) {
    return folder / PathFromText(name + ".sle");
}

// Loads the file as JPEG whatever its extension (.jpg1, .jpg2); on a missing or unreadable file
// the image stays null, so the size check on it fails.
QImage ReadJpeg(const fs::path& file) {
    QImage image;
    image.load(QString::fromStdString(PathText(file)), "JPEG");
    return image;
}

// A thumbnail shows the page's form: the factory styles' blue lines and titles.
bool HasDrawing(const QImage& image) {
    // Scans every pixel until one is clearly bluer than red: blue 200 with red 100 passes (200 >
    // 160), while a grey or white pixel with equal channels never does; an empty image returns
    // false.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() > pixel.red() + 60) return true;
        }
    }
    return false;
}

// Each test gets its own QTemporaryDir, removed with the fixture, holding a style subfolder with
// copies of both factory styles, so thumbnails written in one test never reach another test or the
// program folder.
class StyleThumbnails : public ::testing::Test {
  protected:
    void SetUp() override {
        // An invalid temporary directory would leave every path below pointing nowhere, so setup
        // stops here.
        ASSERT_TRUE(temp_.isValid());
        folder_ = PathFromText(temp_.path().toStdString()) / "style";
        fs::create_directories(folder_);
        for (const char* name : {kPortrait, kLandscape}) {
            // The target folder is fresh, so copy_file meets no existing file; it throws only if
            // the factory style cannot be read.
            fs::copy_file(StyleFile(ProgramStyles(), name), StyleFile(folder_, name));
        }
    }

    QTemporaryDir temp_;
    fs::path folder_;
};

TEST_F(StyleThumbnails, MissingOnesAreDrawnInTheSizeOfTheStylesOrientation) {
    // A style that already has a thumbnail keeps it; a file that is no style gets none.
    fs::copy_file(StyleFile(ProgramStyles(), kPortrait), folder_ / "kept.sle");
    // kept.sle is a real portrait style that already has a .jpg2 with arbitrary bytes, and
    // notes.sle is text with the style extension but no style in it.
    WriteFileAtomically(folder_ / "kept.jpg2", "picture of the user's");
    WriteTextLines(folder_ / "notes.sle", {"見積の控え"});

    // The vector is compared in order: the landscape thumbnail comes before the portrait one, and
    // neither kept nor notes appears.
    const std::vector<fs::path> written = MakeMissingThumbnails(folder_);
    EXPECT_EQ(written,
              (std::vector<fs::path>{folder_ / PathFromText(std::string(kLandscape) + ".jpg2"),
                                     folder_ / PathFromText(std::string(kPortrait) + ".jpg1")}));
    // Portrait thumbnails go to .jpg1 at 248 by 346 pixels, and landscape ones go to .jpg2 with
    // the sides swapped.
    struct Case {
        const char* name;
        const char* extension;
        QSize size;
    };
    for (const Case& c :
         {Case{kPortrait, ".jpg1", QSize(248, 346)}, Case{kLandscape, ".jpg2", QSize(346, 248)}}) {
        SCOPED_TRACE(c.name);
        const QImage image = ReadJpeg(folder_ / PathFromText(std::string(c.name) + c.extension));
        EXPECT_EQ(image.size(), c.size);
        EXPECT_TRUE(HasDrawing(image));
    }
    // The user's picture is untouched byte for byte, and kept gets no .jpg1 either, so a thumbnail
    // under either extension counts as present.
    EXPECT_EQ(ReadFileBytes(folder_ / "kept.jpg2"), "picture of the user's");
    EXPECT_FALSE(fs::exists(folder_ / "kept.jpg1"));
    EXPECT_FALSE(fs::exists(folder_ / "notes.jpg1"));
    EXPECT_FALSE(fs::exists(folder_ / "notes.jpg2"));

    // Made once: the next opening draws nothing and leaves the pictures as they are.
    const std::optional<std::string> before =
        ReadFileBytes(folder_ / PathFromText(std::string(kPortrait) + ".jpg1"));
    // A second call finds both thumbnails present and returns nothing, and the portrait file's
    // bytes match those read before.
    EXPECT_TRUE(MakeMissingThumbnails(folder_).empty());
    EXPECT_EQ(ReadFileBytes(folder_ / PathFromText(std::string(kPortrait) + ".jpg1")), before);
}

// The build draws the factory styles' thumbnails beside the programs, so a first start copies
// them into the work folder with the styles.
TEST(FactoryThumbnails, ShipBesideTheFactoryStyles) {
    // Reads the program's own style folder rather than a temporary copy, so the thumbnail checked
    // is the one placed there by the build; thumbnail() is dereferenced on the expectation that it
    // found one.
    print::StyleChooser chooser(ProgramStyles());
    EXPECT_EQ(chooser.names(StyleTab::Portrait), std::vector<std::string>{kPortrait});
    EXPECT_EQ(chooser.names(StyleTab::Landscape), std::vector<std::string>{kLandscape});
    EXPECT_EQ(ReadJpeg(*chooser.thumbnail(StyleTab::Portrait, kPortrait)).size(), QSize(248, 346));
}

class StyleChooserWindowTest : public StyleThumbnails {
  protected:
    // Finds a child widget by object name and records a failure naming it when it is absent; the
    // null pointer is still returned to the caller.
    template <typename T>
    T* child(StyleChooserWindow& window, const char* name) {
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QString header(StyleChooserWindow& window) { return child<QLabel>(window, "header")->text(); }

    // Collects item texts in row order so whole lists can be compared as a QStringList.
    static QStringList texts(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    ScriptedUser user_;
};

TEST_F(StyleChooserWindowTest, ClickingAThumbnailChoosesItsStyleAndADoubleClickOpensIt) {
    // An empty current path means no style starts chosen, so chosenPath stays empty until a
    // picture is clicked.
    StyleChooserWindow window(folder_, {}, user_);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("スタイル選択"));
    EXPECT_EQ(header(window).toStdString(), PathText(folder_));

    auto* names = child<QListWidget>(window, "portraitNames");
    auto* view = child<QListWidget>(window, "portraitView");
    EXPECT_EQ(texts(names), QStringList{QString::fromUtf8(kPortrait)});
    EXPECT_EQ(texts(view), texts(names));  // a picture for each name with its thumbnail
    ASSERT_EQ(view->count(), 1);
    // actualSize with a larger bound returns the icon's own size, which shows the picture is the
    // full thumbnail and not scaled down.
    EXPECT_EQ(view->item(0)->icon().actualSize(QSize(400, 400)), QSize(248, 346));

    // Below the one picture is nothing to choose.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5));
    // The click five pixels inside the viewport's bottom right corner hits no item, so the window
    // beeps once and chooses nothing.
    EXPECT_EQ(user_.beeps(), 1);
    EXPECT_EQ(window.chosenPath(), std::nullopt);

    // The centre of the only item's rectangle, used for both the single and the double click.
    const QPoint picture = view->visualItemRect(view->item(0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, picture);
    const fs::path chosen = StyleFile(folder_, kPortrait);
    // A single click chooses the style: the header switches from the folder to the style file's
    // full path, and the dialog stays open.
    EXPECT_EQ(header(window).toStdString(), PathText(chosen));
    ASSERT_NE(names->currentItem(), nullptr);  // the name is shown chosen with its picture
    EXPECT_EQ(names->currentItem()->text(), QString::fromUtf8(kPortrait));

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, picture);
    // The double click accepts the dialog with that style, and the beep count is still the one
    // from the empty click.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.chosenPath(), chosen);
    EXPECT_EQ(user_.beeps(), 1);
}

TEST_F(StyleChooserWindowTest, TheLandscapeTabShowsItsStylesAndTheCurrentStyleStartsChosen) {
    const fs::path current = StyleFile(folder_, kLandscape);
    // A landscape style given as the current one makes the window open on the second tab with that
    // style chosen.
    StyleChooserWindow window(folder_, current, user_);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(child<QTabWidget>(window, "tabs")->currentIndex(), 1);
    EXPECT_EQ(header(window).toStdString(), PathText(current));
    auto* view = child<QListWidget>(window, "landscapeView");
    EXPECT_EQ(texts(view), QStringList{QString::fromUtf8(kLandscape)});

    // OK without any click accepts the style the window started with.
    child<QPushButton>(window, "ok")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.chosenPath(), current);
}

TEST_F(StyleChooserWindowTest, FileAndFolderButtons) {
    // A folder outside the style folder, created empty, so it holds neither styles nor thumbnails.
    const fs::path other = PathFromText(temp_.path().toStdString()) / "other";
    fs::create_directories(other);
    const fs::path elsewhere = other / "mine.sle";

    {  // ファイルから開く closes with the file chosen.
        StyleChooserWindow window(folder_, {}, user_);
        // The answer is queued before the click because the button shows the file dialog during
        // the click and takes the next queued answer.
        user_.queueFile(PathText(elsewhere));
        child<QPushButton>(window, "openFile")->click();
        ASSERT_FALSE(user_.filesShown().empty());
        // The filter is given as description|pattern, and the default extension has no dot.
        EXPECT_EQ(user_.filesShown().back().filter, "Quorvelスタイルデ－タ|*.sle");
        EXPECT_EQ(user_.filesShown().back().defaultExtension, "sle");
        // Opening a file accepts the dialog at once with the path exactly as answered, even though
        // the window was never shown.
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(window.chosenPath(), elsewhere);
    }
    {  // フォルダー指定 shows the folder; the names stay and find no picture there.
        StyleChooserWindow window(folder_, {}, user_);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The answer ends in a slash, yet the header below shows the folder without it.
        user_.queueFile(PathText(other) + "/");
        child<QPushButton>(window, "chooseFolder")->click();
        EXPECT_EQ(user_.filesShown().back().windowTitle, "フォルダーを指定して下さい");
        EXPECT_EQ(header(window).toStdString(), PathText(other));
        // Preview redraws the portrait pictures from the new folder: the name list is unchanged,
        // and the picture list comes out empty.
        child<QPushButton>(window, "portraitPreview")->click();
        EXPECT_EQ(texts(child<QListWidget>(window, "portraitNames")),
                  QStringList{QString::fromUtf8(kPortrait)});
        EXPECT_TRUE(texts(child<QListWidget>(window, "portraitView")).isEmpty());
        // 開く without a chosen style leaves the caller's style as it is.
        child<QPushButton>(window, "ok")->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // chosenPath stays empty because no picture was clicked after the folder changed.
        EXPECT_EQ(window.chosenPath(), std::nullopt);
    }
    // Every queued file answer was taken, so the buttons opened exactly as many dialogs as answers
    // were given.
    EXPECT_TRUE(user_.allAnswersUsed());
}

}  // namespace
}  // namespace quorvel
