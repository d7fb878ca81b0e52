/*
 * Implements the shared notice, refusal and question helpers. Each passes the session's user
 * interaction and title with the heading 確認. Also implements the test for breakdown rows whose
 * amounts an expense row would overwrite.
 */
#include "editing/edit_frame.h"

namespace quorvel {

void Notice(Session& session, const std::string& message) {
    ShowNotice(session.user(), session.title(), "確認", message);
}

void Refuse(Session& session, const std::string& message) {
    ShowRefusal(session.user(), session.title(), "確認", message);
}

int Ask(Session& session, int buttons, const std::string& message) {
    return AskUser(session.user(), session.title(), "確認", MessageIcon::Question, buttons,
                   message);
}

bool RowHoldsEstimate(const SectionRecord& row) {
    const int kind = row.get(section::Kind);
    // Discount and expense rows count as free even with amounts; for example, a discount row with
    // a submitted total of 500 may still be replaced.
    if (kind == SectionKind::Discount || SectionKind::IsExpense(kind)) return false;
    // Either total being non-zero is enough to protect the row.
    return !row.get(section::TotalSubmitted).isZero() || !row.get(section::TotalCost).isZero();
}

}  // namespace quorvel
