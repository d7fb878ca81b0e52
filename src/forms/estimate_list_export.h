#pragma once

// The estimate list written out: one page as CSV text, and every matching estimate as a
// spreadsheet workbook.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "database/databases.h"
#include "database/estimate_list.h"

namespace quorvel {

// The CSV bytes (CP932, CR LF) of the grid rows of one page: for every row with an estimate
// number, the cells from the number to the date, each followed by ","; the client only when its
// column is shown; no header line. A field holding ',', '"' or a line break is put in double
// quotes with its quotes doubled, so nothing of it is lost.
std::string EstimateListCsv(const std::vector<ListRow>& rows, bool showClient);

// A workbook (.xlsx) of every estimate the query's filters match, in its sort order (its page
// and page size do not apply): the title, the exact total of the amounts, the column headers
// with the two cover captions and one row per estimate. Numbers, states and dates are text
// cells; amounts are number cells. The rows are read one at a time, never all at once. The file
// is replaced whole through a temporary file beside it; throws FileError when it cannot be
// written and DatabaseError when the rows cannot be read.
void WriteEstimateListWorkbook(const Databases& databases, const ListQuery& query, bool showClient,
                               const std::string& title1, const std::string& title2,
                               const std::filesystem::path& out);

// The width of a text in columns of a fixed-pitch display: a full-width (CJK, kana, full-width
// form) character counts two, any other one.
int DisplayColumns(std::string_view utf8);

}  // namespace quorvel
