/*
 * Reads a whole estimate file into memory, then picks the legacy or the text parser by extension.
 */
#include "core/estimate_files.h"

#include "common/files.h"
#include "core/estimate_text.h"
#include "core/legacy_import.h"

namespace quorvel {

bool IsLegacyEstimateFile(const std::filesystem::path& path) {
    std::string ext = PathText(path.extension());
    return ext == ".EST" || ext == ".est";
}

EstimateImage ReadEstimateFile(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    // Any failed read is reported as a missing file.
    if (!bytes) throw FileError(path, "ファイルがありません。");
    if (IsLegacyEstimateFile(path)) return ImportLegacyEstimate(*bytes, PathText(path));
    return ParseEstimateText(*bytes, PathText(path));
}

}  // namespace quorvel
