#pragma once

// Fixed-size records held as their file bytes. Fields are read and written little-endian at their
// offsets, so a record is copied byte for byte between memory and files, padding included.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/money.h"

namespace quorvel {

struct IntegerField {
    std::size_t offset;
};
struct MoneyField {
    std::size_t offset;
};
// One length byte, then capacity bytes of CP932 text.
struct StrField {
    std::size_t offset;
    std::size_t capacity;
};

// Describes a field for the compile-time layout check.
struct FieldExtent {
    std::size_t offset;
    std::size_t size;
    std::size_t alignment;
};
constexpr FieldExtent Extent(IntegerField f) {
    return {f.offset, 4, 4};
}
constexpr FieldExtent Extent(MoneyField f) {
    return {f.offset, 8, 8};
}
constexpr FieldExtent Extent(StrField f) {
    return {f.offset, f.capacity + 1, 1};
}

// True when the fields, in order, are exactly the natural-alignment layout of a record of the
// given size: each field on its alignment, directly after the previous one or after the padding
// that alignment needs, and the record padded to a multiple of 8.
template <std::size_t N>
constexpr bool IsNaturalLayout(const std::array<FieldExtent, N>& fields, std::size_t recordSize) {
    std::size_t end = 0;
    for (const FieldExtent& f : fields) {
        std::size_t aligned = (end + f.alignment - 1) / f.alignment * f.alignment;
        if (f.offset != aligned) return false;
        end = f.offset + f.size;
    }
    return (end + 7) / 8 * 8 == recordSize;
}

template <std::size_t Size>
class RecordBytes {
  public:
    static constexpr std::size_t kSize = Size;
    using Bytes = std::array<std::uint8_t, Size>;

    RecordBytes() { bytes_.fill(0); }

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }
    void assign(std::span<const std::uint8_t, Size> from) {
        std::copy(from.begin(), from.end(), bytes_.begin());
    }

    std::int32_t get(IntegerField f) const {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | bytes_[f.offset + i];
        return static_cast<std::int32_t>(v);
    }
    void set(IntegerField f, std::int32_t value) {
        auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes_[f.offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    Money get(MoneyField f) const {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | bytes_[f.offset + i];
        return Money::fromRaw(static_cast<std::int64_t>(v));
    }
    void set(MoneyField f, Money value) {
        auto v = static_cast<std::uint64_t>(value.raw());
        for (int i = 0; i < 8; ++i)
            bytes_[f.offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    // The text as UTF-8. A length byte beyond the capacity reads as the capacity.
    std::string get(StrField f) const;
    // Stores the text in CP932, cut at the capacity in bytes (which may cut a double-byte
    // character; reading drops the half). Bytes after the text keep what they held.
    void set(StrField f, std::string_view utf8);
    // The stored CP932 bytes of a text field.
    std::string_view rawText(StrField f) const {
        std::size_t length = std::min<std::size_t>(bytes_[f.offset], f.capacity);
        return {reinterpret_cast<const char*>(bytes_.data() + f.offset + 1), length};
    }
    void setRawText(StrField f, std::string_view cp932);

    friend bool operator==(const RecordBytes&, const RecordBytes&) = default;

  private:
    Bytes bytes_;
};

// Decoding and encoding of Str fields, shared by every record size.
std::string DecodeStrField(std::string_view cp932);
std::string EncodeStrField(std::string_view utf8);

template <std::size_t Size>
std::string RecordBytes<Size>::get(StrField f) const {
    return DecodeStrField(rawText(f));
}

template <std::size_t Size>
void RecordBytes<Size>::set(StrField f, std::string_view utf8) {
    setRawText(f, EncodeStrField(utf8));
}

template <std::size_t Size>
void RecordBytes<Size>::setRawText(StrField f, std::string_view cp932) {
    std::size_t length = std::min(cp932.size(), f.capacity);
    bytes_[f.offset] = static_cast<std::uint8_t>(length);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(cp932.data()), length,
                bytes_.begin() + static_cast<std::ptrdiff_t>(f.offset + 1));
}

}  // namespace quorvel
