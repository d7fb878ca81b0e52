/*
 * Calculates a whole in-memory estimate and turns a refused calculation into a runtime_error.
 */
#include "loaded_estimate.h"

#include <stdexcept>

namespace quorvel::cli {

void CalculateWhole(MemoryEstimate& estimate) {
    const CalcOutcome outcome = estimate.Calculate();
    if (!outcome.ok) throw std::runtime_error(outcome.message);
}

}  // namespace quorvel::cli
