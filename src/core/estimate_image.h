#pragma once

// A whole estimate as its files hold it: the header and breakdown rows, every section's detail
// lines and take-off rows, the aggregation settings and the breakdown tables. Readers of estimate
// files build one completely before anything on disk changes; writers format one.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/money.h"
#include "core/records.h"
#include "core/takeoff_record.h"

namespace quorvel {

struct EstimateImage {
    HeaderBlock header;
    std::vector<SectionRecord> sections;                 // rows 1 to N, without a placeholder
    std::map<int, std::vector<LineRecord>> sheets;       // by section number
    std::map<int, std::vector<TakeoffRecord>> takeoffs;  // by section number
    std::map<int, std::vector<std::string>> settings;    // aggregation settings lines
    std::vector<std::string> breakdownTables;
    Money taxOffset = Money::fromRaw(5000);
    Money welfareCost, welfareSubmitted;  // written only; the calculation rebuilds them

    int sectionCount() const { return static_cast<int>(sections.size()); }
    // Whether detail lines of section `section` have a breakdown row to belong to. An estimate
    // without rows still has its first section, as a new one does.
    bool hasRowFor(int section) const {
        return section >= 1 && section <= std::max(sectionCount(), 1);
    }
};

// The refusal of a detail line whose section number names no breakdown row.
inline std::string NoRowForSectionMessage(int section) {
    return "明細の内訳番号 " + std::to_string(section) + " に対応する内訳行がありません";
}

}  // namespace quorvel
