#pragma once

// The names of the take-off's ten systems (系統), keito_name.conf: one line "[KEITO_NAMEn]=name"
// for each system n from 1 to 10. They title the take-off tabs and are added to aggregated lines.

#include <array>
#include <filesystem>
#include <string>

#include "common/folders.h"

namespace quorvel {

using SystemNames = std::array<std::string, 10>;

// The piping edition's file unless the duct edition is the only one present.
std::filesystem::path SystemNamesFile(const std::filesystem::path& workFolder, Editions editions);

// Empty names for a missing file or key. Throws FormatError for a file that is not CP932.
SystemNames ReadSystemNames(const std::filesystem::path& file);
// Each name is cut to the 20 bytes a system name holds.
void WriteSystemNames(const std::filesystem::path& file, const SystemNames& names);

// 系統名入力: system `index` (0 to 9) gets the name; the others stay as stored.
void NameSystem(const std::filesystem::path& file, int index, const std::string& name);

}  // namespace quorvel
