/*
 * Keeps one estimate in memory in the shapes its work files would have. The constructor copies an
 * EstimateImage into the document, into kept copies of the header and section rows (head_,
 * headRows_), and into per-section byte maps, and restoreHead then rebuilds the document from
 * those copies. Calculate, SaveItems and EnterSection write results back into the copies, with
 * sheets moving through load and save because the calculation is handed this object as its
 * SectionLineStore. CollectImage gathers the copies and the document totals back into an image for
 * the writers.
 */
#include "core/memory_estimate.h"

#include "common/files.h"
#include "core/estimate_files.h"
#include "core/totals_report.h"
#include "core/work_files.h"
#include "core/workspace.h"

namespace quorvel {

namespace fs = std::filesystem;

// Delegates: the file is read into an image and the image constructor does the rest; errors from
// reading pass straight out.
MemoryEstimate::MemoryEstimate(const fs::path& file) : MemoryEstimate(ReadEstimateFile(file)) {}

// Workspace::LoadEstimateFile: the estimate unpacked, then the header file read back.
MemoryEstimate::MemoryEstimate(const EstimateImage& image) {
    doc_.options.taxOffset = image.taxOffset;
    head_ = image.header;
    headRows_ = image.sections;
    for (const auto& [n, lines] : image.sheets)
        sheets_[n] = SheetFileBytes(lines, n);
    takeoffs_ = image.takeoffs;
    for (const auto& [n, lines] : image.settings)
        settings_[n] = TextLinesBytes(lines);
    doc_.breakdownTables = image.breakdownTables;
    restoreHead();
}

// Workspace::RestoreHead(Checkpoint::Work).
void MemoryEstimate::restoreHead() {
    doc_.header = head_;
    // Index 0 is a slot ahead of section 1: the existing slot record (or a default one) is kept,
    // every other row is dropped, and headRows_ is appended, so 3 kept rows give 4 elements.
    doc_.sections.assign(1, doc_.sections.empty() ? SectionRecord() : doc_.sections[0]);
    doc_.sections.insert(doc_.sections.end(), headRows_.begin(), headRows_.end());
    if (doc_.sectionCount() < 1) doc_.sections.push_back(SectionRecord::NewSection());
    // Clamps the open section to the rows now present, e.g. open section 5 with 3 sections becomes
    // 3.
    if (doc_.openSection > doc_.sectionCount()) doc_.openSection = doc_.sectionCount();
}

CalcOutcome MemoryEstimate::Calculate() {
    // Passing *this lets the calculation read and write each section's sheet through load and
    // save.
    const CalcOutcome outcome = CalculateWholeEstimate(doc_, *this);
    // Only a successful calculation updates head_ and headRows_; a failed one leaves them as they
    // were.
    if (outcome.ok) SaveItems();
    return outcome;
}

void MemoryEstimate::SaveItems() {
    PrepareHeaderForWriting(doc_, false);
    head_ = doc_.header;
    headRows_.assign(doc_.sections.begin() + 1, doc_.sections.end());
}

void MemoryEstimate::EnterSection(int section) {
    restoreHead();
    doc_.OpenSection(section, load(section));
    Recalculate(doc_, 0);
    // The checkpoint that starts the section's history (Workspace::StartDetailHistory).
    const int option1 = head_.get(header::OptionInt1);
    PrepareHeaderForWriting(doc_, true);
    doc_.header.set(header::OptionInt1, option1);
    head_ = doc_.header;
    headRows_.assign(doc_.sections.begin() + 1, doc_.sections.end());
    // Lines are saved from index 1; the index-0 slot is not part of the sheet.
    save(doc_.openSection, std::vector<LineRecord>(doc_.lines.begin() + 1, doc_.lines.end()));
}

std::vector<LineRecord> MemoryEstimate::load(int section) {
    auto it = sheets_.find(section);
    // A section with no stored sheet reads as no lines rather than an error.
    return it == sheets_.end() ? std::vector<LineRecord>() : SheetFromBytes(it->second);
}

void MemoryEstimate::save(int section, const std::vector<LineRecord>& lines) {
    sheets_[section] = SheetFileBytes(lines, section);
}

EstimateImage MemoryEstimate::CollectImage(bool withSheets) const {
    EstimateImage image;
    image.header = head_;
    // Everything comes from the kept header except GrandTotalSubmitted, which is taken from the
    // live document.
    image.header.set(header::GrandTotalSubmitted, doc_.header.get(header::GrandTotalSubmitted));
    image.sections.assign(doc_.sections.begin() + 1, doc_.sections.end());
    // Only sections 1 to sectionCount() are collected; map entries for higher numbers are left
    // out.
    for (int n = 1; n <= doc_.sectionCount(); ++n) {
        // With withSheets false the image gets no sheets, but take-offs and settings are still
        // copied.
        if (auto it = sheets_.find(n); withSheets && it != sheets_.end())
            image.sheets[n] = SheetFromBytes(it->second);
        if (auto it = takeoffs_.find(n); it != takeoffs_.end()) image.takeoffs[n] = it->second;
        if (auto it = settings_.find(n); it != settings_.end())
            image.settings[n] =
                DecodeTextLines(it->second, "DATASORT" + std::to_string(n) + ".WRK");
    }
    image.breakdownTables = doc_.breakdownTables;
    image.taxOffset = doc_.options.taxOffset;
    image.welfareCost = doc_.totals.welfareCost;
    image.welfareSubmitted = doc_.totals.welfareSubmitted;
    return image;
}

std::string MemoryEstimate::EstimateBytes(TextWriteOptions options) const {
    // These two options always come from the estimate, whatever the caller passed.
    options.addSectionTitleLine = doc_.options.addSectionTitleLine;
    options.breakdownTableReferences = breakdownTableReferences;
    return FormatEstimateBytes(CollectImage(), options);
}

void MemoryEstimate::WriteEstimateFile(const fs::path& path, TextWriteOptions options) const {
    WriteFileAtomically(path, EstimateBytes(options));
}

}  // namespace quorvel
