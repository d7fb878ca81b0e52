#pragma once

// The unit-price breakdown table page (代価表) without its window: its columns, one row per
// table of the list, the rows the grid offers, the column-width file conf/daika_display.ini,
// and the command that shows the page (ActionDaikaActive).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "editing/grid_cells.h"

namespace quorvel {

class Session;

inline constexpr const char* kNoBreakdownData = "代価データがありません。";

// Columns 0 to 28: the table's number, then fields 2 to 29 of its text.
inline constexpr int kBreakdownTableColumns = 29;
std::vector<Column> BreakdownTableColumns();

// The cells of table `number` (from 1): the number, then fields 2 to 29 of its text.
std::vector<std::string> BreakdownTableCells(int number, std::string_view entry);
// One row per table, in list order.
std::vector<std::vector<std::string>> BreakdownTableRows(const std::vector<std::string>& list);
// The grid's rows with its title row: one more than the tables, never fewer than 30.
int BreakdownTableRowCount(std::size_t tables);

// Widths of columns 1 to 28 (index 0 is column 1).
std::vector<int> DefaultBreakdownTableWidths();
// The stored widths over the defaults; a value that is not a whole number reads as 100.
std::vector<int> LoadBreakdownTableWidths(const std::filesystem::path& workFolder);
void SaveBreakdownTableWidths(const std::filesystem::path& workFolder,
                              const std::vector<int>& widths);

// ActionDaikaActive: on a detail sheet, switches to the table page; with no tables the user is
// told and nothing changes (false).
bool ShowBreakdownTables(Session& session);

}  // namespace quorvel
