#pragma once

// Conversion between the program's UTF-8 text and CP932 (Shift-JIS as Windows extends it, with
// the NEC and IBM extensions), the encoding of every file and record string field.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class EncodingError : public std::runtime_error {
  public:
    EncodingError(const std::string& message, std::size_t offset)
        : std::runtime_error(message), offset_(offset) {}
    // Byte offset of the first byte that could not be converted.
    std::size_t offset() const { return offset_; }

  private:
    std::size_t offset_;
};

// Decodes CP932 bytes; throws EncodingError naming the offset of a byte sequence that is not
// CP932.
std::string DecodeCp932(std::string_view bytes);

// Decodes a record string field: a double-byte character cut in half at the end (the store rule
// cuts at a byte count) is dropped, and any other undecodable byte becomes U+FFFD.
std::string DecodeCp932Lenient(std::string_view bytes);

// Encodes UTF-8 text. Characters that have a CP932 twin in another Unicode spelling (WAVE DASH,
// MINUS SIGN, ...) are stored as that twin; characters CP932 cannot hold become '?', as the
// system's code-page conversion does.
std::string EncodeCp932(std::string_view utf8);

// Encodes UTF-8 text strictly; throws EncodingError (offset into the UTF-8 text) for a character
// CP932 cannot hold or for text that is not UTF-8.
std::string EncodeCp932Strict(std::string_view utf8);

// Length of the CP932 character at pos: 1 or 2, or 0 when the bytes there are no character
// (an unassigned code, or a lead byte without its trail).
std::size_t Cp932CharLength(std::string_view bytes, std::size_t pos);

// The text cut to at most `limit` bytes of CP932, on a character boundary: a double-byte
// character that would not fit whole is left out. Characters CP932 cannot hold count as the
// '?' they are stored as.
std::string CutToCp932Bytes(std::string_view utf8, std::size_t limit);

// True when every character of the text can be stored in CP932.
bool CanEncodeCp932(std::string_view utf8);

// Ascending text order is the byte order of the stored CP932 text, not of the UTF-8 held in
// memory (they differ: "１" sorts before "あ" in CP932, after it in UTF-8). Texts stored alike
// are equivalent.
struct Cp932Less {
    bool operator()(std::string_view a, std::string_view b) const;
};

// Sorts the texts in that order and drops all but the first of each run of equivalent ones.
void SortUniqueCp932(std::vector<std::string>& texts);

}  // namespace quorvel
