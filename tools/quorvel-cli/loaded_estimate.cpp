#include "loaded_estimate.h"

#include <stdexcept>

#include "core/totals_report.h"

namespace quorvel::cli {

LoadedEstimate::LoadedEstimate(const std::filesystem::path& file)
    : workspace_(document_, scratch_.path()) {
    workspace_.LoadEstimateFile(file);
}

void LoadedEstimate::Calculate() {
    const CalcOutcome outcome = CalculateWholeEstimate(document_, workspace_);
    if (!outcome.ok) throw std::runtime_error(outcome.message);
    workspace_.SaveItems(Checkpoint::Work);
}

}  // namespace quorvel::cli
