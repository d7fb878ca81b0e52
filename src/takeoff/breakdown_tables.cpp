/*
 * Keeps only the breakdown tables that the estimate's lines still name, and points each line of
 * the open section at its table. BuildBreakdownTables gathers the keys of every section: the other
 * sections from their work files and the open one from memory. It prunes the list by those keys
 * with PrunedBreakdownList, and only then writes the remarks with ReferToBreakdownTables, because
 * a reference is built from an entry's position in the pruned list.
 */
#include "takeoff/breakdown_tables.h"

#include "common/cp932.h"
#include "core/breakdown_list.h"

namespace quorvel {

void CollectBreakdownKeys(std::span<const LineRecord> lines, std::vector<std::string>& keys) {
    for (const LineRecord& line : lines) {
        // A key counts only when its raw text is nonempty; duplicates are kept here and removed by
        // the prune.
        if (!line.rawText(line::BreakdownKey).empty()) keys.push_back(line.get(line::BreakdownKey));
    }
}

std::vector<std::string> PrunedBreakdownList(const std::vector<std::string>& list,
                                             const std::vector<std::string>& keys) {
    std::vector<std::string> ordered = list;
    NormalizeBreakdownList(ordered);
    std::vector<std::string> sortedKeys = keys;
    SortUniqueCp932(sortedKeys);
    std::vector<std::string> kept;
    for (const std::string& key : sortedKeys) {
        // A key with no entry adds nothing; two keys that find the same entry add it twice, and
        // the final sort removes the second.
        if (const auto k = FindBreakdownEntry(ordered, key)) kept.push_back(ordered[*k]);
    }
    SortUniqueCp932(kept);
    return kept;
}

void ReferToBreakdownTables(std::span<LineRecord> lines, const std::vector<std::string>& list) {
    for (LineRecord& line : lines) {
        if (line.rawText(line::BreakdownKey).empty()) continue;
        const auto k = FindBreakdownEntry(list, line.get(line::BreakdownKey));
        // The reference is cut to the remark's capacity in CP932 bytes, so a multibyte character
        // is never split in the stored text.
        if (k)
            line.set(line::Remark, CutToCp932Bytes(BreakdownReference(*k), line::Remark.capacity));
    }
}

void BuildBreakdownTables(EstimateDocument& document, const WorkFiles& files) {
    std::vector<std::string> keys;
    // The open section's work file still holds its lines from before the edit: its lines are
    // the ones in memory.
    for (int s = 1; s <= document.sectionCount(); ++s) {
        if (s != document.openSection) CollectBreakdownKeys(ReadSheetFile(files.sheet(s)), keys);
    }
    // subspan(1) skips the placeholder that the sheet keeps at index 0.
    const std::span<LineRecord> open = std::span(document.lines).subspan(1);
    CollectBreakdownKeys(open, keys);
    document.breakdownTables = PrunedBreakdownList(document.breakdownTables, keys);
    ReferToBreakdownTables(open, document.breakdownTables);
}

}  // namespace quorvel
