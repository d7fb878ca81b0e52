#pragma once

// The script line of `quorvel-cli apply` that shows the unit-price breakdown table page:
// @ActionDaikaActive prints the page's titles and then its rows, one line per table, the cells
// separated by tabs, as the page shows them.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {
class Session;
}

namespace quorvel::cli {

// Runs the line when it is this one; false for any other word. Throws std::runtime_error when
// no detail sheet is shown.
bool BreakdownTableScriptLine(Session& session, const std::vector<std::string_view>& words,
                              const std::string& line, std::ostream& out);

}  // namespace quorvel::cli
