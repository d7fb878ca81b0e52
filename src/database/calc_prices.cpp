/*
 * Reads and writes rows of the tanka table in the estimate database: the calculated prices of
 * group kCalcPriceGroup, and the selection texts of any group given. Every lookup selects the same
 * columns (kEntryColumns) and turns each row into an entry with entryOf, and every add goes
 * through the one insert statement kInsertColumns. Text is stored without line breaks and amounts
 * as plain text. Lookups and updates by id first check the id with NamesARow and skip the query
 * when it fails.
 */
#include "database/calc_prices.h"

#include <algorithm>

#include "common/amount_text.h"
#include "common/cp932.h"
#include "common/text.h"

namespace quorvel {

namespace {

// Eleven placeholders, bound in this order: group, category, name, specification, unit (CI), cost
// (NET_Price), submitted price (Price1), OPT2, OPT3, created and modefied. Every other column gets
// a fixed '0', and TAG gets ''.
constexpr const char* kInsertColumns =
    "INSERT INTO tanka(GROUPID,CATEGORY,ITEMNAME,ITEMSIZE,Construction,YOSAN,CI,FLAG,NET_Price,"
    "Net_many,Present_many,Price1,Price2,Price3,Price4,Price5,Fixed_Price,Net_Construction,"
    "Present_Construction1,Present_Construction2,Present_Construction3,Present_Construction4,"
    "Present_Construction5,OPT1,OPT2,OPT3,TAG,edit,created,modefied) VALUES("
    "?,?,?,?,'0','0',?,'0',?,'0','0',?,'0','0','0','0','0','0','0','0','0','0','0','0',?,?,'',"
    "'0',?,?)";

// Stored values never carry a line break: the lists show one line per entry.
SqlValue text(const std::string& value) {
    return StripLineBreaks(value);
}

SqlValue amount(Money value) {
    return value.toPlainText();
}

// NUMERIC columns come back as SQLite prints them ("5", "5.5", "24000.0").
Money storedAmount(const std::string& value) {
    // An unreadable stored amount becomes a default Money, so one bad row does not make the whole
    // list fail.
    try {
        return ParseAmount(value);
    } catch (const std::exception&) {
        return Money();
    }
}

// The row's columns must come in kEntryColumns order, because the fields are taken by position.
CalcPriceEntry entryOf(const Row& row) {
    // ID, CATEGORY, ITEMNAME, ITEMSIZE, CI, NET_Price, Price1, OPT2, OPT3
    CalcPriceEntry entry;
    entry.id = row[0];
    entry.category = row[1];
    entry.name = row[2];
    entry.specification = row[3];
    entry.unit = row[4];
    entry.cost = storedAmount(row[5]);
    entry.submitted = storedAmount(row[6]);
    // The price kind is 1 only when OPT2 reads as exactly 1. Anything else, including text that
    // cannot be read, gives 0.
    entry.priceKind = storedAmount(row[7]) == Money::fromInteger(1) ? 1 : 0;
    entry.remark = row[8];
    return entry;
}

constexpr const char* kEntryColumns =
    "SELECT ID,CATEGORY,ITEMNAME,ITEMSIZE,CI,NET_Price,Price1,OPT2,OPT3 FROM tanka";

}  // namespace

std::vector<std::string> CalcPriceCategories(const Databases& databases) {
    const auto rows = databases.QueryRows(
        databases.paths().estimate, "SELECT CATEGORY FROM tanka WHERE GROUPID=? GROUP BY CATEGORY",
        {std::to_string(kCalcPriceGroup)});
    std::vector<std::string> categories;
    for (const Row& row : rows) {
        // Rows with an empty category are left out of the list.
        if (!row[0].empty()) categories.push_back(row[0]);
    }
    // Sorted by the CP932 bytes of each name, so the order follows that encoding rather than
    // UTF-8. Sorting puts equal names next to each other, which lets unique drop any duplicates
    // left.
    std::sort(categories.begin(), categories.end(), [](const std::string& a, const std::string& b) {
        return EncodeCp932(a) < EncodeCp932(b);
    });
    categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
    return categories;
}

std::vector<CalcPriceEntry> CalcPriceEntries(const Databases& databases,
                                             const std::string& category,
                                             const std::string& search) {
    std::string sql = std::string(kEntryColumns) + " WHERE GROUPID=?";
    std::vector<SqlValue> values{std::to_string(kCalcPriceGroup)};
    // An empty category or an empty search adds no condition. The search matches the name or the
    // specification, so its pattern is bound twice, once for each LIKE.
    if (!category.empty()) {
        sql += " AND " + databases.LikeCondition("CATEGORY");
        values.push_back(LikeContaining(category));
    }
    if (!search.empty()) {
        sql += " AND (" + databases.LikeCondition("ITEMNAME") + " OR " +
               databases.LikeCondition("ITEMSIZE") + ")";
        values.push_back(LikeContaining(search));
        values.push_back(LikeContaining(search));
    }
    std::vector<CalcPriceEntry> entries;
    for (const Row& row :
         databases.QueryRows(databases.paths().estimate, sql + " ORDER BY ID", values))
        entries.push_back(entryOf(row));
    return entries;
}

std::optional<CalcPriceEntry> FindCalcPrice(const Databases& databases, const std::string& id) {
    // An id that NamesARow rejects gives nullopt without querying the database.
    if (!NamesARow(id)) return std::nullopt;
    const auto rows = databases.QueryRows(databases.paths().estimate,
                                          std::string(kEntryColumns) + " WHERE ID=?", {id});
    if (rows.empty()) return std::nullopt;
    return entryOf(rows.front());
}

void AddCalcPrice(const Databases& databases, const CalcPriceEntry& e, const std::string& date) {
    databases.Connect(databases.paths().estimate)
        ->execute(kInsertColumns,
                  {std::to_string(kCalcPriceGroup), text(e.category), text(e.name),
                   text(e.specification), text(e.unit), amount(e.cost), amount(e.submitted),
                   std::to_string(e.priceKind), text(e.remark), date, date});
}

void UpdateCalcPrice(const Databases& databases, const CalcPriceEntry& e, const std::string& date) {
    // An id that NamesARow rejects makes this return without writing anything.
    if (!NamesARow(e.id)) return;
    databases.Connect(databases.paths().estimate)
        ->execute(
            "UPDATE tanka SET CATEGORY=?,ITEMNAME=?,ITEMSIZE=?,CI=?,NET_Price=?,Price1=?,OPT2=?,"
            "OPT3=?,modefied=? WHERE ID=?",
            {text(e.category), text(e.name), text(e.specification), text(e.unit), amount(e.cost),
             amount(e.submitted), std::to_string(e.priceKind), text(e.remark), date, e.id});
}

std::vector<SelectionText> SelectionTexts(const Databases& databases, int group) {
    // Each text pairs the row's ID with its ITEMNAME, in ID order.
    std::vector<SelectionText> texts;
    for (const Row& row : databases.QueryRows(
             databases.paths().estimate,
             "SELECT ID,ITEMNAME FROM tanka WHERE GROUPID=? ORDER BY ID", {std::to_string(group)}))
        texts.push_back({row[0], row[1]});
    return texts;
}

void AddSelectionText(const Databases& databases, int group, const std::string& value,
                      const std::string& date) {
    databases.Connect(databases.paths().estimate)
        ->execute(kInsertColumns, {std::to_string(group), std::string(), text(value), std::string(),
                                   std::string(), "0", "0", "0", std::string(), date, date});
}

void UpdateSelectionText(const Databases& databases, const std::string& id,
                         const std::string& value, const std::string& date) {
    // An id that NamesARow rejects makes this return without writing anything.
    if (!NamesARow(id)) return;
    databases.Connect(databases.paths().estimate)
        ->execute("UPDATE tanka SET ITEMNAME=?,modefied=? WHERE ID=?", {text(value), date, id});
}

}  // namespace quorvel
