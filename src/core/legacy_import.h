#pragma once

// Import of the earlier generation's binary estimate (.EST): packed little-endian records of the
// header, the breakdown rows, the detail lines and the take-off sheet, whose settings records
// become the aggregation settings lines.

#include <string>
#include <string_view>

#include "core/estimate_image.h"

namespace quorvel {

// Reads the whole file image. Throws FormatError (line 0, the field naming the part of the file)
// when the file is cut short or its section count cannot be right; any other bytes import as
// they are.
EstimateImage ImportLegacyEstimate(std::string_view bytes, const std::string& fileName);

}  // namespace quorvel
