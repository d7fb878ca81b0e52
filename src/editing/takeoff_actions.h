#pragma once

// The take-off commands of the main window: the aggregation of the open section's take-off into
// its sheet (DataSortSet, DX_DataSortSet for the duct take-off), the outside collation tool
// (RunCollator) and the breakdown table page (ActionDaikaActive, editing/breakdown_table_page.h).

namespace quorvel {

class Session;

// The notice when the collation tool is not beside the program.
inline constexpr const char* kCollatorMissing =
    "調書集計ソフトがみつかりません\n詳しくは販売元のホームページをご覧ください。";

// Aggregates the open section with its stored settings and writes the lines as one edit.
void DataSortSet(Session& session);

// Aggregates the open section's duct take-off with its duct settings and writes the lines as one
// edit.
void DuctDataSortSet(Session& session);

// Starts the collation tool with the open section's number after an undo checkpoint; the sheet
// takes no edits while it runs. When it has ended, the sheet is reloaded from its work file,
// recalculated and checkpointed. A missing tool is told and nothing else happens.
void RunCollator(Session& session);

}  // namespace quorvel
