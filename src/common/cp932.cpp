#include "common/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace quorvel {

namespace {

// One conversion descriptor per thread and direction, reset before every use.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("文字コード変換を開けません: ") + from + " → " +
                                     to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    enum class Stop { Done, Invalid, Incomplete };

    // Converts as much as it can; returns why it stopped and how many input bytes it used.
    std::pair<Stop, std::size_t> convert(std::string_view in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                Stop why = errno == EINVAL ? Stop::Incomplete : Stop::Invalid;
                return {why, in.size() - inLeft};
            }
        }
        return {Stop::Done, in.size()};
    }

  private:
    iconv_t cd_;
};

Converter& decoder() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& encoder() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

// Unicode spellings that other systems use for characters CP932 holds under another code point.
struct Twin {
    std::string_view from;
    std::string_view to;
};
constexpr Twin kTwins[] = {
    {"\u301C", "\uFF5E"},  // WAVE DASH → FULLWIDTH TILDE
    {"\u2016", "\u2225"},  // DOUBLE VERTICAL LINE → PARALLEL TO
    {"\u2212", "\uFF0D"},  // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    {"\u00A2", "\uFFE0"},  // CENT SIGN
    {"\u00A3", "\uFFE1"},  // POUND SIGN
    {"\u00AC", "\uFFE2"},  // NOT SIGN
    {"\u2014", "\u2015"},  // EM DASH → HORIZONTAL BAR
};

std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Byte offset in text of the code point with the given index.
std::size_t offsetOfCodePoint(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    for (; index > 0 && pos < text.size(); --index)
        pos += utf8Length(static_cast<unsigned char>(text[pos]));
    return pos;
}

std::size_t codePointIndex(std::string_view text, std::size_t offset) {
    std::size_t index = 0;
    for (std::size_t pos = 0; pos < offset && pos < text.size(); ++index)
        pos += utf8Length(static_cast<unsigned char>(text[pos]));
    return index;
}

// Replaces the twins; each is one code point for one code point, so indexes carry over.
std::string replaceTwins(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 8);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool twinned = false;
        for (const Twin& t : kTwins) {
            if (utf8.substr(pos, t.from.size()) == t.from) {
                out += t.to;
                pos += t.from.size();
                twinned = true;
                break;
            }
        }
        if (!twinned) out += utf8[pos++];
    }
    return out;
}

// Encodes; on a character CP932 cannot hold calls onBad(offset in utf8, length, out).
template <typename OnBad>
std::string encodeWith(std::string_view utf8, OnBad onBad) {
    std::string text = replaceTwins(utf8);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto [stop, used] = encoder().convert(std::string_view(text).substr(pos), out);
        if (stop == Converter::Stop::Done) break;
        std::size_t bad = pos + used;
        std::size_t length = utf8Length(static_cast<unsigned char>(text[bad]));
        if (bad + length > text.size()) length = text.size() - bad;
        std::size_t original = offsetOfCodePoint(utf8, codePointIndex(text, bad));
        std::size_t originalLength = utf8Length(static_cast<unsigned char>(utf8[original]));
        if (original + originalLength > utf8.size()) originalLength = utf8.size() - original;
        onBad(original, originalLength, out);
        pos = bad + length;
    }
    return out;
}

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    auto [stop, used] = decoder().convert(bytes, out);
    if (stop != Converter::Stop::Done) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[used]));
        throw EncodingError("CP932 として読めないバイトがあります (位置 " + std::to_string(used) +
                                ", 0x" + hex + ")",
                            used);
    }
    return out;
}

std::string DecodeCp932Lenient(std::string_view bytes) {
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        auto [stop, used] = decoder().convert(bytes.substr(pos), out);
        if (stop == Converter::Stop::Done) break;
        pos += used;
        if (stop == Converter::Stop::Incomplete) break;  // half a character at the end
        out += "\uFFFD";
        ++pos;
    }
    return out;
}

std::string EncodeCp932(std::string_view utf8) {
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
        EncodeCp932Strict(utf8);
        return true;
    } catch (const EncodingError&) {
        return false;
    }
}

}  // namespace quorvel
