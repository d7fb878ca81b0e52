#include "common/conf_file.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    fs::create_directories(file.parent_path());
    WriteTextLines(file, lines);
}

TEST(ConfFile, MatchingRules) {
    ConfFile conf = ConfFile::fromLines({
        "[TITLE1]=A=B",
        "[Tax]=first",
        "[Tax]=second",
        "no equals sign",
        "=orphan",
        "[tax]=lower case key",
        "[CALC_OPT2]=1",
    });
    EXPECT_EQ(conf.first("[TITLE1]").value(), "A=B");  // only the first '=' splits
    EXPECT_EQ(conf.first("[Tax]").value(), "first");
    EXPECT_EQ(conf.last("[Tax]").value(), "second");
    EXPECT_EQ(conf.first("[tax]").value(), "lower case key");
    EXPECT_FALSE(conf.first("Tax").has_value());  // whole keys, brackets included
    EXPECT_FALSE(conf.first("[TITLE1").has_value());
    EXPECT_FALSE(conf.first("").has_value());  // a line without '=' never matches
    EXPECT_TRUE(conf.hasLine("[CALC_OPT2]=1"));
    EXPECT_FALSE(conf.hasLine("[CALC_OPT2]=10"));
}

TEST(ConfFile, NetworkFolderTakesTheLastMatch) {
    TempFolder work;
    EXPECT_EQ(ReadNetworkFolder(work.path()), "");

    writeLines(work / "conf" / "Network_conf.conf",
               {"[Network_Dir]=//server/one", "[Other]=x", "[Network_Dir]=//server/二"});
    EXPECT_EQ(ReadNetworkFolder(work.path()), "//server/二");
}

TEST(ConfFile, WriterKeepsItsOrderAndWritesCrLf) {
    TempFolder dir;
    WriteConfFile(dir / "x.conf", {{"[B]", "2"}, {"[A]", "値=1"}});
    EXPECT_EQ(ReadFileBytes(dir / "x.conf").value(), "[B]=2\r\n[A]=\x92\x6C=1\r\n");
}

TEST(WindowPlacement, SavedInItsLineOrderAndReadBack) {
    TempFolder work;
    fs::create_directories(work / "conf");
    SaveWindowPlacement(work.path(), "FQuorvel", 10, 20, 800, -600);
    auto text = ReadFileBytes(work / "conf" / "FQuorvel.ini").value();
    EXPECT_EQ(text,
              "[Screen_Top]=10\r\n[Screen_Left]=20\r\n[Screen_Width]=800\r\n"
              "[Screen_Height]=-600\r\n");
    WindowPlacement p = LoadWindowPlacement(work.path(), "FQuorvel");
    EXPECT_EQ(p, (WindowPlacement{20, 10, 800, -600}));
    EXPECT_FALSE(p.shouldRestore());
}

TEST(WindowPlacement, LastLineWinsAndBadValuesReadAsZero) {
    TempFolder work;
    struct Case {
        std::vector<std::string> lines;
        WindowPlacement expected;
        bool restore;
    };
    const std::vector<Case> cases{
        {{"[Screen_Top]=1", "[Screen_Left]=2", "[Screen_Width]=3", "[Screen_Height]=4",
          "[Screen_Height]=40"},
         {2, 1, 3, 40},
         true},
        {{"[Screen_Top]=5", "[Screen_Height]=0"}, {0, 5, 0, 0}, false},
        {{"[Screen_Top]=5", "[Screen_Width]=300"}, {0, 5, 300, 0}, false},  // no height line
        {{"[Screen_Top]=abc", "[Screen_Left]=1.5", "[Screen_Height]=99999999999"},
         {0, 0, 0, 0},
         false},
    };
    for (const Case& c : cases) {
        writeLines(work / "conf" / "Save_Dlg.ini", c.lines);
        WindowPlacement p = LoadWindowPlacement(work.path(), "Save_Dlg");
        EXPECT_EQ(p, c.expected) << c.lines.front();
        EXPECT_EQ(p.shouldRestore(), c.restore);
    }
    EXPECT_EQ(LoadWindowPlacement(work.path(), "Title_Dlg"), WindowPlacement{});
}

// A 1366×768 screen whose task bar takes the bottom 40 pixels.
constexpr ScreenArea kSmallScreen{0, 0, 1366, 728};

TEST(WindowPlacement, AStoredPlacementIsKeptOnlyWhenItFits) {
    struct Case {
        WindowPlacement stored;
        bool fits;
    };
    for (const Case& c : {
             Case{{0, 0, 1366, 728}, true},     // the whole area
             Case{{100, 50, 1200, 600}, true},  // inside
             Case{{0, 0, 1213, 800}, false},    // taller than the area
             Case{{300, 0, 1200, 700}, false},  // runs over the right edge
             Case{{-8, 10, 800, 600}, false},   // starts left of the area
             Case{{10, -30, 800, 600}, false},  // starts above it
             Case{{10, 10, 800, 0}, false},     // no size stored
         }) {
        EXPECT_EQ(PlacementFits(c.stored, kSmallScreen), c.fits)
            << c.stored.left << "," << c.stored.top << " " << c.stored.width << "x"
            << c.stored.height;
    }
    // An area that does not start at the origin, as a second screen's.
    EXPECT_TRUE(PlacementFits({1500, 20, 800, 600}, {1366, 0, 1920, 1040}));
    EXPECT_FALSE(PlacementFits({100, 20, 800, 600}, {1366, 0, 1920, 1040}));
}

TEST(WindowPlacement, TheFirstStartSizeFitsTheAvailableAreaWithItsFrame) {
    struct Case {
        ScreenArea area;
        WindowPlacement expected;
    };
    for (const Case& c : {
             // Cut to the area's height less the frame, at its top, centred across.
             Case{kSmallScreen, {75, 0, 1200, 688}},
             Case{{0, 0, 1366, 768}, {75, 0, 1200, 728}},
             // Cut both ways on a smaller screen.
             Case{{0, 0, 1024, 600}, {0, 0, 1008, 560}},
             // The wanted size where it fits, centred.
             Case{{0, 0, 1920, 1040}, {352, 100, 1200, 800}},
             Case{{1366, 30, 1920, 1040}, {1718, 130, 1200, 800}},
         }) {
        const WindowPlacement p = FirstStartPlacement(1200, 800, c.area, 16, 40);
        EXPECT_EQ(p, c.expected) << c.area.width << "x" << c.area.height;
        // With its frame the window lies inside the area.
        EXPECT_TRUE(PlacementFits({p.left, p.top, p.width + 16, p.height + 40}, c.area));
    }
}

}  // namespace
}  // namespace quorvel
