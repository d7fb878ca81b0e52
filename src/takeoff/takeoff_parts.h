#pragma once

// The files of the take-off page: the take-off parts format of the .epp files and of the copy
// buffer ("[Version]=2.00", then one take-off line per row, as the estimate text writes them),
// and the CSV of the whole take-off. CP932 with CR LF, written whole.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/takeoff_record.h"
#include "settings_stores/system_names_file.h"
#include "takeoff/takeoff_grid.h"

namespace quorvel {

// Field 1 of each line is the row's own section number.
std::string TakeoffPartsBytes(const std::vector<TakeoffRecord>& rows);
void WriteTakeoffParts(const std::filesystem::path& file, const std::vector<TakeoffRecord>& rows);
// nullopt when the first line is not "[Version]=2.00". Field 1 is left to the caller. Throws
// FormatError naming the file and the line of a field that is not a number.
std::optional<std::vector<TakeoffRecord>> ParseTakeoffParts(std::string_view bytes,
                                                            const std::string& fileName);
// nullopt for a missing file as for one of another version.
std::optional<std::vector<TakeoffRecord>> ReadTakeoffParts(const std::filesystem::path& file);

// A title line, then one line per row except those of row mode 1, in list order: the list
// index, the system's name and the piping columns' texts as the grid shows them for the side,
// each field followed by ','.
std::string TakeoffCsv(const std::vector<TakeoffRecord>& list, const SystemNames& names,
                       TakeoffSide side);

}  // namespace quorvel
