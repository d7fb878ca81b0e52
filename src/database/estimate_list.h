#pragma once

// The estimate list: stored estimates filtered by status, client, tag and text, sorted and
// shown a page at a time.

#include <string>
#include <vector>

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

// The clients and tags that occur, most recently changed first, without empty ones.
std::vector<std::string> ListedClients(const Databases& databases);
std::vector<std::string> ListedTags(const Databases& databases);

}  // namespace quorvel
