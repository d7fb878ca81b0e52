#pragma once

// An estimate file read whole into memory, as the estimate program opens it, so it can be
// calculated whole before anything is shown, stored or printed from it; commands that only read
// an estimate write no work files.

#include "core/memory_estimate.h"

namespace quorvel::cli {

// Every section, then the breakdown: the amounts a file stores may be stale. Throws
// MoneyOverflow for amounts out of range and runtime_error when a sheet's calculation is refused.
void CalculateWhole(MemoryEstimate& estimate);

}  // namespace quorvel::cli
