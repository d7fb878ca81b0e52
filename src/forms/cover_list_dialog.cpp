/*
 * Backs the cover data list dialog and the cover's client and number actions. CoverListDialogLogic
 * holds the open list, its tabs, the chosen tab and that tab's rows. Open, SelectTab and Register
 * all rebuild these through relist, so tabs_ and rows_ match list_ and tab_ after each of them.
 * Choose and EntryFor look an entry up again by its id instead of using the listed copy, and
 * registered_ keeps the last registered id until the list is reopened or the tab changes.
 * TakeClientChoice and CoverNumberButton write straight into the HeaderBlock and may ask the user
 * first.
 */
#include "forms/cover_list_dialog.h"

#include <algorithm>

#include "common/user_interaction.h"
#include "editing/storage_notices.h"

namespace quorvel {

CoverListDialogLogic::CoverListDialogLogic(const Databases& databases, NumberingSettings settings,
                                           std::function<std::tm()> clock)
    : db_(databases), settings_(settings), clock_(std::move(clock)) {}

void CoverListDialogLogic::Open(int list, const std::string& fieldText) {
    list_ = list;
    // The result starts as the field's own text with no honorific and no id, so a dialog closed
    // without Choose gives back what the field held; tab_ is left as it was so relist can keep the
    // last tab.
    result_ = {CoverChoiceText(fieldText), "", ""};
    chosen_ = false;
    registered_.clear();
    relist();
}

void CoverListDialogLogic::relist() {
    tabs_ = CoverListTabs(db_, list_);
    // A remembered tab that this list does not have falls back to all tabs before the rows are
    // read.
    if (std::find(tabs_.begin(), tabs_.end(), tab_) == tabs_.end()) tab_ = kAllTabs;
    rows_ = CoverListEntries(db_, list_, tab_);
}

void CoverListDialogLogic::SelectTab(const std::string& tab) {
    // Cleared only on a real change, so choosing the tab already shown keeps registeredRow
    // pointing at the new entry.
    if (tab != tab_) registered_.clear();
    tab_ = tab;
    relist();
}

std::optional<std::size_t> CoverListDialogLogic::registeredRow() const {
    if (registered_.empty()) return std::nullopt;
    // A linear search by id; nullopt when the tab shown filters the registered entry out.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].id == registered_) return row;
    }
    return std::nullopt;
}

bool CoverListDialogLogic::Choose(std::size_t row) {
    if (row >= rows_.size() || rows_[row].id.empty()) return false;
    // Looked up again: another installation may have changed the entry since it was listed.
    auto entry = FindCoverListEntry(db_, list_, rows_[row].id);
    if (!entry) return false;
    result_ = {CoverChoiceText(entry->text), entry->honorific, entry->id};
    chosen_ = true;
    return true;
}

CoverListEntry CoverListDialogLogic::EntryFor(std::optional<std::size_t> row) const {
    if (row && *row < rows_.size() && !rows_[*row].id.empty()) {
        if (auto entry = FindCoverListEntry(db_, list_, rows_[*row].id)) return *entry;
    }
    // Built only when the row is absent, has no id, or its entry is no longer stored.
    CoverListEntry fresh;
    fresh.honorific = "御中";
    if (tab_ != kAllTabs) fresh.tab = tab_;
    return fresh;
}

bool CoverListDialogLogic::showsNumbering() const {
    return list_ == kAddressBook && settings_.autoNumbering && settings_.perClient;
}

bool CoverListDialogLogic::Register(const CoverListEntry& entry) {
    std::tm now{};
    // An injected clock gives a fixed time stamp; otherwise the local time now is used.
    if (clock_) {
        now = clock_();
    } else {
        std::time_t t = std::time(nullptr);
        now = *std::localtime(&t);
    }
    std::optional<std::string> id;
    // id is set only if the save inside the callback runs to its end; otherwise it stays nullopt
    // and Register returns false.
    WrittenOrShown(db_.user(), "", "登録",
                   [&] { id = SaveCoverListEntry(db_, list_, entry, now); });
    // Lists again even after a failure, so the rows show what the database holds now.
    relist();
    if (!id) return false;
    registered_ = *id;
    // The new entry is chosen where it is listed.
    if (!registeredRow()) {
        const bool ownTab = std::find(tabs_.begin(), tabs_.end(), entry.tab) != tabs_.end();
        // The entry's own tab when the list has it, else all tabs, where the new entry is always
        // listed.
        tab_ = ownTab ? entry.tab : kAllTabs;
        relist();
    }
    return true;
}

void TakeClientChoice(const Databases& databases, const NumberingSettings& settings,
                      HeaderBlock& header, const CoverChoice& choice,
                      const std::string& windowTitle, const std::function<void()>& shown) {
    header.set(header::Addressee1, choice.text);
    header.set(header::Honorific, choice.honorific);
    header.set(header::ClientId, choice.id);
    // The question is about the client the cover already shows.
    if (shown) shown();
    // No question when numbering is manual, when the settings do not offer a number on a client
    // pick, or when the estimate already has a number.
    if (!settings.autoNumbering || !settings.askOnClientPick ||
        !header.get(header::EstimateNumber).empty()) {
        return;
    }
    if (AskUser(databases.user(), windowTitle, "確認", MessageIcon::Question, Buttons::YesNo,
                "新規見積番号を取得しますか？") != Answer::Yes) {
        return;
    }
    // The header keeps an empty number when no number is issued.
    if (auto number = IssueEstimateNumber(databases, settings, choice.id, windowTitle)) {
        header.set(header::EstimateNumber, *number);
    }
}

bool CoverNumberButton(const Databases& databases, const NumberingSettings& settings,
                       HeaderBlock& header, const std::string& windowTitle) {
    const std::string current = header.get(header::EstimateNumber);
    if (settings.autoNumbering) {
        // An existing number is never replaced automatically; false tells the caller nothing
        // changed.
        if (!current.empty()) return false;
        auto number =
            IssueEstimateNumber(databases, settings, header.get(header::ClientId), windowTitle);
        if (!number) return false;
        header.set(header::EstimateNumber, *number);
        return true;
    }
    auto typed = databases.user().prompt({windowTitle, "見積番号を入力してください", current});
    // A cancelled prompt or an unchanged text leaves the header alone.
    if (!typed || *typed == current) return false;
    // Cut to its field, the number could be another estimate's: it is refused instead. An
    // empty text takes the number away.
    if (!typed->empty()) {
        if (auto problem = EstimateNumberProblem(*typed)) {
            AskUser(databases.user(), windowTitle, "確認", MessageIcon::Information, Buttons::Yes,
                    *problem);
            return false;
        }
    }
    header.set(header::EstimateNumber, *typed);
    return true;
}

}  // namespace quorvel
