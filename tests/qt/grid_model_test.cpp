/*
 * Tests `GridModel`, the table model over an `EstimateDocument`'s lines, and the vertical lines
 * `GridDelegate` paints. The `Sheet` fixture fills a document and runs `Recalculate` before the
 * model reads it, so amounts are already worked out. The model shows the document's rows plus
 * empty rows below them and supplies text, alignment and colour roles. `setOptions` and `setSheet`
 * change the columns and the row count, and `refresh()` picks up rows added to the document
 * afterwards.
 */
#include "qt/grid_model.h"

#include <gtest/gtest.h>
#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

#include "qt/grid_delegate.h"

#include "core/calculation.h"
#include "support/detail_lines.h"

namespace quorvel {
namespace {

using testing::Line;
using testing::M;

// Three lines: 2 × 1000 and 3 × 5000, which give 2,000 and 15,000, then a line that shows 17,000,
// the sum of the two. The middle line also gets `PriceCategory` "1", which the first test sees as
// a different foreground colour.
struct Sheet {
    EstimateDocument doc;
    Sheet() {
        LineRecord labour = Line(10, "3", "5000", "配管工;");
        labour.set(line::PriceCategory, M("1"));
        for (auto& l : {Line(10, "2", "1000", "配管;SGP 20A"), labour, Line(95, "0", "0", "小計;")})
            doc.lines.push_back(l);
        Recalculate(doc, 0);
    }
};

QString Text(const GridModel& model, int row, int column) {
    // `data()` without a role reads the display text.
    return model.data(model.index(row, column)).toString();
}

QColor Colour(const GridModel& model, int row, int column, int role) {
    QVariant v = model.data(model.index(row, column), role);
    // Gives an invalid `QColor` when the role holds no brush, so "no colour" checks use
    // `isValid()`.
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

TEST(GridModel, LineViewShowsTheCellsWithTheirColoursAndTenRowsToTypeInto) {
    Sheet sheet;
    GridModel model(sheet.doc);
    // 3 lines plus 10 empty rows give 13 rows; the split layout has 10 columns.
    ASSERT_EQ(model.rowCount(), 13);
    ASSERT_EQ(model.columnCount(), 10);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString().toStdString(),
              LineViewColumns({})[0].header);
    EXPECT_EQ(Text(model, 0, 0), "1");
    EXPECT_EQ(Text(model, 0, 1), "配管");
    EXPECT_EQ(Text(model, 0, 2), "SGP 20A");
    EXPECT_EQ(Text(model, 0, 8), "2,000");
    EXPECT_EQ(Text(model, 1, 8), "15,000");
    EXPECT_EQ(Text(model, 2, 8), "17,000");
    // Row index 3 is the first empty row: it still shows its number "4" but no name.
    EXPECT_EQ(Text(model, 3, 0), "4");
    EXPECT_EQ(Text(model, 3, 1), "");
    // The mask keeps only the horizontal flags, so any vertical alignment does not matter.
    EXPECT_EQ(model.data(model.index(0, 8), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // The plain first line has no foreground; the `PriceCategory` line is dark red and the total
    // line dark blue.
    EXPECT_FALSE(Colour(model, 0, 1, Qt::ForegroundRole).isValid());
    EXPECT_EQ(Colour(model, 1, 1, Qt::ForegroundRole), QColor(0x80, 0, 0));
    EXPECT_EQ(Colour(model, 2, 1, Qt::ForegroundRole), QColor(0, 0, 0x80));
}

TEST(GridModel, OptionsAndSheetChangeTheColumns) {
    Sheet sheet;
    GridModel model(sheet.doc);
    GridOptions joined;
    // With `split` off, name and specification share one column joined by a space, which leaves 9
    // columns.
    joined.split = false;
    joined.zebra = true;
    model.setOptions(joined);
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(Text(model, 0, 1), "配管 SGP 20A");
    // Zebra rows: even-numbered rows shaded, never the row-number column.
    EXPECT_FALSE(Colour(model, 0, 1, Qt::BackgroundRole).isValid());
    // Row index 1, the second row, is shaded; column 0 is not.
    EXPECT_EQ(Colour(model, 1, 1, Qt::BackgroundRole), QColor(0xF0, 0xF1, 0xF4));
    EXPECT_FALSE(Colour(model, 1, 0, Qt::BackgroundRole).isValid());

    model.setSheet(GridModel::Sheet::Sections);
    EXPECT_EQ(model.columnCount(), 9);
    // The sections sheet has one row per section plus the same 10 empty rows.
    EXPECT_EQ(model.rowCount(), sheet.doc.sectionCount() + 10);
    EXPECT_EQ(Text(model, 0, 0), "1");
}

// Ten empty rows below the last line, more after the add-rows commands; those go with a change
// to the breakdown sheet, and the ten follow the last line as the sheet grows.
TEST(GridModel, SpareRowsBelowTheLastLine) {
    Sheet sheet;
    GridModel model(sheet.doc);
    // Added rows stack on the default ten: 3 + 10 + 1 + 10 = 24 rows, and the last, index 23,
    // shows "24".
    model.addSpareRows(1);
    model.addSpareRows(10);
    ASSERT_EQ(model.rowCount(), 3 + 10 + 11);
    EXPECT_EQ(Text(model, 23, 0), "24");
    EXPECT_EQ(Text(model, 23, 1), "");

    // Changing sheet drops the added rows. Switching back gives 3 + 10 = 13 rows again.
    model.setSheet(GridModel::Sheet::Sections);
    EXPECT_EQ(model.rowCount(), sheet.doc.sectionCount() + 10);
    model.setSheet(GridModel::Sheet::Lines);
    EXPECT_EQ(model.rowCount(), 13);

    sheet.doc.lines.resize(sheet.doc.lines.size() + 12);  // as a write on the 15th row leaves it
    model.refresh();
    EXPECT_EQ(model.rowCount(), 15 + 10);
    EXPECT_EQ(Text(model, 24, 0), "25");
}

// With zebra rows the grid's own lines are off; the delegate keeps the vertical ones.
TEST(GridModel, ZebraRowsKeepTheVerticalLines) {
    Sheet sheet;
    GridModel model(sheet.doc);
    GridOptions zebra;
    zebra.zebra = true;
    model.setOptions(zebra);
    // A real view is painted and grabbed so pixel colours can be compared. With
    // `setShowGrid(false)`, any line at the cell edge can only come from the delegate.
    QTableView view;
    auto* delegate = new GridDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.setShowGrid(false);
    view.resize(900, 200);
    // Row 4, the empty row to type into (a shaded one): column 6's right edge and its middle.
    const int y = view.rowViewportPosition(3) + view.rowHeight(3) / 2;
    const int edge = view.columnViewportPosition(6) + view.columnWidth(6) - 1;
    const int middle = view.columnViewportPosition(6) + view.columnWidth(6) / 2;
    auto pixels = [&] {
        QImage image = view.viewport()->grab().toImage();
        return std::pair{image.pixelColor(edge, y), image.pixelColor(middle, y)};
    };
    // With the delegate's lines off, the edge pixel matches the cell background. After
    // `setVerticalLines(true)` the edge differs while the middle keeps the background.
    auto [noLine, background] = pixels();
    EXPECT_EQ(noLine, background);
    delegate->setVerticalLines(true);
    auto [line, stillBackground] = pixels();
    EXPECT_EQ(stillBackground, background);
    EXPECT_NE(line, background);
}

}  // namespace
}  // namespace quorvel
