#pragma once

// The open section as a CSV file (CSV出力): one row per line that is neither empty nor a sum
// line, with the name, the 仕様, the unit and the submitted quantity, unit price and amount.

#include <filesystem>
#include <string>
#include <vector>

#include "core/records.h"

namespace quorvel {

class Session;

// The rows of the lines (index 0 is the placeholder and is skipped) as CP932 text with CR LF
// line ends and no header. Money is plain decimal text; a field holding ',', '"' or a line
// break is quoted, its quotes doubled.
std::string SectionCsv(const std::vector<LineRecord>& lines);

// Writes SectionCsv of the lines, atomically. Throws FileError.
void WriteSectionCsv(const std::filesystem::path& path, const std::vector<LineRecord>& lines);

// The command: a save dialog opening in startFolder (the desktop), the file written and the
// user told. False when cancelled or the file could not be written (the user is told why).
bool ExportSectionCsv(Session& session, const std::filesystem::path& startFolder);

}  // namespace quorvel
