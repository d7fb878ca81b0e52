/*
 * Hands arbitrary bytes to the parts-file parser. Only a FormatError is an accepted refusal; any
 * other exception or crash is a finding.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/files.h"
#include "core/parts_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        quorvel::ParsePartsText(bytes, "fuzz.prt");
    } catch (const quorvel::FormatError&) {
    }
    return 0;
}
