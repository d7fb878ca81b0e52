/*
 * Keeps the temp-folder work files in step with the in-memory estimate document and builds undo
 * and redo on top of them. A detail checkpoint writes the head file and the open section's sheet,
 * then hard-links or copies them to numbered snapshots; undo_ tracks the positions, and the budget
 * trims old snapshots. A series of edits can hold its checkpoint in memory in held_ until settle()
 * writes it. Almost every entry point settles first, so the files are current before they are read
 * or replaced. Backups are deferred while a command runs or a checkpoint is held, and written once
 * the last command ends.
 */
#include "core/workspace.h"

#include <algorithm>
#include <utility>

#include "common/files.h"
#include "core/calculation.h"
#include "core/estimate_files.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Numbered snapshots begin with their position's digits, which tells them apart from HEAD.UND, the
// breakdown's undo head.
bool startsWithDigit(const fs::path& path) {
    std::string name = PathText(path.filename());
    return !name.empty() && name[0] >= '0' && name[0] <= '9';
}

// Whether the breakdown has a consumption tax row: the estimate's tax is then that row's.
bool hasTaxRow(const EstimateDocument& doc) {
    for (int n = 1; n <= doc.sectionCount(); ++n) {
        if (doc.sections[n].get(section::Kind) == SectionKind::ConsumptionTax) return true;
    }
    return false;
}

}  // namespace

// Creates the temp folder up front and ignores any failure. It records the header's OptionInt1 so
// that checkpoints write that saved value back.
Workspace::Workspace(EstimateDocument& document, fs::path workFolder, UndoBudget budget)
    : doc_(document),
      files_(std::move(workFolder)),
      budget_(budget),
      coverHistory_(files_.folder()) {
    std::error_code ignored;
    fs::create_directories(files_.folder(), ignored);
    savedOption1_ = doc_.header.get(header::OptionInt1);
}

// Copies the running totals into the header just before it is written. Example: with detailTax
// true but a consumption tax row in the breakdown, the breakdown's tax figures are used.
void PrepareHeaderForWriting(EstimateDocument& doc, bool detailTax) {
    HeaderBlock& h = doc.header;
    const RunningTotals& t = doc.totals;
    h.set(header::GrandTotalSubmitted, t.grandSubmitted);
    h.set(header::GrandTotalCost, t.grandCost);
    // A line-mode tax is the estimate's tax only while the breakdown has no tax row of its own.
    bool useDetail = detailTax && !hasTaxRow(doc);
    h.set(header::TaxSubmitted, useDetail ? t.detailTaxSubmitted : t.breakdownTaxSubmitted);
    h.set(header::TaxCost, useDetail ? t.detailTaxCost : t.breakdownTaxCost);
    h.set(header::OptionText2, ",,,");
}

void Workspace::prepareHeaderForWriting(bool detailTax) {
    PrepareHeaderForWriting(doc_, detailTax);
}

void Workspace::writeHead(const fs::path& path) {
    // Section rows are 1-based in the document; slot 0 is not written to the file.
    std::vector<SectionRecord> rows(doc_.sections.begin() + 1, doc_.sections.end());
    WriteHeadFile(path, doc_.header, rows);
}

// Work mode appends a step after the highest count and moves the position onto it. Example:
// position 3 and count 5 both become 6. Undo and Redo rewrite the files at the current position
// without moving the counters.
void Workspace::SaveRecord(Checkpoint mode, bool writeBackup) {
    coverHistory_.Update(doc_.header);
    // RedoNothing only updates the cover history; no files are written.
    if (mode == Checkpoint::RedoNothing) return;
    // A held checkpoint writes the same files as this one: a before-checkpoint replaces it.
    if (mode == Checkpoint::Undo) {
        held_.reset();
    } else {
        // Other modes write the held checkpoint first, so its snapshot is on disk at its own
        // position before this one is taken.
        settle();
    }
    if (mode == Checkpoint::Work) {
        ++undo_.count;
        undo_.position = undo_.count;
    }
    prepareHeaderForWriting(true);
    // The header's OptionInt1 is reset to the saved value before writing, so checkpoints always
    // carry that value.
    doc_.header.set(header::OptionInt1, savedOption1_);
    writeCheckpoint(
        doc_.header,
        std::span<const SectionRecord>(doc_.sections.data() + 1, doc_.sections.size() - 1),
        std::span<const LineRecord>(doc_.lines.data() + 1, doc_.lines.size() - 1), doc_.openSection,
        undo_.position);
    doc_.modified = true;
    // Only Work mode adds a step, so only it can push the history past the budget.
    if (mode == Checkpoint::Work) keepWithinBudget();
    if (writeBackup) backupIsDue();
}

// Drops the oldest snapshots while more than budget_.steps steps are kept or their recorded bytes
// exceed budget_.bytes. Example: with 50 steps allowed, count 52 and oldest 1, steps 1 and 2 are
// removed and oldest becomes 3.
void Workspace::keepWithinBudget() {
    auto keptBytes = [this] {
        std::uint64_t sum = 0;
        for (const auto& [k, bytes] : snapshotBytes_)
            sum += bytes;
        return sum;
    };
    // The loop stops below min(position, count), so the snapshot at the current position is never
    // removed.
    const int newest = std::min(undo_.position, undo_.count);
    while (undo_.oldest < newest &&
           (undo_.count - undo_.oldest + 1 > budget_.steps || keptBytes() > budget_.bytes)) {
        removeQuietly(files_.headSnapshot(undo_.oldest));
        removeQuietly(files_.sheetSnapshot(undo_.oldest, doc_.openSection));
        snapshotBytes_.erase(undo_.oldest);
        ++undo_.oldest;
    }
}

// Keeps a checkpoint in memory instead of writing it, for a series of edits. Unlike
// SaveRecord(Work) it leaves undo_ unchanged, and settle() later writes it at the position
// captured here.
void Workspace::HoldUndoCheckpoint() {
    coverHistory_.Update(doc_.header);
    prepareHeaderForWriting(true);
    doc_.header.set(header::OptionInt1, savedOption1_);
    // The held lines are the sheet's after the last line of the series: those it changed are
    // taken again, the rest are already the same.
    const int count = doc_.lineCount();
    // Takes the line range changed during the series and clears it, so the next series starts with
    // no range.
    const auto changes = std::exchange(seriesChanges_, std::nullopt);
    const bool sameSheet = held_ && held_->section == doc_.openSection;
    const int heldCount = sameSheet ? static_cast<int>(held_->lines.size()) : 0;
    // Patching the held lines is allowed only on the same sheet, with a valid range, when no lines
    // were removed, and either the count is unchanged or the new lines fall inside a range ending
    // at the last line. Example: 10 held lines, now 12, changes 10..12 patch; changes 5..8 with 12
    // lines copy everything.
    const bool onlyThese =
        sameSheet && changes && changes->first >= 1 && count >= heldCount &&
        changes->second <= count &&
        (count == heldCount || (changes->first <= heldCount + 1 && changes->second == count));
    if (!held_) held_ = HeldCheckpoint{};
    held_->header = doc_.header;
    held_->rows.assign(doc_.sections.begin() + 1, doc_.sections.end());
    if (onlyThese) {
        // Any new slots from the resize are filled by the copy, which spans heldCount + 1..count.
        // The 1-based range maps to held offset first - 1.
        held_->lines.resize(static_cast<std::size_t>(count));
        std::copy(doc_.lines.begin() + changes->first, doc_.lines.begin() + changes->second + 1,
                  held_->lines.begin() + (changes->first - 1));
    } else {
        held_->lines.assign(doc_.lines.begin() + 1, doc_.lines.end());
    }
    held_->section = doc_.openSection;
    held_->position = undo_.position;
    doc_.modified = true;
}

// Writes each work file only when its bytes or on-disk stamp changed. It then links each file to
// the snapshot for the position and records the snapshot size for the byte budget.
void Workspace::writeCheckpoint(const HeaderBlock& header, std::span<const SectionRecord> rows,
                                std::span<const LineRecord> lines, int section,
                                int position) const {
    writeWorkFile(files_.head(), HeadFileBytes(header, rows), headWritten_);
    // The written-sheet cache belongs to a single section. Switching sections clears it, so a
    // sheet write is never skipped by comparing it with another sheet's bytes.
    if (sheetWritten_.section != section) sheetWritten_ = {};
    sheetWritten_.section = section;
    // The generation advances only on a real write; sectionData compares it to decide whether
    // cached text can be reused.
    if (writeWorkFile(files_.sheet(section), SheetFileBytes(lines, section), sheetWritten_)) {
        ++sheetGeneration_[section];
    }
    snapshotOf(files_.head(), files_.headSnapshot(position), headWritten_.bytes);
    snapshotOf(files_.sheet(section), files_.sheetSnapshot(position, section), sheetWritten_.bytes);
    // Both files' sizes are counted, even when the snapshots are hard links that take no extra
    // space.
    snapshotBytes_[position] = headWritten_.bytes.size() + sheetWritten_.bytes.size();
}

bool Workspace::writeWorkFile(const fs::path& path, std::string bytes, WrittenFile& written) const {
    // The write is skipped only when the cached bytes match and the file's stamp shows nothing
    // else replaced the file. The return value says whether it wrote.
    if (written.stamp.exists && written.bytes == bytes && StampOf(path) == written.stamp) {
        return false;
    }
    // The stamp is cleared before writing, so a write that throws is not later mistaken for one
    // that matched.
    written.stamp = {};
    WriteFileAtomically(path, bytes);
    written.stamp = StampOf(path);
    written.bytes = std::move(bytes);
    return true;
}

// Every writer replaces a file by a rename, so a second name keeps the content it was given
// when the work file is replaced later; a copy where the file system has no links.
void Workspace::snapshotOf(const fs::path& workFile, const fs::path& snapshot,
                           std::string_view bytes) const {
    std::error_code ec;
    // If the snapshot is already the same file, nothing changed since it was linked. Otherwise the
    // old name is removed first, because create_hard_link fails when the target exists.
    if (fs::equivalent(workFile, snapshot, ec) && !ec) return;
    removeQuietly(snapshot);
    ec.clear();
    fs::create_hard_link(workFile, snapshot, ec);
    // Without link support, the cached bytes are written instead.
    if (ec) WriteFileAtomically(snapshot, bytes);
}

void Workspace::settle() const {
    if (!held_) return;
    // Taken out first: a write that fails is not tried again with every later file access.
    HeldCheckpoint held = std::move(*held_);
    held_.reset();
    writeCheckpoint(held.header, held.rows, held.lines, held.section, held.position);
    // held_ is already empty here, so the backup is written now unless a command is still running.
    backupIsDue();
}

void Workspace::Settle() {
    settle();
    // The public form also writes a due backup, but only outside any command.
    if (commandDepth_ == 0 && backupDue_) writeBackupNow();
}

void Workspace::backupIsDue() const {
    // Writing now while a checkpoint is held would settle it early, because writing the estimate
    // settles first.
    if (commandDepth_ > 0 || held_) {
        backupDue_ = true;
    } else {
        writeBackupNow();
    }
}

void Workspace::BeginCommand() {
    ++commandDepth_;
}

void Workspace::EndCommand() {
    if (commandDepth_ > 0) --commandDepth_;
    // A series keeps its backup until its checkpoint is written.
    if (commandDepth_ == 0 && backupDue_ && !held_) writeBackupNow();
}

// Leaves a due backup pending for the next EndCommand or Settle.
void Workspace::AbandonCommand() {
    if (commandDepth_ > 0) --commandDepth_;
}

Workspace::~Workspace() {
    try {
        settle();
        if (backupDue_) writeBackupNow();
    } catch (const std::exception&) {
        // The work files stay as the last checkpoint wrote them; nothing is left to tell.
    }
}

namespace {

// The breakdown's work file of a checkpoint.
std::string_view headExtension(Checkpoint mode) {
    // Only Undo and Work have a breakdown head file; any other mode throws.
    switch (mode) {
        case Checkpoint::Undo:
            return "UND";
        case Checkpoint::Work:
            return "WRK";
        default:
            throw std::logic_error("the breakdown has no such checkpoint");
    }
}

}  // namespace

// Writes the breakdown head with the breakdown's tax (detailTax false). Undo mode also snapshots
// the section files that UndoBreakdown restores.
void Workspace::SaveItems(Checkpoint mode) {
    settle();
    prepareHeaderForWriting(false);
    writeHead(files_.head(headExtension(mode)));
    if (mode == Checkpoint::Undo) snapshotSectionFiles();
}

// WITEMn.WRK, WITEMn.PUP and DATASORTn.WRK of a folder (no numbered snapshots).
std::vector<fs::path> Workspace::sectionFiles(const fs::path& folder) const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = PathText(it->path().filename());
        // Prefix and suffix checks are case-sensitive. Numbered snapshots start with a digit and
        // so never match; for example, 3WITEM12.UND is excluded.
        bool sheetOrTakeoff =
            name.rfind("WITEM", 0) == 0 && (name.ends_with(".WRK") || name.ends_with(".PUP"));
        bool settings = name.rfind("DATASORT", 0) == 0 && name.ends_with(".WRK");
        if (sheetOrTakeoff || settings) found.push_back(it->path());
    }
    return found;
}

// Hard links cost nothing and keep the old contents, since every writer replaces a file by a
// rename; a copy where the file system has no links.
void Workspace::snapshotSectionFiles() {
    std::error_code ec;
    fs::create_directories(sectionSnapshotFolder(), ec);
    // Only what changed since the last snapshot is linked again: a breakdown edit of an
    // estimate with thousands of sections leaves most of their files as they were.
    std::map<fs::path, fs::path> kept;
    // Indexes the existing snapshots by file name, so each section file can find its previous
    // link.
    for (const fs::path& file : sectionFiles(sectionSnapshotFolder()))
        kept[file.filename()] = file;
    for (const fs::path& file : sectionFiles(files_.folder())) {
        fs::path target = sectionSnapshotFolder() / file.filename();
        auto found = kept.find(file.filename());
        if (found != kept.end()) {
            kept.erase(found);
            // The same file means it has not been replaced since it was linked; otherwise the
            // stale snapshot is removed and linked again.
            if (fs::equivalent(file, target, ec) && !ec) continue;
            removeQuietly(target);
        }
        ec.clear();
        fs::create_hard_link(file, target, ec);
        if (ec) CopyFileBytes(file, target);
    }
    // Whatever is left belongs to section files that no longer exist. These are removed so a
    // restore cannot bring them back.
    for (const auto& [name, stale] : kept)
        removeQuietly(stale);
}

void Workspace::restoreSectionFiles() {
    // Without a snapshot folder there is nothing to restore, and the section files are left
    // untouched.
    if (!fs::is_directory(sectionSnapshotFolder())) return;
    for (const fs::path& file : sectionFiles(files_.folder()))
        removeQuietly(file);
    for (const fs::path& kept : sectionFiles(sectionSnapshotFolder())) {
        CopyFileBytes(kept, files_.folder() / kept.filename());
    }
    // Clearing the cache and bumping every known generation makes sectionData re-read and
    // re-format the restored sheets.
    dataCache_.clear();
    for (auto& [n, generation] : sheetGeneration_)
        ++generation;
}

void Workspace::RestoreHead(Checkpoint mode) {
    settle();
    auto file = ReadHeadFile(files_.head(headExtension(mode)));
    // A missing head file leaves the document unchanged.
    if (!file) return;
    doc_.header = file->header;
    // Slot 0 of the document's sections is kept, and the rows read from the file follow it.
    doc_.sections.assign(1, doc_.sections.empty() ? SectionRecord() : doc_.sections[0]);
    for (const SectionRecord& row : file->rows)
        doc_.sections.push_back(row);
    // The document always ends up with at least one section, and the open section is clamped to
    // the last one.
    if (doc_.sectionCount() < 1) doc_.sections.push_back(SectionRecord::NewSection());
    if (doc_.openSection > doc_.sectionCount()) doc_.openSection = doc_.sectionCount();
    // Both saved options are captured again from the restored header, for later checkpoints to
    // write back.
    savedOption1_ = doc_.header.get(header::OptionInt1);
    savedOption2_ = doc_.header.get(header::OptionText2);
}

void Workspace::CommitCover() {
    settle();
    if (auto bytes = ReadFileBytes(files_.headTitle());
        bytes && bytes->size() >= HeaderBlock::kSize) {
        std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes->data()), HeaderBlock::kSize,
                    doc_.header.bytes().begin());
    }
    SectionRecord& row = doc_.openRow();
    int kind = row.get(section::Kind);
    // Consumption tax and legal welfare rows do not take the open sheet's totals, and their
    // settings are not stored.
    if (kind != SectionKind::ConsumptionTax && kind != SectionKind::LegalWelfare) {
        row.set(section::TotalCost, doc_.totals.sectionCost);
        row.set(section::TotalSubmitted, doc_.totals.sectionSubmitted);
        doc_.StoreSectionSettings();
    }
    prepareHeaderForWriting(true);
    doc_.header.set(header::OptionInt1, savedOption1_);
    // A negative DataLevel is raised to 0 before the head is written.
    if (doc_.header.get(header::DataLevel) < 0) doc_.header.set(header::DataLevel, 0);
    writeHead(files_.head());
}

std::vector<LineRecord> Workspace::LoadSectionLines(int section) const {
    // Settles first, so a held checkpoint's sheet is on disk before it is read.
    settle();
    return ReadSheetFile(files_.sheet(section));
}

void Workspace::save(int section, const std::vector<LineRecord>& lines) {
    writeSheet(section, lines);
}

void Workspace::writeSheet(int section, const std::vector<LineRecord>& lines) {
    settle();
    // Unlike writeCheckpoint, this always bumps the generation and bypasses the written-sheet
    // cache, so sectionData reformats this section.
    ++sheetGeneration_[section];
    WriteSheetFile(files_.sheet(section), lines, section);
}

void Workspace::RetireWorkFiles() {
    // The backup keeps the estimate the work files held.
    settle();
    if (backupDue_) writeBackupNow();
    dataCache_.clear();
    std::error_code ignored;
    fs::remove_all(sectionSnapshotFolder(), ignored);
    for (const fs::path& old : files_.filesWithExtension({"UND", "bak", "bup", "brk"})) {
        removeQuietly(old);
    }
    // HEAD.WRK is renamed to HEAD.bak before the WRK sweep, which would otherwise turn it into
    // HEAD.brk.
    if (FileExists(files_.head())) fs::rename(files_.head(), files_.head("bak"), ignored);
    for (const fs::path& path : files_.filesWithExtension({"PUP"})) {
        fs::path renamed = path;
        fs::rename(path, renamed.replace_extension(".bup"), ignored);
    }
    for (const fs::path& path : files_.filesWithExtension({"WRK"})) {
        fs::path renamed = path;
        fs::rename(path, renamed.replace_extension(".brk"), ignored);
    }
}

void Workspace::DeleteWorkFiles() {
    settle();
    // The backup is written before the files that make up the estimate are deleted.
    if (backupDue_) writeBackupNow();
    dataCache_.clear();
    std::error_code ignored;
    fs::remove_all(sectionSnapshotFolder(), ignored);
    for (const fs::path& path : files_.filesWithExtension({"PUP", "WRK"}))
        removeQuietly(path);
}

void Workspace::ResetUndo() {
    settle();
    // Only numbered snapshots are removed; HEAD.UND starts with a letter and is kept.
    for (const fs::path& path : files_.filesWithExtension({"UND", "PUND"})) {
        if (startsWithDigit(path)) removeQuietly(path);
    }
    undo_ = UndoCounters();
    snapshotBytes_.clear();
}

void Workspace::restoreSnapshotLines(const std::vector<LineRecord>& snapshot) {
    // Rebuilds the open sheet from a snapshot with section numbers, range-sum markers and amounts
    // cleared. restoreDetail recalculates them straight afterwards.
    doc_.ResetLines();
    for (LineRecord line : snapshot) {
        line.set(line::SectionNumber, 0);
        if (LineKind::IsRangeSum(line.get(line::RangeMarker))) line.set(line::RangeMarker, 0);
        line.set(line::CostAmount, Money());
        line.set(line::SubmittedAmount, Money());
        doc_.lines.push_back(line);
    }
}

UndoResult Workspace::restoreDetail(Checkpoint mode) {
    // Reads the open section's snapshot at the current position. SaveRecord then rewrites the work
    // files there without moving the counters.
    fs::path snapshot = files_.sheetSnapshot(undo_.position, doc_.openSection);
    if (!FileExists(snapshot)) return UndoResult::NoSnapshot;
    restoreSnapshotLines(ReadSheetFile(snapshot));
    Recalculate(doc_, 0);
    SaveRecord(mode);
    return UndoResult::Restored;
}

UndoResult Workspace::UndoDetail(UserInteraction& user, const std::string& windowTitle) {
    settle();
    // The oldest snapshot kept is as far back as undo goes (the first, unless the budget
    // dropped older ones).
    if (undo_.position <= std::max(undo_.oldest, 1)) {
        AskUser(user, windowTitle, "確認", MessageIcon::Information, Buttons::Ok,
                "これ以上は戻れません");
        return UndoResult::Refused;
    }
    --undo_.position;
    UndoResult result = restoreDetail(Checkpoint::Undo);
    // If the target snapshot is missing, the position is put back and the document is unchanged.
    if (result == UndoResult::NoSnapshot) ++undo_.position;
    return result;
}

UndoResult Workspace::RedoDetail() {
    settle();
    // There is no check against count: a position with no snapshot file gives NoSnapshot and is
    // stepped back.
    ++undo_.position;
    UndoResult result = restoreDetail(Checkpoint::Redo);
    if (result == UndoResult::NoSnapshot) --undo_.position;
    return result;
}

void Workspace::UndoBreakdown() {
    settle();
    // Reads HEAD.UND and the section snapshots taken by SaveItems(Undo), reloads the open sheet,
    // then writes HEAD.WRK.
    RestoreHead(Checkpoint::Undo);
    restoreSectionFiles();
    // The open section's lines come from its file as it was before the edit.
    doc_.OpenSection(doc_.openSection, LoadSectionLines(doc_.openSection));
    Recalculate(doc_, 0);
    SaveItems(Checkpoint::Work);
}

void Workspace::EnterSection(int section) {
    // Each section starts its own detail history, and StartDetailHistory takes its first
    // checkpoint.
    ResetUndo();
    RestoreHead(Checkpoint::Work);
    doc_.OpenSection(section, LoadSectionLines(section));
    Recalculate(doc_, 0);
    StartDetailHistory();
}

void Workspace::ReloadOpenSection() {
    RestoreHead(Checkpoint::Work);
    doc_.OpenSection(doc_.openSection, LoadSectionLines(doc_.openSection));
    Recalculate(doc_, 0);
}

void Workspace::StartDetailHistory() {
    // Opening a section is not an edit: the modified flag is restored after the checkpoint, and no
    // backup is written.
    const bool modified = doc_.modified;
    SaveRecord(Checkpoint::Work, false);
    doc_.modified = modified;
}

void Workspace::TakeoffEdited(int section, const std::vector<TakeoffRecord>& rows,
                              int changedRows) {
    settle();
    // Both counters advance by the number of changed rows. Example: position 2 with 3 changed rows
    // snapshots to position 5.
    undo_.takeoffCount += changedRows;
    undo_.takeoffPosition += changedRows;
    WriteTakeoffFile(files_.takeoffSnapshot(undo_.takeoffPosition, section), rows);
    WriteTakeoffFile(files_.takeoff(section), rows);
}

std::optional<std::vector<TakeoffRecord>> Workspace::UndoTakeoff(int section, UserInteraction& user,
                                                                 const std::string& windowTitle) {
    settle();
    if (undo_.takeoffPosition < 1) {
        AskUser(user, windowTitle, "確認", MessageIcon::Information, Buttons::Ok,
                "これ以上は戻れません");
        return std::nullopt;
    }
    // Looks for the snapshot one step back. If it is missing, nothing moves and nullopt is
    // returned. The rows go to the caller; the work file is not rewritten here.
    fs::path snapshot = files_.takeoffSnapshot(undo_.takeoffPosition - 1, section);
    if (!FileExists(snapshot)) return std::nullopt;
    --undo_.takeoffPosition;
    return ReadTakeoffFile(snapshot);
}

std::optional<std::vector<TakeoffRecord>> Workspace::RedoTakeoff(int section) {
    settle();
    // Redo is bounded by takeoffCount and by the snapshot file existing.
    if (undo_.takeoffPosition + 1 > undo_.takeoffCount) return std::nullopt;
    fs::path snapshot = files_.takeoffSnapshot(undo_.takeoffPosition + 1, section);
    if (!FileExists(snapshot)) return std::nullopt;
    ++undo_.takeoffPosition;
    return ReadTakeoffFile(snapshot);
}

EstimateImage Workspace::CollectImage(bool withSheets) const {
    settle();
    EstimateImage image;
    image.header = doc_.header;
    // The header comes from HEAD.WRK when it can be read, but its grand submitted total is taken
    // from memory.
    if (auto head = ReadHeadFile(files_.head())) {
        image.header = head->header;
        image.header.set(header::GrandTotalSubmitted, doc_.header.get(header::GrandTotalSubmitted));
    }
    image.sections.assign(doc_.sections.begin() + 1, doc_.sections.end());
    for (int n = 1; n <= doc_.sectionCount(); ++n) {
        // Sheets are read only when withSheets is set; take-off files and settings are always
        // collected.
        if (withSheets && FileExists(files_.sheet(n))) {
            image.sheets[n] = ReadSheetFile(files_.sheet(n));
        }
        if (FileExists(files_.takeoff(n))) image.takeoffs[n] = ReadTakeoffFile(files_.takeoff(n));
        if (auto lines = ReadTextLines(files_.settings(n))) image.settings[n] = *lines;
    }
    image.breakdownTables = doc_.breakdownTables;
    image.taxOffset = doc_.options.taxOffset;
    image.welfareCost = doc_.totals.welfareCost;
    image.welfareSubmitted = doc_.totals.welfareSubmitted;
    return image;
}

void Workspace::Unpack(const EstimateImage& image) {
    // DeleteWorkFiles settles and backs up the previous estimate before its files are removed.
    DeleteWorkFiles();
    WriteHeadFile(files_.head(), image.header, image.sections);
    // The work folder has just been emptied: thousands of sheets are created, not replaced.
    for (const auto& [n, lines] : image.sheets)
        WriteSheetFile(files_.sheet(n), lines, n, true);
    for (const auto& [n, rows] : image.takeoffs)
        WriteTakeoffFile(files_.takeoff(n), rows);
    for (const auto& [n, lines] : image.settings)
        WriteTextLines(files_.settings(n), lines);
    doc_.breakdownTables = image.breakdownTables;
}

const std::string* Workspace::sectionData(EstimateImage& image, int n,
                                          const TextWriteOptions& options) const {
    // A missing sheet file gives nullptr and drops its cache entry. The returned pointer points
    // into dataCache_ and is valid until that entry changes or the cache is cleared.
    const fs::path file = files_.sheet(n);
    const FileStamp stamp = StampOf(file);
    if (!stamp.exists) {
        dataCache_.erase(n);
        return nullptr;
    }
    // image.sections is 0-based while n is 1-based.
    const SectionRecord& row = image.sections[n - 1];
    auto generation = sheetGeneration_.count(n) ? sheetGeneration_.at(n) : 0;
    CachedSection& entry = dataCache_[n];
    // The cache is reused only when the file stamp, the generation, the section row and the
    // title-line option all match.
    if (entry.stamp == stamp && entry.generation == generation && entry.row == row &&
        entry.titleLine == options.addSectionTitleLine) {
        return &entry.text.text;
    }
    // The open section's file was just written from memory: its bytes need no reading.
    if (sheetWritten_.section == n && sheetWritten_.stamp == stamp) {
        // The sheet is placed in the image only while FormatSectionText runs and is erased
        // afterwards, so the image does not keep every sheet.
        image.sheets[n] = SheetFromBytes(sheetWritten_.bytes);
    } else {
        image.sheets[n] = ReadSheetFile(file);
    }
    SectionText previous = std::move(entry.text);
    entry.stamp = stamp;
    entry.generation = generation;
    entry.row = row;
    entry.titleLine = options.addSectionTitleLine;
    FormatSectionText(entry.text, image, n, options, &previous);
    image.sheets.erase(n);
    // Lines are kept for the open section only: the others change by whole-sheet operations.
    if (n != doc_.openSection) {
        entry.text.lines = {};
        entry.text.lineEnds = {};
    }
    return &entry.text.text;
}

EstimateImage Workspace::LoadEstimateFile(const fs::path& path) {
    EstimateImage image = ReadEstimateFile(path);
    // taxOffset is set before Unpack; RestoreHead then loads the header and rows from the HEAD.WRK
    // just written.
    doc_.options.taxOffset = image.taxOffset;
    Unpack(image);
    RestoreHead(Checkpoint::Work);
    return image;
}

void Workspace::WriteEstimateFile(const fs::path& path, TextWriteOptions options,
                                  Durability durability) const {
    settle();
    options.addSectionTitleLine = doc_.options.addSectionTitleLine;
    options.breakdownTableReferences = breakdownTableReferences;
    // Print data and single-section output take the full path through every sheet; other writes
    // reuse the per-section cached text.
    if (options.printData || options.singleSection > 0) {
        WriteEstimateTextFile(path, CollectImage(), options);
        return;
    }
    // Saved estimates keep every line as it is: the formatted sections can be reused.
    EstimateImage image = CollectImage(false);
    WriteFileAtomically(
        path,
        FormatEstimateBytes(image, options, [&](int n) { return sectionData(image, n, options); }),
        durability);
}

void Workspace::WriteBackup() const {
    settle();
    writeBackupNow();
}

void Workspace::writeBackupNow() const {
    // The flag is cleared before writing, so a failing write is not retried by EndCommand or
    // Settle. WriteEstimateFile settles again, and finds nothing held when it is called from
    // settle.
    backupDue_ = false;
    std::error_code ignored;
    fs::create_directories(files_.backup().parent_path(), ignored);
    WriteEstimateFile(files_.backup());
}

}  // namespace quorvel
