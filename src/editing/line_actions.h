#pragma once

// The line-mode commands of the main window (insert, delete, erase, move, copy and the pastes,
// selection, the row edit) are registered by RegisterLineActions; what a row edit opens is
// decided here, so the window can open the matching dialog.

#include "core/document.h"

namespace quorvel {

// What editing a row of the open section opens.
enum class RowEditor {
    LineEntry,            // the line entry dialog (also for a row past the end)
    TakeoffLineEntry,     // the line entry dialog once the user agrees to edit a take-off line
    CalculatedUnitPrice,  // the calculated-unit-price dialog filled from the line
    NotEditable,          // consumption tax: "このデータはここでは修正できません"
    Caption,              // a one-line prompt for the name of a total or sum line
    LegalWelfare,         // the legal welfare lines are deleted and entered again
    SectionName,          // the rename of the open section (a section-title line)
};

// The editor for row (from 1) of the open section's lines.
RowEditor EditorForRow(const EstimateDocument& document, int row);

}  // namespace quorvel
