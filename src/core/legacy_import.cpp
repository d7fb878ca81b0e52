/*
 * Turns the bytes of a legacy binary estimate into an EstimateImage. Importer reads the file front
 * to back in this order: a 464-byte header; a 4-byte section count and that many 140-byte section
 * records; 228-byte detail records up to one of kind 999 or the end of the file; then 216-byte
 * take-off records, ended the same way. Each record is wrapped in Legacy, which reads
 * little-endian integers, 8-byte raw amounts and strings that start with a length byte. The
 * constant tables map record offsets to image fields for CopyFields. Take-off records of kinds 901
 * to 910 are gathered per section and turned into aggregation settings lines by SettingsLines.
 */
#include "core/legacy_import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/files.h"

namespace quorvel {

namespace {

constexpr std::size_t kHeaderSize = 464;
constexpr std::size_t kSectionSize = 140;
constexpr std::size_t kLineSize = 228;
constexpr std::size_t kTakeoffSize = 216;

constexpr std::size_t kLineKindAt = 112;
constexpr std::size_t kTakeoffKindAt = 108;
// Kinds are read at kLineKindAt or kTakeoffKindAt inside each record.
constexpr int kEndKind = 999;           // ends the detail lines and the take-off records
constexpr int kLastRowKind = 900;       // take-off kinds up to here are rows
// Kind k in this range fills settings entry k - 900. SettingsEntries holds 910 - 900 = 10 entries.
constexpr int kLastSettingsKind = 910;  // 901 to 910: settings entries 1 to 10

// One record of the legacy file. Reads beyond its end give zeros, so no read leaves the file and
// a settings entry the file never held reads as the all-zero record it stands for.
class Legacy {
  public:
    Legacy() = default;
    explicit Legacy(std::string_view bytes) : bytes_(bytes) {}

    std::int32_t readInt(std::size_t offset) const {
        // Four bytes are cast through uint32 to int32, so FF FF FF FF reads as -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(littleEndian(offset, 4)));
    }
    Money readMoney(std::size_t offset) const {
        // The eight bytes are taken as Money's raw value, without any scaling.
        return Money::fromRaw(static_cast<std::int64_t>(littleEndian(offset, 8)));
    }
    // The raw CP932 bytes of a Str field; a length byte claiming more reads as the capacity.
    std::string_view readStr(std::size_t offset, std::size_t capacity) const {
        // The bounds check keeps substr from throwing, and substr then clamps to the bytes
        // present. Example: with capacity 40, a length byte of 60 gives 40 bytes.
        if (offset >= bytes_.size()) return {};
        std::size_t length = std::min<std::size_t>(byte(offset), capacity);
        return bytes_.substr(offset + 1, length);
    }

  private:
    std::uint8_t byte(std::size_t i) const {
        return i < bytes_.size() ? static_cast<std::uint8_t>(bytes_[i]) : 0;
    }
    std::uint64_t littleEndian(std::size_t offset, int size) const {
        std::uint64_t value = 0;
        // The value is built from the last byte down. Example: the bytes 01 02 00 00 give 0x0201 =
        // 513.
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | byte(offset + static_cast<std::size_t>(i));
        return value;
    }

    std::string_view bytes_;
};

struct LegacyInt {
    std::size_t offset;
    IntegerField to;
};
struct LegacyMoney {
    std::size_t offset;
    MoneyField to;
};
struct LegacyText {
    std::size_t offset;
    std::size_t capacity;
    StrField to;
};

// The declared capacities of the legacy strings run into the field after them (a Str[50] at 13
// before a field at 54), so a string holds at most the bytes up to the next field.
constexpr LegacyText Text(std::size_t offset, std::size_t declared, std::size_t next, StrField to) {
    // Example: Text(13, 50, 54) gives min(50, 40) = 40. Text(0, 12, 13) keeps 12, because the
    // length byte at 0 leaves exactly 12 bytes before offset 13.
    return {offset, std::min(declared, next - offset - 1), to};
}

struct LegacyLayout {
    std::span<const LegacyInt> ints;
    std::span<const LegacyMoney> amounts;
    std::span<const LegacyText> texts;
};

template <std::size_t Size>
void CopyFields(const Legacy& from, const LegacyLayout& layout, RecordBytes<Size>& to) {
    // Integers, then amounts, then texts are copied, and the texts stay raw CP932 bytes. Fields
    // with no entry in the layout keep what the record already held.
    for (const LegacyInt& f : layout.ints)
        to.set(f.to, from.readInt(f.offset));
    for (const LegacyMoney& f : layout.amounts)
        to.set(f.to, from.readMoney(f.offset));
    for (const LegacyText& f : layout.texts)
        to.setRawText(f.to, from.readStr(f.offset, f.capacity));
}

constexpr LegacyInt kHeaderInts[] = {
    {228, header::DateYear},  {232, header::DateMonth}, {236, header::DateDay},
    {284, header::DataLevel}, {288, header::KeyCode},   {456, header::OptionInt1},
    {460, header::HasTax},
};
constexpr LegacyMoney kHeaderAmounts[] = {
    {96, header::GrandTotalSubmitted},
    {104, header::GrandTotalCost},
};
constexpr LegacyText kHeaderTexts[] = {
    Text(0, 12, 13, header::ClientId),        Text(13, 50, 54, header::Addressee1),
    Text(54, 50, 96, header::Site1),          Text(112, 50, 143, header::ConstructionName),
    Text(143, 40, 164, header::ValidUntil),   Text(164, 40, 185, header::DeliveryDate),
    Text(185, 40, 216, header::TermsOfTrade), Text(216, 12, 228, header::EstimateNumber),
    Text(240, 20, 261, header::Estimator),    Text(261, 20, 284, header::Requester),
    Text(292, 80, 373, header::Tag),          Text(373, 80, 456, header::OptionText2),
};

// Section records carry their kind at offset 0; they have no section number.
constexpr LegacyInt kSectionInts[] = {{0, section::Kind}};
constexpr LegacyMoney kSectionAmounts[] = {
    {48, section::TotalSubmitted},  {56, section::TotalCost},        {64, section::AmountRounding},
    {72, section::ExpenseRounding}, {80, section::QuantityDecimals}, {88, section::TotalLevel},
};
constexpr LegacyText kSectionTexts[] = {
    Text(4, 43, 48, section::Name),
    Text(96, 40, kSectionSize, section::Note),
};

// The section number at offset 0 decides which sheet the line joins.
constexpr LegacyInt kLineInts[] = {
    {0, line::SectionNumber},
    {kLineKindAt, line::Kind},
    {180, line::Origin},
};
constexpr LegacyMoney kLineAmounts[] = {
    {88, line::LabourFactor},    {96, line::DataGroup},
    {116, line::CostQuantity},   {124, line::SubmittedQuantity},
    {132, line::CostUnitPrice},  {140, line::SubmittedUnitPrice},
    {148, line::CostExtraPrice}, {156, line::SubmittedExtraPrice},
};
constexpr LegacyText kLineTexts[] = {
    Text(4, 83, 88, line::Name),
    Text(104, 4, kLineKindAt, line::Unit),
    Text(184, 40, kLineSize, line::Remark),
};

// The integer at offset 0 of a take-off record is its section. readTakeoffs reads it, and it is
// not copied into the row.
constexpr LegacyInt kTakeoffInts[] = {
    {88, takeoff::Mode},        {kTakeoffKindAt, takeoff::LineKind},
    {168, takeoff::ExtraMode1}, {172, takeoff::ExtraMode2},
    {176, takeoff::PipeMode},   {180, takeoff::Detail},
    {188, takeoff::Category},
};
constexpr LegacyMoney kTakeoffAmounts[] = {
    {92, takeoff::SortKey},
    {112, takeoff::CostQuantity},
    {120, takeoff::SubmittedQuantity},
    {128, takeoff::CostUnitPrice},
    {136, takeoff::SubmittedUnitPrice},
    {144, takeoff::CostCompositePrice},
    {152, takeoff::SubmittedCompositePrice},
    {160, takeoff::LabourFactor},
};
// The unit and the remark are kept as named constants because SettingsLines reads the same places
// from settings entries.
constexpr LegacyText kTakeoffUnit = Text(100, 4, kTakeoffKindAt, takeoff::Unit);
constexpr LegacyText kTakeoffRemark = Text(192, 23, kTakeoffSize, takeoff::Remark);
constexpr LegacyText kTakeoffTexts[] = {
    Text(4, 83, 88, takeoff::Name),
    kTakeoffUnit,
    kTakeoffRemark,
};
constexpr std::size_t kTakeoffSpareAt = 184;  // an Integer, held as a whole-number amount

// Option lines of the settings, chosen by an integer of settings entry 1.
struct OptionLine {
    int value;
    const char* line;
};
constexpr std::size_t kDataOptionAt = 176;
// Each table's values differ, so AddOption adds at most one line per table. A value missing from
// the table, such as 2 for kCalcOptions, adds none.
constexpr OptionLine kDataOptions[] = {
    {1, "[DATA_OPT1]=TRUE"},
    {2, "[DATA_OPT2]=TRUE"},
    {3, "[DATA_OPT3]=TRUE"},
};
constexpr std::size_t kCalcOptionAt = 168;
constexpr OptionLine kCalcOptions[] = {
    {1, "[CALC_OPT2]=TRUE"},
    {3, "[CALC_OPT4]=TRUE"},
    {4, "[CALC_OPT3]=TRUE"},
};
constexpr std::size_t kSupportOptionAt = 180;
// A 0 at offset 180 adds [FZ_OPT4]=TRUE. This includes an entry 1 that never arrived, since it
// reads as zeros.
constexpr OptionLine kSupportOptions[] = {
    {1, "[FZ_OPT2]=TRUE"},
    {2, "[FZ_OPT1]=TRUE"},
    {3, "[FZ_OPT7]=TRUE"},
    {0, "[FZ_OPT4]=TRUE"},
};

void AddOption(std::vector<std::string>& lines, std::span<const OptionLine> options, int value) {
    for (const OptionLine& option : options) {
        if (option.value == value) lines.emplace_back(option.line);
    }
}

using SettingsEntries = std::array<Legacy, kLastSettingsKind - kLastRowKind>;

// The aggregation settings lines that the ten settings entries of a section stand for.
std::vector<std::string> SettingsLines(const SettingsEntries& entries) {
    // Each amount is written as plain text and followed by ';', so every HAIKAN and KIGU line ends
    // in ';'.
    auto amount = [](const Legacy& entry, std::size_t offset) {
        return entry.readMoney(offset).toPlainText() + ';';
    };
    auto text = [](const Legacy& entry, const LegacyText& field) {
        return DecodeStrField(entry.readStr(field.offset, field.capacity)) + ';';
    };
    std::vector<std::string> lines;
    // Entry 8 also carries the fittings and supports shares of every pipe kind.
    const Legacy& shares = entries[7];
    for (int k = 1; k <= 10; ++k) {
        const Legacy& e = entries[static_cast<std::size_t>(k - 1)];
        // Line k uses entry k's amounts at 112, 120, 136, 112 again, 128 and 92. In the fourth and
        // eighth places it uses entry 8's amounts at 144 and 152, the same for every k.
        lines.push_back("[HAIKAN" + std::to_string(k) + "]=" + amount(e, 112) + amount(e, 120) +
                        amount(e, 136) + amount(shares, 144) + amount(e, 112) + amount(e, 128) +
                        amount(e, 92) + amount(shares, 152));
    }
    for (int g = 1; g <= 5; ++g) {
        // Only entries 1 to 5 give KIGU lines. Their remark and unit places are decoded to text
        // here, unlike the raw bytes that CopyFields stores.
        const Legacy& e = entries[static_cast<std::size_t>(g - 1)];
        lines.push_back("[KIGU" + std::to_string(g) + "]=" + text(e, kTakeoffRemark) +
                        text(e, kTakeoffUnit) + amount(e, 144) + amount(e, 152));
    }
    // These fixed lines are added whatever the entries hold.
    lines.insert(lines.end(), {"[HN1]=配管工事費", "[HN2]=同上継手類", "[HN3]=同上支持金物",
                               "[HC1]=式", "[HC2]=式", "[HC3]=式"});
    const Legacy& first = entries[0];
    // All three option groups are read from entry 1.
    AddOption(lines, kDataOptions, first.readInt(kDataOptionAt));
    AddOption(lines, kCalcOptions, first.readInt(kCalcOptionAt));
    AddOption(lines, kSupportOptions, first.readInt(kSupportOptionAt));
    lines.insert(lines.end(), {"[Many_Process_A]=0.5", "[Many_Process_B]=0.5"});
    return lines;
}

class Importer {
  public:
    // file_ is a reference to the caller's name, so an Importer must not outlive that string. pos_
    // is the single read cursor over bytes_.
    Importer(std::string_view bytes, const std::string& fileName)
        : bytes_(bytes), file_(fileName) {}

    EstimateImage run() {
        readHeader();
        readSections();
        readLines();
        readTakeoffs();
        return std::move(image_);
    }

  private:
    [[noreturn]] void fail(const std::string& field, const std::string& reason) const {
        throw FormatError(file_, 0, field, reason);
    }

    std::size_t remaining() const { return bytes_.size() - pos_; }

    Legacy take(std::size_t size) {
        Legacy record(bytes_.substr(pos_, size));
        pos_ += size;
        return record;
    }

    // The next record of a run that may end with the file; nullopt there. A record cut short is
    // an error naming it.
    std::optional<Legacy> nextRecord(std::size_t size, const char* name, int number) {
        // A run may end exactly at the end of the file without a 999 record. Only a partial record
        // is an error. Example: 100 bytes left when a detail record is due fails with "100 / 228".
        if (remaining() == 0) return std::nullopt;
        if (remaining() < size) {
            fail(std::string(name) + std::to_string(number),
                 "レコードが途中で切れています（" + std::to_string(remaining()) + " / " +
                     std::to_string(size) + " バイト）。");
        }
        return take(size);
    }

    void readHeader() {
        if (remaining() < kHeaderSize) fail("ヘッダ", "ファイルがヘッダの途中で終わっています。");
        HeaderBlock& h = image_.header;
        CopyFields(take(kHeaderSize), {kHeaderInts, kHeaderAmounts, kHeaderTexts}, h);
        // What a freshly read estimate has.
        h.set(header::AdjustmentUnit, 1);
        h.set(header::RoundingOffset, Money::fromRaw(5000));
    }

    void readSections() {
        if (remaining() < 4) fail("内訳数", "ファイルが内訳数の前で終わっています。");
        std::int32_t count = take(4).readInt(0);
        if (count < 0) fail("内訳数", std::to_string(count) + " は負の数です。");
        // The product is taken in 64 bits so a huge count cannot wrap. Example: a count of 3 needs
        // 420 bytes after the count. Passing this check also bounds the reserve below by the file
        // size.
        if (static_cast<std::uint64_t>(count) * kSectionSize > remaining()) {
            fail("内訳数", std::to_string(count) + " 件の内訳レコードがファイルにありません。");
        }
        image_.sections.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            SectionRecord row;
            CopyFields(take(kSectionSize), {kSectionInts, kSectionAmounts, kSectionTexts}, row);
            image_.sections.push_back(row);
        }
    }

    void readLines() {
        std::vector<LineRecord>* sheet = nullptr;
        int current = 0;
        for (int number = 1;; ++number) {
            std::optional<Legacy> record = nextRecord(kLineSize, "明細レコード", number);
            // A kind-999 record is consumed, so the take-off records start right after it.
            if (!record || record->readInt(kLineKindAt) == kEndKind) return;
            LineRecord line;
            CopyFields(*record, {kLineInts, kLineAmounts, kLineTexts}, line);
            int section = line.get(line::SectionNumber);
            // A line whose section has no section row fails, naming the record by its number.
            if (!image_.hasRowFor(section)) {
                fail("明細レコード" + std::to_string(number), NoRowForSectionMessage(section));
            }
            // The sheet is looked up again only when the section number changes.
            if (!sheet || section != current) {
                current = section;
                sheet = &image_.sheets[section];
            }
            sheet->push_back(line);
        }
    }

    void readTakeoffs() {
        int section = 1;
        SettingsEntries entries{};
        for (int number = 1;; ++number) {
            std::optional<Legacy> record = nextRecord(kTakeoffSize, "数量調書レコード", number);
            if (!record) return;
            int kind = record->readInt(kTakeoffKindAt);
            if (kind == kEndKind) return;
            // A change of section clears the gathered entries, so one section's settings never mix
            // with another's. A section that appears again later starts fresh.
            if (int n = record->readInt(0); n != section) {
                section = n;
                entries = {};
            }
            // Every kind up to 900 is a row, including 0 and negative kinds.
            if (kind <= kLastRowKind) {
                TakeoffRecord row;
                CopyFields(*record, {kTakeoffInts, kTakeoffAmounts, kTakeoffTexts}, row);
                // The integer at kTakeoffSpareAt becomes Spare1 as a whole-number amount.
                row.set(takeoff::Spare1, Money::fromInteger(record->readInt(kTakeoffSpareAt)));
                image_.takeoffs[section].push_back(row);
            } else if (kind <= kLastSettingsKind) {
                // Example: kind 903 fills index 2, which is entry 3. Settings are built only when
                // kind 910 arrives, from the entries seen since the section began, with absent
                // entries reading as zeros. A section without 910 gets no settings, and a repeated
                // 910 replaces them.
                entries[static_cast<std::size_t>(kind - kLastRowKind - 1)] = *record;
                if (kind == kLastSettingsKind) image_.settings[section] = SettingsLines(entries);
            }
            // Other kinds carry nothing this system keeps.
        }
    }

    std::string_view bytes_;
    const std::string& file_;
    std::size_t pos_ = 0;
    EstimateImage image_;
};

}  // namespace

EstimateImage ImportLegacyEstimate(std::string_view bytes, const std::string& fileName) {
    // fileName is used only in error messages.
    return Importer(bytes, fileName).run();
}

}  // namespace quorvel
