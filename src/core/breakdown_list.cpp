/*
 * Keeps the list of breakdown tables in order and turns a table's key into its position and page
 * reference on the table page.
 */
#include "core/breakdown_list.h"

#include <algorithm>

#include "common/cp932.h"

namespace quorvel {

// The list counts as ordered only when each entry is strictly below the next under Cp932Less. A
// duplicate or a pair out of order sends the whole list through SortUniqueCp932; an ordered list
// is left untouched.
void NormalizeBreakdownList(std::vector<std::string>& list) {
    const Cp932Less less;
    const bool ordered = std::adjacent_find(list.begin(), list.end(),
                                            [&](const std::string& a, const std::string& b) {
                                                return !less(a, b);
                                            }) == list.end();
    if (!ordered) SortUniqueCp932(list);
}

std::optional<std::size_t> FindBreakdownEntry(const std::vector<std::string>& list,
                                              std::string_view key) {
    // The ';' stops a key from matching a longer key that begins with it: "複合単価:A1" does not match
    // an entry for "複合単価:A12".
    std::string wanted(key);
    wanted += ';';
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].find(wanted) != std::string::npos) return k;
    }
    return std::nullopt;
}

std::string BreakdownReference(std::size_t k) {
    // k = 15 gives "代価表 P-2 No.16", the first entry of the second page.
    return "代価表 P-" + std::to_string(k / kBreakdownEntriesPerPage + 1) + " No." +
           std::to_string(k + 1);
}

std::string BreakdownTableReference(const std::vector<std::string>& list, std::string_view key) {
    const auto k = FindBreakdownEntry(list, key);
    return k ? BreakdownReference(*k) : std::string();
}

}  // namespace quorvel
