#pragma once

// Parts files (.epr, .prt): detail lines kept for reuse, in the detail-line layout of the
// estimate text after a version line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"

namespace quorvel {

// Writes lines first to last (1-based, inclusive) of the open section.
void WriteParts(const std::filesystem::path& path, const EstimateDocument& document, int firstLine,
                int lastLine);

// The lines of a parts text; nullopt when its first line is not the version line. Throws
// FormatError for a malformed line.
std::optional<std::vector<LineRecord>> ParsePartsText(std::string_view bytes,
                                                      const std::string& fileName);

// Puts the lines of a parts file into the open section from the selected line down (inserting
// them first when asked) and returns the selection after them. A file that is not a parts file
// changes nothing.
int ReadParts(const std::filesystem::path& path, EstimateDocument& document, int selection,
              bool insert);

}  // namespace quorvel
