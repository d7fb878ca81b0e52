/*
 * Builds and runs the estimate list's queries: a filter made of bound conditions, a sort chosen by
 * number, and pages cut with LIMIT and OFFSET. QueryEstimateList counts the matching rows and
 * reads one page inside one read transaction, working out the number of pages and clamping the
 * page asked for. ListedEstimates holds a connection with a read open for its whole life, so
 * total() and forEach() see the same data across all filtered rows until the destructor commits.
 * The remaining functions sum amounts and list the distinct clients and tags.
 */
#include "database/estimate_list.h"

#include <map>

#include "common/text.h"

namespace quorvel {

// Each even code sorts descending and the next odd code sorts ascending on the same column; 14 to
// 19 and any other number give no ORDER BY. Example: 9 gives " order by ALLGTOTAL asc".
std::string ListOrderClause(int sort) {
    static const std::map<int, const char*> clauses{
        {0, " order by estnumber desc"},   {1, " order by estnumber asc"},
        {2, " order by atesaki_1 desc"},   {3, " order by atesaki_1 asc"},
        {4, " order by nwhere desc"},      {5, " order by nwhere asc"},
        {6, " order by CONSTRACT_1 desc"}, {7, " order by CONSTRACT_1 asc"},
        {8, " order by ALLGTOTAL desc"},   {9, " order by ALLGTOTAL asc"},
        {10, " order by OUTTANTO desc"},   {11, " order by OUTTANTO asc"},
        {12, " order by created desc"},    {13, " order by created asc"},
        {20, " order by STATUS desc"},     {21, " order by STATUS asc"},
    };
    auto it = clauses.find(sort);
    return it == clauses.end() ? std::string() : it->second;
}

namespace {

// Conditions with their values bound; a search text matches literally, '%' and '_' included.
std::string whereClause(const Databases& db, const ListQuery& q, std::vector<SqlValue>& values) {
    // Conditions and values are appended in the same order, so each '?' gets its value by
    // position. Example: search "x" with status 2 gives " where " followed by the LIKE condition
    // on data, then " and status =?", with the pattern and "2" as values.
    std::vector<std::string> conditions;
    if (!q.search.empty()) {
        conditions.push_back(db.LikeCondition("data"));
        values.push_back(LikeContaining(q.search));
    }
    // A negative status means no status filter.
    if (q.status >= 0) {
        conditions.push_back("status =?");
        values.push_back(std::to_string(q.status));
    }
    if (!q.client.empty()) {
        conditions.push_back("atesaki_1 =?");
        values.push_back(q.client);
    }
    if (!q.tag.empty()) {
        conditions.push_back("tag1str =?");
        values.push_back(q.tag);
    }
    std::string where;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        where += (i == 0 ? " where " : " and ") + conditions[i];
    }
    return where;
}

std::vector<std::string> distinctValues(const Databases& db, const char* column) {
    // Each distinct value appears once, ordered by the newest modified date among its estimates;
    // the column name is pasted into the SQL, and both callers pass fixed names.
    std::string sql = std::string("SELECT ") + column + " FROM estimate group by " + column +
                      " order by max(modified) desc";
    std::vector<std::string> values;
    for (const Row& row : db.QueryRows(db.paths().estimate, sql)) {
        // Estimates with no client or tag do not add an empty choice.
        if (!row[0].empty()) values.push_back(row[0]);
    }
    return values;
}

constexpr const char* kListColumns =
    "select estnumber,status,atesaki_1,nwhere,CONSTRACT_1,ALLGTOTAL,OUTTANTO,created FROM estimate";

ListRow listRow(const Row& r) {
    // The fields are taken in the order of kListColumns.
    return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]};
}

// An amount as stored: whole or with decimals; anything else counts nothing.
Money amountValue(const std::string& text) {
    return ParseDecimal(text).value_or(Money());
}

}  // namespace

ListPage QueryEstimateList(const Databases& db, const ListQuery& q) {
    std::vector<SqlValue> values;
    std::string where = whereClause(db, q, values);
    ListPage page;
    // One connection for the count and the rows: the second query finds the pages the first
    // read in its cache, and both see the same rows. Rows with a number are counted by the
    // index of the numbers (or of a filter) alone; a count of the column would read every
    // number.
    const auto connection = db.Connect(db.paths().estimate);
    connection->beginRead();
    // Example: with no filter the text reads "select count(*) from estimate where estnumber is not
    // null"; with filters, the null check is joined to them by "and".
    auto count = connection->query("select count(*) from estimate" +
                                       (where.empty() ? " where" : where + " and") +
                                       " estnumber is not null",
                                   values);
    page.count = count.empty() ? 0 : std::atoll(count[0][0].c_str());
    // Without a page size, the whole count is one page; a count of zero still makes the divisor 1.
    long long perPage = q.perPage > 0 ? q.perPage : page.count;
    if (perPage == 0) perPage = 1;
    // Rounds up: 45 rows at 20 per page give 3 pages, and no rows still give 1 page.
    page.pages = static_cast<int>(std::max<long long>(1, (page.count + perPage - 1) / perPage));
    // -1 or a page past the end selects the last page, and 0 or less selects the first: with 3
    // pages, 5 gives 3 and 0 gives 1.
    page.page = q.page == -1 || q.page > page.pages ? page.pages : std::max(q.page, 1);
    if (q.perPage <= 0) page.page = 1;
    std::vector<SqlValue> pageValues = values;
    pageValues.push_back(std::to_string(perPage));
    // Example: page 3 at 20 per page skips 40 rows and shows rows 41 to 45.
    pageValues.push_back(std::to_string((page.page - 1) * perPage));
    connection->forEachRow(kListColumns + where + ListOrderClause(q.sort) + " limit ? offset ?",
                           pageValues, [&page](const Row& r) { page.rows.push_back(listRow(r)); });
    // Ends the read transaction begun above.
    connection->executeScript("COMMIT;");
    return page;
}

// whereClause fills values_ while where_ is being built, so the bound values and the clause text
// always match.
ListedEstimates::ListedEstimates(const Databases& db, const ListQuery& query)
    : connection_(db.Connect(db.paths().estimate)),
      where_(whereClause(db, query, values_)),
      sort_(query.sort) {
    // The read stays open until the destructor, so total() and forEach() see the same rows.
    connection_->beginRead();
}

ListedEstimates::~ListedEstimates() {
    try {
        connection_->executeScript("COMMIT;");
    } catch (const DatabaseError&) {
        // Nothing was written; closing the connection ends the read all the same.
    }
}

Money ListedEstimates::total() {
    Money sum;
    // Sums every filtered row, not just one page; an amount that cannot be parsed counts as zero.
    connection_->forEachRow("select ALLGTOTAL FROM estimate" + where_, values_,
                            [&sum](const Row& r) { sum += amountValue(r[0]); });
    return sum;
}

void ListedEstimates::forEach(const std::function<void(const ListRow&)>& visit) {
    // Visits every filtered row with no LIMIT, in the chosen sort order.
    connection_->forEachRow(kListColumns + where_ + ListOrderClause(sort_), values_,
                            [&visit](const Row& r) { visit(listRow(r)); });
}

Money ListAmountTotal(const std::vector<ListRow>& rows) {
    Money sum;
    // Sums only the rows given, such as one page.
    for (const ListRow& row : rows)
        sum += amountValue(row.amount);
    return sum;
}

std::vector<std::string> ListedClients(const Databases& databases) {
    return distinctValues(databases, "atesaki_1");
}

std::vector<std::string> ListedTags(const Databases& databases) {
    return distinctValues(databases, "tag1str");
}

}  // namespace quorvel
