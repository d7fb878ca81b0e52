#pragma once

// The script lines of `quorvel-cli apply` for the take-off page's own commands, with what their
// dialogs would ask given on the line: @takeoffcsv OUT.csv cost|submitted, @takeoffparts
// save|load FILE and @takeoffbasecost COST SUBMITTED. The line commands (@ActionCopy, ...) reach
// the sheet by their action names.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {
class Session;
}

namespace quorvel::cli {

// Runs the line when it is one of these; false for any other word. Throws std::runtime_error for
// a mistaken line or one given while the take-off page is not shown.
bool TakeoffSheetScriptLine(Session& session, const std::vector<std::string_view>& words,
                            const std::string& line);

}  // namespace quorvel::cli
