#pragma once

// The estimate program's life without its window: start-up, the one open estimate, new, open,
// save and close, the sheet and selection the user is on, and the intake of command strings
// from the program's dialogs and from outside tools. The window shows it and forwards gestures.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/user_interaction.h"
#include "core/calc_defaults.h"
#include "core/command.h"
#include "core/document.h"
#include "core/input_lists.h"
#include "core/scoped_edit.h"
#include "core/workspace.h"
#include "settings/current_settings.h"

namespace quorvel {

class Databases;
class TakeoffSheet;

// What the session needs from the parts built on top of it.
struct SessionHooks {
    // The run's one owner of the database files, made above the session (by the program, a
    // command-line run or a test) and handed to every command that reads or writes them. Left
    // empty, the run has none.
    std::function<Databases*()> databases;
    // Copies and creates the database files (start-up).
    std::function<void()> prepareDatabases;
    // Reads the settings from their stores: when the main window is prepared (before the
    // databases are ready: what the files hold), at the first show once the databases are
    // ready, and after the settings window registered new ones. Left empty, every setting
    // keeps its default.
    std::function<CurrentSettings()> loadSettings;
    // Runs the save dialog (database mode): true after a save, false after a cancel.
    std::function<bool()> saveThroughDialog;
    // A take-off row received while the take-off page is shown. Left empty, such a row is
    // refused with a message: it is never dropped without a word.
    std::function<void(const TakeoffRowInput&)> takeoffRow;
    // The take-off page's sheet (takeoff/takeoff_sheet.h), which the line commands act on while
    // the page is shown. Left empty, the run has no take-off page.
    std::function<TakeoffSheet*()> takeoffSheet;
    // Something the window shows has changed.
    std::function<void()> changed;
    // Commits what the user has typed and not yet confirmed (a focused cover field), before
    // anything asks about, saves, replaces or reopens the estimate.
    std::function<void()> commitPendingInput;
    std::function<EstimateDate()> today;
    // Starts an outside program without waiting for it: its path and its arguments, each passed
    // as one argument (no shell). False when it could not be started. Left empty, nothing is
    // started.
    std::function<bool(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments)>
        startProgram;
    // Starts an outside program that the session waits for while the window keeps working:
    // `ended` runs on the session's thread once the program has ended. False when it could not
    // be started. Left empty, the program is started through startProgram and counts as ended at
    // once (a script run, a test).
    std::function<bool(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments, std::function<void()> ended)>
        runProgram;
};

// BreakdownTables: the unit-price breakdown tables (代価表) of the take-off.
enum class Page { Estimate, Takeoff, Cover, List, BreakdownTables };

struct Selection {
    int top = 1;
    int bottom = 1;
};

class Session {
  public:
    static constexpr const char* kBaseTitle = "積算・見積ソフト「Quorvel」";

    // The budget bounds the detail undo snapshots of the open estimate (see UndoBudget).
    Session(Folders folders, UserInteraction& user, SessionHooks hooks = {},
            UndoBudget budget = {});

    // Editions: a tubekit or ventkit program (with or without .exe) in the program folder.
    static Editions DetectEditions(const std::filesystem::path& programFolder);

    // The work folder and its repairs, the database folder (resolved here when the folders left
    // it empty), the editions and the title; the command-line file.
    void PrepareMainWindow(const std::string& commandLineFile);
    // Databases, settings and the first estimate (the command-line file when there is one).
    void FirstShow();
    // The settings of this run, as last loaded (see SessionHooks::loadSettings).
    const CurrentSettings& settings() const { return settings_; }
    // After 登　録: the settings read again from their stores.
    void ReloadSettings();

    // 新規作成: asks to save a changed estimate first; false when the user stays.
    bool NewEstimate(bool ask = true);
    // Opens an estimate file (legacy .EST/.est by extension); false when it could not be read,
    // after telling the user; the open estimate then stays as it was.
    bool OpenEstimateFile(const std::filesystem::path& file,
                          const std::optional<std::string>& status = std::nullopt);
    // Opens an estimate read from the database into the transfer file: from now on it is known
    // by its number, not by the transfer file, which the next open from the list rewrites.
    bool OpenStoredEstimate(const std::filesystem::path& transfer, const std::string& number,
                            const std::optional<std::string>& status);
    bool OpenFileDialog();
    bool OpenLegacyDialog();
    bool OpenBackup();
    bool SaveToFile();
    // The database save dialog; true when the estimate was saved.
    bool SaveThroughDialog();
    // The window is closing: false keeps it open.
    bool CloseQuery();

    // A command string as an outside tool sends it (the message channel, a script line): parsed
    // here, where it arrives, then run. One that does not parse is shown to the user and
    // answered "ERROR;reason;". Returns the reply.
    std::string Intake(const std::string& command);
    // Runs a command. Returns the reply: "OK;", "IGNORED;" or "ERROR;reason;".
    std::string Execute(const Command& command);
    // The user is told why a command string was not taken; its reply.
    std::string RefuseCommand(const CommandError& error);
    // Writes one line at the selection; false when it was not written (the breakdown sheet is
    // shown, or its amounts are out of range: the user is told and nothing changes).
    bool WriteLine(const LineInput& input, bool insert, bool checkpoint);
    // Writes lines one below the other from the selection on, as one edit: one undo step, the
    // selection below the last of them. A line goes in front of the row it is written at when
    // pushesDown says so of the line there; otherwise it overwrites that row. False when
    // nothing was written (as WriteLine).
    bool WriteLines(const std::vector<LineInput>& inputs,
                    const std::function<bool(const LineRecord&)>& pushesDown);
    // After a calculation failed half-way: the open sheet and the breakdown as the work files
    // hold them, that is as the last checkpoint left them.
    void RecoverFromWorkFiles();
    // Why the last file open or line write did not take effect.
    const std::string& lastError() const { return lastError_; }

    // 0 shows the breakdown sheet, n enters section n.
    void ShowSheet(int sheet);
    int sheet() const { return sheet_; }
    Page page() const { return page_; }
    void SetPage(Page page) { page_ = page; }
    // How a command string that arrives now is read: on the take-off page a WM_DATAWRITE is a
    // take-off row.
    CommandContext commandContext() const {
        return page_ == Page::Takeoff ? CommandContext::Takeoff : CommandContext::Estimate;
    }
    Selection& selection() { return selection_; }

    void Undo();
    void Redo();

    EstimateDocument& document() { return document_; }
    Workspace& workspace() { return workspace_; }
    const Folders& folders() const { return folders_; }
    Editions editions() const { return editions_; }
    UserInteraction& user() { return user_; }
    // The run's database owner (see SessionHooks::databases); nullptr when it has none.
    Databases* databases() const { return hooks_.databases ? hooks_.databases() : nullptr; }
    // The run's take-off sheet, shown or not; nullptr when the run has none.
    TakeoffSheet* takeoffSheet() const {
        return hooks_.takeoffSheet ? hooks_.takeoffSheet() : nullptr;
    }
    // The take-off sheet while its page is shown; nullptr otherwise or when the run has none.
    TakeoffSheet* shownTakeoffSheet() const {
        return page_ == Page::Takeoff && hooks_.takeoffSheet ? hooks_.takeoffSheet() : nullptr;
    }
    // The unit and amount-text lists every dialog shares; written when the program ends.
    InputLists& inputLists() { return inputLists_; }
    const std::string& title() const { return title_; }
    // The main window's caption: the program's title, where the open estimate was last opened
    // from or saved to (its estimate number in the database, or its file name; the 物件名称 of
    // an estimate that has neither) and a mark while there are unsaved changes.
    std::string windowCaption() const;
    bool closeRequested() const { return closeRequested_; }
    const std::filesystem::path& estimateDataFolder() const { return dataFolder_; }
    const std::string& lastFileName() const { return lastFileName_; }
    // The file outside programs are given: the open estimate's file, or for an estimate from
    // the database the transfer file it was read from (as they have always been given).
    const std::string& estimateFileForTools() const {
        return lastFileName_.empty() && !storedNumber_.empty() ? transferFile_ : lastFileName_;
    }
    // Status bar panels 2 to 6; panel 4 is where the open estimate was last opened from or
    // saved to: "見積番号 " and its number, or its file (the database file for a new estimate).
    std::string statusText(int panel) const;
    // Starts an outside program through the hook; false when there is no hook or it failed.
    bool StartProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments) const {
        return hooks_.startProgram && hooks_.startProgram(program, arguments);
    }
    // Starts a program the session waits for (see SessionHooks::runProgram); false when there
    // is no hook or it could not be started, and `ended` is not called then.
    bool RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    std::function<void()> ended) const;
    // While an outside program rewrites the open sheet's work file, the sheet takes no edits:
    // they would be lost when the program's result is loaded.
    bool sheetLocked() const { return sheetLocked_; }
    void SetSheetLocked(bool locked) { sheetLocked_ = locked; }
    // Why an edit is refused while the sheet is locked.
    static constexpr const char* kSheetLockedMessage =
        "調書集計ソフトの実行中は明細を編集できません";
    // Takes what the user has typed and not yet confirmed (a focused cover field) into the
    // estimate, as every command that writes the estimate out does first.
    void CommitPendingInput() { commitPendingInput(); }
    // Tells the window that what it shows has changed (the redraw of an edit).
    void NotifyChanged() { changed(); }
    // Whether a detail sheet (line mode) or the breakdown sheet (section mode) is shown.
    bool lineMode() const { return sheet_ > 0; }

  private:
    std::string executeCommand(const Command& command);
    void notice(const std::string& message);
    int ask(MessageIcon icon, int buttons, const std::string& message);
    // The save question of new, open and close: false when the user stays.
    bool askToSaveChanges(int buttons);
    void resetToNewEstimate();
    void loadCalcDefaults();
    void takeDataFolder();
    void changed();
    void commitPendingInput();
    void importSection(const std::string& file, int k);
    void writeLineFields(const LineInput& input, bool insert, bool series, ScopedEdit& edit);
    // The frame of WriteLine and WriteLines: a detail sheet that is not locked, one edit, an
    // amount out of range refused and told. False when nothing was written.
    bool writeInEdit(EditedSheet sheet, const std::function<void(ScopedEdit&)>& write);
    void itemNote(const LineInput& note);
    void rename(const std::string& name);
    void saveComplete(const std::string& file);
    EstimateDate today() const;

    Folders folders_;
    UserInteraction& user_;
    SessionHooks hooks_;
    // Taken before the workspace creates its folder inside the work folder.
    bool firstRun_;
    EstimateDocument document_;
    Workspace workspace_;
    InputLists inputLists_;
    Editions editions_;
    std::string title_ = kBaseTitle;
    std::string commandLineFile_;
    // The file the open estimate came from or was last saved to; empty for a new estimate.
    std::string lastFileName_;
    std::string lastFolder_;
    // Where the estimate was last opened from or saved to: a file, or a number in the database
    // (at most one of them is set).
    std::string openedFile_;
    std::string storedNumber_;
    std::string transferFile_;
    CurrentSettings settings_;
    std::filesystem::path dataFolder_;
    int sheet_ = 1;
    Page page_ = Page::Estimate;
    Selection selection_;
    bool closeRequested_ = false;
    bool sheetLocked_ = false;
    std::string lastError_;
};

}  // namespace quorvel
