/*
 * Builds the breakdown table (代価表) page from the document's breakdownTables texts: one grid row
 * per table, a number column, then the table's fields. Column widths are read from and written to
 * conf/daika_display.ini under the work folder, falling back to defaults. Width vectors start at
 * column 1, one position behind the column indices. ShowBreakdownTables is the only function here
 * that changes the session.
 */
#include "editing/breakdown_table_page.h"

#include <algorithm>

#include "common/column_widths.h"
#include "common/text.h"
#include "common/user_interaction.h"
#include "core/session.h"

namespace quorvel {

namespace {

// Column 1 shows field 2, so column c shows field c + 1; column 28 shows field 29.
constexpr int kFirstShownField = 2;
constexpr int kMinimumGridRows = 30;
constexpr WidthFileFormat kWidthFile{.firstColumn = 1, .notANumber = 100};

std::filesystem::path widthFile(const std::filesystem::path& work) {
    return work / "conf" / "daika_display.ini";
}

}  // namespace

std::vector<Column> BreakdownTableColumns() {
    static constexpr const char* kTitles[kBreakdownTableColumns] = {
        "",         "名  称",        "用　途",     "種　別",    "摘　要",
        "規　格",   "単位",          "採用単価",   "単価",      "補給数量(%)",
        "補給数量", "管継手(%)",     "管継手",     "接合材(%)", "接合材",
        "支持材",   "支持材(%)",     "材料費",     "工数",      "基礎工費",
        "金額",     "はつり補修(%)", "はつり補修", "労務費",    "その他(%)",
        "その他",   "複合単価",      "備考",       ""};
    std::vector<Column> columns;
    for (int c = 0; c < kBreakdownTableColumns; ++c) {
        // Column 6 is the unit (centred); columns 7 to 26 hold the figures (right-aligned).
        const Align align = c == 6 ? Align::Centre : c >= 7 && c <= 26 ? Align::Right : Align::Left;
        columns.push_back({kTitles[c], align});
    }
    return columns;
}

std::vector<std::string> BreakdownTableCells(int number, std::string_view entry) {
    std::vector<std::string> cells{std::to_string(number)};
    const std::vector<std::string_view> fields = SplitFields(entry);
    for (int c = 1; c < kBreakdownTableColumns; ++c) {
        const std::size_t field = kFirstShownField + c - 2;  // from 0
        // A text with fewer fields fills the rest of its row with empty cells.
        cells.emplace_back(field < fields.size() ? fields[field] : std::string_view());
    }
    return cells;
}

std::vector<std::vector<std::string>> BreakdownTableRows(const std::vector<std::string>& list) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        rows.push_back(BreakdownTableCells(static_cast<int>(i) + 1, list[i]));
    return rows;
}

int BreakdownTableRowCount(std::size_t tables) {
    // 5 tables give 6 rows, raised to 30; 40 tables give 41.
    return std::max(static_cast<int>(tables) + 1, kMinimumGridRows);
}

std::vector<int> DefaultBreakdownTableWidths() {
    // 名称 and the four text columns after it are wide enough for a pipe's name and size, the
    // unit narrow, every figure as wide as a composite price.
    std::vector<int> widths(kBreakdownTableColumns - 1, 80);
    // Index c - 1 holds column c, so 名称 (column 1) is index 0.
    widths[0] = 160;
    for (int c = 2; c <= 5; ++c)
        widths[c - 1] = 100;
    widths[6 - 1] = 40;
    widths[27 - 1] = 120;
    return widths;
}

std::vector<int> LoadBreakdownTableWidths(const std::filesystem::path& workFolder) {
    return ReadColumnWidths(widthFile(workFolder), DefaultBreakdownTableWidths(), kWidthFile);
}

void SaveBreakdownTableWidths(const std::filesystem::path& workFolder,
                              const std::vector<int>& widths) {
    // The conf folder may not exist yet in a new work folder.
    std::filesystem::create_directories(widthFile(workFolder).parent_path());
    WriteConfFile(widthFile(workFolder), ColumnWidthLines(widths, kWidthFile.firstColumn));
}

bool ShowBreakdownTables(Session& session) {
    // Outside line mode the command does nothing and says nothing.
    if (!session.lineMode()) return false;
    if (session.document().breakdownTables.empty()) {
        ShowNotice(session.user(), session.title(), "確認", kNoBreakdownData);
        return false;
    }
    session.SetPage(Page::BreakdownTables);
    session.NotifyChanged();
    return true;
}

}  // namespace quorvel
