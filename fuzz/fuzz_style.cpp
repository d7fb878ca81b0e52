// Style files come from other offices and from older versions: any bytes must read without a
// crash, and what the style editor writes back must read back to the same lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/files.h"
#include "print/style_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    try {
        lines = quorvel::DecodeTextLines(bytes, "fuzz.sle");
    } catch (const quorvel::FormatError&) {
        return 0;
    }
    const quorvel::print::Style style = quorvel::print::ParseStyleLines(lines);
    const std::vector<std::string> written = quorvel::print::StyleLines(style);
    const std::vector<std::string> again =
        quorvel::print::StyleLines(quorvel::print::ParseStyleLines(written));
    if (written != again) std::abort();  // a style saved and opened again must not change
    return 0;
}
