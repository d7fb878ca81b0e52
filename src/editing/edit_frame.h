#pragma once

// The small helpers the editing commands share; their frame (LineEdit, SectionEdit) is the
// session's scoped edit.

#include <string>

#include "core/scoped_edit.h"
#include "core/session.h"

namespace quorvel {

// The system's notice box with the heading "確認".
void Notice(Session& session, const std::string& message);
// The notice box of a command that refused to act or failed (see ShowRefusal).
void Refuse(Session& session, const std::string& message);
// A question with the question icon; answers Answer::*.
int Ask(Session& session, int buttons, const std::string& message);

// A breakdown row an expense or a legal welfare row may not replace: one with amounts that is no
// discount or expense row. The refusal's text is kRowHoldsEstimate.
bool RowHoldsEstimate(const SectionRecord& row);
inline constexpr const char* kRowHoldsEstimate =
    "すでに積算データが存在しますので経費にはできません";

// AdjustRangesForInsert and AdjustRangesForDelete (core/document.h) keep range references on
// their lines.

}  // namespace quorvel
