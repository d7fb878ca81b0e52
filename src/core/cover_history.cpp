/*
 * Keeps one recent-entry list per cover field, loaded lazily from the temp folder and written back
 * file by file. Update compares each field's stored text with the text it last saw and only
 * touches fields that differ, pushing each non-empty one to the top of its list. The unwritten_
 * bits mark lists whose file write has not yet succeeded; they survive a failure and are retried
 * by every later Update. Load clears the seen texts and pending bits.
 */
#include "core/cover_history.h"

#include <algorithm>

#include "common/files.h"

namespace quorvel {

const std::array<CoverHistoryField, kCoverHistoryFields>& CoverHistoryFields() {
    static const std::array<CoverHistoryField, kCoverHistoryFields> fields = {{
        {"[ATESAKI_1]", header::Addressee1, "atesaki_1.lst"},
        {"[ATESAKI_2]", header::Addressee2, "atesaki_2.lst"},
        {"[CONSTRACT_1]", header::Site1, "CONSTEDIT_1.lst"},
        {"[CONSTRACT_2]", header::Site2, "CONSTEDIT_2.lst"},
        {"[WHERE]", header::ConstructionName, "WHERE.lst"},
        {"[ULIMIT]", header::DeliveryDate, "ULIMITEDIT.lst"},
        {"[TRADE]", header::TermsOfTrade, "TRADEEDIT.lst"},
        {"[MLIMIT]", header::ValidUntil, "MLIMITEDIT.lst"},
        {"[OUTTANTO]", header::Requester, "OUTTANTOEDIT.lst"},
        {"[INTANTO]", header::Estimator, "INTANTOEDIT.lst"},
        {"[Opt1Str]", header::Tag, "tag1.lst"},
    }};
    return fields;
}

bool PushRecentEntry(std::vector<std::string>& list, const std::string& text) {
    auto found = std::find(list.begin(), list.end(), text);
    // An empty list also has found == begin, so the emptiness test is what lets it reach the
    // insert.
    if (found == list.begin() && !list.empty()) return false;
    if (found != list.end()) {
        // Rotating [found, found+1) to the front shifts the entries above it down one: [a, b, c]
        // with c gives [c, a, b].
        std::rotate(list.begin(), found, found + 1);
    } else {
        list.insert(list.begin(), text);
    }
    if (list.size() > kCoverHistoryLength) list.resize(kCoverHistoryLength);
    return true;
}

CoverHistory::CoverHistory(std::filesystem::path tempFolder) : folder_(std::move(tempFolder)) {}

void CoverHistory::Load() {
    for (std::size_t i = 0; i < kCoverHistoryFields; ++i) {
        std::vector<std::string> list;
        try {
            for (std::string& line : ReadTextLines(folder_ / CoverHistoryFields()[i].file)
                                         .value_or(std::vector<std::string>())) {
                if (!line.empty()) list.push_back(std::move(line));
            }
        } catch (const std::exception&) {
            // A list that cannot be read starts again empty.
            list.clear();
        }
        if (list.size() > kCoverHistoryLength) list.resize(kCoverHistoryLength);
        lists_[i] = std::move(list);
        // Cleared so the next Update looks at every field again against the reloaded lists.
        seen_[i].clear();
    }
    unwritten_.reset();
    loaded_ = true;
}

void CoverHistory::loadOnce() {
    if (!loaded_) Load();
}

const std::vector<std::string>& CoverHistory::entries(std::size_t field) {
    loadOnce();
    return lists_.at(field);
}

void CoverHistory::Update(const HeaderBlock& header) {
    // Starts true when an earlier write failed, so pending lists are retried even when no field
    // changed.
    bool changed = unwritten_.any();
    for (std::size_t i = 0; i < kCoverHistoryFields; ++i) {
        const std::string_view raw = header.rawText(CoverHistoryFields()[i].field);
        if (raw == seen_[i]) continue;
        loadOnce();
        // Recorded even for an empty field, so a cleared field is looked at once and then skipped.
        seen_[i].assign(raw);
        if (raw.empty()) continue;
        if (PushRecentEntry(lists_[i], header.get(CoverHistoryFields()[i].field))) {
            unwritten_.set(i);
            changed = true;
        }
    }
    if (changed) writeChanged();
}

void CoverHistory::writeChanged() {
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    for (std::size_t i = 0; i < kCoverHistoryFields; ++i) {
        if (!unwritten_.test(i)) continue;
        try {
            WriteTextLines(folder_ / CoverHistoryFields()[i].file, lists_[i]);
            unwritten_.reset(i);
        } catch (const std::exception&) {
            // Kept for the next update: a history must never stop an edit.
        }
    }
}

}  // namespace quorvel
