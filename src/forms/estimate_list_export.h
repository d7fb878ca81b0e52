#pragma once

// The estimate list written out: one page as CSV text, and every matching estimate as a
// spreadsheet workbook.

#include <filesystem>
#include <functional>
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
// with the two cover captions and one row per estimate. Numbers and states are text cells;
// amounts are number cells shown with thousands separators; dates are date cells shown without
// the time of day (a stored date that is no date stays text). The rows are read one at a time,
// never all at once. The file is replaced whole through a temporary file beside it; throws
// FileError when it cannot be written and DatabaseError when the rows cannot be read.
void WriteEstimateListWorkbook(const Databases& databases, const ListQuery& query, bool showClient,
                               const std::string& title1, const std::string& title2,
                               const std::filesystem::path& out);

class Session;

// ファイル一覧表をCSV出力: the chooser opens in `startFolder` (the desktop); the rows of the page
// are written to the chosen file, then the notice. False when the user cancels or the file
// could not be written (the user is told why).
bool ExportEstimateListCsv(Session& session, const std::vector<ListRow>& rows, bool showClient,
                           const std::filesystem::path& startFolder);

// ファイル一覧・エクセル出力: the chooser opens in `startFolder`; the workbook of
// WriteEstimateListWorkbook is written to the chosen file and handed to `open` (the program the
// desktop has for it; false when there is none), then a notice names the file, and says so when
// no program opened it. False when the user cancels or the workbook could not be written (the
// user is told why).
bool ExportEstimateListWorkbook(Session& session, const Databases& databases,
                                const ListQuery& query, bool showClient, const std::string& title1,
                                const std::string& title2, const std::filesystem::path& startFolder,
                                const std::function<bool(const std::filesystem::path&)>& open);

// The width of a text in columns of a fixed-pitch display: a full-width (CJK, kana, full-width
// form) character counts two, any other one.
int DisplayColumns(std::string_view utf8);

}  // namespace quorvel
