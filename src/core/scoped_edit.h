#pragma once

// The frame of every edit of the open estimate, in the order the undo history relies on: the
// undo checkpoint before the change, the change, the recalculation, the work checkpoint after
// it (with the automatic backup once, at the end), the estimate marked changed and the redraw.
// A detail sheet checkpoints the open section's lines, the breakdown sheet its rows.

#include <functional>
#include <optional>
#include <utility>

#include "core/calculation.h"
#include "core/workspace.h"

namespace quorvel {

class Session;

enum class EditedSheet {
    Detail,
    Breakdown,
    // A line of a series: its before-checkpoint is held (the next line's replaces it) and the
    // series' closing checkpoint writes it; no work checkpoint of its own.
    SeriesLine,
};

class ScopedEdit {
  public:
    // Takes the undo checkpoint.
    ScopedEdit(Session& session, EditedSheet sheet);
    // Not committed (the change threw, an amount out of range): the sheet as the checkpoint
    // before it left it.
    ~ScopedEdit();
    ScopedEdit(const ScopedEdit&) = delete;
    ScopedEdit& operator=(const ScopedEdit&) = delete;

    // The recalculation, when the change needs its result before the edit ends (the rows a
    // title line moved); Commit does it otherwise.
    CalcOutcome Recalculate();
    // The same after one line was written (see RecalculateWrittenLine): that line alone when
    // the sheet allows it; a line of a series then tells its held checkpoint so.
    CalcOutcome RecalculateWrittenLine(int row, const std::optional<LineRecord>& before,
                                       int previousCount);
    // The work checkpoint and the backup; the estimate counts as changed.
    void Commit();
    // The change changed nothing: no work checkpoint, nothing marked.
    void Cancel();

  private:
    Session& session_;
    EditedSheet sheet_;
    CommandWrites writes_;
    bool recalculated_ = false;
    // The lines the edit changed, when it is known that it changed no others.
    std::optional<std::pair<int, int>> changedLines_;
    bool done_ = false;
};

// A change in the frame above that answers false when it changed nothing; an amount out of
// range takes the change back and is told as a notice. False when nothing was changed.
bool LineEdit(Session& session, const std::function<bool()>& change);
bool SectionEdit(Session& session, const std::function<bool()>& change);

}  // namespace quorvel
