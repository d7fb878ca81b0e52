#include "editing/edit_frame.h"

#include "core/calculation.h"

namespace quorvel {

bool LineEdit(Session& session, const std::function<bool()>& change) {
    // One backup for the edit, not one per checkpoint.
    CommandWrites writes(session.workspace());
    session.workspace().SaveRecord(Checkpoint::Undo);
    CalcOutcome outcome;
    try {
        if (!change()) return false;
        outcome = Recalculate(session.document(), 0);
    } catch (const MoneyOverflow& e) {
        // Refused whole: the checkpoint above holds the sheet as it was.
        session.RecoverFromWorkFiles();
        Notice(session, e.what());
        session.NotifyChanged();
        return false;
    }
    if (!outcome.ok) Notice(session, outcome.message);
    session.workspace().SaveRecord(Checkpoint::Work);
    writes.Finish();
    session.NotifyChanged();
    return true;
}

bool SectionEdit(Session& session, const std::function<bool()>& change) {
    session.workspace().SaveItems("UND");
    try {
        if (!change()) return false;
        Recalculate(session.document(), 1);
    } catch (const MoneyOverflow& e) {
        // The breakdown snapshot above brings back the rows and the section files moved.
        session.workspace().UndoBreakdown();
        Notice(session, e.what());
        session.NotifyChanged();
        return false;
    }
    session.workspace().SaveItems("WRK");
    session.document().modified = true;
    session.NotifyChanged();
    return true;
}

void Notice(Session& session, const std::string& message) {
    ShowNotice(session.user(), session.title(), "確認", message);
}

int Ask(Session& session, int buttons, const std::string& message) {
    return AskUser(session.user(), session.title(), "確認", MessageIcon::Question, buttons,
                   message);
}

}  // namespace quorvel
