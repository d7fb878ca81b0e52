#pragma once

// The estimate list: stored estimates filtered by status, client, tag and text, sorted and
// shown a page at a time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/money.h"
#include "database/databases.h"

namespace quorvel {

struct ListQuery {
    int status = -1;  // -1: every status
    std::string client;
    std::string tag;
    std::string search;  // anywhere in the stored estimate text
    int sort = 0;        // the list's sort codes: 0/1 number, 2/3 client, ... 20/21 status
    int page = 1;        // from 1; -1 the last page
    int perPage = 100;   // 0: all rows on one page
};

struct ListRow {
    std::string number, status, client, constructionName, site, amount, requester, created;
};

struct ListPage {
    long long count = 0;
    int pages = 1;
    int page = 1;
    std::vector<ListRow> rows;
};

// The ORDER BY clause of a sort code; empty for a code that is not one.
std::string ListOrderClause(int sort);

ListPage QueryEstimateList(const Databases& databases, const ListQuery& query);

// Every estimate a query's filters match, in its sort order and without pages, read from one
// snapshot of the database: the total and the rows agree even while another installation saves
// in between. The snapshot holds a read lock until the object goes, so keep it only while
// reading.
class ListedEstimates {
  public:
    ListedEstimates(const Databases& databases, const ListQuery& query);
    ~ListedEstimates();
    ListedEstimates(const ListedEstimates&) = delete;
    ListedEstimates& operator=(const ListedEstimates&) = delete;

    // The exact sum of the amounts; an amount that is not a number adds nothing.
    Money total();
    // Hands the rows to the visitor one at a time, in the list's order.
    void forEach(const std::function<void(const ListRow&)>& visit);

  private:
    std::unique_ptr<DatabaseConnection> connection_;
    std::vector<SqlValue> values_;  // before where_, which fills it
    std::string where_;
    int sort_;
};

// The exact sum of the amounts of the rows, as the list's total shows it; an amount that is
// not a number adds nothing.
Money ListAmountTotal(const std::vector<ListRow>& rows);

// The clients and tags that occur, most recently changed first, without empty ones.
std::vector<std::string> ListedClients(const Databases& databases);
std::vector<std::string> ListedTags(const Databases& databases);

}  // namespace quorvel
