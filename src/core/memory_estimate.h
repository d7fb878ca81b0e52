#pragma once

// An estimate file read whole into memory, for the commands that only read an estimate (totals,
// print, CSV, storing in the database): its sections' sheets are kept as the work files would
// hold them, byte for byte, but nothing is written. What it gives out is what a Workspace that
// loaded the same file and ran the same steps gives out.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "core/document.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "core/section_store.h"

namespace quorvel {

class MemoryEstimate : public SectionLineStore {
  public:
    // As Workspace::LoadEstimateFile leaves the document and its work files. Throws FileError
    // or FormatError for a file that cannot be read.
    explicit MemoryEstimate(const std::filesystem::path& file);
    explicit MemoryEstimate(const EstimateImage& image);

    EstimateDocument& document() { return doc_; }
    const EstimateDocument& document() const { return doc_; }
    // The header as the header work file would hold it.
    const HeaderBlock& head() const { return head_; }
    bool breakdownTableReferences = false;

    // Every section, then the breakdown, the header kept as after Workspace::SaveItems: the
    // amounts a file stores may be stale. An amount out of range throws MoneyOverflow.
    CalcOutcome Calculate();
    // Workspace::SaveItems(Checkpoint::Work).
    void SaveItems();
    // Workspace::EnterSection: the section open and calculated, its sheet kept as the checkpoint
    // that starts its history keeps it.
    void EnterSection(int section);

    // Workspace::CollectImage and the bytes Workspace::WriteEstimateFile writes.
    EstimateImage CollectImage(bool withSheets = true) const;
    std::string EstimateBytes(TextWriteOptions options = {}) const;
    void WriteEstimateFile(const std::filesystem::path& path, TextWriteOptions options = {}) const;

    // SectionLineStore: the sections' sheets as their work files would read.
    std::vector<LineRecord> load(int section) override;
    void save(int section, const std::vector<LineRecord>& lines) override;

  private:
    void restoreHead();

    EstimateDocument doc_;
    HeaderBlock head_;
    std::vector<SectionRecord> headRows_;
    // The bytes of each section's detail, take-off and settings work file.
    std::map<int, std::string> sheets_;
    std::map<int, std::vector<TakeoffRecord>> takeoffs_;
    std::map<int, std::string> settings_;
};

}  // namespace quorvel
