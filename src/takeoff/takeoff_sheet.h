#pragma once

// The take-off page (数量調書) of the open section without its window: the take-off list it
// shows, the row intake of the take-off tools, its ten system tabs with the selection, and its
// undo. Every change is written at once to the section's take-off work file with a snapshot.

#include <functional>
#include <string>
#include <vector>

#include "common/folders.h"
#include "core/command.h"
#include "core/takeoff_record.h"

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
    // open section. The piping take-off's own aggregation unless replaced (tests); the duct
    // take-off has none yet, so its rows are only stored.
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
    // The selected grid row of the current tab, from 1.
    int selectedRow() const { return selected_; }
    void Select(int gridRow) { selected_ = gridRow < 1 ? 1 : gridRow; }
    // The list indexes (from 0) of the rows the current tab shows, in list order.
    std::vector<int> RowsOfTab(int tab) const;
    // The mode of the last row with mode 1 or 2 as the list was loaded; empty rows take it.
    int rowMode() const { return rowMode_; }

  private:
    std::vector<TakeoffRecord>& rows();
    void load(std::vector<TakeoffRecord> stored);
    void recordEdit();
    void firstEmptyRow() { selected_ = static_cast<int>(RowsOfTab(tab_).size()) + 1; }

    Session& session_;
    TakeoffTrade trade_ = TakeoffTrade::Piping;
    int tab_ = 0;
    int selected_ = 1;
    int rowMode_ = 0;
};

}  // namespace quorvel
