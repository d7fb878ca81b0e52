/*
 * Reads and writes the lists behind the cover fields: list 0 is the address table of the address
 * database, and lists 1 to 7 are masteritems rows of the estimate database picked by FLAG. Each
 * public function first checks the list number, then picks the file, table and column names by
 * that number. The two row readers map both tables' columns onto the same CoverListEntry fields,
 * and the save statements write those fields back to the same columns. Ids pass NamesARow before
 * they reach a statement, and texts lose their line breaks and are made field-safe before they are
 * stored.
 */
#include "database/cover_lists.h"

#include <algorithm>
#include <stdexcept>

#include "common/cp932.h"
#include "common/text.h"
#include "database/estimate_store.h"

namespace quorvel {

namespace {

// Thrown before any database is opened, so a wrong list number never reaches a query.
void requireList(int list) {
    if (!IsCoverList(list)) {
        throw std::invalid_argument("一覧の番号は 0 (宛先) か 1〜7 です: " + std::to_string(list));
    }
}

// An empty tab and "すべて" both mean no tab filter, which is why CoverListTabs keeps a stored "すべて"
// out of the tabs it returns.
bool allTabs(const std::string& tab) {
    return tab.empty() || tab == kAllTabs;
}

// The address table lends its columns: sex holds the counter, club the header and class the width,
// the same columns SaveCoverListEntry writes them to.
CoverListEntry addressEntry(const Row& row) {
    // ID, NAMAE1, keisho, sex, club, class, tagchr1
    return {row[0], row[1], row[2], row[6], row[4], row[5], row[3]};
}

// Fills the fields in the same order as addressEntry, so both readers build the entry the same way
// from their column lists below.
CoverListEntry masterEntry(const Row& row) {
    // ID, data1, KEISYO, NUMBER, HEADER, KETA, TAG
    return {row[0], row[1], row[2], row[6], row[4], row[5], row[3]};
}

// Both SELECTs name seven columns in the order that addressEntry and masterEntry read them by
// index.
constexpr const char* kAddressColumns =
    "SELECT ID,NAMAE1,keisho,sex,club,class,tagchr1 FROM address";
constexpr const char* kMasterColumns =
    "SELECT ID,data1,KEISYO,NUMBER,HEADER,KETA,TAG FROM masteritems";

}  // namespace

bool IsCoverList(int list) {
    return list >= kAddressBook && list <= kMasterListCount;
}

// Only the master lists filter by flag; the address book is a single list, so every tagchr1 value
// counts.
std::vector<std::string> CoverListTabs(const Databases& databases, int list) {
    requireList(list);
    const auto rows =
        list == kAddressBook
            ? databases.QueryRows(databases.paths().address,
                                  "SELECT tagchr1 FROM address GROUP BY tagchr1")
            : databases.QueryRows(databases.paths().estimate,
                                  "SELECT tag FROM masteritems WHERE flag=? GROUP BY tag",
                                  {std::to_string(list)});
    std::vector<std::string> tabs;
    for (const Row& row : rows) {
        // Empty tabs and a stored "すべて" are dropped so that the filter tab appears once, at the
        // front.
        if (!row[0].empty() && row[0] != kAllTabs) tabs.push_back(row[0]);
    }
    // In CP932 order: the first-level kanji stand there by their reading, as a Japanese user
    // looks for them.
    std::sort(tabs.begin(), tabs.end(), [](const std::string& a, const std::string& b) {
        return EncodeCp932(a) < EncodeCp932(b);
    });
    // std::unique removes only neighbouring duplicates, so it must run after the sort.
    tabs.erase(std::unique(tabs.begin(), tabs.end()), tabs.end());
    tabs.insert(tabs.begin(), kAllTabs);
    return tabs;
}

std::vector<CoverListEntry> CoverListEntries(const Databases& databases, int list,
                                             const std::string& tab) {
    requireList(list);
    std::vector<CoverListEntry> entries;
    if (list == kAddressBook) {
        // Example: tab "A" gives "... FROM address WHERE tagchr1=? ORDER BY ID" with the values
        // ["A"]; tab "すべて" leaves out the WHERE and binds nothing.
        const std::string sql = std::string(kAddressColumns) +
                                (allTabs(tab) ? "" : " WHERE tagchr1=?") + " ORDER BY ID";
        std::vector<SqlValue> values;
        if (!allTabs(tab)) values.push_back(tab);
        for (const Row& row : databases.QueryRows(databases.paths().address, sql, values))
            entries.push_back(addressEntry(row));
    } else {
        const std::string sql = std::string(kMasterColumns) + " WHERE flag=?" +
                                (allTabs(tab) ? "" : " AND tag=?") + " ORDER BY ID";
        // The flag is always the first bound value, matching "WHERE flag=?" ahead of the optional
        // tag condition.
        std::vector<SqlValue> values{std::to_string(list)};
        if (!allTabs(tab)) values.push_back(tab);
        for (const Row& row : databases.QueryRows(databases.paths().estimate, sql, values))
            entries.push_back(masterEntry(row));
    }
    return entries;
}

std::optional<CoverListEntry> FindCoverListEntry(const Databases& databases, int list,
                                                 const std::string& id) {
    requireList(list);
    // An id that is not a row number returns nullopt without running a query.
    if (!NamesARow(id)) return std::nullopt;
    const auto rows =
        list == kAddressBook
            ? databases.QueryRows(databases.paths().address,
                                  std::string(kAddressColumns) + " WHERE ID=?", {id})
            : databases.QueryRows(databases.paths().estimate,
                                  std::string(kMasterColumns) + " WHERE ID=? AND flag=?",
                                  {id, std::to_string(list)});
    if (rows.empty()) return std::nullopt;
    return list == kAddressBook ? addressEntry(rows[0]) : masterEntry(rows[0]);
}

std::optional<std::string> SaveCoverListEntry(const Databases& databases, int list,
                                              const CoverListEntry& entry, const std::tm& now) {
    requireList(list);
    // An id that is not a row number is treated like a stored entry that does not exist.
    if (!entry.id.empty() && !NamesARow(entry.id)) return std::nullopt;
    // The texts go into the estimate's ';'-separated header fields.
    auto v = [](const std::string& text) -> SqlValue {
        return FieldSafeText(StripLineBreaks(text));
    };
    std::string sql;
    std::vector<SqlValue> values;
    if (list == kAddressBook) {
        if (entry.id.empty()) {
            sql =
                "INSERT INTO address(KIND,NAMAE1,keisho,sex,club,class,companyid,tagchr1) "
                "VALUES(?,?,?,?,?,?,?,?)";
            // The values follow the column list: KIND, the five texts, companyid, then tagchr1.
            values = {"2",
                      v(entry.text),
                      v(entry.honorific),
                      v(entry.counter),
                      v(entry.header),
                      v(entry.width),
                      "0",
                      v(entry.tab)};
        } else {
            sql =
                "UPDATE address SET NAMAE1=?,keisho=?,sex=?,club=?,class=?,companyID=?,tagchr1=? "
                "WHERE ID=?";
            values = {v(entry.text),    v(entry.honorific),
                      v(entry.counter), v(entry.header),
                      v(entry.width),   "0",
                      v(entry.tab),     entry.id};
        }
    } else {
        const std::string time = DatabaseTime(now);
        // data1, data2, tag, KEISYO, TANKALEVEL, HEADER, KETA, NUMBER and the time, in the order
        // both statements name them.
        std::vector<SqlValue> fields{v(entry.text),
                                     "",
                                     v(entry.tab),
                                     v(entry.honorific),
                                     "0",
                                     v(entry.header),
                                     v(entry.width),
                                     v(entry.counter),
                                     time};
        if (entry.id.empty()) {
            sql =
                "INSERT INTO masteritems(FLAG,data1,data2,TAG,KEISYO,TANKALEVEL,HEADER,KETA,"
                "NUMBER,created,modefied) VALUES(?,?,?,?,?,?,?,?,?,?,?)";
            // FLAG comes first, the nine fields fill data1 through created, and the same time is
            // added again for modefied, giving 11 values for 11 placeholders.
            values.push_back(std::to_string(list));
            values.insert(values.end(), fields.begin(), fields.end());
            values.push_back(time);
        } else {
            sql =
                "UPDATE masteritems SET data1=?,data2=?,tag=?,KEISYO=?,tankalevel=?,HEADER=?,"
                "KETA=?,NUMBER=?,modefied=? WHERE ID=? AND FLAG=?";
            // The nine fields fill data1 through modefied, and ID and FLAG then fill the WHERE, so
            // an id from another list changes nothing.
            values = std::move(fields);
            values.push_back(entry.id);
            values.push_back(std::to_string(list));
        }
    }
    const auto& file =
        list == kAddressBook ? databases.paths().address : databases.paths().estimate;
    const auto connection = databases.Connect(file);
    // A new row's id, asked on the connection that inserted it.
    if (entry.id.empty()) return connection->insertReturningId(sql, values);
    // An update that touches no row, because no row of this list has the id, returns nullopt.
    return connection->execute(sql, values) > 0 ? std::optional(entry.id) : std::nullopt;
}

std::string CoverChoiceText(const std::string& text) {
    constexpr std::size_t kLimit = 100;
    // Example: 40 kanji are 80 CP932 bytes and come back unchanged; 60 kanji are 120 bytes and are
    // cut to fit within 100.
    if (EncodeCp932(text).size() <= kLimit) return text;
    return CutToCp932Bytes(text, kLimit);
}

}  // namespace quorvel
