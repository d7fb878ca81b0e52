/*
 * Checks the text, paint and column data the grid builds from an estimate document, so a change to
 * cell formatting shows up here first. SheetOf builds each sheet the way the grid sees it: it sets
 * the quantity decimals, stores the section settings, appends the lines and recalculates, so the
 * amount cells hold calculated values. The tests cover line view rows in split and joined form
 * under the amount and price views, group marks, section list rows, the property text of a line,
 * and the column width files that are loaded, saved and reset under a temporary folder.
 */
#include "editing/grid_cells.h"

#include <gtest/gtest.h>

#include <numeric>

#include "common/files.h"
#include "core/calculation.h"
#include "support/detail_lines.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::Line;
using testing::M;

// Builds a calculated sheet from the given lines. Recalculate runs after every line is appended
// because the amount cells in these tests are what the calculation fills in, such as row 1's 2,000
// from 2 × 1000.
EstimateDocument SheetOf(std::vector<LineRecord> lines) {
    EstimateDocument doc;
    // Set before StoreSectionSettings so that the call stores this value with the section
    // settings.
    doc.settings.quantityDecimals = M("100");
    doc.StoreSectionSettings();
    for (auto& l : lines)
        doc.lines.push_back(l);
    Recalculate(doc, 0);
    return doc;
}

// Columns of the split line view: 1 name, 2 spec, 3 factor, 4 mark, 5 unit, 6 qty, 7 price,
// 8 amount, 9 remark.
TEST(GridCells, WhatEachKindShows) {
    // Row 3 below: the range 1 to 2 shows as " [1～2]" after the spec, and the submitted price of
    // 12.5 shows in the quantity column as "12.5%" with the price and amount cells left empty.
    LineRecord percent = Line(55, "1", "1");
    percent.set(line::RangeFirst, M("1"));
    percent.set(line::RangeLast, M("2"));
    percent.set(line::CostUnitPrice, M("12.5"));
    percent.set(line::SubmittedUnitPrice, M("12.5"));
    percent.set(line::LabourFactor, M("8"));
    LineRecord text = Line(15, "2", "0");
    text.set(line::AmountText, "御支給品");
    // The tax line's own quantity of 10 shows in column 6. Its amount of 100 is what the
    // calculation gives it.
    LineRecord tax = Line(90, "0", "0", "消  費  税");
    tax.set(line::SubmittedQuantity, M("10"));
    LineRecord range = Line(94, "1", "0", "範囲計;");
    range.set(line::RangeLast, M("2"));
    // Kind 110 shows the same cells as the kind 20 line before it on row 8, with the quantity also
    // shown to two decimals.
    LineRecord takeoff = Line(110, "2.5", "100");
    LineRecord expense = Line(82, "5", "0", "現場管理費;");
    // Rows 1 to 11 in this order. Row 2 is the same item as row 1 under kind 11, and its price and
    // amount show with a leading △.
    auto doc = SheetOf({Line(10, "2", "1000"), Line(11, "1", "1000"), percent, text, tax, range,
                        Line(95, "0", "0", "小計;"), Line(20, "2.5", "100"), takeoff, expense,
                        Line(99, "0", "0", "合計;")});
    // Lines after the tax line are not calculated; their cells show their fields all the same,
    // and the sum line shows the section's total.
    struct Case {
        int row;
        std::vector<std::string> cells;  // columns 1 to 9
        RowPaint paint;
    };
    // Each case gives the nine cells after the row number. The sum row's 1,100 equals row 1's
    // 2,000, less row 2's 1,000, plus row 5's 100. Only the 小計 row is painted Navy.
    const std::vector<Case> cases{
        {1, {"配管", "SGP 20A", "", "A", "ｍ", "2", "1,000", "2,000", ""}, RowPaint::Normal},
        {2, {"配管", "SGP 20A", "", "A", "ｍ", "1", "△1,000", "△1,000", ""}, RowPaint::Normal},
        {3,
         {"配管", "SGP 20A [1～2]※有効3桁", "E単価", "A", "ｍ", "12.5%", "", "", ""},
         RowPaint::Normal},
        {4, {"配管", "SGP 20A", "", "A", "ｍ", "2", "", "御支給品", ""}, RowPaint::Normal},
        {5, {"消  費  税", "", "", "税", "ｍ", "10", "", "100", ""}, RowPaint::Normal},
        {6, {"範囲計", " [1～2]", "", "A", "", "", "", "", ""}, RowPaint::Normal},
        {7, {"小計", "", "", "=", "ｍ", "", "", "", ""}, RowPaint::Navy},
        {8, {"配管", "SGP 20A", "", "A", "ｍ", "2.50", "100", "", ""}, RowPaint::Normal},
        {9, {"配管", "SGP 20A", "", "A", "ｍ", "2.50", "100", "", ""}, RowPaint::Normal},
        {10, {"現場管理費", "", "経費外", "A", "ｍ", "5.00", "", "", ""}, RowPaint::Normal},
        {11, {"合計", "", "", "\\", "ｍ", "", "", "1,100", ""}, RowPaint::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        GridRow row = LineViewRow(doc, c.row, {});
        // Ten cells: the row number in cell 0, then columns 1 to 9.
        ASSERT_EQ(row.cells.size(), 10u);
        EXPECT_EQ(row.cells[0], std::to_string(c.row));
        // Only the tail is compared with the case, because cell 0 was checked against the row
        // number just above.
        EXPECT_EQ(std::vector<std::string>(row.cells.begin() + 1, row.cells.end()), c.cells);
        EXPECT_EQ(row.paint, c.paint);
    }
    // Past the last line only the row number shows.
    EXPECT_EQ(LineViewRow(doc, 40, {}).cells[1], "");
}

// Uses row 1, a labour-priced line, to check the factor, mark, paint and amount cells under each
// amount and price view, and the joined one-column layout on row 2.
TEST(GridCells, ViewsAndQuantities) {
    LineRecord labour = Line(20, "2.5", "1000");
    labour.set(line::PriceCategory, M("1"));
    labour.set(line::CostExtraPrice, M("33"));
    labour.set(line::SubmittedExtraPrice, M("41"));
    labour.set(line::CostUnitPrice, M("800"));
    labour.set(line::LabourFactor, M("0.125"));
    LineRecord steep = Line(10, "1", "1");
    // A factor too large to keep three exact decimals as a double, so the cell has to be formatted
    // from the Money value itself.
    steep.set(line::LabourFactor, M("92233720368547.758"));
    auto doc = SheetOf({labour, Line(10, "2.6", "100"), steep});
    GridRow submitted = LineViewRow(doc, 1, {});
    EXPECT_EQ(submitted.cells[3], "0.125");
    // Exact to its three decimals however large (as a double it would end in .766).
    EXPECT_EQ(LineViewRow(doc, 3, {}).cells[3], "92233720368547.758");
    // PriceCategory 1 puts 労 in front of the group mark and paints the row Maroon.
    EXPECT_EQ(submitted.cells[4], "労A");
    // Submitted view: 2.5 × 1000 = 2,500. Under the cost view just below, the amount is 2.5 × 800
    // = 2,000.
    EXPECT_EQ(submitted.cells[8], "2,500");
    EXPECT_EQ(submitted.paint, RowPaint::Maroon);
    GridOptions cost;
    cost.amounts = AmountView::Cost;
    EXPECT_EQ(LineViewRow(doc, 1, cost).cells[8], "2,000");
    GridOptions extra;
    extra.prices = PriceView::ExtraPrice;
    GridRow extraRow = LineViewRow(doc, 1, extra);
    // The extra price view shows the submitted extra price (41), not the cost extra price (33).
    EXPECT_EQ(extraRow.cells[7], "41");
    EXPECT_EQ(extraRow.cells[8], "103");  // 2.5 × 41 = 102.5, with the 0.5 rounding offset
    // A whole-number kind shows a whole quantity (the calculation truncated 2.6 to 2).
    EXPECT_EQ(LineViewRow(doc, 2, {}).cells[6], "2");
    GridOptions joined;
    joined.split = false;
    // With split off, name and spec share one cell, so there are nine cells instead of ten and
    // every later column moves left by one.
    GridRow oneColumn = LineViewRow(doc, 2, joined);
    ASSERT_EQ(oneColumn.cells.size(), 9u);
    EXPECT_EQ(oneColumn.cells[1], "配管 SGP 20A");
    // Column 7 of the header list is the amount column in the joined layout; its header follows
    // the chosen view.
    EXPECT_EQ(LineViewColumns(joined)[7].header, "金  額[提 出]");
    EXPECT_EQ(LineViewColumns(extra)[7].header, "付帯単価");
}

// Each case pairs a data group code and a kind with the mark it should produce. With kind 10,
// 11999 gives A while 12001 and 15000 both give B. Kinds 22 and 12 give the lower-case marks f and
// b.
TEST(GridCells, GroupMarks) {
    struct Case {
        const char* code;
        int kind;
        const char* mark;
    };
    for (const Case& c : {Case{"11999", 10, "A"}, Case{"12001", 10, "B"}, Case{"15000", 10, "B"},
                          Case{"20999", 10, "D"}, Case{"26999", 22, "f"}, Case{"27001", 10, "+"},
                          Case{"99995", 83, "+"}, Case{"14999", 12, "b"}}) {
        LineRecord line = Line(c.kind, "1", "1");
        line.set(line::DataGroup, M(c.code));
        EXPECT_EQ(GroupMark(line), c.mark) << c.code;
    }
}

// The first row edited is sections[1]. Each section pushed after it becomes the next row of the
// list, so parent, member, sum and welfare are rows 2 to 5.
TEST(GridCells, SectionList) {
    EstimateDocument doc;
    doc.sections[1].set(section::Name, "給水設備");
    doc.sections[1].set(section::TotalSubmitted, M("1500000"));
    doc.sections[1].set(section::TotalCost, M("1200000"));
    doc.sections[1].set(section::LabourTotal, M("300000"));
    SectionRecord parent = SectionRecord::NewSection();
    parent.set(section::Kind, 21);
    parent.set(section::Name, "衛生設備");
    parent.set(section::TotalSubmitted, M("500"));
    parent.set(section::RangeFirst, M("3"));
    parent.set(section::RangeLast, M("4"));
    doc.sections.push_back(parent);
    SectionRecord member = SectionRecord::NewSection();
    member.set(section::Kind, 31);
    member.set(section::Name, "器具");
    doc.sections.push_back(member);
    SectionRecord sum = SectionRecord::NewSection();
    sum.set(section::Kind, 99);
    doc.sections.push_back(sum);
    SectionRecord welfare = SectionRecord::NewSection();
    welfare.set(section::Kind, 101);
    doc.sections.push_back(welfare);

    // Row 1 shows the submitted total twice and the labour total twice. The cost total sits
    // between them in column 5, and the last column is empty because no range is set.
    EXPECT_EQ(SectionListRow(doc, 1).cells,
              (std::vector<std::string>{"1", "", "給水設備", "1,500,000", "1,500,000", "1,200,000",
                                        "300,000", "300,000", ""}));
    // Kind 21 gives row 2 an arrow mark, a one-space full-width indent, its total in parentheses,
    // and its range written as "[3]～[4]".
    GridRow p = SectionListRow(doc, 2);
    EXPECT_EQ(p.cells[1], "→");
    EXPECT_EQ(p.cells[2], "\u3000衛生設備");
    EXPECT_EQ(p.cells[3], "(500)");
    EXPECT_EQ(p.cells[8], "[3]～[4]");
    // Kind 31 is indented by two full-width spaces. Kinds 99 and 101 are recognised by their marks
    // alone.
    EXPECT_EQ(SectionListRow(doc, 3).cells[2], "\u3000\u3000器具");
    EXPECT_EQ(SectionListRow(doc, 4).cells[1], "\\");
    EXPECT_EQ(SectionListRow(doc, 5).cells[1], "法");
}

TEST(GridCells, LineProperties) {
    LineRecord outside = Line(12, "3", "1500");
    outside.set(line::Remark, "別途");
    auto doc = SheetOf({outside, Line(55, "1", "10")});
    // The property text separates its lines with CRLF, so its first line is taken up to "\r\n".
    std::string text = LineProperties(doc, 1);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "No : 1 データのプロパティ");
    // Each part is searched for anywhere in the text, not at a fixed line. The submitted amount
    // 4500 is 3 × 1500.
    for (const char* part :
         {"名       称  =  配管;SGP 20A", "経 費 計 算 = 対 象 外", "数量実数 通常単価  経費対象外",
          "提 出 数 量  =  3", "提 出 金 額  =  4500", "仕 切 単 価  =  1500", "FLAG = 12",
          "sort = 11999", "備       考  =  別途"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    std::string percent = LineProperties(doc, 2);
    EXPECT_NE(percent.find("指定範囲内単価合計×掛率"), std::string::npos);
    EXPECT_NE(percent.find("計算対象範囲  =  1～1"), std::string::npos);
    EXPECT_NE(percent.find("掛 け 率  =  10%"), std::string::npos);
    // Row 3 is past the two lines, so it has no property text at all.
    EXPECT_EQ(LineProperties(doc, 3), "");
}

// Checks that column widths fall back to defaults when no file exists, round-trip through the
// file, take what they can from a partly unreadable file, and reset per view.
TEST(GridCells, ColumnWidthFiles) {
    testing::TempFolder work;
    std::filesystem::create_directories(work / "conf");
    // No width file exists yet, so these are the defaults for a grid width of 1000.
    ColumnWidths split = LoadColumnWidths(work.path(), GridView::LinesSplit, 1000);
    EXPECT_EQ(split.widths.size(), 10u);
    EXPECT_EQ(split.widths[1], 200);  // one fifth of the grid
    // The section list's nine columns fit the grid, the labour amounts included.
    const std::vector<int> list = DefaultColumnWidths(GridView::SectionList, 1000);
    EXPECT_EQ(list.size(), SectionListColumns().size());
    EXPECT_EQ(list[7], 100);
    EXPECT_LE(std::accumulate(list.begin(), list.end(), 0), 1000);
    split.widths[2] = 333;
    split.splitter2 = 120;
    // LinesSplit writes conf/EST_display_2.ini, which starts with the version line and uses CRLF
    // line ends.
    SaveColumnWidths(work.path(), GridView::LinesSplit, split);
    EXPECT_TRUE(
        ReadFileBytes(work / "conf" / "EST_display_2.ini")->starts_with("[Version]=2.00\r\n"));
    ColumnWidths back = LoadColumnWidths(work.path(), GridView::LinesSplit, 1000);
    EXPECT_EQ(back.widths[2], 333);
    EXPECT_EQ(back.splitter2, 120);
    // A hand-written file for the section list. Column 2 holds text that is no number, and column
    // 0 holds 44.
    WriteTextLines(
        work / "conf" / "EST_display_3.ini",
        {"[Version]=2.00", "[StrColGrid1_Colwidths[2]]=abc", "[StrColGrid1_Colwidths[0]]=44"});
    ColumnWidths stored = LoadColumnWidths(work.path(), GridView::SectionList, 1000);
    // The unreadable entry leaves column 2 at 50, column 0 takes the stored 44, and column 7 keeps
    // its default of 100.
    EXPECT_EQ(stored.widths[2], 50);
    EXPECT_EQ(stored.widths[0], 44);
    EXPECT_EQ(stored.widths[7], 100);
    // A reset forgets the view's own file only.
    ResetColumnWidths(work.path(), GridView::SectionList);
    EXPECT_EQ(LoadColumnWidths(work.path(), GridView::SectionList, 1000).widths,
              DefaultColumnWidths(GridView::SectionList, 1000));
    EXPECT_EQ(LoadColumnWidths(work.path(), GridView::LinesSplit, 1000).widths[2], 333);
    // A second reset finds no file to remove and is expected to pass quietly.
    ResetColumnWidths(work.path(), GridView::SectionList);  // nothing left to forget
}

}  // namespace
}  // namespace quorvel
