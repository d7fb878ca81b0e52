#pragma once

namespace quorvel {

class CommandTable;

// The entries of the take-off page's own commands (parts save and load, base cost, system name,
// CSV), in the edit menu's submenu 数量調書 and enabled on that page only. What each does is its
// action (editing/takeoff_sheet_actions.h).
void AddTakeoffCommandRows(CommandTable& table);

}  // namespace quorvel
