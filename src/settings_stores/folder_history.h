#pragma once

// The save window's folder and the folders it was set to before, kept newest first in the work
// folder's conf/save_folder.dat, one folder a line.

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel {

class FolderHistory {
  public:
    static constexpr std::size_t kLimit = 30;

    // The list as the file holds it; empty when there is none. Throws FormatError for a file
    // that is not CP932 text.
    static FolderHistory Load(const std::filesystem::path& workFolder);

    // The folder moves to the top (or is put there); the list keeps its 30 newest. An empty
    // text changes nothing.
    void add(const std::string& folder);
    // Writes the list; an empty list leaves the file as it is.
    void save(const std::filesystem::path& workFolder) const;

    const std::vector<std::string>& folders() const { return folders_; }

  private:
    std::vector<std::string> folders_;
};

// The folder the save window starts with: the open estimate's file's folder, else [Data_Dir] of
// the settings, else the work folder's quorvel_data.
std::string InitialSaveFolder(const std::string& estimateFile, const std::string& dataDir,
                              const std::filesystem::path& workFolder);

}  // namespace quorvel
