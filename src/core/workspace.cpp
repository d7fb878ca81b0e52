#include "core/workspace.h"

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

Workspace::Workspace(EstimateDocument& document, fs::path workFolder)
    : doc_(document), files_(std::move(workFolder)) {
    std::error_code ignored;
    fs::create_directories(files_.folder(), ignored);
    savedOption1_ = doc_.header.get(header::OptionInt1);
}

// The header as the work files hold it: the running totals and the estimate's tax.
void Workspace::prepareHeaderForWriting(bool detailTax) {
    HeaderBlock& h = doc_.header;
    const RunningTotals& t = doc_.totals;
    h.set(header::GrandTotalSubmitted, t.grandSubmitted);
    h.set(header::GrandTotalCost, t.grandCost);
    // A line-mode tax is the estimate's tax only while the breakdown has no tax row of its own.
    bool useDetail = detailTax && !hasTaxRow(doc_);
    h.set(header::TaxSubmitted, useDetail ? t.detailTaxSubmitted : t.breakdownTaxSubmitted);
    h.set(header::TaxCost, useDetail ? t.detailTaxCost : t.breakdownTaxCost);
    h.set(header::OptionText2, ",,,");
}

void Workspace::writeHead(const fs::path& path) {
    std::vector<SectionRecord> rows(doc_.sections.begin() + 1, doc_.sections.end());
    WriteHeadFile(path, doc_.header, rows);
}

void Workspace::SaveRecord(Checkpoint mode, bool writeBackup) {
    if (mode == Checkpoint::RedoNothing) return;
    if (mode == Checkpoint::Work) {
        ++undo_.count;
        undo_.position = undo_.count;
    }
    prepareHeaderForWriting(true);
    doc_.header.set(header::OptionInt1, savedOption1_);
    std::vector<LineRecord> lines(doc_.lines.begin() + 1, doc_.lines.end());
    writeHead(files_.head());
    writeSheet(doc_.openSection, lines);
    writeHead(files_.headSnapshot(undo_.position));
    WriteSheetFile(files_.sheetSnapshot(undo_.position, doc_.openSection), lines, doc_.openSection);
    doc_.modified = true;
    if (writeBackup) WriteBackup();
}

void Workspace::SaveItems(std::string_view ext) {
    prepareHeaderForWriting(false);
    writeHead(files_.head(ext));
    if (ext == "UND") snapshotSectionFiles();
}

// WITEMn.WRK, WITEMn.PUP and DATASORTn.WRK of a folder (no numbered snapshots).
std::vector<fs::path> Workspace::sectionFiles(const fs::path& folder) const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = PathText(it->path().filename());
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
    for (const fs::path& file : sectionFiles(sectionSnapshotFolder()))
        kept[file.filename()] = file;
    for (const fs::path& file : sectionFiles(files_.folder())) {
        fs::path target = sectionSnapshotFolder() / file.filename();
        auto found = kept.find(file.filename());
        if (found != kept.end()) {
            kept.erase(found);
            if (fs::equivalent(file, target, ec) && !ec) continue;
            removeQuietly(target);
        }
        ec.clear();
        fs::create_hard_link(file, target, ec);
        if (ec) CopyFileBytes(file, target);
    }
    for (const auto& [name, stale] : kept)
        removeQuietly(stale);
}

void Workspace::restoreSectionFiles() {
    if (!fs::is_directory(sectionSnapshotFolder())) return;
    for (const fs::path& file : sectionFiles(files_.folder()))
        removeQuietly(file);
    for (const fs::path& kept : sectionFiles(sectionSnapshotFolder())) {
        CopyFileBytes(kept, files_.folder() / kept.filename());
    }
    dataCache_.clear();
    for (auto& [n, generation] : sheetGeneration_)
        ++generation;
}

void Workspace::RestoreHead(std::string_view ext) {
    auto file = ReadHeadFile(files_.head(ext));
    if (!file) return;
    doc_.header = file->header;
    doc_.sections.assign(1, doc_.sections.empty() ? SectionRecord() : doc_.sections[0]);
    for (const SectionRecord& row : file->rows)
        doc_.sections.push_back(row);
    if (doc_.sectionCount() < 1) doc_.sections.push_back(SectionRecord::NewSection());
    if (doc_.openSection > doc_.sectionCount()) doc_.openSection = doc_.sectionCount();
    savedOption1_ = doc_.header.get(header::OptionInt1);
    savedOption2_ = doc_.header.get(header::OptionText2);
}

void Workspace::CommitCover() {
    if (auto bytes = ReadFileBytes(files_.headTitle());
        bytes && bytes->size() >= HeaderBlock::kSize) {
        std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes->data()), HeaderBlock::kSize,
                    doc_.header.bytes().begin());
    }
    SectionRecord& row = doc_.openRow();
    int kind = row.get(section::Kind);
    if (kind != SectionKind::ConsumptionTax && kind != SectionKind::LegalWelfare) {
        row.set(section::TotalCost, doc_.totals.sectionCost);
        row.set(section::TotalSubmitted, doc_.totals.sectionSubmitted);
        doc_.StoreSectionSettings();
    }
    prepareHeaderForWriting(true);
    doc_.header.set(header::OptionInt1, savedOption1_);
    if (doc_.header.get(header::DataLevel) < 0) doc_.header.set(header::DataLevel, 0);
    writeHead(files_.head());
}

std::vector<LineRecord> Workspace::LoadSectionLines(int section) const {
    return ReadSheetFile(files_.sheet(section));
}

void Workspace::save(int section, const std::vector<LineRecord>& lines) {
    writeSheet(section, lines);
}

void Workspace::writeSheet(int section, const std::vector<LineRecord>& lines) {
    ++sheetGeneration_[section];
    WriteSheetFile(files_.sheet(section), lines, section);
}

void Workspace::RetireWorkFiles() {
    dataCache_.clear();
    std::error_code ignored;
    fs::remove_all(sectionSnapshotFolder(), ignored);
    for (const fs::path& old : files_.filesWithExtension({"UND", "bak", "bup", "brk"})) {
        removeQuietly(old);
    }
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
    dataCache_.clear();
    std::error_code ignored;
    fs::remove_all(sectionSnapshotFolder(), ignored);
    for (const fs::path& path : files_.filesWithExtension({"PUP", "WRK"}))
        removeQuietly(path);
}

void Workspace::ResetUndo() {
    for (const fs::path& path : files_.filesWithExtension({"UND", "PUND"})) {
        if (startsWithDigit(path)) removeQuietly(path);
    }
    undo_ = UndoCounters();
}

void Workspace::restoreSnapshotLines(const std::vector<LineRecord>& snapshot) {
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
    fs::path snapshot = files_.sheetSnapshot(undo_.position, doc_.openSection);
    if (!FileExists(snapshot)) return UndoResult::NoSnapshot;
    restoreSnapshotLines(ReadSheetFile(snapshot));
    Recalculate(doc_, 0);
    SaveRecord(mode);
    return UndoResult::Restored;
}

UndoResult Workspace::UndoDetail(UserInteraction& user, const std::string& windowTitle) {
    if (undo_.position <= 1) {
        AskUser(user, windowTitle, "確認", MessageIcon::Information, Buttons::Ok,
                "これ以上は戻れません");
        return UndoResult::Refused;
    }
    --undo_.position;
    UndoResult result = restoreDetail(Checkpoint::Undo);
    if (result == UndoResult::NoSnapshot) ++undo_.position;
    return result;
}

UndoResult Workspace::RedoDetail() {
    ++undo_.position;
    UndoResult result = restoreDetail(Checkpoint::Redo);
    if (result == UndoResult::NoSnapshot) --undo_.position;
    return result;
}

void Workspace::UndoBreakdown() {
    RestoreHead("UND");
    restoreSectionFiles();
    // The open section's lines come from its file as it was before the edit.
    doc_.OpenSection(doc_.openSection, LoadSectionLines(doc_.openSection));
    Recalculate(doc_, 0);
    SaveItems("WRK");
}

void Workspace::EnterSection(int section) {
    ResetUndo();
    RestoreHead("WRK");
    doc_.OpenSection(section, LoadSectionLines(section));
    Recalculate(doc_, 0);
    StartDetailHistory();
}

void Workspace::ReloadOpenSection() {
    RestoreHead("WRK");
    doc_.OpenSection(doc_.openSection, LoadSectionLines(doc_.openSection));
    Recalculate(doc_, 0);
}

void Workspace::StartDetailHistory() {
    const bool modified = doc_.modified;
    SaveRecord(Checkpoint::Work, false);
    doc_.modified = modified;
}

void Workspace::TakeoffEdited(int section, const std::vector<TakeoffRecord>& rows,
                              int changedRows) {
    undo_.takeoffCount += changedRows;
    undo_.takeoffPosition += changedRows;
    WriteTakeoffFile(files_.takeoffSnapshot(undo_.takeoffPosition, section), rows);
    WriteTakeoffFile(files_.takeoff(section), rows);
}

std::optional<std::vector<TakeoffRecord>> Workspace::UndoTakeoff(int section, UserInteraction& user,
                                                                 const std::string& windowTitle) {
    if (undo_.takeoffPosition < 1) {
        AskUser(user, windowTitle, "確認", MessageIcon::Information, Buttons::Ok,
                "これ以上は戻れません");
        return std::nullopt;
    }
    fs::path snapshot = files_.takeoffSnapshot(undo_.takeoffPosition - 1, section);
    if (!FileExists(snapshot)) return std::nullopt;
    --undo_.takeoffPosition;
    return ReadTakeoffFile(snapshot);
}

std::optional<std::vector<TakeoffRecord>> Workspace::RedoTakeoff(int section) {
    if (undo_.takeoffPosition + 1 > undo_.takeoffCount) return std::nullopt;
    fs::path snapshot = files_.takeoffSnapshot(undo_.takeoffPosition + 1, section);
    if (!FileExists(snapshot)) return std::nullopt;
    ++undo_.takeoffPosition;
    return ReadTakeoffFile(snapshot);
}

EstimateImage Workspace::CollectImage(bool withSheets) const {
    EstimateImage image;
    image.header = doc_.header;
    if (auto head = ReadHeadFile(files_.head())) {
        image.header = head->header;
        image.header.set(header::GrandTotalSubmitted, doc_.header.get(header::GrandTotalSubmitted));
    }
    image.sections.assign(doc_.sections.begin() + 1, doc_.sections.end());
    for (int n = 1; n <= doc_.sectionCount(); ++n) {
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
    std::error_code ec;
    fs::path file = files_.sheet(n);
    auto time = fs::last_write_time(file, ec);
    if (ec) {
        dataCache_.erase(n);
        return nullptr;
    }
    auto size = fs::file_size(file, ec);
    const SectionRecord& row = image.sections[n - 1];
    auto generation = sheetGeneration_.count(n) ? sheetGeneration_.at(n) : 0;
    auto found = dataCache_.find(n);
    if (found != dataCache_.end() && found->second.time == time && found->second.size == size &&
        found->second.generation == generation && found->second.row == row &&
        found->second.titleLine == options.addSectionTitleLine) {
        return &found->second.data;
    }
    CachedSection& entry = dataCache_[n];
    entry = {time, size, generation, row, options.addSectionTitleLine, {}};
    image.sheets[n] = ReadSheetFile(file);
    AppendSectionData(entry.data, image, n, options);
    image.sheets.erase(n);
    return &entry.data;
}

EstimateImage Workspace::LoadEstimateFile(const fs::path& path) {
    EstimateImage image = ReadEstimateFile(path);
    doc_.options.taxOffset = image.taxOffset;
    Unpack(image);
    RestoreHead("WRK");
    return image;
}

void Workspace::WriteEstimateFile(const fs::path& path, TextWriteOptions options) const {
    options.addSectionTitleLine = doc_.options.addSectionTitleLine;
    options.breakdownTableReferences = breakdownTableReferences;
    if (options.printData || options.singleSection > 0) {
        WriteEstimateTextFile(path, CollectImage(), options);
        return;
    }
    // Saved estimates keep every line as it is: the formatted sections can be reused.
    EstimateImage image = CollectImage(false);
    WriteFileAtomically(path, FormatEstimateBytes(image, options, [&](int n) {
                            return sectionData(image, n, options);
                        }));
}

void Workspace::WriteBackup() const {
    std::error_code ignored;
    fs::create_directories(files_.backup().parent_path(), ignored);
    WriteEstimateFile(files_.backup());
}

}  // namespace quorvel
