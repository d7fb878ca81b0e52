#pragma once

// The take-off page's commands. While the page is shown, the line commands of the main window
// (copy, paste, insert, delete, move, undo, redo) act on its sheet; the page's own commands
// (parts save and load, base cost, system name, CSV) ask for their file or values and act on
// it. The session reaches the sheet through SessionHooks::takeoffSheet.

#include <string>

#include "common/money.h"
#include "takeoff/takeoff_grid.h"

namespace quorvel {

class Session;

// The dialogs' filters.
inline constexpr const char* kTakeoffPartsFilter = "Quorvelパ－ツファイル拾出|*.epp";
inline constexpr const char* kTakeoffPartsSaved = "パーツファイルとして保存しました";

// The page's commands with their values given (a script, or the dialogs below once they have
// asked). Each does nothing unless the take-off page is shown; a file that cannot be read or
// written is told. True when something changed or was written.
bool SaveTakeoffParts(Session& session, const std::string& file);
bool LoadTakeoffParts(Session& session, const std::string& file);
bool SetTakeoffBaseCost(Session& session, Money cost, Money submitted);
bool WriteTakeoffCsv(Session& session, const std::string& file, TakeoffSide side);

}  // namespace quorvel
