/*
 * Wraps each edit of the open estimate in a frame: the constructor takes the undo checkpoint that
 * suits the sheet, Commit recalculates unless the change already did and writes the work
 * checkpoint, and a frame destroyed uncommitted restores the earlier state. LineEdit and
 * SectionEdit run a change in such a frame and turn a money overflow into a refusal.
 */
#include "core/scoped_edit.h"

#include "common/user_interaction.h"
#include "core/session.h"

namespace quorvel {

namespace {

// What the calculation found wrong, or why an edit was refused.
void refuse(Session& session, const std::string& message) {
    ShowRefusal(session.user(), session.title(), "確認", message);
}

}  // namespace

ScopedEdit::ScopedEdit(Session& session, EditedSheet sheet)
    : session_(session), sheet_(sheet), writes_(session.workspace()) {
    Workspace& w = session_.workspace();
    switch (sheet_) {
        case EditedSheet::Detail:
            w.SaveRecord(Checkpoint::Undo);
            break;
        case EditedSheet::SeriesLine:
            w.HoldUndoCheckpoint();
            break;
        case EditedSheet::Breakdown:
            w.SaveItems(Checkpoint::Undo);
            break;
    }
}

ScopedEdit::~ScopedEdit() {
    // Commit and Cancel set done_, so only a frame left by an exception gets here.
    if (done_) return;
    // Recovery errors are swallowed, because a destructor that throws during unwinding would
    // terminate the program.
    try {
        if (sheet_ == EditedSheet::Breakdown) {
            // The breakdown snapshot brings back the rows and the section files moved.
            session_.workspace().UndoBreakdown();
        } else {
            session_.RecoverFromWorkFiles();
        }
    } catch (const std::exception&) {
        // The work files stay as the checkpoint left them; the caller tells the user.
    }
}

CalcOutcome ScopedEdit::Recalculate() {
    recalculated_ = true;
    return quorvel::Recalculate(session_.document(), sheet_ == EditedSheet::Breakdown ? 1 : 0);
}

CalcOutcome ScopedEdit::RecalculateWrittenLine(int row, const std::optional<LineRecord>& before,
                                               int previousCount) {
    recalculated_ = true;
    bool alone = false;
    CalcOutcome outcome =
        quorvel::RecalculateWrittenLine(session_.document(), row, before, previousCount, &alone);
    changedLines_.reset();
    // The range is cleared first so no earlier one lingers. When the line was calculated alone, an
    // overwrite gives (row, row); an append also covers the padded blank lines, e.g. an old count
    // of 3 and row 5 give (4, 5).
    if (alone) changedLines_ = before ? std::pair(row, row) : std::pair(previousCount + 1, row);
    return outcome;
}

void ScopedEdit::Commit() {
    // Skipped when the change already recalculated, so the sheet is not calculated twice.
    if (!recalculated_) {
        const CalcOutcome outcome = Recalculate();
        // The breakdown's calculation has nothing to tell while editing.
        if (!outcome.ok && sheet_ != EditedSheet::Breakdown) refuse(session_, outcome.message);
    }
    Workspace& w = session_.workspace();
    if (sheet_ == EditedSheet::Detail) w.SaveRecord(Checkpoint::Work);
    if (sheet_ == EditedSheet::Breakdown) w.SaveItems(Checkpoint::Work);
    if (sheet_ == EditedSheet::SeriesLine) w.SeriesLineChanged(changedLines_);
    session_.document().modified = true;
    done_ = true;
    writes_.Finish();
}

void ScopedEdit::Cancel() {
    done_ = true;
}

namespace {

bool edit(Session& session, EditedSheet sheet, const std::function<bool()>& change) {
    // A locked sheet is refused before any checkpoint is taken.
    if (session.sheetLocked()) {
        refuse(session, Session::kSheetLockedMessage);
        return false;
    }
    try {
        ScopedEdit frame(session, sheet);
        if (!change()) {
            frame.Cancel();
            return false;
        }
        frame.Commit();
    } catch (const MoneyOverflow& e) {
        // Refused whole: the frame brought back what the checkpoint before it held.
        refuse(session, e.what());
        // The frame was destroyed before this handler ran, so the sheet is already restored; it is
        // redrawn anyway.
        session.NotifyChanged();
        return false;
    }
    session.NotifyChanged();
    return true;
}

}  // namespace

bool LineEdit(Session& session, const std::function<bool()>& change) {
    return edit(session, EditedSheet::Detail, change);
}

bool SectionEdit(Session& session, const std::function<bool()>& change) {
    return edit(session, EditedSheet::Breakdown, change);
}

}  // namespace quorvel
