#pragma once

// The cover template: the cover texts an office starts its estimates with, kept in the work
// folder's conf/titlest0.dat as KEY=value lines. The estimate number, date, honorific, tag and
// status are not part of it.

#include <filesystem>

#include "core/records.h"

namespace quorvel {

std::filesystem::path CoverTemplatePath(const std::filesystem::path& workFolder);

// Writes the header's cover texts, then "[TANKALEVEL]=0". Throws FileError.
void SaveCoverTemplate(const std::filesystem::path& workFolder, const HeaderBlock& header);

// Sets the fields whose keys the file holds (an unknown key and [TANKALEVEL] are passed over);
// every other field keeps its text. False, with nothing changed, when there is no file. Throws
// FormatError for a file that is not CP932 text.
bool LoadCoverTemplate(const std::filesystem::path& workFolder, HeaderBlock& header);

}  // namespace quorvel
