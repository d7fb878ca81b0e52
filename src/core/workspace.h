#pragma once

// The open estimate's work files: the checkpoints every edit writes, the undo snapshots of the
// detail sheet, the breakdown sheet and the take-off sheet, and the moves between the work files
// and a whole estimate (reading a file in, writing a file or the automatic backup out).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/user_interaction.h"
#include "core/cover_history.h"
#include "core/document.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "core/section_store.h"
#include "core/work_files.h"

namespace quorvel {

struct UndoCounters {
    int position = 0;  // P: the detail snapshot shown
    int count = 0;     // C: detail snapshots taken since the section was entered
    int oldest = 1;    // the oldest detail snapshot kept: undo goes back as far as it
    int takeoffPosition = 0;
    int takeoffCount = 0;
};

// The detail snapshots an estimate keeps: the newest ones, up to this many or this many bytes
// of snapshot files, whichever comes first; the oldest are deleted. The newest is always kept.
struct UndoBudget {
    int steps = 1000;
    std::uint64_t bytes = std::uint64_t{1} << 30;
};

enum class Checkpoint {
    Undo,         // before a change: rewrites the work files and the current snapshot
    Work,         // after a change: a new snapshot
    Redo,         // after restoring a snapshot by redo
    RedoNothing,  // nothing to write
};

enum class UndoResult { Restored, Refused, NoSnapshot };

// The header as the work files hold it: the running totals and the estimate's tax (with
// detailTax the open section's line-mode tax, while the breakdown has no tax row of its own).
void PrepareHeaderForWriting(EstimateDocument& document, bool detailTax);

class Workspace : public SectionLineStore {
  public:
    Workspace(EstimateDocument& document, std::filesystem::path workFolder, UndoBudget budget = {});

    // The work files' names. Writes held back (a series' checkpoint) are made first, so whoever
    // reads a work file finds it as the checkpoints left it.
    const WorkFiles& files() const {
        settle();
        return files_;
    }
    const UndoCounters& counters() const { return undo_; }
    // The recent entries of the cover fields, which every detail-sheet checkpoint updates first.
    CoverHistory& coverHistory() { return coverHistory_; }
    // Whether the take-off aggregation built breakdown tables (print data then refers to them).
    bool breakdownTableReferences = false;

    // With writeBackup off the automatic backup keeps what it holds (start-up and a new estimate
    // must not overwrite the backup of the estimate a crash interrupted).
    // A checkpoint writes each distinct content once: a work file that already holds these
    // bytes is left as it is, and the numbered snapshot becomes a second name of the work file.
    void SaveRecord(Checkpoint mode, bool writeBackup = true);

    // A command groups its checkpoints: the automatic backup they call for is written once,
    // when the outermost command ends (see CommandWrites).
    void BeginCommand();
    // Writes the backup the command's checkpoints called for. Throws FileError.
    void EndCommand();
    // A command that failed: the backup is left for the next command or Settle.
    void AbandonCommand();
    // The before-checkpoint of a line of a series (WM_MULTIWRITE), kept in memory instead of
    // written: the next line's replaces it, and the next checkpoint, or anything that reads or
    // writes the work files, writes it first, as the checkpoint would have written it.
    void HoldUndoCheckpoint();
    // What the series line just written changed of the open sheet: only these lines (first,
    // last), besides the header and the breakdown rows, which are held whole. The next line's
    // held checkpoint then takes only them instead of the whole sheet. nullopt: anything may
    // have changed (also what every command other than a series line says).
    void SeriesLineChanged(std::optional<std::pair<int, int>> lines) { seriesChanges_ = lines; }
    // Writes what is held back: a series' checkpoint and a backup due. Throws FileError.
    void Settle();
    bool holdsWrites() const { return held_.has_value() || backupDue_; }
    // Whether a series' before-checkpoint is held: lines of a series are coming in.
    bool seriesOpen() const { return held_.has_value(); }
    // The breakdown's checkpoints (HEAD.UND before a change, HEAD.WRK after it; Undo and Work
    // only). Before a change the section files (detail, take-off and settings files) are kept
    // beside the breakdown snapshot too, so undoing an edit that moved sections moves their
    // files back.
    void SaveItems(Checkpoint mode);
    void RestoreHead(Checkpoint mode);
    void CommitCover();
    std::vector<LineRecord> LoadSectionLines(int section) const;
    void RetireWorkFiles();
    void DeleteWorkFiles();
    void ResetUndo();

    // Undo and redo of the open section's detail sheet.
    UndoResult UndoDetail(UserInteraction& user, const std::string& windowTitle);
    UndoResult RedoDetail();
    // The one breakdown snapshot, taken before the last breakdown edit.
    void UndoBreakdown();
    // Selecting a section's tab: a fresh undo history and the section's lines.
    void EnterSection(int section);
    // The breakdown and the open section's lines again from the work files, recalculated.
    void ReloadOpenSection();
    // The open sheet as it is becomes undo step 1 of a fresh history, so the first edit after
    // it can be undone; the estimate does not count as changed by it.
    void StartDetailHistory();

    // A take-off edit that changed this many rows; the rows as they now are.
    void TakeoffEdited(int section, const std::vector<TakeoffRecord>& rows, int changedRows);
    std::optional<std::vector<TakeoffRecord>> UndoTakeoff(int section, UserInteraction& user,
                                                          const std::string& windowTitle);
    std::optional<std::vector<TakeoffRecord>> RedoTakeoff(int section);

    // The whole estimate from the work files and the values held in memory.
    EstimateImage CollectImage(bool withSheets = true) const;
    // Replaces the work files by an estimate read from a file.
    void Unpack(const EstimateImage& image);
    // Reads an estimate file whole and, only when it is sound, replaces the work files with it
    // and takes its header, breakdown rows and tax rounding; returns the estimate as read. A
    // file that cannot be read throws FileError or FormatError and leaves the open estimate and
    // its files as they were.
    EstimateImage LoadEstimateFile(const std::filesystem::path& path);
    // A file the user saves is written with Durability::Flush: on the disk before the save is
    // reported.
    void WriteEstimateFile(const std::filesystem::path& path, TextWriteOptions options = {},
                           Durability durability = Durability::Rename) const;
    void WriteBackup() const;
    ~Workspace();

    // SectionLineStore: the sections' detail files.
    std::vector<LineRecord> load(int section) override { return LoadSectionLines(section); }
    void save(int section, const std::vector<LineRecord>& lines) override;

  private:
    // A work file as this workspace last wrote it.
    struct WrittenFile {
        FileStamp stamp;
        std::string bytes;
        int section = 0;
    };
    // The state a held before-checkpoint writes.
    struct HeldCheckpoint {
        HeaderBlock header;
        std::vector<SectionRecord> rows;
        std::vector<LineRecord> lines;
        int section = 0;
        int position = 0;
    };
    // Writes the bytes unless the file is still the one last written with exactly these;
    // true when it wrote.
    bool writeWorkFile(const std::filesystem::path& path, std::string bytes,
                       WrittenFile& written) const;
    // The snapshot takes the work file's content, as a second name of it.
    void snapshotOf(const std::filesystem::path& workFile, const std::filesystem::path& snapshot,
                    std::string_view bytes) const;
    void writeCheckpoint(const HeaderBlock& header, std::span<const SectionRecord> rows,
                         std::span<const LineRecord> lines, int section, int position) const;
    // Deletes the oldest detail snapshots while more are kept than the budget allows.
    void keepWithinBudget();
    void settle() const;
    void backupIsDue() const;
    void writeBackupNow() const;
    void prepareHeaderForWriting(bool detailTax);
    std::filesystem::path sectionSnapshotFolder() const { return files_.folder() / "itemsundo"; }
    std::vector<std::filesystem::path> sectionFiles(const std::filesystem::path& folder) const;
    void snapshotSectionFiles();
    void restoreSectionFiles();
    void writeHead(const std::filesystem::path& path);
    void restoreSnapshotLines(const std::vector<LineRecord>& snapshot);
    UndoResult restoreDetail(Checkpoint mode);

    // The formatted data lines of each section as last written, so a checkpoint formats only the
    // sections whose detail file changed since.
    struct CachedSection {
        FileStamp stamp;
        std::uint64_t generation = 0;
        SectionRecord row;
        bool titleLine = false;
        // The lines are kept for the open section only, whose next formatting reuses them.
        SectionText text;
    };
    const std::string* sectionData(EstimateImage& image, int section,
                                   const TextWriteOptions& options) const;

    EstimateDocument& doc_;
    WorkFiles files_;
    mutable std::map<int, CachedSection> dataCache_;
    // Counts this workspace's writes of each detail file: a write always invalidates the cache,
    // however coarse the file system's clock.
    mutable std::map<int, std::uint64_t> sheetGeneration_;
    void writeSheet(int section, const std::vector<LineRecord>& lines);
    UndoCounters undo_;
    UndoBudget budget_;
    // The bytes of each detail snapshot kept, by its number.
    mutable std::map<int, std::uint64_t> snapshotBytes_;
    mutable WrittenFile headWritten_;
    mutable WrittenFile sheetWritten_;
    mutable std::optional<HeldCheckpoint> held_;
    std::optional<std::pair<int, int>> seriesChanges_;
    mutable bool backupDue_ = false;
    int commandDepth_ = 0;
    int savedOption1_ = 0;
    std::string savedOption2_;
    CoverHistory coverHistory_;
};

// The writes of one command: the backup its checkpoints call for is written once, by Finish;
// a command left by an exception writes nothing more.
class CommandWrites {
  public:
    explicit CommandWrites(Workspace& workspace) : workspace_(workspace) {
        workspace_.BeginCommand();
    }
    ~CommandWrites() {
        if (!finished_) workspace_.AbandonCommand();
    }
    CommandWrites(const CommandWrites&) = delete;
    CommandWrites& operator=(const CommandWrites&) = delete;
    void Finish() {
        finished_ = true;
        workspace_.EndCommand();
    }

  private:
    Workspace& workspace_;
    bool finished_ = false;
};

}  // namespace quorvel
