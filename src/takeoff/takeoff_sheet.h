#pragma once

// The take-off page (数量調書) of the open section without its window: the take-off list it
// shows, the row intake of the take-off tools, its ten system tabs with the selection, and its
// undo. Every change is written at once to the section's take-off work file with a snapshot.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/folders.h"
#include "core/command.h"
#include "core/takeoff_record.h"
#include "settings_stores/system_names_file.h"
#include "takeoff/takeoff_grid.h"

namespace quorvel {

class Session;

// Which edition's take-off is the active trade page; with none, rows are received but nothing
// is aggregated.
enum class TakeoffTrade { None, Piping, Duct };

// The trade page a run starts on: the piping take-off where its edition is present, otherwise
// the duct take-off where that one is.
constexpr TakeoffTrade StartingTrade(Editions editions) {
    return editions.piping ? TakeoffTrade::Piping
           : editions.duct ? TakeoffTrade::Duct
                           : TakeoffTrade::None;
}

// Fills a take-off record from a received row: section number 0, a received kind 120 kept as
// 110, the breakdown key formed from the sort key.
TakeoffRecord TakeoffRecordFrom(const TakeoffRowInput& row);

// The breakdown-table entry of a received row: its key, ';', then fields 50 to 91 each followed
// by ';'.
std::string BreakdownEntryFor(const TakeoffRowInput& row);

// Adds an entry to the breakdown-table list, which stays in ascending order of its CP932 text
// without duplicates. False when it was there already.
bool AddBreakdownEntry(std::vector<std::string>& list, std::string entry);

// The rows of a take-off work file as the page takes them: kinds above 900 left out, the
// section number set to the open section's.
std::vector<TakeoffRecord> LoadedTakeoffRows(const std::vector<TakeoffRecord>& stored, int section);

class TakeoffSheet {
  public:
    static constexpr int kTabs = 10;

    explicit TakeoffSheet(Session& session);

    // Runs after each received row while a trade's take-off is active: the aggregation of the
    // open section. The piping take-off's own aggregation unless replaced (tests); received duct
    // rows are only stored: the duct take-off is aggregated by its own command (DX_DataSortSet).
    std::function<void(Session&, TakeoffTrade)> aggregateOpenSection;

    // 数量調書: shows the page of the open section. In section mode the user is told and nothing
    // changes (false).
    bool Show();
    // Back to the estimate page.
    void Leave();
    bool shown() const;

    // A WM_DATAWRITE received on the page: overwrites the selected row when it shows one,
    // appends otherwise; the sheet follows the row to its tab; a snapshot; then the aggregation.
    void Receive(const TakeoffRowInput& input);

    // Take-off undo and redo; false when there was nothing to restore.
    bool Undo();
    bool Redo();

    TakeoffTrade trade() const { return trade_; }
    void SetTrade(TakeoffTrade trade) { trade_ = trade; }

    int tab() const { return tab_; }
    // Shows tab 0 to 9; the selection goes to its first empty grid row.
    void SetTab(int tab);
    // The selected grid rows of the current tab, from 1: selectedRow() to selectionBottom().
    int selectedRow() const { return selected_; }
    int selectionBottom() const { return std::max(selected_, bottom_); }
    void Select(int gridRow) { Select(gridRow, gridRow); }
    void Select(int top, int bottom);
    // The list indexes of the selected grid rows that show a row, in grid order.
    std::vector<int> SelectedRows() const;

    // The operations of the page. Each that changes rows is one undo step, written at once to
    // the work file and redrawn; each returns whether it changed (or wrote) anything.
    // コピー: the selected rows to the copy buffer, in the take-off parts format.
    bool Copy();
    // 貼付: the copy buffer into the sheet as LoadParts reads a file.
    bool Paste();
    // The rows of a take-off parts file (one whose first line is not "[Version]=2.00" is
    // ignored): on an empty selected grid row appended, on a row inserted before it; they take
    // the open section's number and the current tab as their system. Throws FormatError for a
    // malformed line, before anything changed.
    bool LoadParts(const std::filesystem::path& file);
    // The selected rows as a take-off parts file; false when none is selected.
    bool SaveParts(const std::filesystem::path& file) const;
    // 割込: as many empty rows as grid rows are selected, before the first of them.
    bool InsertEmptyRows();
    // 削除: the selected rows; the rows of other systems stay.
    bool DeleteRows();
    // The selected row one place up or down among the rows of its tab; nothing at the ends.
    bool MoveUp();
    bool MoveDown();
    // 基礎工費: both base costs of every selected row; nothing when the selected row is empty.
    bool SetBaseCost(Money cost, Money submitted);
    // 系統名入力: names a system in the names store, which titles its tab.
    void NameSystem(int system, const std::string& name);
    const SystemNames& systemNames() const { return names_; }
    // CSV出力: every row but those of row mode 1 as the grid shows them for the side.
    void WriteCsv(const std::filesystem::path& file, TakeoffSide side) const;
    std::filesystem::path copyBuffer() const;

    // What the grid shows of the current tab, redrawn after every change.
    const TakeoffGrid& grid() const { return grid_; }
    void SetSide(TakeoffSide side);
    // The list indexes (from 0) of the rows the current tab shows, in list order.
    std::vector<int> RowsOfTab(int tab) const;
    // The mode of the last row with mode 1 or 2 as the list was loaded; empty rows take it.
    int rowMode() const { return rowMode_; }

  private:
    std::vector<TakeoffRecord>& rows();
    const std::vector<TakeoffRecord>& rows() const;
    void load(std::vector<TakeoffRecord> stored);
    // Runs a change of the rows as one undo step; false (and no step) when it changed nothing.
    bool edit(const std::function<bool()>& change);
    void receive(const TakeoffRowInput& input);
    void recordEdit();
    // The selection goes to the first grid row whose name is empty.
    void firstEmptyRow();
    void readNames();
    void changed();
    bool move(int by);

    Session& session_;
    TakeoffTrade trade_ = TakeoffTrade::Piping;
    int tab_ = 0;
    int selected_ = 1;
    int bottom_ = 1;
    int rowMode_ = 0;
    SystemNames names_;
    TakeoffGrid grid_;
};

}  // namespace quorvel
