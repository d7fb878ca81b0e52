/*
 * Tests the print renderer's pagination by building style lines and print data as text, writing
 * the data to a temporary file and drawing page after page onto a RecordingCanvas. For each page,
 * PrintAll draws the form pass chosen by ItemRows' state, then the Items pass, and keeps the
 * sorted texts. Views reduces each page to its form, its count of name-column texts and the text
 * in the section-name column. The cases check where pages break, how the no-tax-rows option places
 * tax rows, which unit prices and amounts a row prints, and in which order picture folders are
 * searched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "print/item_pass.h"
#include "print/recording_canvas.h"
#include "print/renderer.h"
#include "print/style_file.h"
#include "support/temp_folder.h"

namespace quorvel::print {
namespace {

// 254 dpi is exactly 10 pixels per millimetre.
constexpr int kTenPerMm = 254;

// Shown columns of data set 1 and their X in millimetres; the others stay at X 0 and print
// nothing. 12 and 14 are the cost unit price and cost amount.
struct ShownColumn {
    // Index of a data position and its X in millimetres; at ten pixels per millimetre, X 70 lands
    // at 700 pixels.
    int column, x;
};
// At 10 px/mm these become pixel X values 100, 700, 900, 1100, 1500, 1600 and 1700, which the
// tests below match texts against.
constexpr ShownColumn kShown[] = {{0, 10},  {3, 70},   {5, 90},  {6, 110},
                                  {9, 150}, {12, 160}, {14, 170}};
// Column 0 at 10 mm, so 100 pixels.
constexpr int kNameX = 100;  // pixels: every drawn row prints in the name column
// 100 mm at ten pixels per millimetre; Views takes the text at this X as the page's section name.
constexpr int kSectionNameX = 1000;

// Rows start at 30 mm on the first page and at 20 mm on later pages, 10 mm apart.
std::vector<std::string> StyleLines(int firstRows, int laterRows, bool noTaxRows) {
    // The first header carries the page-1 row count and the no-tax-rows flag; the header after
    // [sub] carries the row count of later pages.
    std::vector<std::string> lines{
        "header;30;10;" + std::to_string(firstRows) + ";0;0;1;" + (noTaxRows ? "1" : "0") +
            ";9;0;0;",
        "[sub];0;0",
        "header;20;10;" + std::to_string(laterRows) + ";0;0;1;0",
        "data2;36;100;5;ＭＳ 明朝;10;;0;0;0;;;",  // the section name on later item pages
        "[data]",
    };
    // One "c" line per data position; a position that has no kShown entry keeps X 0.
    for (int index = 0; index < kDataPositionCount; ++index) {
        int x = 0;
        for (const ShownColumn& shown : kShown) {
            if (index == shown.column) x = shown.x;
        }
        lines.push_back("c;" + std::to_string(x) + ";ＭＳ 明朝;10;;0;0;0;0;");
    }
    return lines;
}

// Kind 20 is used for ordinary breakdown rows and 93 for the tax row in the tests below.
std::string SectionRow(int kind, const std::string& name) {
    return std::to_string(kind) + ";" + name + ";1000;800;0;0;10;0;0;0;0;;0;0";
}

// A detail row of section `section`: kind, cost and submitted quantity, unit price and amount.
std::string DetailRow(int section, const std::string& name, int kind = 10,
                      const std::string& quantity = "2", const std::string& price = "500",
                      const std::string& amount = "1000", const std::string& remark = "") {
    // Quantity, price and amount are each written twice, so the cost and submitted values always
    // match.
    return std::to_string(section) + ";" + name + ";;0;0;m;" + std::to_string(kind) + ";" +
           quantity + ";" + quantity + ";" + price + ";" + price + ";0;0;0;" + amount + ";" +
           amount + ";0;0;0;;" + remark + ";";
}

// Print data with one breakdown row per section ("工事1", "工事2", ...) and the given number of
// ordinary detail rows in each section, named "s-n".
std::vector<std::string> PrintData(const std::vector<int>& sectionRows, bool singleSection) {
    // The single-section cases rely on "[ItemMax]=1".
    std::vector<std::string> lines{"<TITLE>", singleSection ? "[ItemMax]=1" : "[ItemMax]=2",
                                   "</TITLE>", "<ITEM>"};
    // Breakdown rows are numbered from 1, so the first one is named "工事1".
    for (std::size_t s = 1; s <= sectionRows.size(); ++s)
        lines.push_back(SectionRow(20, "工事" + std::to_string(s)));
    lines.insert(lines.end(), {"</ITEM>", "<DATA>"});
    // Each detail row names its breakdown row by that same 1-based index s.
    for (std::size_t s = 1; s <= sectionRows.size(); ++s) {
        for (int n = 1; n <= sectionRows[s - 1]; ++n) {
            lines.push_back(
                DetailRow(static_cast<int>(s), std::to_string(s) + "-" + std::to_string(n)));
        }
    }
    // The pickup block is written but left empty.
    lines.insert(lines.end(), {"</DATA>", "<PICKUP>", "</PICKUP>", "</EOF>"});
    return lines;
}

// The defaulted ordering compares x, then y, then text, so a sorted page groups texts by column
// and lists each column from top to bottom.
struct Placed {
    int x, y;
    std::string text;
    friend bool operator==(const Placed&, const Placed&) = default;
    friend auto operator<=>(const Placed&, const Placed&) = default;
};

// What one page shows: the form it was drawn with, its rows and the section name at its top.
struct PageView {
    // This is the form pass recorded from the state read before the page was drawn.
    PassKind form;
    int rows;
    std::string sectionName;
    friend bool operator==(const PageView&, const PageView&) = default;
};

// Lets gtest print a PageView when EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& out, const PageView& page) {
    return out << "{form " << static_cast<int>(page.form) << ", " << page.rows << " rows, '"
               << page.sectionName << "'}";
}

constexpr PassKind kFirst = PassKind::FirstPageForm;
constexpr PassKind kLater = PassKind::LaterPageForm;

// PrintAll fills forms_ in page order, and Views indexes it by page number, so Views is only valid
// for the pages of the most recent PrintAll.
class PaginationCases : public ::testing::Test {
  protected:
    // Prints the whole document; each page's texts, sorted.
    std::vector<std::vector<Placed>> PrintAll(const std::vector<std::string>& styleLines,
                                              const std::vector<std::string>& data) {
        // style_ is kept after the call so that CountPages can be run on the same style.
        style_ = ParseStyleLines(styleLines);
        WriteTextLines(file(), data);
        Renderer renderer(style_, "test.sle");
        ItemRows rows(style_, "test.sle", file(), "▲");
        // From here on, the Items pass draws the rows supplied by this ItemRows.
        renderer.setItemPass(rows.asItemPass());
        std::vector<std::vector<Placed>> pages;
        forms_.clear();
        do {
            // Stops a run whose state never returns to page 1 once more than 30 pages have been
            // drawn.
            if (pages.size() > 30) throw std::runtime_error("the document does not end");
            RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
            // The state read before drawing picks this page's form and page number; the loop
            // relies on drawing to move rows.state() on.
            const PageState before = rows.state();
            forms_.push_back(before.next);
            // Both passes draw onto the same canvas, so one page's texts include the form's texts
            // and its rows.
            renderer.drawPage(canvas, before.next, before.page);
            renderer.drawPage(canvas, PassKind::Items, before.page);
            std::vector<Placed> texts;
            for (const TextCall& call : canvas.callsOf<TextCall>())
                texts.push_back({call.topLeft.x, call.topLeft.y, call.text});
            std::sort(texts.begin(), texts.end());
            pages.push_back(std::move(texts));
        } while (rows.state().page != 1);
        return pages;
    }

    // Each text at kNameX counts as one row; if several texts sit at kSectionNameX, the last one
    // in sorted order is kept.
    std::vector<PageView> Views(const std::vector<std::vector<Placed>>& pages) const {
        std::vector<PageView> views;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            PageView view{forms_[p], 0, ""};
            for (const Placed& placed : pages[p]) {
                if (placed.x == kNameX) ++view.rows;
                if (placed.x == kSectionNameX) view.sectionName = placed.text;
            }
            views.push_back(view);
        }
        return views;
    }

    std::filesystem::path file() const { return folder_ / "estimate.dat"; }

    testing::TempFolder folder_;
    Style style_;
    std::vector<PassKind> forms_;
};

// Example from the first case: page 1 shows only the 2 breakdown rows, then 工事1's 45 rows fill 20,
// 20 and 5, and 工事2 opens a fifth page.
TEST_F(PaginationCases, PagesBreakAtCapacitySectionsAndTheEndOfTheBreakdownList) {
    struct Case {
        const char* what;
        int firstRows, laterRows;
        std::vector<int> sectionRows;
        bool singleSection;
        std::vector<PageView> pages;
    };
    const std::vector<Case> cases{
        {"45 rows at 20 a page fill 20, 20 and 5; the next section starts on a new page",
         20,
         20,
         {45, 3},
         false,
         {{kFirst, 2, ""},
          {kLater, 20, "工事1"},
          {kLater, 20, "工事1"},
          {kLater, 5, "工事1"},
          {kLater, 3, "工事2"}}},
        {"single-section mode: rows at once on page 1, the next section on page 4",
         20,
         20,
         {45, 3},
         true,
         {{kFirst, 20, ""}, {kLater, 20, "工事1"}, {kLater, 5, "工事1"}, {kLater, 3, "工事2"}}},
        {"a breakdown list shorter than page 1: the first section on page 2",
         5,
         9,
         {2, 1, 1},
         false,
         {{kFirst, 3, ""}, {kLater, 2, "工事1"}, {kLater, 1, "工事2"}, {kLater, 1, "工事3"}}},
        {"a breakdown list that fills page 1 exactly: a later-page form without rows follows",
         3,
         9,
         {2, 1, 1},
         false,
         {{kFirst, 3, ""},
          {kLater, 0, ""},
          {kLater, 2, "工事1"},
          {kLater, 1, "工事2"},
          {kLater, 1, "工事3"}}},
        {"a section that fills its page exactly: the next one follows directly, no empty page "
         "at the end",
         5,
         3,
         {3, 6},
         false,
         {{kFirst, 2, ""}, {kLater, 3, "工事1"}, {kLater, 3, "工事2"}, {kLater, 3, "工事2"}}},
        {"single-section mode with a first page smaller than the later ones",
         2,
         4,
         {7},
         true,
         {{kFirst, 2, ""}, {kLater, 4, "工事1"}, {kLater, 1, "工事1"}}},
    };
    // SCOPED_TRACE labels every failure with the case text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<Placed>> pages = PrintAll(
            StyleLines(c.firstRows, c.laterRows, false), PrintData(c.sectionRows, c.singleSection));
        EXPECT_EQ(Views(pages), c.pages);
        // The page count worked out without drawing must match the number of pages actually drawn.
        EXPECT_EQ(CountPages(style_, file()), static_cast<int>(c.pages.size()));
    }
}

// Rows land at the row position of their place on the page, 10 mm apart.
TEST_F(PaginationCases, FortyFiveRowsKeepTheirOrderAcrossThePages) {
    std::vector<std::vector<Placed>> pages =
        PrintAll(StyleLines(20, 20, false), PrintData({45, 3}, false));
    // These are the same five pages as the first pagination case: page 1 is the breakdown list and
    // pages 2 to 4 hold 工事1.
    ASSERT_EQ(pages.size(), 5u);
    int n = 0;
    for (std::size_t p = 1; p <= 3; ++p) {
        int row = 0;
        // Sorting puts the name-column texts in Y order, so row counts them from the top of the
        // page.
        for (const Placed& placed : pages[p]) {
            if (placed.x != kNameX) continue;
            ++row;
            ++n;
            EXPECT_EQ(placed.text, "1-" + std::to_string(n));
            // Later pages start at 20 mm, so row 1 is at 200 pixels and row 20 is at 2100.
            EXPECT_EQ(placed.y, 100 + 100 * row) << placed.text;
        }
    }
    EXPECT_EQ(n, 45);
}

TEST_F(PaginationCases, TaxRowsWithTheNoTaxRowsOption) {
    // The detail row of kind 90, quantity 10 and remark "税10%" is the tax detail of section 1; "d"
    // points to the third breakdown row, 工事2.
    const std::vector<std::string> data{
        "<TITLE>",
        "</TITLE>",
        "<ITEM>",
        SectionRow(20, "工事1"),
        SectionRow(93, "消費税"),
        SectionRow(20, "工事2"),
        "</ITEM>",
        "<DATA>",
        DetailRow(1, "a"),
        DetailRow(1, "", 90, "10", "0", "100", "税10%"),
        DetailRow(1, "b"),
        DetailRow(1, "c"),
        DetailRow(3, "d"),  // rows name their breakdown row, the tax row counting too
        "</DATA>",
        "</EOF>",
    };
    struct Case {
        bool noTaxRows;
        std::vector<PageView> pages;
        // Where the rows of page 1 and page 2 land: Y in pixels, text in the name column.
        std::vector<Placed> firstPageNames, secondPageNames;
    };
    // Without the option, page 1 holds 工事1 at 30 mm (300 px) and the tax row at 400, and the later
    // page starts at 200.
    const std::vector<Case> cases{
        {false,
         {{kFirst, 2, ""},
          {kLater, 1, ""},
          {kLater, 3, "工事1"},
          {kLater, 1, "工事1"},
          {kLater, 1, "工事2"}},
         {{kNameX, 300, "工事1"}, {kNameX, 400, "  [消  費  税] "}},
         {{kNameX, 200, "工事2"}}},
        // The section tax row still takes one of page 1's two places, so 工事2 moves on; the
        // detail tax row takes none, so a, b and c share a page without a gap.
        {true,
         {{kFirst, 1, ""}, {kLater, 1, ""}, {kLater, 3, "工事1"}, {kLater, 1, "工事2"}},
         {{kNameX, 300, "工事1"}},
         {{kNameX, 200, "工事2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noTaxRows);
        // Page 1 has room for two rows and later pages for three.
        std::vector<std::vector<Placed>> pages = PrintAll(StyleLines(2, 3, c.noTaxRows), data);
        EXPECT_EQ(Views(pages), c.pages);
        // Keeps only the name-column texts, still in Y order.
        auto names = [](const std::vector<Placed>& page) {
            std::vector<Placed> out;
            std::copy_if(page.begin(), page.end(), std::back_inserter(out),
                         [](const Placed& p) { return p.x == kNameX; });
            return out;
        };
        // Stops the test before pages[2] is read if fewer than three pages were drawn.
        ASSERT_GE(pages.size(), 3u);
        EXPECT_EQ(names(pages[0]), c.firstPageNames);
        EXPECT_EQ(names(pages[1]), c.secondPageNames);
        if (c.noTaxRows) {
            // The hidden tax row leaves its remark at b's place and no gap.
            EXPECT_EQ(
                names(pages[2]),
                (std::vector<Placed>{{kNameX, 200, "a"}, {kNameX, 300, "b"}, {kNameX, 400, "c"}}));
            // X 1500 is column 9 at 150 mm; Y 300 is b's row.
            EXPECT_NE(std::find(pages[2].begin(), pages[2].end(), Placed{1500, 300, "税10%"}),
                      pages[2].end());
        }
    }
}

// Each case draws a filler row "x" and then the tested row on one page with room for nine rows.
TEST_F(PaginationCases, UnitPricesAndAmountsOfQuantityOneRows) {
    struct Case {
        const char* what;
        std::string row;
        std::vector<Placed> texts;  // everything but the name and the section name
    };
    const std::vector<Case> cases{
        {"quantity 1 with an amount: no unit prices",
         DetailRow(1, "a", 10, "1", "5000", "5000"),
         {{700, 200, "1"}, {1100, 200, "5,000"}, {1700, 200, "5,000"}}},
        {"quantity 1 and amount 0: the unit prices, no amounts",
         DetailRow(1, "a", 10, "1", "5000", "0"),
         {{700, 200, "1"}, {900, 200, "5,000"}, {1600, 200, "5,000"}}},
        {"quantity 2: unit prices and amounts",
         DetailRow(1, "a", 10, "2", "5000", "10000"),
         {{700, 200, "2"},
          {900, 200, "5,000"},
          {1100, 200, "10,000"},
          {1600, 200, "5,000"},
          {1700, 200, "10,000"}}},
        {"unit price 0: no amounts",
         DetailRow(1, "a", 10, "3", "0", "0"),
         {{700, 200, "3"}, {900, 200, "0"}, {1600, 200, "0"}}},
        {"kind 170 with quantity 1 and amount 0 prints no unit prices",
         DetailRow(1, "a", 170, "1", "5000", "0"),
         {{700, 200, "1"}, {1100, 200, "0"}, {1700, 200, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<Placed>> pages =
            PrintAll(StyleLines(9, 9, false),
                     {"<TITLE>", "[ItemMax]=1", "</TITLE>", "<ITEM>", SectionRow(20, "工事1"),
                      "</ITEM>", "<DATA>", DetailRow(1, "x"), c.row, "</DATA>", "</EOF>"});
        // With nine places and only two rows, everything fits on page 1.
        ASSERT_EQ(pages.size(), 1u);
        // The second row, 10 mm below the first at 30 mm: 400 pixels.
        std::vector<Placed> second;
        for (const Placed& p : pages[0]) {
            // The first row is at 30 mm (300 px), so the second is at 400; shifting it up by 200
            // lets the expectations use Y 200.
            if (p.y == 400 && p.x != kNameX) second.push_back({p.x, p.y - 200, p.text});
        }
        EXPECT_EQ(second, c.texts);
    }
}

// Each test gets a temporary folder holding "styles" and "work/style" subfolders, in which logo
// files can be created.
class PictureFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(styleFolder());
        std::filesystem::create_directories(workStyle());
    }

    std::filesystem::path styleFolder() const { return folder_ / "styles"; }
    std::filesystem::path workStyle() const { return folder_ / "work" / "style"; }

    // A one-byte file is enough to make the path exist.
    void Put(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

    // The file the renderer drew for a picture stored at a path that does not exist.
    std::optional<std::filesystem::path> Drawn(std::vector<std::filesystem::path> folders) {
        RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
        for (const auto& f : {styleFolder() / "logo.png", workStyle() / "logo.png"}) {
            // The canvas is given a size only for candidate files that exist on disk.
            if (std::filesystem::exists(f)) canvas.setPictureSize(f, {10, 10});
        }
        Style style = ParseStyleLines(
            {"header;0;0;0;0;0;0;0;9;0;0;", "image1;10;20;C:\\gone\\logo.png;0;0;0;"});
        Renderer renderer(style, "test.sle");
        renderer.setPictureFolders(std::move(folders));
        renderer.drawPage(canvas, PassKind::FirstPageForm, 1);
        std::vector<PictureCall> calls = canvas.callsOf<PictureCall>();
        // nullopt means no picture call was recorded.
        if (calls.empty()) return std::nullopt;
        return calls.front().file;
    }

    testing::TempFolder folder_;
};

TEST_F(PictureFolders, TheStyleFolderFirstThenTheWorkStyleFolder) {
    // Neither folder holds the file, so nothing is drawn.
    EXPECT_EQ(Drawn({styleFolder(), workStyle()}), std::nullopt);
    Put(workStyle() / "logo.png");
    EXPECT_EQ(Drawn({styleFolder(), workStyle()}), workStyle() / "logo.png");
    Put(styleFolder() / "logo.png");
    EXPECT_EQ(Drawn({styleFolder(), workStyle()}), styleFolder() / "logo.png");
    // When both folders hold the file, the order of the list decides which one is drawn.
    EXPECT_EQ(Drawn({workStyle(), styleFolder()}), workStyle() / "logo.png");
    // With an empty folder list, no picture is drawn even though files exist.
    EXPECT_EQ(Drawn({}), std::nullopt);
}

}  // namespace
}  // namespace quorvel::print
