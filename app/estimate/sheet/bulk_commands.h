#pragma once

namespace quorvel {

class CommandTable;

// The entries of the bulk commands: the menu 各種変換＆計算(&V) with its submenus and the grid's
// context menu on a detail sheet. What each does is its action (editing/bulk_edit.h).
void AddBulkCommandRows(CommandTable& table);

}  // namespace quorvel
