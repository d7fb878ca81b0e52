#pragma once

// Reading any estimate file the program opens: the estimate text (.est2, the backup, database
// text) and the binary files of the earlier generation (.EST, .est).

#include <filesystem>

#include "core/estimate_image.h"

namespace quorvel {

// Files whose extension is exactly ".EST" or ".est" are of the earlier generation.
bool IsLegacyEstimateFile(const std::filesystem::path& path);

// Reads the whole file; throws FileError when it cannot be read and FormatError when it is
// malformed.
EstimateImage ReadEstimateFile(const std::filesystem::path& path);

}  // namespace quorvel
