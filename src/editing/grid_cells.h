#pragma once

// What each cell of the main grid shows, computed from the records: the line view of a section's
// detail sheet and the section list of the breakdown sheet, the line property box, and the
// column-width files. The window only paints what this gives it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document.h"

namespace quorvel {

enum class AmountView { Submitted, Cost };
enum class PriceView { UnitPrice, ExtraPrice };
enum class Align { Left, Centre, Right };
// How a whole row is painted: labour lines in maroon, subtotals and mid-sums in navy.
enum class RowPaint { Normal, Maroon, Navy };

struct GridOptions {
    bool split = true;  // name and specification in separate columns
    AmountView amounts = AmountView::Submitted;
    PriceView prices = PriceView::UnitPrice;
    bool zebra = false;
    std::string discountSign = "△";
};

// Colour values as the settings and forms store them (0x00BBGGRR).
constexpr std::uint32_t kSelectedBackground = 7099731;
constexpr std::uint32_t kZebraBackground = 16052720;

struct Column {
    std::string header;
    Align align;
};

std::vector<Column> LineViewColumns(const GridOptions& options);
std::vector<Column> SectionListColumns();

struct GridRow {
    std::vector<std::string> cells;
    RowPaint paint = RowPaint::Normal;
};

// The rows the grid offers: every line of the open section (or every section of the breakdown
// sheet), ten empty rows below them to type the next ones into, and the rows the add-rows
// commands added. A row selected among the empty ones grows the list up to it when written.
constexpr int kSpareGridRows = 10;
int GridRowCount(const EstimateDocument& document, bool lineMode, int addedRows);

// Row n (from 1) of the open section's detail sheet; empty cells past the last line.
GridRow LineViewRow(const EstimateDocument& document, int row, const GridOptions& options);
// Row n of the section list.
GridRow SectionListRow(const EstimateDocument& document, int row);

// "A" to "F" from a data group code ("a" to "f" for lines outside the expense base), "+" for
// others, with "労" in front on labour lines.
std::string GroupMark(const LineRecord& line);

// The text of the line property box for the line at the row; empty past the last line.
std::string LineProperties(const EstimateDocument& document, int row);

// Column widths of the three views and their files under conf/.
enum class GridView { LinesSplit, LinesJoined, SectionList };
std::vector<int> DefaultColumnWidths(GridView view, int gridWidth);
struct ColumnWidths {
    std::vector<int> widths;
    int splitter2 = 0;
    int splitter3 = 0;
};
// The stored widths, or the defaults when the file is missing; a value that is not a number
// counts as 50.
ColumnWidths LoadColumnWidths(const std::filesystem::path& workFolder, GridView view,
                              int gridWidth);
void SaveColumnWidths(const std::filesystem::path& workFolder, GridView view,
                      const ColumnWidths& widths);
// Forgets the stored widths of the view (グリッドの幅をリセット): the defaults apply again.
void ResetColumnWidths(const std::filesystem::path& workFolder, GridView view);

}  // namespace quorvel
