#pragma once

// The unit-price breakdown tables (代価表) of the take-off: one text per table, its key
// ("複合単価:" and the composite price code) followed by ';' and its fields. The list is kept in
// ascending order of its stored CP932 text without duplicates; a detail line names its table by
// the key in its breakdown-key field.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Entries shown on one page of the table page.
inline constexpr std::size_t kBreakdownEntriesPerPage = 15;

// The list in its order: a list read from an estimate file is as the file had it.
void NormalizeBreakdownList(std::vector<std::string>& list);

// The position (from 0) of the first entry that holds the key followed by ';'.
std::optional<std::size_t> FindBreakdownEntry(const std::vector<std::string>& list,
                                              std::string_view key);

// Where entry k (from 0) stands on the table page: "代価表 P-" page " No." number.
std::string BreakdownReference(std::size_t k);

// The reference of the table the key names; empty when the list has none.
std::string BreakdownTableReference(const std::vector<std::string>& list, std::string_view key);

}  // namespace quorvel
