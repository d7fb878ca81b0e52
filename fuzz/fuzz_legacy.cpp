/*
 * Feeds arbitrary bytes to the legacy estimate importer and formats whatever it returns as
 * estimate text. A FormatError from either step is an accepted refusal; anything else is a
 * finding.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/files.h"
#include "core/estimate_text.h"
#include "core/legacy_import.h"

// An imported estimate must also write as estimate text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        quorvel::EstimateImage image = quorvel::ImportLegacyEstimate(bytes, "fuzz.EST");
        quorvel::FormatEstimateBytes(image);
    } catch (const quorvel::FormatError&) {
    }
    return 0;
}
