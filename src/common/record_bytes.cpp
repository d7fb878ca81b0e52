/*
 * Connects record text fields to the CP932 codec, kept out of line so every record size shares it.
 */
#include "common/record_bytes.h"

#include "common/cp932.h"

namespace quorvel {

std::string DecodeStrField(std::string_view cp932) {
    return DecodeCp932Lenient(cp932);
}

std::string EncodeStrField(std::string_view utf8) {
    return EncodeCp932(utf8);
}

}  // namespace quorvel
