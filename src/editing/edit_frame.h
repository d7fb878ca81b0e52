#pragma once

// The frame every editing command runs in: the undo snapshot, the change, the recalculation, the
// work-file write and the redraw request; and the small helpers the commands share.

#include <functional>
#include <string>

#include "core/session.h"

namespace quorvel {

// Line mode: SaveRecord UND, change, recalculation of the sheet and the breakdown, SaveRecord
// WRK, redraw. A change that answers false stops before the recalculation (nothing changed).
bool LineEdit(Session& session, const std::function<bool()>& change);
// Section mode: SaveItems UND, change, recalculation of the breakdown, SaveItems WRK, redraw.
bool SectionEdit(Session& session, const std::function<bool()>& change);

// The system's notice box with the heading "確認".
void Notice(Session& session, const std::string& message);
// A question with the question icon; answers Answer::*.
int Ask(Session& session, int buttons, const std::string& message);

// AdjustRangesForInsert and AdjustRangesForDelete (core/document.h) keep range references on
// their lines.

}  // namespace quorvel
