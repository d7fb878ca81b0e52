#pragma once

// The recent entries of the cover fields: one list per field, newest first, kept in the work
// folder's temp folder (one entry per line) and offered by the field's drop-down list. Every
// detail-sheet checkpoint puts the fields' texts first.

#include <array>
#include <bitset>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records.h"

namespace quorvel {

struct CoverHistoryField {
    const char* key;  // the field's key in the estimate text
    StrField field;
    const char* file;  // under temp/
};

// The eleven fields with a history, in the cover's order.
constexpr std::size_t kCoverHistoryFields = 11;
const std::array<CoverHistoryField, kCoverHistoryFields>& CoverHistoryFields();

// The longest a list grows.
constexpr std::size_t kCoverHistoryLength = 30;

// Puts the text at the top of the list: moved up when it is there already, else inserted; the
// list is then cut to its length. False when the text was already on top.
bool PushRecentEntry(std::vector<std::string>& list, const std::string& text);

class CoverHistory {
  public:
    explicit CoverHistory(std::filesystem::path tempFolder);

    // Every list from its file; a missing or unreadable file gives an empty list.
    void Load();
    // The list of field n (in CoverHistoryFields order); loads the lists on first use.
    const std::vector<std::string>& entries(std::size_t field);

    // Puts the header's non-empty field texts first and writes the lists that changed. A field
    // whose stored text is what the last update saw is not looked at again, so a checkpoint
    // with an unchanged cover costs a few byte comparisons. A list that cannot be written is
    // tried again at the next update; the edit itself goes on.
    void Update(const HeaderBlock& header);

  private:
    void loadOnce();
    void writeChanged();

    std::filesystem::path folder_;
    bool loaded_ = false;
    std::array<std::vector<std::string>, kCoverHistoryFields> lists_;
    // The field bytes each list last took, as stored in the header.
    std::array<std::string, kCoverHistoryFields> seen_;
    std::bitset<kCoverHistoryFields> unwritten_;
};

}  // namespace quorvel
