#pragma once

namespace quorvel {

class CommandTable;

// The rows of the take-off page's own commands (parts save and load, base cost, system name, CSV),
// enabled on that page only. What each does is its action (editing/takeoff_sheet_actions.h).
void AddTakeoffCommandRows(CommandTable& table);

}  // namespace quorvel
