#pragma once

// The rows of the unit-price table that the calculated-price dialog and the selection lists
// keep: the catalogue of calculated unit prices (group 20) and the plain text lists of section
// names (group 30) and special notes (group 40). Searches match the typed text literally.

#include <optional>
#include <string>
#include <vector>

#include "common/money.h"
#include "database/databases.h"

namespace quorvel {

constexpr int kCalcPriceGroup = 20;
constexpr int kSectionNameGroup = 30;
constexpr int kNoteGroup = 40;

struct CalcPriceEntry {
    std::string id;  // empty for an entry not stored yet
    std::string category;
    std::string name;
    std::string specification;
    std::string unit;
    Money cost;          // NET_Price: a rate in percent, or yen
    Money submitted;     // Price1
    int priceKind = 0;   // OPT2: 0 通常, 1 労務費
    std::string remark;  // OPT3
};

// The catalogue's categories: non-empty, each once, in CP932 order.
std::vector<std::string> CalcPriceCategories(const Databases& databases);

// The catalogue's entries in the category (containing it; every entry when empty) whose name or
// 仕様 contains `search` (every entry when empty), in the table's order.
std::vector<CalcPriceEntry> CalcPriceEntries(const Databases& databases,
                                             const std::string& category,
                                             const std::string& search);

std::optional<CalcPriceEntry> FindCalcPrice(const Databases& databases, const std::string& id);

// Each write below throws DatabaseError when its statement fails.
// Adds the entry with `date` as its creation and change date; every other column 0 or empty.
void AddCalcPrice(const Databases& databases, const CalcPriceEntry& entry, const std::string& date);
// Changes the stored entry's category, texts, prices, kind and remark.
void UpdateCalcPrice(const Databases& databases, const CalcPriceEntry& entry,
                     const std::string& date);

struct SelectionText {
    std::string id;
    std::string text;
};

// The texts of a selection list (group 30 or 40), by id.
std::vector<SelectionText> SelectionTexts(const Databases& databases, int group);
void AddSelectionText(const Databases& databases, int group, const std::string& text,
                      const std::string& date);
void UpdateSelectionText(const Databases& databases, const std::string& id, const std::string& text,
                         const std::string& date);

}  // namespace quorvel
