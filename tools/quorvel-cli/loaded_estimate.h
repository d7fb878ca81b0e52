#pragma once

// An estimate file read into work files of its own, as the estimate program opens it, so it can
// be calculated whole before anything is shown, stored or printed from it.

#include <filesystem>

#include "core/document.h"
#include "core/workspace.h"
#include "scratch_folder.h"

namespace quorvel::cli {

class LoadedEstimate {
  public:
    // Throws FileError or FormatError for a file that cannot be read.
    explicit LoadedEstimate(const std::filesystem::path& file);
    LoadedEstimate(const LoadedEstimate&) = delete;
    LoadedEstimate& operator=(const LoadedEstimate&) = delete;

    // Every section, then the breakdown, written back to the work files: the amounts a file
    // stores may be stale. Throws MoneyOverflow for amounts out of range and runtime_error when
    // a sheet's calculation is refused.
    void Calculate();

    EstimateDocument& document() { return document_; }
    Workspace& workspace() { return workspace_; }

  private:
    ScratchFolder scratch_;
    EstimateDocument document_;
    Workspace workspace_;
};

}  // namespace quorvel::cli
