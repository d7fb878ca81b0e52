// The take-off page's operations on its selected rows, its parts files, system names and CSV.

#include <algorithm>

#include "common/files.h"
#include "core/session.h"
#include "takeoff/takeoff_parts.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {

namespace {

// What an inserted empty row holds besides its row mode and system.
constexpr int kEmptyRowKind = 113;
constexpr int kEmptyRowSortKey = 30001;

}  // namespace

// Example: with 3 rows shown and grid rows 2 to 5 selected, this gives shown[1] and shown[2]. A
// selection wholly past the last row gives none.
std::vector<int> TakeoffSheet::SelectedRows() const {
    const std::vector<int> shown = RowsOfTab(tab_);
    std::vector<int> selected;
    for (int g = selected_; g <= selectionBottom() && g <= static_cast<int>(shown.size()); ++g)
        selected.push_back(shown[g - 1]);
    return selected;
}

std::filesystem::path TakeoffSheet::copyBuffer() const {
    // Copy and Paste share this file in the work-files folder, so a paste reads whatever the last
    // copy wrote there.
    return session_.workspace().files().folder() / "p_copydata.tmp";
}

bool TakeoffSheet::SaveParts(const std::filesystem::path& file) const {
    std::vector<TakeoffRecord> selected;
    for (int i : SelectedRows())
        selected.push_back(rows()[i]);
    // No file is written when no selected grid row shows a row.
    if (selected.empty()) return false;
    WriteTakeoffParts(file, selected);
    return true;
}

bool TakeoffSheet::Copy() {
    return SaveParts(copyBuffer());
}

bool TakeoffSheet::Paste() {
    return LoadParts(copyBuffer());
}

bool TakeoffSheet::LoadParts(const std::filesystem::path& file) {
    std::optional<std::vector<TakeoffRecord>> parts = ReadTakeoffParts(file);
    // An unreadable or empty parts file returns false before any undo step is made.
    if (!parts || parts->empty()) return false;
    for (TakeoffRecord& row : *parts) {
        row.set(takeoff::SectionNumber, session_.document().openSection);
        // Pasted rows join the current tab whatever system they were saved under.
        row.set(takeoff::SystemIndex, tab_);
    }
    const std::vector<int> shown = RowsOfTab(tab_);
    // On a shown row the parts go in before that row's list index. Otherwise they are appended at
    // the end of the whole list. Select keeps selected_ at 1 or more.
    const bool onRow = selected_ <= static_cast<int>(shown.size());
    return edit([&] {
        const auto at = onRow ? rows().begin() + shown[selected_ - 1] : rows().end();
        rows().insert(at, parts->begin(), parts->end());
        firstEmptyRow();
        return true;
    });
}

bool TakeoffSheet::InsertEmptyRows() {
    TakeoffRecord empty;
    empty.set(takeoff::Mode, rowMode_);
    empty.set(takeoff::SystemIndex, tab_);
    empty.set(takeoff::SortKey, Money::fromInteger(kEmptyRowSortKey));
    empty.set(takeoff::LineKind, kEmptyRowKind);
    const std::vector<int> shown = RowsOfTab(tab_);
    const bool onRow = selected_ <= static_cast<int>(shown.size());
    // Example: grid rows 2 to 4 selected give 3 empty rows, even when those grid rows are past the
    // last shown row.
    const int count = selectionBottom() - selected_ + 1;
    return edit([&] {
        const auto at = onRow ? rows().begin() + shown[selected_ - 1] : rows().end();
        rows().insert(at, static_cast<std::size_t>(count), empty);
        firstEmptyRow();
        return true;
    });
}

bool TakeoffSheet::DeleteRows() {
    std::vector<int> selected = SelectedRows();
    return edit([&] {
        if (selected.empty()) return false;
        // From the last, so the indexes still to go stay where they are.
        std::sort(selected.rbegin(), selected.rend());
        for (int i : selected)
            rows().erase(rows().begin() + i);
        firstEmptyRow();
        return true;
    });
}

bool TakeoffSheet::move(int by) {
    const std::vector<int> shown = RowsOfTab(tab_);
    const int from = selected_;
    const int to = from + by;
    return edit([&] {
        // Example: MoveUp on grid row 1 gives a target of 0, so it returns false and records no
        // step.
        if (from > static_cast<int>(shown.size()) || to < 1 || to > static_cast<int>(shown.size()))
            return false;
        // Only the two list entries trade places. Rows of other tabs lying between them stay where
        // they are.
        std::swap(rows()[shown[from - 1]], rows()[shown[to - 1]]);
        // The selection stays on the moved row, so it can be moved on.
        Select(to);
        return true;
    });
}

bool TakeoffSheet::MoveUp() {
    return move(-1);
}

bool TakeoffSheet::MoveDown() {
    return move(1);
}

bool TakeoffSheet::SetBaseCost(Money cost, Money submitted) {
    const std::vector<int> selected = SelectedRows();
    return edit([&] {
        for (int i : selected) {
            rows()[i].set(takeoff::CostBaseCost, cost);
            rows()[i].set(takeoff::SubmittedBaseCost, submitted);
        }
        // With nothing selected the change reports false, so no undo step is recorded.
        return !selected.empty();
    });
}

void TakeoffSheet::readNames() {
    try {
        // Which names file is read depends on the work folder and on the editions in use.
        names_ = ReadSystemNames(SystemNamesFile(session_.folders().work, session_.editions()));
    } catch (const FormatError&) {
        // A names file that is not CP932 titles no tab; the rows are shown all the same.
        names_ = {};
    }
}

void TakeoffSheet::NameSystem(int system, const std::string& name) {
    quorvel::NameSystem(SystemNamesFile(session_.folders().work, session_.editions()), system,
                        name);
    // The store is read back so that names_ and the tab titles match what was written.
    readNames();
    changed();
}

void TakeoffSheet::WriteCsv(const std::filesystem::path& file, TakeoffSide side) const {
    WriteFileAtomically(file, TakeoffCsv(rows(), names_, side), Durability::Flush);
}

void TakeoffSheet::SetSide(TakeoffSide side) {
    // The grid shows a different side, so it is redrawn with the same rows.
    grid_.SetSide(side);
    changed();
}

}  // namespace quorvel
