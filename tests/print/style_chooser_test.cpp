/*
 * Checks a style chooser over one folder of style files. It lists thumbnail names per tab (the
 * .jpg1 files for portrait, the .jpg2 files for landscape), maps a chosen name to the .sle file
 * beside it, and holds a result that starts empty. The fixture rebuilds the folder inside a fresh
 * temporary folder for every test, and each test builds its own chooser, so no state passes
 * between tests. Further tests cover moving to another folder, preselecting the current style,
 * listing styles that have no thumbnail, and deciding a style's tab from its first header line.
 */
#include "print/style_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "print/style_file.h"
#include "support/temp_folder.h"

namespace quorvel::print {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Creates the file, or overwrites it, with one byte; the tests only need the file to exist.
void Touch(const fs::path& file) {
    WriteFileAtomically(file, "x");
}

// A style folder as users leave it: thumbnails with and without their style, a style without
// thumbnail, a portrait and a landscape picture of one style, an upper-case extension, and
// files and folders that only look like thumbnails.
class StyleChooserTest : public ::testing::Test {
  protected:
    // Runs before each test. The exact name lists expected below show that notes.jpg1.txt, the
    // folder named folder.jpg1 and the .nsl file are never listed, and that nothumb.sle appears on
    // no tab.
    void SetUp() override {
        folder_ = temp_.path() / "style";
        fs::create_directories(folder_);
        for (const char* name : {"b.jpg1", "A.jpg1", "a2.JPG1", "b.sle", "見積02.jpg2",
                                 "見積02.sle", "both.jpg1", "both.jpg2", "both.sle", "nothumb.sle",
                                 "gone.jpg1", "notes.jpg1.txt", "newstyle.nsl"}) {
            Touch(folder_ / PathFromText(name));
        }
        // A directory carrying a thumbnail extension; "folder" must not appear among the listed
        // names.
        fs::create_directories(folder_ / "folder.jpg1");
    }

    // Owns the scratch folder for the test's lifetime; folder_ lies inside it.
    quorvel::testing::TempFolder temp_;
    fs::path folder_;
};

TEST_F(StyleChooserTest, ListsTheNamesOfTheThumbnailsOfEachTabInNameOrder) {
    StyleChooser chooser(folder_);
    // A comes before a2, and a2.JPG1 is listed, so the upper-case extension counts as a thumbnail.
    EXPECT_EQ(chooser.names(StyleTab::Portrait), (Names{"A", "a2", "b", "both", "gone"}));
    // Only names with a .jpg2 file are here; "both" has both extensions and so is listed on both
    // tabs.
    EXPECT_EQ(chooser.names(StyleTab::Landscape), (Names{"both", "見積02"}));
    EXPECT_EQ(chooser.headerPath(), folder_);
    EXPECT_EQ(chooser.result(), std::nullopt);  // 開く before a choice keeps the caller's style
    EXPECT_EQ(chooser.thumbnail(StyleTab::Portrait, "a2"), folder_ / "a2.JPG1");
    // b has only a .jpg1, so on the landscape tab there is no thumbnail.
    EXPECT_EQ(chooser.thumbnail(StyleTab::Landscape, "b"), std::nullopt);

    // A folder that does not exist gives empty lists rather than an error.
    StyleChooser missing(temp_.path() / "none");
    EXPECT_TRUE(missing.names(StyleTab::Portrait).empty());
    EXPECT_TRUE(missing.names(StyleTab::Landscape).empty());
}

TEST_F(StyleChooserTest, ChoosingANameGivesItsStyleFileInTheFolder) {
    struct Case {
        StyleTab tab;
        std::string name;
        std::optional<std::string> chosen;  // file name; nullopt: refused
    };
    const std::vector<Case> cases{
        {StyleTab::Portrait, "b", "b.sle"},
        {StyleTab::Landscape, "見積02", "見積02.sle"},
        // A thumbnail left without its style is offered, and gives a file that is not there.
        {StyleTab::Portrait, "gone", "gone.sle"},
        {StyleTab::Portrait, "見積02", std::nullopt},  // only on the landscape tab
        {StyleTab::Portrait, "nothumb", std::nullopt},
    };
    // Each case builds a fresh chooser, so a refused choice is checked against the start state:
    // the header path is the folder and the result is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyleChooser chooser(folder_);
        // choose returns whether the name was accepted, and the case's expected file decides which
        // outcome is wanted.
        EXPECT_EQ(chooser.choose(c.tab, c.name), c.chosen.has_value());
        if (c.chosen) {
            EXPECT_EQ(chooser.headerPath(), folder_ / PathFromText(*c.chosen));
            EXPECT_EQ(chooser.result(), folder_ / PathFromText(*c.chosen));
        } else {
            EXPECT_EQ(chooser.headerPath(), folder_);
            EXPECT_EQ(chooser.result(), std::nullopt);
        }
    }
    // gone.jpg1 exists but gone.sle does not, so the accepted choice names a missing file.
    StyleChooser chooser(folder_);
    ASSERT_TRUE(chooser.choose(StyleTab::Portrait, "gone"));
    EXPECT_FALSE(fs::exists(*chooser.result()));
    // A style without a thumbnail is reached through the file chooser only.
    chooser.chooseFile(folder_ / "nothumb.sle");
    // chooseFile sets the result to the given file directly, without going through the thumbnail
    // lists.
    EXPECT_EQ(chooser.result(), folder_ / "nothumb.sle");
}

TEST_F(StyleChooserTest, AnotherFolderKeepsTheNamesAndLooksUpTheirThumbnailsThere) {
    const fs::path other = temp_.path() / "other";
    fs::create_directories(other);
    Touch(other / "B.jpg1");
    Touch(other / "extra.jpg1");

    StyleChooser chooser(folder_);
    ASSERT_TRUE(chooser.choose(StyleTab::Portrait, "A"));
    // The folder is passed as text with a trailing slash, and folder() must still equal the plain
    // path.
    chooser.changeFolder(PathText(other) + "/");

    EXPECT_EQ(chooser.folder(), other);
    EXPECT_EQ(chooser.headerPath(), other);
    EXPECT_EQ(chooser.result(), std::nullopt);  // the choice in the old folder is dropped
    // The names stay those of the original folder, even though other holds only B.jpg1 and
    // extra.jpg1; extra is not added.
    EXPECT_EQ(chooser.names(StyleTab::Portrait), (Names{"A", "a2", "b", "both", "gone"}));
    // "b" finds B.jpg1, so the lookup in the new folder ignores the case of the name.
    EXPECT_EQ(chooser.thumbnail(StyleTab::Portrait, "b"), other / "B.jpg1");
    // A has no thumbnail in other, yet choosing it is still accepted and gives other/A.sle.
    EXPECT_EQ(chooser.thumbnail(StyleTab::Portrait, "A"), std::nullopt);
    ASSERT_TRUE(chooser.choose(StyleTab::Portrait, "A"));
    EXPECT_EQ(chooser.result(), other / "A.sle");
}

TEST_F(StyleChooserTest, TheCurrentStyleStartsChosenWhenItIsListedInTheFolder) {
    struct Case {
        fs::path current;
        std::optional<StyleTab> tab;
    };
    const std::vector<Case> cases{
        {folder_ / "見積02.sle", StyleTab::Landscape},
        {folder_ / "b.sle", StyleTab::Portrait},
        {folder_ / "nothumb.sle", std::nullopt},
        {temp_.path() / "b.sle", std::nullopt},  // another folder
        {folder_ / "b.jpg1", std::nullopt},
        {fs::path(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PathText(c.current));
        StyleChooser chooser(folder_);
        // A tab comes back only for a .sle file in this folder whose name has a thumbnail. A file
        // in another folder, a thumbnail file, a style without a thumbnail or an empty path all
        // give nullopt, and the result follows the same outcome.
        EXPECT_EQ(chooser.preselect(c.current), c.tab);
        EXPECT_EQ(chooser.result(), c.tab ? std::optional(c.current) : std::nullopt);
    }
}

TEST_F(StyleChooserTest, StylesWithoutAnyThumbnailAreTheOnesToDraw) {
    // Only nothumb.sle is returned. gone has a thumbnail but no style, and every other .sle has at
    // least one thumbnail.
    EXPECT_EQ(StylesWithoutThumbnail(folder_), (std::vector<fs::path>{folder_ / "nothumb.sle"}));
    EXPECT_TRUE(StylesWithoutThumbnail(temp_.path() / "none").empty());
    // The thumbnail name is derived by swapping the extension; no file needs to exist.
    EXPECT_EQ(ThumbnailFileFor(folder_ / "x.sle", StyleTab::Portrait), folder_ / "x.jpg1");
    EXPECT_EQ(ThumbnailFileFor(folder_ / "x.sle", StyleTab::Landscape), folder_ / "x.jpg2");
}

TEST(StyleTabTest, TheFirstHeaderDecidesTheTab) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<StyleTab> tab;
    };
    // The first four cases differ only in the ninth number after "header": 0 or empty gives
    // Portrait, 1 and 2 give Landscape.
    const std::vector<Case> cases{
        {{"header;30;7;14;0;0;1;0;9;0;0;"}, StyleTab::Portrait},
        {{"header;30;7;14;0;0;1;0;9;1;0;"}, StyleTab::Landscape},
        {{"header;30;7;14;0;0;1;0;9;2;0;"}, StyleTab::Landscape},
        {{"header;30;7;14;0;0;1;0;9;;0;"}, StyleTab::Portrait},
        // Only the first page's header counts; a style without one lays out no page.
        {{"line;0;0;10;10;1;実線;0;0;", "[sub];0;0", "header;30;7;14;0;0;1;0;9;1;0;"},
         std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The case with no lines gets an empty label, because front() on an empty vector is not
        // allowed.
        SCOPED_TRACE(c.lines.empty() ? "" : c.lines.front());
        EXPECT_EQ(TabOfStyle(ParseStyleLines(c.lines)), c.tab);
    }
    // Landscape swaps the portrait width and height.
    EXPECT_EQ(ThumbnailSize(StyleTab::Portrait), (PixelSize{248, 346}));
    EXPECT_EQ(ThumbnailSize(StyleTab::Landscape), (PixelSize{346, 248}));
}

}  // namespace
}  // namespace quorvel::print
