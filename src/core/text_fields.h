#pragma once

// Field-level pieces of the estimate text, working on CP932 bytes directly: ';' (0x3B) is never
// part of a double-byte character, so lines split safely before any decoding.

#include <array>
#include <string>
#include <string_view>

#include "common/money.h"

namespace quorvel::textfields {

// Appends the plain decimal text of a money value.
void AppendMoney(std::string& out, Money value);
void AppendInt(std::string& out, long long value);
// Appends CP932 text: only whole, valid characters, without CR and LF; as a field (fieldSafe) a
// ';' becomes the full-width one (0x8147) so the fields after it keep their place.
void AppendText(std::string& out, std::string_view cp932, bool fieldSafe = true);

// The fields of one line, without allocating; a line has at most kMaxFields fields (more are
// folded into the last).
class Fields {
  public:
    static constexpr int kMaxFields = 64;
    explicit Fields(std::string_view line);
    // Field n from 1; empty when missing.
    std::string_view operator[](int n) const {
        return n >= 1 && n <= count_ ? fields_[n - 1] : std::string_view();
    }
    int count() const { return count_; }

  private:
    std::array<std::string_view, kMaxFields> fields_{};
    int count_ = 0;
};

// Blanks removed at both ends (ASCII only: the fields are numbers here).
std::string_view TrimAscii(std::string_view text);

}  // namespace quorvel::textfields
