#pragma once

// The parts panel of the estimate window without its widgets: the folder list, the chosen
// folder and its files, and the commands on them (load into the open section at the selection,
// save the selection, delete, new folder, delete folder, move files between folders). The
// panel's widgets show this state and forward the gestures.

#include <string>
#include <vector>

#include "common/platform.h"
#include "editing/parts_library.h"

namespace quorvel {

class Session;

class PartsPanelModel {
  public:
    // The window title of the panel's prompts.
    static constexpr const char* kPromptTitle = "見積・見積ソフト「Quorvel」";

    // The library of the session's work folder.
    PartsPanelModel(Session& session, Trash& trash);
    PartsPanelModel(Session& session, PartsLibrary library, Trash& trash);

    const PartsLibrary& library() const { return library_; }
    // .prt files on the estimate sheet, .epp files while the take-off page is shown.
    PartsKind kind() const;

    const std::vector<std::string>& folders() const { return folders_; }
    // Empty while no folder is chosen.
    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& files() const { return files_; }

    // Creates the library folders when missing and lists the folders again; the chosen folder
    // stays chosen while it exists.
    void ListFolders();
    // Chooses a folder and lists its files.
    void SelectFolder(const std::string& folder);
    // The chosen folder's files again (none without a folder).
    void ListFiles();

    // Each command returns whether it changed anything.
    // Inserts the parts file at the top row of the selection, as one undo step, and
    // recalculates. Nothing happens without a selected row on a detail sheet. On the take-off
    // page the take-off sheet reads the .epp file as it pastes.
    bool Load(const std::string& file);
    // Asks for a name and writes the selected lines as that parts file of the chosen folder; on
    // the take-off page the selected take-off rows as a .epp file.
    bool Save();
    // Asks, then deletes the chosen folder's file at once.
    bool DeleteFile(const std::string& file);
    // Asks for a name and creates the folder.
    bool NewFolder();
    // Asks, then moves the chosen folder to the trash.
    bool DeleteFolder();
    // Moves the files of the chosen folder to the target folder; a failure stops the move and is
    // shown, the files moved before it stay moved.
    bool MoveFiles(const std::vector<std::string>& files, const std::string& target);

  private:
    void showError(const std::string& message);
    bool saveTakeoff(const std::string& name);

    Session& session_;
    PartsLibrary library_;
    Trash& trash_;
    std::vector<std::string> folders_;
    std::string folder_;
    std::vector<std::string> files_;
};

}  // namespace quorvel
