/*
 * Writes money, integers and CP932 text into estimate text lines, and splits such lines into
 * ';'-separated fields. The fields are views into the caller's line, so a Fields object must not
 * outlive the string it was built from.
 */
#include "core/text_fields.h"

#include "common/cp932.h"

namespace quorvel::textfields {

void AppendMoney(std::string& out, Money value) {
    std::int64_t raw = value.raw();
    if (raw < 0) out += '-';
    // The magnitude of the most negative value still fits unsigned.
    std::uint64_t magnitude =
        raw < 0 ? ~static_cast<std::uint64_t>(raw) + 1 : static_cast<std::uint64_t>(raw);
    // The raw value is fixed-point: whole units are the magnitude divided by kScale, and the
    // remainder is the fraction.
    std::uint64_t whole = magnitude / Money::kScale;
    auto fraction = static_cast<unsigned>(magnitude % Money::kScale);
    char digits[24];
    int n = 0;
    // Digits are produced least significant first and read back in reverse. The do-while makes a
    // whole part of zero still print "0".
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (n > 0)
        out += digits[--n];
    // A zero fraction prints no point at all. Otherwise four decimal digits are built and their
    // trailing zeros are dropped. Example: fraction 2500 gives the digits 2500 and prints ".25".
    if (fraction != 0) {
        out += '.';
        char decimals[4];
        for (int i = 3; i >= 0; --i) {
            decimals[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        int last = 3;
        while (decimals[last] == '0')
            --last;
        out.append(decimals, static_cast<std::size_t>(last + 1));
    }
}

void AppendInt(std::string& out, long long value) {
    out += std::to_string(value);
}

void AppendText(std::string& out, std::string_view cp932, bool fieldSafe) {
    for (std::size_t i = 0; i < cp932.size();) {
        std::size_t length = Cp932CharLength(cp932, i);
        if (length == 0) {
            ++i;  // half a character cut off at the end of a field, or bytes that are no text
            continue;
        }
        char c = cp932[i];
        // A double-byte character is copied whole, so its trail byte is never compared with ';',
        // CR or LF. Only single-byte characters are filtered.
        if (length == 2) {
            out.append(cp932.substr(i, 2));
        } else if (c == ';' && fieldSafe) {
            out += "\x81\x47";
        } else if (c != '\r' && c != '\n') {
            out += c;
        }
        i += length;
    }
}

// The line is split at each ';'. After kMaxFields - 1 splits, the rest of the line, semicolons
// included, becomes the last field. An empty line gives one empty field, and "a;" gives "a" and an
// empty second field.
Fields::Fields(std::string_view line) {
    std::size_t start = 0;
    while (count_ < kMaxFields - 1) {
        std::size_t end = line.find(';', start);
        if (end == std::string_view::npos) break;
        fields_[count_++] = line.substr(start, end - start);
        start = end + 1;
    }
    fields_[count_++] = line.substr(start);
}

std::string_view TrimAscii(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace quorvel::textfields
