/*
 * Keeps the open section's take-off list in the session document and moves it between the page,
 * its work file and the undo history. Show saves a work checkpoint without marking an edit,
 * switches the page, reads the system names and loads the section's take-off work file. load
 * filters the stored rows and stamps them with the section number. It records the row mode, writes
 * the list back to the work file, puts the selection on the tab's first empty row and redraws.
 * Receive turns a tool's row into a record and a breakdown-table entry inside one undo step, then
 * runs the trade's aggregation. Undo and Redo pass the restored list back through load.
 */
#include "takeoff/takeoff_sheet.h"

#include <algorithm>
#include <filesystem>

#include "common/cp932.h"
#include "common/user_interaction.h"
#include "core/breakdown_list.h"
#include "core/records.h"
#include "core/session.h"
#include "core/work_files.h"
#include "takeoff/takeoff_run.h"

namespace quorvel {

namespace {

// Kinds above this are end markers of old files, never rows.
constexpr int kLastRowKind = 900;

}  // namespace

TakeoffRecord TakeoffRecordFrom(const TakeoffRowInput& in) {
    using namespace takeoff;
    TakeoffRecord r;
    r.set(SectionNumber, 0);
    r.set(Mode, in.rowMode);
    r.set(SystemIndex, in.system);
    // Name and specification share one field, and firstEmptyRow reads the name part back with
    // SplitLineName.
    r.set(Name, JoinLineName(in.name, in.specification));
    r.set(LabourFactor, in.labourFactor);
    r.set(SortKey, in.sortKey);
    r.set(Unit, in.unit);
    // The decimal take-off kind is kept as the whole-number one: the quantities decide.
    r.set(takeoff::LineKind, in.kind == quorvel::LineKind::TakeoffItemDecimal
                                 ? quorvel::LineKind::TakeoffItem
                                 : in.kind);
    r.set(Category, in.category);
    r.set(CostQuantity, in.costQuantity);
    r.set(SubmittedQuantity, in.submittedQuantity);
    r.set(CostUnitPrice, in.costUnitPrice);
    r.set(SubmittedUnitPrice, in.submittedUnitPrice);
    r.set(CostCompositePrice, in.costComposite);
    r.set(SubmittedCompositePrice, in.submittedComposite);
    r.set(Remark, in.remark);
    r.set(CarriedValue, in.carriedValue);
    r.set(CostBaseCost, in.costBaseCost);
    r.set(SubmittedBaseCost, in.submittedBaseCost);
    r.set(WholeNumber1, in.wholeNumber1);
    r.set(WholeNumber2, in.wholeNumber2);
    r.set(AmountText, in.amountText);
    r.set(Size1, in.size1);
    r.set(Size2, in.size2);
    r.set(Size3, in.size3);
    r.set(ExtraMode1, in.extraMode1);
    r.set(ExtraMode2, in.extraMode2);
    r.set(PipeMode, in.pipeMode);
    r.set(Detail, in.detail);
    r.set(Spare1, in.spare1);
    r.set(Spare2, in.spare2);
    r.set(Spare3, in.spare3);
    r.set(Spare4, in.spare4);
    r.set(SharePipe, in.sharePipe);
    r.set(ShareFittings, in.shareFittings);
    r.set(ShareJoining, in.shareJoining);
    r.set(ShareSupports, in.shareSupports);
    r.set(ShareChipping, in.shareChipping);
    r.set(ShareOther, in.shareOther);
    // The key comes from the same BreakdownKeyFor call that BreakdownEntryFor uses, so a record
    // and its table entry carry the same key.
    r.set(BreakdownKey, BreakdownKeyFor(in.sortKey));
    return r;
}

// Example: a key K and breakdown {"a","b"} give "K;a;b;" followed by 40 more ';', one for each
// absent field. Fields past kBreakdownFields in the row are dropped.
std::string BreakdownEntryFor(const TakeoffRowInput& row) {
    std::string entry = BreakdownKeyFor(row.sortKey) + ";";
    // A row that ended early still gives all 42 fields: the table's columns stay in place.
    for (int i = 0; i < TakeoffRowInput::kBreakdownFields; ++i) {
        if (i < static_cast<int>(row.breakdown.size())) entry += row.breakdown[i];
        entry += ';';
    }
    return entry;
}

bool AddBreakdownEntry(std::vector<std::string>& list, std::string entry) {
    // lower_bound needs the list sorted under Cp932Less, so it is normalized before the search.
    NormalizeBreakdownList(list);
    const Cp932Less less;
    auto at = std::lower_bound(list.begin(), list.end(), entry, less);
    // lower_bound guarantees *at is not less than entry, so if entry is also not less than *at the
    // two compare equal. The list is then left as it was.
    if (at != list.end() && !less(entry, *at)) return false;
    list.insert(at, std::move(entry));
    return true;
}

std::vector<TakeoffRecord> LoadedTakeoffRows(const std::vector<TakeoffRecord>& stored,
                                             int section) {
    std::vector<TakeoffRecord> rows;
    rows.reserve(stored.size());
    for (const TakeoffRecord& row : stored) {
        // Only kinds strictly above 900 are skipped. A row of kind 900 is kept.
        if (row.get(takeoff::LineKind) > kLastRowKind) continue;
        rows.push_back(row);
        // Any section number stored in the file is replaced.
        rows.back().set(takeoff::SectionNumber, section);
    }
    return rows;
}

TakeoffSheet::TakeoffSheet(Session& session)
    : aggregateOpenSection([](Session& s, TakeoffTrade trade) {
          if (trade == TakeoffTrade::Piping) AggregateOpenSection(s);
      }),
      session_(session) {}

std::vector<TakeoffRecord>& TakeoffSheet::rows() {
    return session_.document().takeoff;
}

const std::vector<TakeoffRecord>& TakeoffSheet::rows() const {
    return session_.document().takeoff;
}

bool TakeoffSheet::shown() const {
    return session_.page() == Page::Takeoff;
}

bool TakeoffSheet::Show() {
    // In section mode the notice is the only effect: page, list and work file stay untouched.
    if (!session_.lineMode()) {
        ShowNotice(session_.user(), session_.title(), "確認", "現在は内訳モードです。");
        return false;
    }
    EstimateDocument& doc = session_.document();
    // Opening the page is no edit of the estimate.
    const bool modified = doc.modified;
    session_.workspace().SaveRecord(Checkpoint::Work, false);
    doc.modified = modified;
    session_.SetPage(Page::Takeoff);
    // Names are read before load, so the redraw at the end of load already titles the tabs.
    readNames();
    // load writes this same file back with the filtered, renumbered rows.
    load(ReadTakeoffFile(session_.workspace().files().takeoff(doc.openSection)));
    return true;
}

void TakeoffSheet::Leave() {
    session_.SetPage(Page::Estimate);
    session_.NotifyChanged();
}

void TakeoffSheet::load(std::vector<TakeoffRecord> stored) {
    const int section = session_.document().openSection;
    // The document's whole take-off list is replaced, not merged.
    rows() = LoadedTakeoffRows(stored, section);
    for (const TakeoffRecord& row : rows()) {
        const int mode = row.get(takeoff::Mode);
        // Example: loaded modes 1, Generated, 0 leave rowMode_ at Generated. With no such row, the
        // previous value stays.
        if (mode == 1 || mode == TakeoffMode::Generated) rowMode_ = mode;
    }
    // The work file holds what the page shows, under the section's number.
    WriteTakeoffFile(session_.workspace().files().takeoff(section), rows());
    // tab_ is kept across a load, so undo and redo keep the user on the same tab.
    firstEmptyRow();
    changed();
}

// Grid row g of the tab shows list entry shown[g-1].
std::vector<int> TakeoffSheet::RowsOfTab(int tab) const {
    std::vector<int> shown;
    const std::vector<TakeoffRecord>& list = rows();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (list[i].get(takeoff::SystemIndex) == tab) shown.push_back(i);
    }
    return shown;
}

void TakeoffSheet::SetTab(int tab) {
    // Example: 12 shows tab 9, and -1 shows tab 0.
    tab_ = std::clamp(tab, 0, kTabs - 1);
    firstEmptyRow();
    changed();
}

void TakeoffSheet::Select(int top, int bottom) {
    // Example: Select(0, -3) gives rows 1 to 1. The top is never below 1 and the bottom never
    // above... never below the top.
    selected_ = std::max(top, 1);
    bottom_ = std::max(bottom, selected_);
}

void TakeoffSheet::firstEmptyRow() {
    const std::vector<int> shown = RowsOfTab(tab_);
    const auto empty = std::find_if(shown.begin(), shown.end(), [&](int i) {
        return SplitLineName(rows()[i].get(takeoff::Name)).name.empty();
    });
    // When every row of the tab has a name, the selection lands one past the last. With 3 named
    // rows it goes to grid row 4, where the intake appends.
    Select(static_cast<int>(empty - shown.begin()) + 1);
}

void TakeoffSheet::changed() {
    grid_.Draw(rows(), tab_, names_);
    session_.NotifyChanged();
}

bool TakeoffSheet::edit(const std::function<bool()>& change) {
    Workspace& workspace = session_.workspace();
    // The history's first step is the list as the page found it, so the first change can be
    // taken back.
    std::optional<std::vector<TakeoffRecord>> before;
    // Only a change made at history position 0 first records the list as it stood before the
    // change.
    if (workspace.counters().takeoffPosition == 0) before = rows();
    // A change that reports nothing done leaves no history step, no modified flag and no redraw.
    if (!change()) return false;
    if (before) workspace.TakeoffEdited(session_.document().openSection, *before, 1);
    // The list after the change becomes the newest step, and the document is marked modified.
    recordEdit();
    changed();
    return true;
}

void TakeoffSheet::recordEdit() {
    Workspace& workspace = session_.workspace();
    workspace.TakeoffEdited(session_.document().openSection, rows(), 1);
    session_.document().modified = true;
}

void TakeoffSheet::Receive(const TakeoffRowInput& input) {
    edit([&] {
        receive(input);
        return true;
    });
    // Aggregation follows even an overwrite, and only when a trade is active and a callback is
    // set.
    if (trade_ != TakeoffTrade::None && aggregateOpenSection)
        aggregateOpenSection(session_, trade_);
}

void TakeoffSheet::receive(const TakeoffRowInput& input) {
    EstimateDocument& doc = session_.document();
    const TakeoffRecord row = TakeoffRecordFrom(input);
    const std::vector<int> shown = RowsOfTab(tab_);
    // Overwriting needs a selected grid row that shows a row of the tab. A selection past the last
    // one appends at the end of the whole list.
    const bool overwrite = selected_ >= 1 && selected_ <= static_cast<int>(shown.size());
    if (overwrite) {
        rows()[shown[selected_ - 1]] = row;
    } else {
        rows().push_back(row);
    }
    // The table entry is added for an overwrite as well. An identical entry already in the list is
    // left alone.
    AddBreakdownEntry(doc.breakdownTables, BreakdownEntryFor(input));

    const int system = input.system;
    // Example: overwriting grid row 3 of tab 0 with a system-0 row selects row 4. A system outside
    // 0 to 9 changes neither tab nor selection.
    if (system == tab_) {
        if (overwrite) {
            Select(selected_ + 1);
        } else {
            firstEmptyRow();
        }
    } else if (system >= 0 && system < kTabs) {
        tab_ = system;
        firstEmptyRow();
    }
}

bool TakeoffSheet::Undo() {
    Workspace& workspace = session_.workspace();
    auto restored =
        workspace.UndoTakeoff(session_.document().openSection, session_.user(), session_.title());
    // With nothing restored, the list, work file and modified flag stay as they were.
    if (!restored) return false;
    load(std::move(*restored));
    // load does not set the flag itself, so a restored list counts as an edit.
    session_.document().modified = true;
    return true;
}

bool TakeoffSheet::Redo() {
    auto restored = session_.workspace().RedoTakeoff(session_.document().openSection);
    if (!restored) return false;
    load(std::move(*restored));
    session_.document().modified = true;
    return true;
}

}  // namespace quorvel
