#pragma once

// The breakdown tables (代価表) the piping aggregation leaves behind when its option
// 備考に代価表参照ページを追加 is on: the list pruned to the tables the detail lines refer to, and
// the open section's lines told in their remark where their table stands.

#include <span>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/work_files.h"

namespace quorvel {

// The breakdown keys the lines carry, appended to `keys`.
void CollectBreakdownKeys(std::span<const LineRecord> lines, std::vector<std::string>& keys);

// For each key in turn, the first entry of the list that holds it; sorted without duplicates.
// Entries no key names are gone.
std::vector<std::string> PrunedBreakdownList(const std::vector<std::string>& list,
                                             const std::vector<std::string>& keys);

// Every line with a key that has an entry gets the entry's reference as its remark; a line whose
// key has none keeps its remark.
void ReferToBreakdownTables(std::span<LineRecord> lines, const std::vector<std::string>& list);

// The whole build on the open estimate: the keys of every other section as its work file holds
// them and of the open section's lines in memory, the pruned list, the open section's remarks.
// The caller's edit writes the lines (the aggregation's own, so the run is one undo step).
void BuildBreakdownTables(EstimateDocument& document, const WorkFiles& files);

}  // namespace quorvel
