/*
 * Handles the script line whose first word equals CommandId::DaikaActive. On a detail sheet it
 * shows the breakdown table page and, when that succeeds, prints the column headers and then each
 * row of the document's breakdown tables. Each row is one line with its cells separated by tabs;
 * any other word returns false untouched.
 */
#include "breakdown_table_script.h"

#include <stdexcept>

#include "core/session.h"
#include "editing/breakdown_table_page.h"
#include "editing/command_ids.h"

namespace quorvel::cli {

namespace {

// Puts a tab before every cell but the first, so an empty row prints only the line break.
void printRow(std::ostream& out, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c)
        out << (c ? "\t" : "") << cells[c];
    out << '\n';
}

}  // namespace

bool BreakdownTableScriptLine(Session& session, const std::vector<std::string_view>& words,
                              const std::string& line, std::ostream& out) {
    if (words.empty() || words[0] != CommandId::DaikaActive) return false;
    if (!session.lineMode()) throw std::runtime_error("明細シートではありません: " + line);
    // An empty list is told (the notice) and shows nothing.
    if (!ShowBreakdownTables(session)) return true;
    std::vector<std::string> titles;
    for (const Column& column : BreakdownTableColumns())
        titles.push_back(column.header);
    printRow(out, titles);
    for (const auto& row : BreakdownTableRows(session.document().breakdownTables))
        printRow(out, row);
    return true;
}

}  // namespace quorvel::cli
