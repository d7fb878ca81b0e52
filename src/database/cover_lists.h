#pragma once

// The lists the cover fields take their texts from: the client address book (address table of
// the address database) and the seven master lists (masteritems rows by FLAG). Listing by tab,
// looking an entry up, adding and changing entries; nothing is ever deleted here.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "database/databases.h"

namespace quorvel {

// The list number of the address book; master lists are 1 to 7.
constexpr int kAddressBook = 0;
constexpr int kMasterListCount = 7;
// The tab that shows every entry.
constexpr const char* kAllTabs = "すべて";

// True for the address book and master lists 1 to 7.
bool IsCoverList(int list);

struct CoverListEntry {
    std::string id;  // empty for an entry not stored yet
    std::string text;
    std::string honorific;
    std::string tab;
    // The client's own number series; a master entry carries them too, unused.
    std::string header;
    std::string width = "0";
    std::string counter = "0";
};

// "すべて", then the list's non-empty tabs in order.
std::vector<std::string> CoverListTabs(const Databases& databases, int list);

// The entries filed under the tab ("すべて" or an empty tab: all of them), in the order they were
// added.
std::vector<CoverListEntry> CoverListEntries(const Databases& databases, int list,
                                             const std::string& tab);

std::optional<CoverListEntry> FindCoverListEntry(const Databases& databases, int list,
                                                 const std::string& id);

// Adds the entry (no id) or changes the stored one, line breaks taken out of every value. A
// client is added with KIND 2; a client's companyid is set to 0 either way; a master entry keeps
// data2 empty and TANKALEVEL 0 and takes `now` as its change time (and creation time when new).
// Returns the entry's id; nullopt when no stored entry has the id. Throws DatabaseError when the
// statement fails.
std::optional<std::string> SaveCoverListEntry(const Databases& databases, int list,
                                              const CoverListEntry& entry, const std::tm& now);

// The text a choice gives to the cover: at most 100 bytes of CP932, cut between characters.
std::string CoverChoiceText(const std::string& text);

}  // namespace quorvel
