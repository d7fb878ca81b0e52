#pragma once

// The unit-price master (tanka table) as the estimator browses and keeps it: registered unit
// prices (group 1, by category) and 仕様単価 (group 10, by category, name and
// 仕様). Listing, searching, adding, changing, deleting and renaming categories; every
// value is bound and a search matches the typed text literally.

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "common/money.h"
#include "database/databases.h"
#include "database/outcome.h"

namespace quorvel {

constexpr int kRegisteredPrices = 1;      // 登録単価
constexpr int kSpecificationPrices = 10;  // 仕様単価
// Rows a picker's grid shows; the side panel's lists show every row.
constexpr int kPickerRows = 100;

// The kind box: the line kind a unit price produces. These are the only kinds a unit price
// carries: any other (a sum line, a section line) would break the sheet it is transferred into.
struct UnitPriceKind {
    const char* text;
    int flag;
};
const std::array<UnitPriceKind, 9>& UnitPriceKinds();
// The box index of a stored FLAG; a FLAG the box does not offer shows as index 0.
int KindIndexOfFlag(int flag);
// Whether the kind box offers the FLAG.
bool IsUnitPriceKind(int flag);
// The notice for a FLAG the kind box does not offer, naming the ones it does.
std::string UnitPriceKindNotice(int flag);

// Whether a NUMERIC column of the master gives the amount back exactly: a whole amount is kept
// as an integer, an amount with decimals as a double, which holds 15 significant digits.
bool NumericColumnHoldsExactly(Money amount);
// The notice for an amount the column would round ("<field> ... は保存できません"), or nullopt.
std::optional<std::string> NumericColumnProblem(const char* field, Money amount);

struct UnitPrice {
    std::string id;  // empty for a row not stored yet
    int group = kRegisteredPrices;
    std::string category;
    std::string name;
    std::string specification;
    std::string unit;
    int flag = 10;
    Money labourFactor;      // Construction 歩掛
    Money costPrice;         // NET_Price 仕切(原価)
    Money submittedPrice;    // Price1 提出単価
    Money listPrice;         // Fixed_Price 定価
    Money costExtra;         // Net_Construction 付帯単価仕切
    Money submittedExtra;    // Present_Construction1 付帯単価提出
    std::string amountText;  // OPT3 金額欄摘要
};

// What a search or a browsing level narrows the rows to. Empty texts do not narrow.
struct UnitPriceFilter {
    std::string category;  // matched exactly
    std::string name;      // matched exactly (the tree's name level)
    // Typed search texts, found anywhere in the field, taken literally (% and _ are characters).
    // `text` looks in the name or the 仕様 (group 1); `nameText` and `specText` must
    // both be found where both are given (group 10).
    std::string text;
    std::string nameText;
    std::string specText;
};

// Why the master cannot store the price as it is, or nullopt.
std::optional<std::string> UnitPriceProblem(const UnitPrice& price);

// The short date the master's created and modefied columns take ("2026/12/12").
std::string ShortDate(const std::tm& date);

class UnitPriceMaster {
  public:
    explicit UnitPriceMaster(const Databases& databases) : db_(databases) {}

    // The group's non-empty categories in CP932 order, narrowed by the filter's search texts.
    std::vector<std::string> Categories(int group, const UnitPriceFilter& filter = {}) const;
    // The names under a category (all categories when it is empty), narrowed by the search
    // texts, in CP932 order.
    std::vector<std::string> Names(int group, const UnitPriceFilter& filter) const;
    // The rows the filter leaves, by id; at most `limit` rows when it is above 0.
    std::vector<UnitPrice> Rows(int group, const UnitPriceFilter& filter, int limit = 0) const;
    // The stored row, read again by its id.
    std::optional<UnitPrice> Find(int group, const std::string& id) const;

    // Each throws DatabaseError when its statement fails. Add and Update refuse, writing
    // nothing, a price of a kind the kind box does not offer and an amount the master cannot
    // keep exactly (UnitPriceProblem).
    // Adds the row (its id is ignored) dated `today`; the new id.
    Outcome<std::string> Add(const UnitPrice& price, const std::string& today) const;
    // Changes the stored row of price.id in the columns the pickers show and keeps the others
    // (Price2 to Price5, the further ancillary prices, YOSAN, TAG, ...). False without an id or
    // when no row of the group has it.
    Outcome<bool> Update(const UnitPrice& price, const std::string& today) const;
    bool Delete(int group, const std::string& id) const;
    // Renames a category in every group; the number of rows changed.
    int RenameCategory(const std::string& from, const std::string& to,
                       const std::string& today) const;

  private:
    const Databases& db_;
};

}  // namespace quorvel
