/*
 * Maps the tanka table to UnitPrice values and back for the master's pickers and lists. Reads
 * select one fixed column list and turn each row into a UnitPrice by position. Filters become
 * bound " AND ..." clauses whose values are appended in placeholder order. Category and name lists
 * come back distinct and in CP932 order. Add and Update run UnitPriceProblem before opening a
 * connection, so a refused price writes nothing. Every query and statement goes to the estimate
 * database through the shared db_ reference.
 */
#include "database/unit_prices.h"

#include <algorithm>
#include <cstdio>

#include "common/cp932.h"
#include "common/text.h"

namespace quorvel {

namespace {

// The array order is the kind box's order: KindIndexOfFlag answers a position in it, so reordering
// entries changes which box entry a stored FLAG shows as.
constexpr std::array<UnitPriceKind, 9> kKinds{{
    {"数量実数", 10},
    {"数量小数", 20},
    {"減   額(数量実数)", 11},
    {"減   額(数量小数)", 21},
    {"金額欄摘要(数量実数)", 15},
    {"金額欄摘要(数量小数)", 25},
    {"金額欄摘要(数量なし)", 30},
    {"数量実数+経費対象外", 12},
    {"数量小数+経費対象外", 22},
}};

// priceOf reads these columns by position 0 to 13, so a column added or moved here must move there
// too.
constexpr const char* kRowColumns =
    "SELECT ID,GROUPID,CATEGORY,ITEMNAME,ITEMSIZE,CI,FLAG,Construction,NET_Price,Price1,"
    "Fixed_Price,Net_Construction,Present_Construction1,OPT3 FROM tanka";

// Stored numbers come back as their text; the master holds at most four decimals.
Money moneyOf(const std::string& text) {
    // Text that does not parse, an empty column included, reads as a zero amount.
    return ParseDecimal(text).value_or(Money{});
}

UnitPrice priceOf(const Row& row) {
    UnitPrice p;
    p.id = row[0];
    ParseInteger(row[1], p.group);
    p.category = row[2];
    p.name = row[3];
    p.specification = row[4];
    p.unit = row[5];
    // A FLAG that is not an integer reads as 0, which no kind carries: the box shows it as index 0
    // and UnitPriceProblem refuses it on saving.
    if (!ParseInteger(row[6], p.flag)) p.flag = 0;
    p.labourFactor = moneyOf(row[7]);
    p.costPrice = moneyOf(row[8]);
    p.submittedPrice = moneyOf(row[9]);
    p.listPrice = moneyOf(row[10]);
    p.costExtra = moneyOf(row[11]);
    p.submittedExtra = moneyOf(row[12]);
    p.amountText = row[13];
    return p;
}

// " AND ..." for the filter, its values appended in order.
std::string conditions(const Databases& db, const UnitPriceFilter& f, bool levels,
                       std::vector<SqlValue>& values) {
    // Each placeholder's value is pushed right after its clause, keeping the values in the order
    // of the "?" marks that follow the group's. With levels false, category and name are left out,
    // so the category list is narrowed only by the search texts.
    std::string sql;
    if (levels && !f.category.empty()) {
        sql += " AND CATEGORY=?";
        values.push_back(f.category);
    }
    if (levels && !f.name.empty()) {
        sql += " AND ITEMNAME=?";
        values.push_back(f.name);
    }
    if (!f.text.empty()) {
        sql +=
            " AND (" + db.LikeCondition("ITEMNAME") + " OR " + db.LikeCondition("ITEMSIZE") + ")";
        // The pattern is bound twice, once for each LIKE of the OR.
        values.push_back(LikeContaining(f.text));
        values.push_back(LikeContaining(f.text));
    }
    if (!f.nameText.empty()) {
        sql += " AND " + db.LikeCondition("ITEMNAME");
        values.push_back(LikeContaining(f.nameText));
    }
    if (!f.specText.empty()) {
        sql += " AND " + db.LikeCondition("ITEMSIZE");
        values.push_back(LikeContaining(f.specText));
    }
    return sql;
}

// Takes column 0 of each row and drops empty texts. Sorting first puts equal texts next to each
// other, which std::unique needs to remove duplicates.
std::vector<std::string> sortedTexts(const std::vector<Row>& rows) {
    std::vector<std::string> texts;
    for (const Row& row : rows) {
        if (!row[0].empty()) texts.push_back(row[0]);
    }
    // In CP932 order, as the user looks for them; a text CP932 cannot hold sorts by its UTF-8.
    auto key = [](const std::string& t) { return CanEncodeCp932(t) ? EncodeCp932(t) : t; };
    std::sort(texts.begin(), texts.end(),
              [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// The stored texts travel in ';'-separated lines (the transfer into a sheet).
SqlValue text(const std::string& value) {
    // Line breaks and field separators would split the ';'-separated line a transfer writes, so
    // every stored text passes through here.
    return FieldSafeText(StripLineBreaks(value));
}

SqlValue number(Money value) {
    return value.toPlainText();
}

}  // namespace

const std::array<UnitPriceKind, 9>& UnitPriceKinds() {
    return kKinds;
}

// A FLAG the box does not offer falls back to index 0, the first entry (数量実数).
int KindIndexOfFlag(int flag) {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (kKinds[i].flag == flag) return static_cast<int>(i);
    }
    return 0;
}

bool IsUnitPriceKind(int flag) {
    return std::any_of(kKinds.begin(), kKinds.end(),
                       [flag](const UnitPriceKind& kind) { return kind.flag == flag; });
}

std::string UnitPriceKindNotice(int flag) {
    std::string notice = "種類 " + std::to_string(flag) + " は単価に使えません。使える種類は ";
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        notice += (i ? ", " : "") + std::to_string(kKinds[i].flag) + " " + kKinds[i].text;
    return notice + " です。";
}

bool NumericColumnHoldsExactly(Money amount) {
    // A whole amount is stored as an integer and always comes back exactly.
    if (amount.truncated() == amount) return true;
    int digits = 0;
    bool leading = true;
    // Counts the significant digits of the plain text, skipping the sign, the point and leading
    // zeros. For example, 0.0125 counts 3 digits and passes, while 1234567890123.4567 counts 17
    // and fails.
    for (char c : amount.toPlainText()) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits <= 15;
}

std::optional<std::string> NumericColumnProblem(const char* field, Money amount) {
    if (NumericColumnHoldsExactly(amount)) return std::nullopt;
    return std::string(field) + " " + amount.toPlainText() +
           " は正確に保存できません。小数のある値は有効数字 15 桁までです。";
}

std::optional<std::string> UnitPriceProblem(const UnitPrice& p) {
    // The kind is checked first. After it the amounts are checked in the listed order, and only
    // the first problem is reported. The amount text is not checked.
    if (!IsUnitPriceKind(p.flag)) return UnitPriceKindNotice(p.flag);
    const std::pair<const char*, Money> amounts[] = {
        {"歩掛", p.labourFactor},       {"仕切(原価)", p.costPrice},
        {"提出単価", p.submittedPrice}, {"定価", p.listPrice},
        {"付帯単価仕切", p.costExtra},  {"付帯単価提出", p.submittedExtra}};
    for (const auto& [field, amount] : amounts) {
        if (auto problem = NumericColumnProblem(field, amount)) return problem;
    }
    return std::nullopt;
}

std::string ShortDate(const std::tm& date) {
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.tm_year + 1900, date.tm_mon + 1,
                  date.tm_mday);
    return text;
}

std::vector<std::string> UnitPriceMaster::Categories(int group,
                                                     const UnitPriceFilter& filter) const {
    // The group's value comes first because its placeholder precedes every clause conditions
    // appends.
    std::vector<SqlValue> values{std::to_string(group)};
    const std::string sql = "SELECT CATEGORY FROM tanka WHERE GROUPID=?" +
                            conditions(db_, filter, false, values) + " GROUP BY CATEGORY";
    return sortedTexts(db_.QueryRows(db_.paths().estimate, sql, values));
}

std::vector<std::string> UnitPriceMaster::Names(int group, const UnitPriceFilter& filter) const {
    UnitPriceFilter levels = filter;
    // The name level is cleared so the list shows every name under the category rather than only
    // the selected one.
    levels.name.clear();
    std::vector<SqlValue> values{std::to_string(group)};
    const std::string sql = "SELECT ITEMNAME FROM tanka WHERE GROUPID=?" +
                            conditions(db_, levels, true, values) + " GROUP BY ITEMNAME";
    return sortedTexts(db_.QueryRows(db_.paths().estimate, sql, values));
}

std::vector<UnitPrice> UnitPriceMaster::Rows(int group, const UnitPriceFilter& filter,
                                             int limit) const {
    std::vector<SqlValue> values{std::to_string(group)};
    // Within a category the level index finds the rows; a search through the whole group reads
    // the table in ID order instead, which stops at the limit and needs no sort ("+" keeps the
    // group's condition off the index, the cast keeps the comparison a number's).
    const char* groupCondition =
        filter.category.empty() ? " WHERE +GROUPID=CAST(? AS INTEGER)" : " WHERE GROUPID=?";
    std::string sql = std::string(kRowColumns) + groupCondition +
                      conditions(db_, filter, true, values) + " ORDER BY ID";
    // A limit of 0 or less adds no LIMIT clause, which returns every matching row.
    if (limit > 0) {
        sql += " LIMIT ?";
        values.push_back(std::to_string(limit));
    }
    std::vector<UnitPrice> prices;
    for (const Row& row : db_.QueryRows(db_.paths().estimate, sql, values))
        prices.push_back(priceOf(row));
    return prices;
}

std::optional<UnitPrice> UnitPriceMaster::Find(int group, const std::string& id) const {
    // Both the group and the id must match, so an id taken from the other group finds nothing.
    if (!NamesARow(id)) return std::nullopt;
    const auto rows =
        db_.QueryRows(db_.paths().estimate, std::string(kRowColumns) + " WHERE GROUPID=? AND ID=?",
                      {std::to_string(group), id});
    if (rows.empty()) return std::nullopt;
    return priceOf(rows[0]);
}

Outcome<std::string> UnitPriceMaster::Add(const UnitPrice& p, const std::string& today) const {
    // The price's id is not used: the database assigns the new one, and created and modefied both
    // take `today`.
    if (auto problem = UnitPriceProblem(p)) return Refusal{*problem};
    // The 30 columns from GROUPID to modefied; what the pickers do not show starts at 0 or empty.
    const std::vector<SqlValue> values{std::to_string(p.group),
                                       text(p.category),
                                       text(p.name),
                                       text(p.specification),
                                       number(p.labourFactor),
                                       "0",
                                       text(p.unit),
                                       std::to_string(p.flag),
                                       number(p.costPrice),
                                       "0",
                                       "0",
                                       number(p.submittedPrice),
                                       "0",
                                       "0",
                                       "0",
                                       "0",
                                       number(p.listPrice),
                                       number(p.costExtra),
                                       number(p.submittedExtra),
                                       "0",
                                       "0",
                                       "0",
                                       "0",
                                       "0",
                                       "0",
                                       text(p.amountText),
                                       "",
                                       "0",
                                       today,
                                       today};
    // The 30 values must stay in step with the 30 columns and the 30 placeholders; a shift stores
    // fields in the wrong columns.
    const auto connection = db_.Connect(db_.paths().estimate);
    return connection->insertReturningId(
        "INSERT INTO tanka(GROUPID,CATEGORY,ITEMNAME,ITEMSIZE,Construction,YOSAN,CI,FLAG,"
        "NET_Price,Net_many,Present_many,Price1,Price2,Price3,Price4,Price5,Fixed_Price,"
        "Net_Construction,Present_Construction1,Present_Construction2,"
        "Present_Construction3,Present_Construction4,Present_Construction5,OPT1,OPT2,OPT3,"
        "TAG,edit,created,modefied) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        values);
}

Outcome<bool> UnitPriceMaster::Update(const UnitPrice& p, const std::string& today) const {
    // The id is checked before the price, so a row without an id answers false even when the price
    // is also invalid.
    if (!NamesARow(p.id)) return false;
    if (auto problem = UnitPriceProblem(p)) return Refusal{*problem};
    const auto connection = db_.Connect(db_.paths().estimate);
    // GROUPID in the WHERE means a row of the other group is left alone and the call answers
    // false.
    return connection->execute(
               "UPDATE tanka SET CATEGORY=?,ITEMNAME=?,ITEMSIZE=?,Construction=?,CI=?,FLAG=?,"
               "NET_Price=?,Price1=?,Fixed_Price=?,Net_Construction=?,"
               "Present_Construction1=?,OPT3=?,modefied=? WHERE ID=? AND GROUPID=?",
               {text(p.category), text(p.name), text(p.specification), number(p.labourFactor),
                text(p.unit), std::to_string(p.flag), number(p.costPrice), number(p.submittedPrice),
                number(p.listPrice), number(p.costExtra), number(p.submittedExtra),
                text(p.amountText), today, p.id, std::to_string(p.group)}) > 0;
}

bool UnitPriceMaster::Delete(int group, const std::string& id) const {
    if (!NamesARow(id)) return false;
    // False when no row of this group has the id.
    return db_.Connect(db_.paths().estimate)
               ->execute("DELETE FROM tanka WHERE GROUPID=? AND ID=?",
                         {std::to_string(group), id}) > 0;
}

int UnitPriceMaster::RenameCategory(const std::string& from, const std::string& to,
                                    const std::string& today) const {
    // No group condition: every group's rows with the old category are renamed and re-dated.
    return db_.Connect(db_.paths().estimate)
        ->execute("UPDATE tanka SET CATEGORY=?,modefied=? WHERE CATEGORY=?",
                  {text(to), today, from});
}

}  // namespace quorvel
