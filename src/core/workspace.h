#pragma once

// The open estimate's work files: the checkpoints every edit writes, the undo snapshots of the
// detail sheet, the breakdown sheet and the take-off sheet, and the moves between the work files
// and a whole estimate (reading a file in, writing a file or the automatic backup out).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interaction.h"
#include "core/document.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "core/section_store.h"
#include "core/work_files.h"

namespace quorvel {

struct UndoCounters {
    int position = 0;  // P: the detail snapshot shown
    int count = 0;     // C: detail snapshots taken since the section was entered
    int takeoffPosition = 0;
    int takeoffCount = 0;
};

enum class Checkpoint {
    Undo,         // before a change: rewrites the work files and the current snapshot
    Work,         // after a change: a new snapshot
    Redo,         // after restoring a snapshot by redo
    RedoNothing,  // nothing to write
};

enum class UndoResult { Restored, Refused, NoSnapshot };

class Workspace : public SectionLineStore {
  public:
    Workspace(EstimateDocument& document, std::filesystem::path workFolder);

    const WorkFiles& files() const { return files_; }
    const UndoCounters& counters() const { return undo_; }
    // Whether the take-off aggregation built breakdown tables (print data then refers to them).
    bool breakdownTableReferences = false;

    // With writeBackup off the automatic backup keeps what it holds (start-up and a new estimate
    // must not overwrite the backup of the estimate a crash interrupted).
    void SaveRecord(Checkpoint mode, bool writeBackup = true);
    // With "UND" the section files (detail, take-off and settings files) are kept beside the
    // breakdown snapshot too, so undoing an edit that moved sections moves their files back.
    void SaveItems(std::string_view ext);
    void RestoreHead(std::string_view ext);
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
    void WriteEstimateFile(const std::filesystem::path& path, TextWriteOptions options = {}) const;
    void WriteBackup() const;

    // SectionLineStore: the sections' detail files.
    std::vector<LineRecord> load(int section) override { return LoadSectionLines(section); }
    void save(int section, const std::vector<LineRecord>& lines) override;

  private:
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
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::uint64_t generation = 0;
        SectionRecord row;
        bool titleLine = false;
        std::string data;
    };
    const std::string* sectionData(EstimateImage& image, int section,
                                   const TextWriteOptions& options) const;

    EstimateDocument& doc_;
    WorkFiles files_;
    mutable std::map<int, CachedSection> dataCache_;
    // Counts this workspace's writes of each detail file: a write always invalidates the cache,
    // however coarse the file system's clock.
    std::map<int, std::uint64_t> sheetGeneration_;
    void writeSheet(int section, const std::vector<LineRecord>& lines);
    UndoCounters undo_;
    int savedOption1_ = 0;
    std::string savedOption2_;
};

}  // namespace quorvel
