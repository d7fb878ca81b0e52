/*
 * Keeps the save window's folder history in conf/save_folder.dat. Load reads its lines and skips
 * blank ones, add moves a folder to the front and cuts the list to kLimit, and save writes the
 * list back.
 */
#include "settings_stores/folder_history.h"

#include <algorithm>

#include "common/files.h"
#include "common/text.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

fs::path HistoryFile(const fs::path& workFolder) {
    return workFolder / "conf" / "save_folder.dat";
}

}  // namespace

FolderHistory FolderHistory::Load(const fs::path& workFolder) {
    FolderHistory history;
    if (auto lines = ReadTextLines(HistoryFile(workFolder))) {
        for (const std::string& line : *lines)
            if (!Trim(line).empty()) history.folders_.push_back(line);
    }
    return history;
}

void FolderHistory::add(const std::string& folder) {
    if (folder.empty()) return;
    // Adding "a" to [b, a, c] removes the exact match first and gives [a, b, c].
    folders_.erase(std::remove(folders_.begin(), folders_.end(), folder), folders_.end());
    folders_.insert(folders_.begin(), folder);
    // A 31st folder drops the oldest one.
    if (folders_.size() > kLimit) folders_.resize(kLimit);
}

void FolderHistory::save(const fs::path& workFolder) const {
    if (folders_.empty()) return;
    WriteTextLines(HistoryFile(workFolder), folders_);
}

std::string InitialSaveFolder(const std::string& estimateFile, const std::string& dataDir,
                              const fs::path& workFolder) {
    // The folder holding the open estimate file wins over [Data_Dir].
    if (!estimateFile.empty()) return PathText(PathFromText(estimateFile).parent_path());
    if (!dataDir.empty()) return dataDir;
    return PathText(workFolder / "quorvel_data");
}

}  // namespace quorvel
