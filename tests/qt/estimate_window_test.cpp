#include "estimate/estimate_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>

#include "core/calculation.h"
#include "settle.h"
#include "support/detail_lines.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::Line;

struct ShownWindow {
    EstimateWindow window;
    QTableView* grid = nullptr;
    ShownWindow(const EstimateDocument& doc, const std::filesystem::path& work, bool lineMode) {
        window.showDocument(doc, work);
        window.refreshGrid(lineMode);
        window.show();
        Settle();
        grid = window.findChild<QTableView*>();
    }
};

TEST(EstimateWindow, ColumnWidthsAreKeptPerViewAcrossStarts) {
    testing::TempFolder work;
    std::filesystem::create_directories(work / "conf");
    EstimateDocument doc;
    doc.lines.push_back(Line(10, "2", "1000"));
    Recalculate(doc, 0);
    {
        ShownWindow first(doc, work.path(), true);
        ASSERT_NE(first.grid, nullptr);
        // A first start: the defaults, shares of the grid's width.
        EXPECT_EQ(first.grid->columnWidth(0), 30);
        EXPECT_EQ(first.grid->columnWidth(1),
                  static_cast<int>(0.2 * first.grid->viewport()->width()));
        // Selected rows in the forms' label colour with white text.
        EXPECT_EQ(first.grid->palette().color(QPalette::Highlight), QColor(0x53, 0x55, 0x6C));
        first.grid->setColumnWidth(1, 321);
        // Going to the section list stores the line view's widths and takes the list's own.
        first.window.refreshGrid(false);
        EXPECT_EQ(first.grid->model()->columnCount(), 9);
        first.grid->setColumnWidth(2, 123);
        first.window.close();
    }
    EXPECT_EQ(LoadColumnWidths(work.path(), GridView::LinesSplit, 1000).widths[1], 321);
    EXPECT_EQ(LoadColumnWidths(work.path(), GridView::SectionList, 1000).widths[2], 123);

    ShownWindow second(doc, work.path(), true);
    EXPECT_EQ(second.grid->columnWidth(1), 321);
    second.window.refreshGrid(false);
    EXPECT_EQ(second.grid->columnWidth(2), 123);
}

// A large section's row numbers show whole: the No column widens to the last number, over the
// stored width, and only as far as the numbers need.
TEST(EstimateWindow, TheNumberColumnFitsTheLastRowNumber) {
    testing::TempFolder work;
    std::filesystem::create_directories(work / "conf");
    EstimateDocument doc;
    for (int i = 0; i < 12000; ++i)
        doc.lines.push_back(Line(10, "1", "100"));
    Recalculate(doc, 0);
    ShownWindow shown(doc, work.path(), true);
    ASSERT_NE(shown.grid, nullptr);
    const int rows = shown.grid->model()->rowCount();
    ASSERT_GE(rows, 12000);
    const QString last = shown.grid->model()->index(rows - 1, 0).data().toString();
    ASSERT_FALSE(last.isEmpty());
    const QFontMetrics metrics = shown.grid->fontMetrics();
    EXPECT_EQ(metrics.elidedText(last, Qt::ElideRight, shown.grid->columnWidth(0) - 4), last);
    EXPECT_LT(shown.grid->columnWidth(0), metrics.horizontalAdvance(last) * 2);

    // The breakdown of one section keeps the stored width.
    shown.window.refreshGrid(false);
    EXPECT_EQ(shown.grid->columnWidth(0), 30);
}

TEST(EstimateWindow, StatusPanelsShowTheGivenTextsInOrder) {
    EstimateWindow window;
    window.setStatusPanels({"工事A", "/data", "/db/quorvelR7.db3", "3/7"});
    QStringList shown;
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>())
        if (label->frameStyle() == (QFrame::Panel | QFrame::Sunken)) shown << label->text();
    EXPECT_EQ(shown, (QStringList{"工事A", "/data", "/db/quorvelR7.db3", "3/7", ""}));
}

}  // namespace
}  // namespace quorvel
