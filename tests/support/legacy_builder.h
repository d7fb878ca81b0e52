#pragma once

// Builds earlier-generation binary estimates (.EST) byte by byte: zero-filled records of the
// legacy sizes with fields written at their offsets, appended in file order.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/compiler.h"
#include "common/cp932.h"
#include "common/money.h"

namespace quorvel::testing {

inline constexpr std::size_t kLegacyHeaderSize = 464;
inline constexpr std::size_t kLegacySectionSize = 140;
inline constexpr std::size_t kLegacyLineSize = 228;
inline constexpr std::size_t kLegacyTakeoffSize = 216;

inline void PutLittleEndian(std::string& bytes, std::size_t offset, std::uint64_t value, int size) {
    if (offset + static_cast<std::size_t>(size) > bytes.size())
        throw std::out_of_range("legacy field past its record");
    for (int i = 0; i < size; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

class LegacyRecord {
  public:
    explicit LegacyRecord(std::size_t size) : bytes_(size, '\0') {}

    LegacyRecord& setInt(std::size_t offset, std::int32_t value) {
        PutLittleEndian(bytes_, offset, static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    LegacyRecord& setMoney(std::size_t offset, Money value) {
        PutLittleEndian(bytes_, offset, static_cast<std::uint64_t>(value.raw()), 8);
        return *this;
    }
    // The length byte and the text in CP932, as long as it is: the builder does not enforce the
    // capacity, so tests can write text that fills or overruns a field.
    LegacyRecord& setStr(std::size_t offset, std::string_view utf8) {
        std::string cp932 = EncodeCp932(utf8);
        setByte(offset, static_cast<std::uint8_t>(cp932.size()));
        return setBytes(offset + 1, cp932);
    }
    LegacyRecord& setByte(std::size_t offset, std::uint8_t value) {
        return setBytes(offset, std::string(1, static_cast<char>(value)));
    }
    LegacyRecord& setBytes(std::size_t offset, std::string_view raw) {
        if (offset + raw.size() > bytes_.size())
            throw std::out_of_range("legacy text past its record");
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
        bytes_.replace(offset, raw.size(), raw);
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        return *this;
    }

    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

inline LegacyRecord LegacyLine(int section, int kind) {
    LegacyRecord r(kLegacyLineSize);
    r.setInt(0, section).setInt(112, kind);
    return r;
}
inline LegacyRecord LegacyLinesEnd() {
    return LegacyLine(0, 999);
}
inline LegacyRecord LegacyTakeoff(int section, int kind) {
    LegacyRecord r(kLegacyTakeoffSize);
    r.setInt(0, section).setInt(108, kind);
    return r;
}

// A whole file: the header, the section count and the records, in the order they were added.
struct LegacyFile {
    LegacyRecord header{kLegacyHeaderSize};
    std::vector<LegacyRecord> sections;
    std::vector<LegacyRecord> records;  // lines, the end record, take-off and settings records

    LegacyFile& add(const LegacyRecord& record) {
        records.push_back(record);
        return *this;
    }

    std::string bytes() const {
        std::string out = header.bytes();
        std::string count(4, '\0');
        PutLittleEndian(count, 0, static_cast<std::uint32_t>(sections.size()), 4);
        out += count;
        for (const LegacyRecord& r : sections)
            out += r.bytes();
        for (const LegacyRecord& r : records)
            out += r.bytes();
        return out;
    }
};

}  // namespace quorvel::testing
