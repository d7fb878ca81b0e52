#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/files.h"
#include "core/estimate_text.h"

// Any bytes either read as an estimate, which then writes and reads back the same, or are
// refused with a FormatError; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        quorvel::EstimateImage image = quorvel::ParseEstimateText(bytes, "fuzz.est2");
        std::string written = quorvel::FormatEstimateBytes(image);
        quorvel::EstimateImage again = quorvel::ParseEstimateText(written, "again.est2");
        if (quorvel::FormatEstimateBytes(again) != written) __builtin_trap();
    } catch (const quorvel::FormatError&) {
    }
    return 0;
}
