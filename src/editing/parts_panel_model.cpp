/*
 * Keeps the parts panel's state (the folder list, the chosen folder and its file names) and runs
 * each panel command against the PartsLibrary, showing a PartsError in an error dialog instead of
 * letting it escape. The page the session shows picks the file kind for every call, so one folder
 * lists .prt files on the estimate sheet and .epp files on the take-off page. Commands that change
 * the library list files or folders again afterwards, so files() and folders() follow the disk.
 */
#include "editing/parts_panel_model.h"

#include <algorithm>

#include "common/files.h"
#include "core/parts_file.h"
#include "core/session.h"
#include "editing/edit_frame.h"
#include "editing/takeoff_sheet_actions.h"

namespace quorvel {

// Builds the library under the session's work folder and hands it to the other constructor.
PartsPanelModel::PartsPanelModel(Session& session, Trash& trash)
    : PartsPanelModel(session, PartsLibrary(session.folders().work), trash) {}

PartsPanelModel::PartsPanelModel(Session& session, PartsLibrary library, Trash& trash)
    : session_(session), library_(std::move(library)), trash_(trash) {}

PartsKind PartsPanelModel::kind() const {
    return session_.page() == Page::Takeoff ? PartsKind::Takeoff : PartsKind::Estimate;
}

void PartsPanelModel::showError(const std::string& message) {
    AskUser(session_.user(), session_.title(), "確認", MessageIcon::Error, Buttons::Ok, message);
}

void PartsPanelModel::ListFolders() {
    // Prepare runs first so the standard folders exist before they are listed; its own failures
    // are not reported here.
    library_.Prepare();
    folders_ = library_.Folders();
    // A chosen folder that is no longer listed is dropped with its file names, so later commands
    // see no folder and return early.
    if (std::find(folders_.begin(), folders_.end(), folder_) == folders_.end()) {
        folder_.clear();
        files_.clear();
    }
}

void PartsPanelModel::SelectFolder(const std::string& folder) {
    folder_ = folder;
    ListFiles();
}

void PartsPanelModel::ListFiles() {
    // Clearing first leaves an empty list when no folder is chosen.
    files_.clear();
    if (!folder_.empty()) files_ = library_.Files(folder_, kind());
}

bool PartsPanelModel::Load(const std::string& file) {
    // Without a chosen folder or a file name there is nothing to read.
    if (folder_.empty() || file.empty()) return false;
    // On the take-off page the sheet reads the file at its own selection.
    if (kind() == PartsKind::Takeoff) {
        // Only PartsError is handled here, as raised when the folder or name would leave the
        // library.
        try {
            return LoadTakeoffParts(session_,
                                    PathText(library_.FilePath(folder_, file, PartsKind::Takeoff)));
        } catch (const PartsError& e) {
            showError(e.what());
            return false;
        }
    }
    Selection& selection = session_.selection();
    // Loading needs a detail sheet in line mode and a selected row; rows start at 1.
    if (!session_.lineMode() || selection.top < 1) return false;
    const int row = selection.top;
    // The selection collapses to its top row so the parts go in at one point, e.g. rows 5 to 9
    // become 5 to 5.
    selection = {row, row};
    // LineEdit makes the insert one undo step; the lambda's result tells it whether anything
    // changed.
    return LineEdit(session_, [&] {
        try {
            const int next =
                ReadParts(library_.FilePath(folder_, file), session_.document(), row, true);
            session_.selection() = {next, next};
            return next != row;
        } catch (const std::exception& e) {
            showError(e.what());
            return false;
        }
    });
}

bool PartsPanelModel::Save() {
    if (folder_.empty()) {
        Notice(session_, "保存するフォルダーを選択してください");
        return false;
    }
    auto name = session_.user().prompt(
        {kPromptTitle, "場所:" + folder_ + "\r\nパ－ツファイル名を入力してください。", ""});
    // An empty optional from the prompt ends the command with no change.
    if (!name) return false;
    // The take-off branch checks the name itself before building the path; the estimate branch
    // passes it to SaveLines.
    if (kind() == PartsKind::Takeoff) return saveTakeoff(*name);
    if (!session_.lineMode()) return false;
    try {
        const Selection& selection = session_.selection();
        library_.SaveLines(session_.document(), selection.top,
                           std::max(selection.bottom, selection.top), folder_, *name);
    } catch (const PartsError& e) {
        showError(e.what());
        return false;
    }
    Notice(session_, "パーツファイルを保存しました。");
    ListFiles();
    return true;
}

bool PartsPanelModel::saveTakeoff(const std::string& name) {
    try {
        // The refusal reason is thrown as PartsError so it reaches the same dialog as a library
        // refusal.
        if (const auto refused = RefuseEntryName(name)) throw PartsError(*refused);
        // A false result ends the save with no relist and no message here.
        if (!SaveTakeoffParts(session_,
                              PathText(library_.FilePath(folder_, name, PartsKind::Takeoff))))
            return false;
    } catch (const PartsError& e) {
        showError(e.what());
        return false;
    }
    ListFiles();
    return true;
}

bool PartsPanelModel::DeleteFile(const std::string& file) {
    if (folder_.empty() || file.empty()) return false;
    // Only an explicit Yes deletes; No and Cancel both keep the file.
    if (Ask(session_, Buttons::YesNoCancel, "パーツファイルを削除しますか？\r\n" + file) !=
        Answer::Yes)
        return false;
    bool deleted = true;
    try {
        library_.DeleteFile(folder_, file, kind());
    } catch (const PartsError& e) {
        showError(e.what());
        deleted = false;
    }
    // The files are listed again on success and failure alike.
    ListFiles();
    return deleted;
}

bool PartsPanelModel::NewFolder() {
    auto name = session_.user().prompt({kPromptTitle, "フォルダー名を入力してください。", ""});
    if (!name) return false;
    try {
        library_.CreateFolder(*name);
    } catch (const PartsError& e) {
        showError(e.what());
        return false;
    }
    ListFolders();
    return true;
}

bool PartsPanelModel::DeleteFolder() {
    if (folder_.empty()) return false;
    if (Ask(session_, Buttons::YesNoCancel,
            "パーツファイルフォルダーを削除しますか？\r\n" + folder_) != Answer::Yes)
        return false;
    // A failed removal is shown, yet the folder is still deselected and the folders listed again,
    // the folder appearing unchosen if it remains.
    try {
        library_.RemoveFolder(folder_, trash_);
    } catch (const PartsError& e) {
        showError(e.what());
    }
    folder_.clear();
    files_.clear();
    ListFolders();
    return true;
}

bool PartsPanelModel::MoveFiles(const std::vector<std::string>& files, const std::string& target) {
    // Moving needs a chosen folder, a different target and at least one file.
    if (folder_.empty() || target == folder_ || files.empty()) return false;
    PartsLibrary::MoveOutcome outcome;
    try {
        outcome = library_.MoveFiles(folder_, target, files, kind());
    } catch (const PartsError& e) {
        // A thrown refusal becomes the outcome's error, so it is shown after the relist like a
        // stopped move.
        outcome.error = e.what();
    }
    ListFiles();
    if (!outcome.error.empty()) showError(outcome.error);
    // Any moved file counts as a change, e.g. three files with the second refused report true with
    // one moved.
    return !outcome.moved.empty();
}

}  // namespace quorvel
