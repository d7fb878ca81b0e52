/*
 * Tests ItemRows, the item pass that prints the breakdown rows and each section's detail rows, by
 * rendering whole documents onto recording canvases at 10 pixels per millimetre. Each test parses
 * style lines built by StyleLines, writes print data built by PrintData or OnlyRows to a temporary
 * file, and hands ItemRows to a Renderer as its item pass. PrintAll drives the page loop: it reads
 * ItemRows' PageState, draws that page's form pass and then the Items pass, and stops when the
 * state's page is back to 1. Pages are compared as sorted (x, y, text) tuples, so draw order does
 * not matter, and a position in millimetres times ten gives the expected pixel.
 */
#include "print/item_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "common/amount_text.h"
#include "common/files.h"
#include "print/recording_canvas.h"
#include "print/style_file.h"
#include "support/temp_folder.h"

namespace quorvel::print {
namespace {

// 254 dpi is exactly 10 pixels per millimetre.
constexpr int kTenPerMm = 254;

// Where a text landed, in pixels, and what it says.
using Placed = std::tuple<int, int, std::string>;
using PageTexts = std::vector<Placed>;

// Tuples sort by x, then y, then text, which gives a single order for the same set of texts
// whatever order they were drawn in.
PageTexts Sorted(PageTexts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A style with a few data columns (set 1) and one column in set 2 offset 2 mm down. Rows start at
// 30 mm on the first page and at 20 mm on later pages, 10 mm apart.
std::vector<std::string> StyleLines(int firstRows, int laterRows, bool separateNames = true,
                                    bool noTaxRows = false) {
    // The first header holds the first page's row capacity and, in its 7th and 8th fields, the
    // flags for separate name and grade columns and for hidden tax rows. The later-page header
    // after [sub] always has separate names set, and tests that need it otherwise replace
    // lines[2].
    std::vector<std::string> lines{
        "header;30;10;" + std::to_string(firstRows) + ";0;0;" + (separateNames ? "1" : "0") + ";" +
            (noTaxRows ? "1" : "0") + ";9;0;0;",
        "[sub];0;0",
        "header;20;10;" + std::to_string(laterRows) + ";0;0;1;0",
        "data2;36;100;5;ＭＳ 明朝;10;;0;0;0;;;",  // the section name
        "[data]",
    };
    // Columns 0 name, 1 grade (仕様), 2 unit, 3 quantity, 4 decimal quantity, 5 unit price,
    // 6 amount, 7 amount text, 8 discount, 9 remark; the cost columns stay hidden.
    const std::vector<std::pair<int, int>> shown{{0, 10}, {1, 40},  {2, 60},  {3, 70},  {4, 75},
                                                 {5, 90}, {6, 110}, {7, 120}, {8, 130}, {9, 150}};
    // One c line is written per data position. The first kDataPositionsPerSet positions take their
    // x, in millimetres, from shown. In the second set only the amount column, position 6, gets x
    // 180 and a 2 mm Y offset, so an amount printed at 110 mm also shows at 1800 px, 20 px lower:
    // {1800, 320} for a row at 300.
    for (int index = 0; index < kDataPositionCount; ++index) {
        const int column = index % kDataPositionsPerSet;
        // Positions that match no entry keep x 0, and no expectation in these tests has a text at
        // x 0.
        int x = 0;
        std::string y = "0";
        if (index < kDataPositionsPerSet) {
            for (const auto& [c, shownX] : shown) {
                if (c == column) x = shownX;
            }
        } else if (index == kDataPositionsPerSet + 6) {
            x = 180;
            y = "2";
        }
        // The Y offset goes in the ninth field of the c line; the font and size fields are the
        // same for every position.
        lines.push_back("c;" + std::to_string(x) + ";ＭＳ 明朝;10;;0;0;0;" + y + ";");
    }
    return lines;
}

// Builds a breakdown row from the kind, name, submitted amount and cost amount, then fixed zeros
// except field7 and the note in the twelfth field. PrintData passes 10 as field7 for the tax row,
// which page 1 prints as 10 with ％.
std::string SectionRow(int kind, std::string name, std::string submitted, std::string cost,
                       std::string field7 = "0", std::string note = "") {
    return std::to_string(kind) + ";" + name + ";" + submitted + ";" + cost + ";0;0;" + field7 +
           ";0;0;0;0;" + note + ";0;0";
}

// One detail row of print data. line() joins the fields in the file's order with fixed zeros
// between them, so the kind follows the unit and precedes the cost and submitted pairs of
// quantity, price and amount.
struct Detail {
    int section;
    std::string name, grade, unit;
    int kind;
    std::string costQuantity, quantity, costPrice, price, costAmount, amount, remark;
    // Written just before the remark; the 別途 case of DetailRowsDrawByTheirKind shows it printing
    // in the column at 120 mm.
    std::string amountText = "";

    std::string line() const {
        return std::to_string(section) + ";" + name + ";" + grade + ";0;0;" + unit + ";" +
               std::to_string(kind) + ";" + costQuantity + ";" + quantity + ";" + costPrice + ";" +
               price + ";0;0;0;" + costAmount + ";" + amount + ";0;0;0;" + amountText + ";" +
               remark + ";";
    }
};

// Two sections: the first with five rows (a decimal quantity, a discount and a total among
// them), the second with an item, a tax row and a total.
std::vector<std::string> PrintData(bool singleSection = false) {
    // Section 1's details add 35,000, 60,000 and 22,500, less the 2,000 discount, to its 115,500
    // total; section 2 has 48,000 plus 4,800 tax, which makes 52,800. The breakdown rows 値引き and
    // 消費税 have no detail rows, and [ItemMax]=1 drops the breakdown page altogether.
    std::vector<std::string> lines{
        "<TITLE>",
        "[ALLGTOTAL]=100000",
        singleSection ? "[ItemMax]=1" : "[ItemMax]=2",
        "</TITLE>",
        "<ITEM>",
        SectionRow(20, "外構工事", "50000", "40000", "0", "塀と門"),
        SectionRow(21, "内装工事", "30000", "25000"),
        SectionRow(91, "値引き", "3000", "2000"),
        SectionRow(93, "消費税", "8300", "6300", "10"),
        "</ITEM>",
        "<DATA>",
        Detail{1, "塀", "H1200", "m", 10, "10", "10", "3000", "3500", "30000", "35000", "北側"}
            .line(),
        Detail{1, "門扉", "", "式", 10, "1", "1", "50000", "60000", "50000", "60000", ""}.line(),
        Detail{1, "基礎", "", "m3", 20, "2.50", "2.50", "8000", "9000", "20000", "22500", ""}
            .line(),
        Detail{1, "値引", "", "式", 11, "1", "1", "2000", "2000", "2000", "2000", ""}.line(),
        Detail{1, "", "", "", 99, "0", "0", "0", "0", "98000", "115500", ""}.line(),
        Detail{2, "クロス", "", "m2", 10, "40", "40", "1000", "1200", "40000", "48000", ""}.line(),
        Detail{2, "", "", "", 90, "10", "10", "0", "0", "4000", "4800", "税率10%"}.line(),
        Detail{2, "", "", "", 99, "0", "0", "0", "0", "44000", "52800", ""}.line(),
        "</DATA>",
        "<PICKUP>",
        "</PICKUP>",
        "</EOF>",
    };
    return lines;
}

class ItemPassTest : public ::testing::Test {
  protected:
    // Prints the whole document and returns each page's texts.
    std::vector<PageTexts> PrintAll(const std::vector<std::string>& styleLines,
                                    const std::vector<std::string>& data, CoverValues cover = {}) {
        // The style is kept in style_ so that tests can pass it to CountPages after printing.
        style_ = ParseStyleLines(styleLines);
        WriteTextLines(file(), data);
        Renderer renderer(style_, "test.sle");
        renderer.setCoverValues(std::move(cover));
        // ▲ is the mark put before discounts, as in ▲ 3,000.
        ItemRows rows(style_, "test.sle", file(), "▲");
        renderer.setItemPass(rows.asItemPass());
        std::vector<PageTexts> pages;
        do {
            // If the state's page never returned to 1 the loop would run forever, so reaching 21
            // drawn pages throws instead.
            if (pages.size() > 20) throw std::runtime_error("the document does not end");
            // Each page gets its own canvas so that its texts are collected on their own.
            RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
            // The state read before drawing names this page's form pass and number; the Items pass
            // then moves rows.state() on to the next page.
            const PageState before = rows.state();
            renderer.drawPage(canvas, before.next, before.page);
            renderer.drawPage(canvas, PassKind::Items, before.page);
            PageTexts texts;
            for (const TextCall& call : canvas.callsOf<TextCall>()) {
                texts.emplace_back(call.topLeft.x, call.topLeft.y, call.text);
            }
            pages.push_back(Sorted(texts));
        } while (rows.state().page != 1);
        return pages;
    }

    std::filesystem::path file() const { return folder_ / "estimate.dat"; }

    testing::TempFolder folder_;
    Style style_;
};

// The number of rows drawn on each page: every row prints something in the name column.
std::vector<int> RowsPerPage(const std::vector<PageTexts>& pages) {
    // Counts the texts at x 100, the name column at 10 mm. The section name at 1000, 50 is not
    // counted, and neither is a row that prints only a remark.
    std::vector<int> counts;
    for (const PageTexts& page : pages) {
        counts.push_back(static_cast<int>(std::count_if(
            page.begin(), page.end(), [](const Placed& p) { return std::get<0>(p) == 100; })));
    }
    return counts;
}

TEST_F(ItemPassTest, DrawsBreakdownThenEachSectionOnItsOwnPages) {
    // With capacities 5 and 3, the four breakdown rows fit page 1. Section 1's five rows take 3
    // and then 2 on later pages, and section 2's three rows fill one page, which makes four pages.
    std::vector<PageTexts> pages = PrintAll(StyleLines(5, 3), PrintData());
    ASSERT_EQ(pages.size(), 4u);

    // Breakdown rows at 30, 40, 50 and 60 mm.
    EXPECT_EQ(pages[0], Sorted({
                            {100, 300, "外構工事"},
                            {1500, 300, "塀と門"},
                            {700, 300, "1"},
                            {600, 300, "式"},
                            {1100, 300, "50,000"},
                            {1800, 320, "50,000"},  // the set-2 entry, its own Y added
                            {100, 400, "　内装工事"},
                            {700, 400, "1"},
                            {600, 400, "式"},
                            {900, 400, "[    30,000]"},
                            {100, 500, "値引き"},
                            {700, 500, "1"},
                            {600, 500, "式"},
                            {1300, 500, "▲ 3,000"},
                            {100, 600, "  [消  費  税] "},
                            {700, 600, "10"},
                            {600, 600, "％"},
                            {1100, 600, "8,300"},
                            {1800, 620, "8,300"},
                        }));

    // The first section's first three rows at 20, 30 and 40 mm, its name at the top.
    EXPECT_EQ(pages[1], Sorted({
                            {1000, 50, "外構工事"},
                            {100, 200, "塀"},
                            {400, 200, "H1200"},
                            {600, 200, "m"},
                            {700, 200, "10"},
                            {900, 200, "3,500"},
                            {1100, 200, "35,000"},
                            {1800, 220, "35,000"},
                            {1500, 200, "北側"},
                            // quantity 1 with an amount: no unit price
                            {100, 300, "門扉"},
                            {600, 300, "式"},
                            {700, 300, "1"},
                            {1100, 300, "60,000"},
                            {1800, 320, "60,000"},
                            {100, 400, "基礎"},
                            {600, 400, "m3"},
                            {750, 400, "  2.50"},
                            {900, 400, "9,000"},
                            {1100, 400, "22,500"},
                            {1800, 420, "22,500"},
                        }));

    // The rest of the first section; the discount goes to the discount column with its mark.
    EXPECT_EQ(pages[2], Sorted({
                            {1000, 50, "外構工事"},
                            {100, 200, "値引"},
                            {600, 200, "式"},
                            {700, 200, "1"},
                            {1300, 200, "▲ 2,000"},
                            {100, 300, "  【合　    計】"},
                            {1100, 300, "115,500"},
                            {1800, 320, "115,500"},
                        }));

    // The second section fills its page exactly and the document ends without an empty page.
    EXPECT_EQ(pages[3], Sorted({
                            {1000, 50, "内装工事"},
                            {100, 200, "クロス"},
                            {600, 200, "m2"},
                            {700, 200, "40"},
                            {900, 200, "1,200"},
                            {1100, 200, "48,000"},
                            {1800, 220, "48,000"},
                            {1500, 300, "税率10%"},
                            {100, 300, "  [消  費  税] "},
                            {700, 300, "10"},
                            {1100, 300, "4,800"},
                            {1800, 320, "4,800"},
                            {100, 400, "  【合　    計】"},
                            {1100, 400, "52,800"},
                            {1800, 420, "52,800"},
                        }));
}

// Print data with one breakdown list and no detail rows, or one section's rows alone.
std::vector<std::string> OnlyRows(const std::vector<std::string>& sectionRows,
                                  const std::vector<std::string>& detailRows) {
    // With no detail rows the data claims two sections, so the rows given are breakdown rows. With
    // detail rows it claims one section, so they print from page 1 at 30 mm.
    std::vector<std::string> data{"<TITLE>", detailRows.empty() ? "[ItemMax]=2" : "[ItemMax]=1",
                                  "</TITLE>", "<ITEM>"};
    data.insert(data.end(), sectionRows.begin(), sectionRows.end());
    data.insert(data.end(), {"</ITEM>", "<DATA>"});
    data.insert(data.end(), detailRows.begin(), detailRows.end());
    data.push_back("</DATA>");
    return data;
}

TEST_F(ItemPassTest, SectionRowsDrawByTheirKind) {
    struct Case {
        std::string row;
        PageTexts texts;
    };
    // Each case is one breakdown row on its own. Kind 31 is indented by two full-width spaces and
    // shows its submitted amount in the unit price column at 900. Kind 81 prints its 6th field, 3,
    // with ％ when its 8th field is 1, but 1 式 when that field is 2. Kind 96 moves the note to 1200
    // when its 10th field is 15 or 30, drops the quantity and unit at 30, and leaves the note at
    // 1500 for 0.
    const std::vector<Case> cases{
        {"31;躯体;1000;900;0;0;0;0;0;0;0;注",
         {{100, 300, "　　躯体"},
          {1500, 300, "注"},
          {700, 300, "1"},
          {600, 300, "式"},
          {900, 300, "1,000"}}},
        {"81;諸経費;5000;4000;0;3;0;1;0;0;0;",
         {{100, 300, "諸経費"},
          {700, 300, "3"},
          {600, 300, "％"},
          {1100, 300, "5,000"},
          {1800, 320, "5,000"}}},
        {"81;諸経費;5000;4000;0;3;0;2;0;0;0;",
         {{100, 300, "諸経費"},
          {700, 300, "1"},
          {600, 300, "式"},
          {1100, 300, "5,000"},
          {1800, 320, "5,000"}}},
        {"96;見出し;0;0;0;0;0;0;0;15;0;注",
         {{100, 300, "見出し"}, {700, 300, "1"}, {600, 300, "式"}, {1200, 300, "注"}}},
        {"96;見出し;0;0;0;0;0;0;0;30;0;注", {{100, 300, "見出し"}, {1200, 300, "注"}}},
        {"96;見出し;0;0;0;0;0;0;0;0;0;注", {{100, 300, "見出し"}, {1500, 300, "注"}}},
        {"101;現場;100;90;0;0;0;0;0;1;0;A",
         {{100, 300, "現場 A"},
          {700, 300, "1"},
          {600, 300, "式"},
          {1100, 300, "100"},
          {1800, 320, "100"}}},
        {"102;現場;100;90;0;0;0;0;0;0;0;A",
         {{1500, 300, "A"},
          {700, 300, "1"},
          {600, 300, "式"},
          {1100, 300, "100"},
          {1800, 320, "100"}}},
        // Totals come from the cover, less the legal welfare.
        {"99;合計;1;1;0;0;0;0;0;0;0;",
         {{100, 300, "合計"}, {1100, 300, "95,000"}, {1800, 320, "95,000"}}},
        {"50;その他;700;600;0;0;0;0;0;0;0;",
         {{100, 300, "その他"},
          {700, 300, "1"},
          {600, 300, "式"},
          {1100, 300, "700"},
          {1800, 320, "700"}}},
    };
    // Kind 99 ignores its own amounts and prints the cover's total less welfare: 100,000 − 5,000 =
    // 95,000.
    CoverValues cover;
    cover.totalSubmitted = Money::fromInteger(100000);
    cover.welfareSubmitted = Money::fromInteger(5000);
    // Kind 101, with its 10th field set to 1, joins its note to the name as 現場 A, while kind 102
    // prints the note in the remark column and no name at all.
    for (const Case& c : cases) {
        std::vector<PageTexts> pages = PrintAll(StyleLines(5, 3), OnlyRows({c.row}, {}), cover);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0], Sorted(c.texts)) << c.row;
    }
}

TEST_F(ItemPassTest, DetailRowsDrawByTheirKind) {
    struct Case {
        Detail row;
        PageTexts texts;
    };
    // Each detail row prints alone at 30 mm. Kind 12 with price 0 shows 0 as the unit price and no
    // amounts. Kind 50 prints 1 式 when its prices are 0, but 4 回 when the price is 4. Kind 95
    // indents the name and prints only the amount, and kind 100 prints just the name. Kind 170
    // omits the unit price when the quantity is 1, and kind 200 prints only its remark.
    const std::vector<Case> cases{
        // A unit price of 0 prints no amounts.
        {{1, "杭", "", "本", 12, "5", "5", "0", "0", "0", "0", ""},
         {{100, 300, "杭"}, {600, 300, "本"}, {700, 300, "5"}, {900, 300, "0"}}},
        // Quantity 1 without an amount prints the unit price.
        {{1, "杭", "", "式", 10, "1", "1", "700", "800", "0", "0", ""},
         {{100, 300, "杭"}, {600, 300, "式"}, {700, 300, "1"}, {900, 300, "800"}}},
        {{1, "杭", "", "本", 15, "2", "2", "0", "0", "0", "0", "", "別途"},
         {{100, 300, "杭"}, {600, 300, "本"}, {700, 300, "2"}, {1200, 300, "別途"}}},
        {{1, "運搬", "", "式", 50, "0", "0", "0", "0", "900", "1000", ""},
         {{100, 300, "運搬"},
          {600, 300, "式"},
          {700, 300, "1"},
          {1100, 300, "1,000"},
          {1800, 320, "1,000"}}},
        {{1, "運搬", "", "回", 50, "0", "0", "3", "4", "900", "1000", ""},
         {{100, 300, "運搬"},
          {600, 300, "回"},
          {700, 300, "4"},
          {1100, 300, "1,000"},
          {1800, 320, "1,000"}}},
        {{1, "値引", "", "", 95, "0", "0", "0", "0", "90", "100", ""},
         {{100, 300, "  値引"}, {1100, 300, "100"}, {1800, 320, "100"}}},
        {{1, "見出し", "別", "", 100, "0", "0", "0", "0", "90", "100", ""}, {{100, 300, "見出し"}}},
        {{1, "杭", "", "本", 170, "2", "2", "400", "500", "800", "1000", ""},
         {{100, 300, "杭"},
          {600, 300, "本"},
          {700, 300, "2"},
          {900, 300, "500"},
          {1100, 300, "1,000"},
          {1800, 320, "1,000"}}},
        {{1, "杭", "", "本", 170, "1", "1", "400", "500", "400", "500", ""},
         {{100, 300, "杭"},
          {600, 300, "本"},
          {700, 300, "1"},
          {1100, 300, "500"},
          {1800, 320, "500"}}},
        {{1, "杭", "", "本", 200, "1", "1", "400", "500", "400", "500", "備考"},
         {{1500, 300, "備考"}}},
    };
    for (const Case& c : cases) {
        std::vector<PageTexts> pages = PrintAll(StyleLines(5, 3), OnlyRows({}, {c.row.line()}));
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0], Sorted(c.texts)) << c.row.line();
    }
    // A kind that is not a number draws as an ordinary item.
    std::string odd = Detail{1, "杭", "", "本", 10, "2", "2", "4", "5", "8", "10", ""}.line();
    // The kind is followed by the cost quantity 2, so ;10;2; matches the kind field alone and x
    // replaces it. Unlike a bad row number or amount, a bad kind does not throw.
    odd.replace(odd.find(";10;2;"), 6, ";x;2;");
    std::vector<PageTexts> pages = PrintAll(StyleLines(5, 3), OnlyRows({}, {odd}));
    EXPECT_EQ(pages[0], Sorted({{100, 300, "杭"},
                                {600, 300, "本"},
                                {700, 300, "2"},
                                {900, 300, "5"},
                                {1100, 300, "10"},
                                {1800, 320, "10"}}));
}

TEST_F(ItemPassTest, AHiddenTaxUnderANamedRowKeepsTheNamesLine) {
    // With tax rows hidden, kind 97 carries 10 in field7 under its own name. The name keeps the
    // row at 30 mm, the next row follows at 40 mm, and no tax label prints.
    std::vector<PageTexts> pages =
        PrintAll(StyleLines(5, 3, true, true),
                 OnlyRows({"97;雑工事;100;90;0;0;10;0;0;0;0;", "50;次;1;1;0;0;0;0;0;0;0;"}, {}));
    ASSERT_FALSE(pages.empty());
    auto at = [&](std::string_view text) {
        for (const Placed& p : pages[0]) {
            if (std::get<2>(p) == text) return std::get<1>(p);
        }
        return -1;
    };
    EXPECT_EQ(at("雑工事"), 300);
    EXPECT_EQ(at("次"), 400);
    EXPECT_EQ(at("  [消  費  税] "), -1);
}

TEST_F(ItemPassTest, PageCapacitiesDecideWherePagesBreak) {
    struct Case {
        int firstRows, laterRows;
        std::vector<int> rowsPerPage;
    };
    // {5, 3} gives 4 breakdown rows, section 1 as 3 + 2, and section 2 as 3. {5, 2} splits section
    // 1 as 2, 2, 1 and section 2 as 2, 1. {3, 9} puts three breakdown rows on page 1 and one on
    // page 2. {0, 0} is taken as one row per page: four breakdown pages, the empty page that
    // follows a full first page, then eight pages of details.
    const std::vector<Case> cases{
        {5, 3, {4, 3, 2, 3}},
        // A breakdown list that exactly fills page 1 is followed by a page without rows.
        {4, 3, {4, 0, 3, 2, 3}},
        {5, 5, {4, 5, 3}},
        {5, 2, {4, 2, 2, 1, 2, 1}},
        // The first page's capacity cuts the breakdown list too.
        {3, 9, {3, 1, 5, 3}},
        // A page that holds nothing would never end; it holds one row.
        {0, 0, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<PageTexts> pages = PrintAll(StyleLines(c.firstRows, c.laterRows), PrintData());
        EXPECT_EQ(RowsPerPage(pages), c.rowsPerPage) << c.firstRows << "/" << c.laterRows;
        // CountPages must predict the same number of pages that drawing produced.
        EXPECT_EQ(CountPages(style_, file()), static_cast<int>(c.rowsPerPage.size()));
    }
}

TEST_F(ItemPassTest, NoTaxRowsOptionHidesTaxRowsAndSubtractsTheTax) {
    CoverValues cover;
    // The cover's tax is the amount the total drops, so section 2's 52,800 prints as 48,000.
    cover.taxSubmitted = Money::fromInteger(4800);
    std::vector<PageTexts> pages =
        PrintAll(StyleLines(5, 3, true, true), PrintData(), std::move(cover));
    ASSERT_EQ(pages.size(), 4u);

    // The tax section row draws nothing but keeps its place: the page still breaks after it.
    EXPECT_EQ(RowsPerPage(pages), (std::vector<int>{3, 3, 2, 2}));
    // Page 1's tax row at 600 draws nothing, so every text on that page lies above it.
    for (const Placed& placed : pages[0])
        EXPECT_LT(std::get<1>(placed), 600) << std::get<2>(placed);

    // The tax detail row leaves only its remark, without a gap; the total drops the tax.
    EXPECT_EQ(pages[3], Sorted({
                            {1000, 50, "内装工事"},
                            {100, 200, "クロス"},
                            {600, 200, "m2"},
                            {700, 200, "40"},
                            {900, 200, "1,200"},
                            {1100, 200, "48,000"},
                            {1800, 220, "48,000"},
                            {1500, 300, "税率10%"},
                            {100, 300, "  【合　    計】"},
                            {1100, 300, "48,000"},
                            {1800, 320, "48,000"},
                        }));
}

TEST_F(ItemPassTest, NameAndGradeJoinWhenThePagePartSaysSo) {
    struct Case {
        const char* laterHeader;
        PageTexts nameTexts;  // what lands in the name and grade columns of row 1
    };
    const std::vector<Case> cases{
        {"header;20;10;9;0;0;1;0", {{100, 200, "塀"}, {400, 200, "H1200"}}},
        {"header;20;10;9;0;0;0;0", {{100, 200, "塀H1200"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = StyleLines(5, 9);
        // lines[2] is the later-page header. A 1 in its 7th field keeps name and grade in their
        // own columns, while 0 joins them into the name column.
        lines[2] = c.laterHeader;
        std::vector<PageTexts> pages = PrintAll(lines, PrintData());
        ASSERT_GE(pages.size(), 2u);
        PageTexts row1;
        // Row 1 of page 2 is at 20 mm, and only the name and grade columns, x 100 and 400, are
        // kept.
        for (const Placed& p : pages[1]) {
            if (std::get<1>(p) == 200 && (std::get<0>(p) == 100 || std::get<0>(p) == 400)) {
                row1.push_back(p);
            }
        }
        EXPECT_EQ(row1, Sorted(c.nameTexts)) << c.laterHeader;
    }
}

TEST_F(ItemPassTest, SingleSectionModeStartsWithTheRowsAndNamesLaterPages) {
    // Page 1 starts with section 1's rows at 30 mm and carries no section name. Each later page
    // names its section at 1000, 50, and a new section still starts a new page.
    std::vector<PageTexts> pages = PrintAll(StyleLines(3, 3), PrintData(true));
    // No breakdown rows; the sections still break pages: 3 + 2 rows, then 3.
    EXPECT_EQ(RowsPerPage(pages), (std::vector<int>{3, 2, 3}));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(std::find(pages[0].begin(), pages[0].end(), Placed{100, 300, "塀"}), pages[0].end());
    auto nameOf = [](const PageTexts& page) {
        std::string name;
        for (const Placed& p : page) {
            if (std::get<0>(p) == 1000 && std::get<1>(p) == 50) name = std::get<2>(p);
        }
        return name;
    };
    EXPECT_EQ(nameOf(pages[0]), "");
    EXPECT_EQ(nameOf(pages[1]), "外構工事");
    EXPECT_EQ(nameOf(pages[2]), "内装工事");
}

TEST_F(ItemPassTest, PrintDataThatEndsEarlyEndsTheDocument) {
    struct Case {
        const char* what;
        std::vector<std::string> data;
        std::vector<int> rowsPerPage;
    };
    std::vector<std::string> full = PrintData();
    // Copies the data up to and including the first line equal to last, plus extra lines after it.
    auto upTo = [&](std::string_view last, int extra = 0) {
        auto end = std::find(full.begin(), full.end(), last);
        return std::vector<std::string>(full.begin(), end + 1 + extra);
    };
    std::vector<std::string> withoutDataEnd = upTo("<DATA>", 5);  // the first section only
    std::vector<std::string> claim = upTo("</ITEM>");
    // full[11] is the first detail row, here placed in a <SEIKYU> block after the items; it prints
    // as one row on a second page.
    claim.insert(claim.end(), {"<SEIKYU>", full[11], "</SEIKYU>"});
    // Rows read before the cut still print. Data without </TITLE> gives one page with no rows, and
    // items without a detail block leave an empty page after the breakdown.
    const std::vector<Case> cases{
        {"without </DATA>", withoutDataEnd, {4, 3, 2}},
        {"without </TITLE>", {"<TITLE>", "[ItemMax]=2"}, {0}},
        {"without <DATA>", upTo("</ITEM>"), {4, 0}},
        {"an empty item block", upTo("<DATA>"), {4, 0}},
        {"</SEIKYU> at the end", claim, {4, 1}},
    };
    for (const Case& c : cases) {
        std::vector<PageTexts> pages = PrintAll(StyleLines(5, 3), c.data);
        EXPECT_EQ(RowsPerPage(pages), c.rowsPerPage) << c.what;
        EXPECT_EQ(CountPages(style_, file()), static_cast<int>(c.rowsPerPage.size())) << c.what;
    }
}

TEST_F(ItemPassTest, RepaintingAPageFromItsSavedStateDrawsTheSamePage) {
    style_ = ParseStyleLines(StyleLines(5, 3));
    WriteTextLines(file(), PrintData());
    Renderer renderer(style_, "test.sle");
    ItemRows rows(style_, "test.sle", file(), "▲");
    auto draw = [&] {
        RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
        renderer.drawPage(canvas, rows.state().next, rows.state().page);
        rows.draw(canvas, renderer);
        return canvas.calls();
    };
    draw();  // page 1
    const PageState second = rows.state();
    // After page 1 the state points at page 2, drawn with the later-page form; its other two
    // fields are compared as they stand.
    EXPECT_EQ(second, (PageState{2, PassKind::LaterPageForm, 7, false}));
    std::vector<DrawCall> pageTwo = draw();
    const PageState third = rows.state();
    // Restoring the saved state and drawing again must give the same calls and the same following
    // state, so any page can be repainted on its own.
    rows.state() = second;
    EXPECT_EQ(draw(), pageTwo);
    EXPECT_EQ(rows.state(), third);
    // The section names are the breakdown names in file order, with 値引き and 消費税 included.
    EXPECT_EQ(rows.sectionNames(),
              (std::vector<std::string>{"外構工事", "内装工事", "値引き", "消費税"}));
}

// A text wider than its cell is fitted to the nearest vertical line of the form that crosses its
// row, else to the next data column; numbers and the last column are drawn as they are.
TEST_F(ItemPassTest, TextsAreFittedToTheirCells) {
    std::vector<std::string> lines = StyleLines(5, 3);
    // Inserted right after the first header. By its own comment it crosses only the rows at 30 and
    // 40 mm, so the row at 50 mm is fitted to the next column instead.
    lines.insert(lines.begin() + 1, "line;30;25;30;45;1;実線;0;0;");  // crosses rows 30 and 40
    style_ = ParseStyleLines(lines);
    const std::string nine = "配管用炭素鋼鋼管白";  // 317 pixels
    // twenty is nine twice plus two characters. The third row puts it in the remark, the last
    // column, where it is drawn as it is.
    const std::string twenty = nine + nine + "継手";
    WriteTextLines(
        file(),
        {"<TITLE>", "[ItemMax]=1", "</TITLE>", "<DATA>",
         Detail{1, nine, "", "m", 10, "1", "1", "0", "0", "0", "0", ""}.line(),
         Detail{1, twenty, "", "m", 10, "1", "1", "0", "0", "0", "0", ""}.line(),
         Detail{1, nine, "", "m", 10, "1", "1", "0", "0", "0", "0", twenty}.line(), "</DATA>"});
    Renderer renderer(style_, "test.sle");
    ItemRows rows(style_, "test.sle", file(), "▲");
    renderer.setItemPass(rows.asItemPass());
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    // Only page 1 is drawn, with the three rows at 30, 40 and 50 mm.
    renderer.drawPage(canvas, PassKind::FirstPageForm, 1);
    renderer.drawPage(canvas, PassKind::Items, 1);

    struct Case {
        int x, y;  // where the text starts
        TextFit fit;
    };
    const std::vector<Case> cases{
        {100, 300, {630, {}}},     // squeezed to the line at 30 mm
        {100, 400, {500, {300}}},  // half width, cut at the line
        {100, 500, {946, {}}},     // below the line: up to the next column at 40 mm
        {1500, 500, {}},           // the last column: nothing on its right
        {700, 300, {}},            // a number
    };
    const std::vector<TextCall> texts = canvas.callsOf<TextCall>();
    for (const Case& c : cases) {
        // Each text is found by its top-left point and its fit is then compared; a point with no
        // text fails the case.
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const TextCall& t) {
            return t.topLeft == DevicePoint{c.x, c.y};
        });
        ASSERT_NE(found, texts.end()) << c.x << "," << c.y;
        EXPECT_EQ(found->fit, c.fit) << DrawCall(*found);
    }
}

TEST_F(ItemPassTest, RowsThatAreNotNumbersStopThePage) {
    const std::vector<std::pair<const char*, std::string>> cases{
        {"row number", "x;塀;;0;0;m;10;1;1;1;1;0;0;0;1;1;0;0;0;;;"},
        {"amount", "1;塀;;0;0;m;10;1;1;1;1;0;0;0;1;abc;0;0;0;;;"},
    };
    for (const auto& [what, row] : cases) {
        // A detail row with x as its row number, or abc as its amount, makes draw throw
        // ConversionError, unlike a bad kind.
        std::vector<std::string> data{
            "<TITLE>", "[ItemMax]=1", "</TITLE>", "<ITEM>", SectionRow(20, "外構工事", "1", "1"),
            "</ITEM>", "<DATA>",      row,        "</DATA>"};
        style_ = ParseStyleLines(StyleLines(5, 3));
        WriteTextLines(file(), data);
        Renderer renderer(style_, "test.sle");
        ItemRows rows(style_, "test.sle", file(), "");
        RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
        renderer.drawPage(canvas, PassKind::FirstPageForm, 1);
        EXPECT_THROW(rows.draw(canvas, renderer), ConversionError) << what;
    }
    // A data file that does not exist makes draw throw FileError.
    ItemRows missing(style_, "test.sle", folder_ / "none.dat", "");
    Renderer renderer(style_, "test.sle");
    RecordingCanvas canvas(kTenPerMm, kTenPerMm, false);
    EXPECT_THROW(missing.draw(canvas, renderer), FileError);
}

}  // namespace
}  // namespace quorvel::print
