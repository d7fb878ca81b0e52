#pragma once

// The breakdown sheet's own commands: sections inserted, deleted, copied, cut and pasted with
// their work files, section ranges and the open section kept in step, and the double-click on a
// section row. The questions and notices belong to the commands; the two row operations below
// are plain so other commands that add or remove breakdown rows can share them.

namespace quorvel {

class Session;

// Inserts an empty ordinary section at row j (1 to count + 1): later sections move down one
// with their work files, ranges (kinds 20-29, 95), the open section and the remembered section
// follow them. No question, no snapshot, no recalculation.
void InsertSectionRow(Session& session, int j);

// Removes section j (1 to count) and its work files: later sections move up one with theirs.
// The only section is first followed by an empty one, so the estimate keeps a section. The
// children of a hierarchy parent move up a level. When j was the open section, the section now
// at its place (or the last) is opened, so the lines in memory always belong to the open
// section. A remembered (copied or cut) section j is kept for the paste. No question, no
// snapshot, no recalculation.
void RemoveSectionRow(Session& session, int j);

// The grid double-click on the breakdown sheet: renames structural rows, opens ordinary
// sections (a new one on the first row after the last) for line editing.
void SectionDoubleClick(Session& session);

}  // namespace quorvel
