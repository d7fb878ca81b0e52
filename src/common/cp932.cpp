/*
 * Converts between CP932 bytes and UTF-8 through lookup tables built once from iconv on first use,
 * then shared read-only by every conversion. Decoding walks the bytes through a single-byte table
 * that marks lead bytes, plus a table of two-byte pairs. A callback chooses whether a bad byte
 * throws, is replaced by U+FFFD, or stops the walk. Encoding reads one UTF-8 character at a time
 * and looks its BMP code point up in a reverse table, with a callback for characters that have no
 * code. The public functions pair these walks with strict or lenient callbacks, cut text to a byte
 * budget at character boundaries, and compare or sort texts by their CP932 bytes.
 */
#include "common/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace quorvel {

namespace {

// The code page is taken from iconv once, into lookup tables both ways; converting text is
// then a table walk.
struct Tables {
    // Three sentinels that table entries carry alongside real values: a sequence that does not
    // decode, a byte that needs a trail byte, and a code point with no CP932 code.
    static constexpr char32_t kInvalid = 0xFFFFFFFF;
    static constexpr char32_t kLead = 0xFFFFFFFE;
    static constexpr std::uint16_t kUnmapped = 0xFFFF;

    std::array<char32_t, 256> single{};
    // Only lead bytes from 0x80 upward have a row; the callers treat a lead byte below 0x80 as
    // invalid.
    std::array<std::array<char32_t, 256>, 128> twoByte{};  // by lead byte - 0x80, trail byte
    // Holds BMP code points only, so any code point at or above 0x10000 counts as unmapped when
    // encoding.
    std::array<std::uint16_t, 0x10000> encode{};           // BMP code point → CP932 code
};

char32_t decodeWithIconv(iconv_t cd, const char* bytes, std::size_t length, bool& incomplete) {
    // Resets the converter state before each probe, so nothing from the previous call carries
    // over.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = length;
    char out[8];
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    incomplete = false;
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        // EINVAL means the input ended inside a multibyte sequence; that is how a lead byte given
        // alone is recognised.
        incomplete = errno == EINVAL;
        return Tables::kInvalid;
    }
    // UCS-4LE writes four bytes per character, so exactly four bytes produced means exactly one
    // code point.
    if (outLeft != sizeof out - 4) return Tables::kInvalid;  // not exactly one character
    char32_t cp = 0;
    // Assembles the code point little-endian: bytes 0x42, 0x30, 0, 0 give U+3042.
    for (int i = 0; i < 4; ++i)
        cp |= static_cast<char32_t>(static_cast<unsigned char>(out[i])) << (8 * i);
    return cp;
}

std::uint16_t encodeWithIconv(iconv_t cd, char32_t cp) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    for (int i = 0; i < 4; ++i)
        in[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
    char* inPtr = in;
    std::size_t inLeft = sizeof in;
    char out[8];
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        return Tables::kUnmapped;
    }
    std::size_t produced = sizeof out - outLeft;
    // One output byte is a single-byte code. Two bytes are packed with the lead byte high, so 0x82
    // then 0xA0 become 0x82A0.
    if (produced == 1) return static_cast<unsigned char>(out[0]);
    if (produced == 2) {
        return static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                          static_cast<unsigned char>(out[1]));
    }
    return Tables::kUnmapped;
}

std::unique_ptr<Tables> buildTables() {
    auto t = std::make_unique<Tables>();
    iconv_t toUnicode = iconv_open("UCS-4LE", "CP932");
    iconv_t fromUnicode = iconv_open("CP932", "UCS-4LE");
    if (toUnicode == reinterpret_cast<iconv_t>(-1) ||
        fromUnicode == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("文字コード変換 (CP932) を開けません。");
    }
    t->encode.fill(Tables::kUnmapped);
    for (auto& row : t->twoByte)
        row.fill(Tables::kInvalid);
    auto learn = [&](char32_t cp) {
        // Only the first code found for a code point is stored, and it comes from iconv's own
        // reverse conversion. So when several byte pairs decode to the same character, the encode
        // table holds the bytes iconv chooses for it.
        if (cp < 0x10000 && t->encode[cp] == Tables::kUnmapped) {
            t->encode[cp] = encodeWithIconv(fromUnicode, cp);
        }
    };
    for (int b = 0; b < 256; ++b) {
        char byte = static_cast<char>(b);
        bool incomplete = false;
        char32_t cp = decodeWithIconv(toUnicode, &byte, 1, incomplete);
        // A byte that iconv reports as incomplete is marked kLead, and every trail byte is then
        // tried with it below.
        t->single[b] = incomplete ? Tables::kLead : cp;
        if (cp != Tables::kInvalid) learn(cp);
        if (!incomplete) continue;
        for (int trail = 0; trail < 256; ++trail) {
            char pair[2] = {byte, static_cast<char>(trail)};
            bool cut = false;
            char32_t pcp = decodeWithIconv(toUnicode, pair, 2, cut);
            // Pairs whose lead byte is below 0x80 are still tried so their code points are learnt,
            // but they have no row to be stored in.
            if (b >= 0x80) t->twoByte[b - 0x80][trail] = pcp;
            if (pcp != Tables::kInvalid) learn(pcp);
        }
    }
    // Characters other systems spell with another code point than the one CP932 holds.
    const std::pair<char32_t, char32_t> twins[] = {
        {0x301C, 0xFF5E},  // WAVE DASH → FULLWIDTH TILDE
        {0x2016, 0x2225},  // DOUBLE VERTICAL LINE → PARALLEL TO
        {0x2212, 0xFF0D},  // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
        {0x00A2, 0xFFE0},  // CENT SIGN
        {0x00A3, 0xFFE1},  // POUND SIGN
        {0x00AC, 0xFFE2},  // NOT SIGN
        {0x2014, 0x2015},  // EM DASH → HORIZONTAL BAR
    };
    for (auto [from, to] : twins) {
        // An alias borrows its twin's code only when iconv gave it none. Encoding then maps both
        // spellings to the same bytes, while decoding those bytes still yields the twin.
        if (t->encode[from] == Tables::kUnmapped) t->encode[from] = t->encode[to];
    }
    iconv_close(toUnicode);
    iconv_close(fromUnicode);
    return t;
}

const Tables& tables() {
    // A function-local static, so the tables are built on the first call with thread-safe
    // initialisation. If building throws, the exception reaches that caller and the next call
    // tries to build again.
    static const std::unique_ptr<Tables> built = buildTables();
    return *built;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Standard UTF-8 by range: one byte up to 0x7F, two up to 0x7FF, three up to 0xFFFF, four
    // above; for example U+3042 becomes E3 81 82.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads one UTF-8 character at pos; returns its length, or 0 when the bytes are not UTF-8.
std::size_t readUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    // Refuses an unknown lead pattern, and also a sequence that would run past the end of the
    // text.
    if (length == 0 || pos + length > text.size()) return 0;
    cp = length == 1   ? lead
         : length == 2 ? (lead & 0x1F)
         : length == 3 ? (lead & 0x0F)
                       : (lead & 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    return length;
}

enum class DecodeStop { Done, Invalid, Incomplete };

// Decodes until the first byte sequence that is not CP932; returns where and why it stopped.
template <typename OnBad>
void decodeWith(std::string_view bytes, std::string& out, OnBad onBad) {
    const Tables& t = tables();
    out.reserve(out.size() + bytes.size() * 3 / 2);
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        // Fast path only when the table maps an ASCII byte to itself; any byte that CP932 decodes
        // differently still goes through the table.
        if (b < 0x80 && t.single[b] == b) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp = t.single[b];
        if (cp == Tables::kLead) {
            // A lead byte that is the last byte is reported as Incomplete rather than Invalid, so
            // the lenient decoder can stop there instead of replacing it.
            if (i + 1 >= bytes.size()) {
                if (!onBad(i, DecodeStop::Incomplete)) return;
                ++i;
                continue;
            }
            // A lead byte below 0x80 has no pair row and counts as an invalid pair.
            cp = b >= 0x80 ? t.twoByte[b - 0x80][static_cast<unsigned char>(bytes[i + 1])]
                           : Tables::kInvalid;
            if (cp == Tables::kInvalid) {
                if (!onBad(i, DecodeStop::Invalid)) return;
                // After a bad pair only the lead byte is skipped, so its trail byte is decoded on
                // its own on the next turn.
                ++i;
                continue;
            }
            appendUtf8(out, cp);
            i += 2;
        } else if (cp == Tables::kInvalid) {
            if (!onBad(i, DecodeStop::Invalid)) return;
            ++i;
        } else {
            appendUtf8(out, cp);
            ++i;
        }
    }
}

// Encodes; on a character CP932 cannot hold calls onBad(offset, length, out).
template <typename OnBad>
std::string encodeWith(std::string_view utf8, OnBad onBad) {
    const Tables& t = tables();
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[pos]);
        // The same ASCII fast path as in decoding, checked against the reverse table.
        if (b < 0x80 && t.encode[b] == b) {
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        char32_t cp = 0;
        std::size_t length = readUtf8(utf8, pos, cp);
        std::uint16_t code = Tables::kUnmapped;
        if (length > 0 && cp < 0x10000) code = t.encode[cp];
        // A byte that does not start valid UTF-8 is stepped over alone and reported to onBad with
        // length 1, so the walk always advances.
        if (length == 0) length = 1;
        if (code == Tables::kUnmapped) {
            onBad(pos, length, out);
        } else if (code < 0x100) {
            out += static_cast<char>(code);
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
        pos += length;
    }
    return out;
}

}  // namespace

std::size_t Cp932CharLength(std::string_view bytes, std::size_t pos) {
    const Tables& t = tables();
    // Precondition: pos must lie inside bytes, since the byte is read before any bounds check.
    auto b = static_cast<unsigned char>(bytes[pos]);
    char32_t cp = t.single[b];
    if (cp == Tables::kInvalid) return 0;
    if (cp != Tables::kLead) return 1;
    // A lead byte at the end of the text, or one below 0x80, counts as no character and returns 0.
    if (pos + 1 >= bytes.size() || b < 0x80) return 0;
    return t.twoByte[b - 0x80][static_cast<unsigned char>(bytes[pos + 1])] == Tables::kInvalid ? 0
                                                                                               : 2;
}

std::string CutToCp932Bytes(std::string_view utf8, std::size_t limit) {
    const std::string bytes = EncodeCp932(utf8);
    // Even text within the limit goes back through decoding, so characters CP932 cannot hold come
    // back as '?'.
    if (bytes.size() <= limit) return DecodeCp932Lenient(bytes);
    std::size_t end = 0;
    while (end < bytes.size()) {
        // A byte that is not a character counts as length 1 so the walk always moves on. It stops
        // before a character that would cross the limit: with limit 5, "ab" followed by two
        // two-byte characters keeps "ab" and the first of them, 4 bytes.
        const std::size_t length = std::max<std::size_t>(Cp932CharLength(bytes, end), 1);
        if (end + length > limit) break;
        end += length;
    }
    return DecodeCp932Lenient(std::string_view(bytes).substr(0, end));
}

std::string DecodeCp932(std::string_view bytes) {
    std::string out;
    decodeWith(bytes, out, [&](std::size_t offset, DecodeStop) -> bool {
        char hex[8];
        // The message shows the offending byte in hex, and the error also carries its offset.
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[offset]));
        throw EncodingError("CP932 として読めないバイトがあります (位置 " + std::to_string(offset) +
                                ", 0x" + hex + ")",
                            offset);
    });
    return out;
}

std::string DecodeCp932Lenient(std::string_view bytes) {
    std::string out;
    decodeWith(bytes, out, [&](std::size_t, DecodeStop why) {
        // Returning false ends decoding, so a trailing lead byte is dropped rather than replaced.
        if (why == DecodeStop::Incomplete) return false;  // half a character at the end
        out += "\uFFFD";
        return true;
    });
    return out;
}

std::string EncodeCp932(std::string_view utf8) {
    // Each character CP932 cannot hold, and each byte that is not UTF-8, becomes a single '?'.
    return encodeWith(utf8, [](std::size_t, std::size_t, std::string& out) { out += '?'; });
}

std::string EncodeCp932Strict(std::string_view utf8) {
    return encodeWith(utf8, [&](std::size_t offset, std::size_t length, std::string&) -> void {
        throw EncodingError("CP932 で保存できない文字があります: 「" +
                                std::string(utf8.substr(offset, length)) + "」",
                            offset);
    });
}

bool CanEncodeCp932(std::string_view utf8) {
    try {
        // Encodes the whole text and discards the result, only to learn whether any character
        // throws.
        EncodeCp932Strict(utf8);
        return true;
    } catch (const EncodingError&) {
        return false;
    }
}

bool Cp932Less::operator()(std::string_view a, std::string_view b) const {
    // Texts compare by their CP932 bytes, encoded afresh at each call; characters that cannot be
    // encoded compare as '?'.
    return EncodeCp932(a) < EncodeCp932(b);
}

void SortUniqueCp932(std::vector<std::string>& texts) {
    // Each text is encoded once, not at every comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(texts.size());
    for (std::string& text : texts)
        keyed.emplace_back(EncodeCp932(text), std::move(text));
    // A stable sort keeps the given order among equal byte keys, so of texts with the same
    // encoding, the first one given is the one kept.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    texts.clear();
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // Duplicates are judged on encoded bytes, so two texts that differ only in characters that
        // both become '?' count as one.
        if (i > 0 && keyed[i].first == keyed[i - 1].first) continue;
        texts.push_back(std::move(keyed[i].second));
    }
}

}  // namespace quorvel
