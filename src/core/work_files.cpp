/*
 * Names the temp-folder files that mirror an open estimate and converts records to and from their
 * raw byte images. Every file is fixed-size records laid end to end. The header file also puts a
 * 4-byte little-endian row count between the header block and the rows. Readers rebuild records by
 * copying kSize bytes each and drop a trailing partial record; a missing file reads as empty or
 * nullopt. Writers replace files through WriteFileAtomically, except freshly created sheets, which
 * use WriteNewFile.
 */
#include "core/work_files.h"

#include <algorithm>

#include "common/compiler.h"
#include "common/files.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// Lowercases ASCII letters only; every other byte, including multibyte text, is kept as it is.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

template <typename Record>
void appendRecord(std::string& bytes, const Record& record) {
    const auto& raw = record.bytes();
    bytes.append(reinterpret_cast<const char*>(raw.data()), raw.size());
}

// Integer division drops a trailing partial record. Example: 1000 bytes of 440-byte take-off
// records give 2 records, and the last 120 bytes are ignored.
template <typename Record>
std::vector<Record> recordsFrom(std::string_view bytes) {
    std::vector<Record> records(bytes.size() / Record::kSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto* start = reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * Record::kSize;
        std::copy_n(start, Record::kSize, records[i].bytes().begin());
    }
    return records;
}

}  // namespace

// temp_ is built from work_, which works only because work_ is declared before temp_.
WorkFiles::WorkFiles(fs::path workFolder) : work_(std::move(workFolder)), temp_(work_ / "temp") {}

fs::path WorkFiles::head(std::string_view ext) const {
    return temp_ / ("HEAD." + std::string(ext));
}
// Snapshot names start with the checkpoint number. Workspace::ResetUndo relies on that leading
// digit to tell snapshots from HEAD.UND.
fs::path WorkFiles::headSnapshot(int k) const {
    return temp_ / (std::to_string(k) + "HEAD.UND");
}
fs::path WorkFiles::sheet(int section) const {
    return temp_ / ("WITEM" + std::to_string(section) + ".WRK");
}
fs::path WorkFiles::sheetSnapshot(int k, int section) const {
    return temp_ / (std::to_string(k) + "WITEM" + std::to_string(section) + ".UND");
}
fs::path WorkFiles::takeoff(int section) const {
    return temp_ / ("WITEM" + std::to_string(section) + ".PUP");
}
fs::path WorkFiles::takeoffSnapshot(int k, int section) const {
    return temp_ / (std::to_string(k) + "WITEM" + std::to_string(section) + ".PUND");
}
fs::path WorkFiles::settings(int section) const {
    return temp_ / ("DATASORT" + std::to_string(section) + ".WRK");
}
fs::path WorkFiles::headTitle() const {
    return temp_ / "HEAD_TITLE.WRK";
}
fs::path WorkFiles::backup() const {
    return work_ / "backup" / "backup.est2";
}

std::vector<fs::path> WorkFiles::filesWithExtension(
    std::initializer_list<std::string_view> extensions) const {
    std::vector<fs::path> found;
    std::error_code ec;
    // Errors end the scan quietly, so a missing or unreadable folder yields an empty or partial
    // list.
    for (fs::directory_iterator it(temp_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // extension() includes the dot, hence the comparison with "." + wanted. Example:
        // "WITEM1.wrk" matches "WRK".
        std::string ext = lower(PathText(it->path().extension()));
        for (std::string_view wanted : extensions) {
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
            if (ext == "." + lower(wanted)) {
                QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
                found.push_back(it->path());
                break;
            }
        }
    }
    return found;
}

std::string HeadFileBytes(const HeaderBlock& header, std::span<const SectionRecord> rows) {
    std::string bytes;
    bytes.reserve(HeaderBlock::kSize + 4 + rows.size() * SectionRecord::kSize);
    appendRecord(bytes, header);
    // The count is written low byte first. Example: 300 rows (0x12C) are written as the bytes 2C
    // 01 00 00.
    auto count = static_cast<std::uint32_t>(rows.size());
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((count >> (8 * i)) & 0xFF);
    for (const SectionRecord& row : rows)
        appendRecord(bytes, row);
    return bytes;
}

void WriteHeadFile(const fs::path& path, const HeaderBlock& header,
                   const std::vector<SectionRecord>& rows) {
    WriteFileAtomically(path, HeadFileBytes(header, rows));
}

std::optional<HeadFile> ReadHeadFile(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    HeadFile file;
    std::string_view view = *bytes;
    // A file too short for a header is not nullopt: it yields a default header and no rows.
    if (view.size() < HeaderBlock::kSize) return file;  // nothing usable: an empty estimate
    std::copy_n(reinterpret_cast<const std::uint8_t*>(view.data()), HeaderBlock::kSize,
                file.header.bytes().begin());
    view.remove_prefix(HeaderBlock::kSize);
    // A header with no count after it gives the header and no rows.
    if (view.size() < 4) return file;
    std::uint32_t count = 0;
    // Reads bytes 3 down to 0, reassembling the little-endian count written by HeadFileBytes.
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<std::uint8_t>(view[i]);
    view.remove_prefix(4);
    file.rows = recordsFrom<SectionRecord>(view);
    // The count can cap the rows but never add any. Example: count 5 with three records' bytes
    // gives 3 rows; count 2 with three gives 2.
    if (file.rows.size() > count) file.rows.resize(count);
    return file;
}

std::string SheetFileBytes(std::span<const LineRecord> lines, int section) {
    // The buffer is sized once and filled by position instead of by repeated appends.
    std::string bytes(lines.size() * LineRecord::kSize, '\0');
    char* out = bytes.data();
    for (const LineRecord& line : lines) {
        std::copy_n(reinterpret_cast<const char*>(line.bytes().data()), LineRecord::kSize, out);
        out += LineRecord::kSize;
    }
    // The section number in each line's first field, as the line is written.
    LineRecord numbered;
    numbered.set(line::SectionNumber, section);
    const FieldExtent field = Extent(line::SectionNumber);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::copy_n(reinterpret_cast<const char*>(numbered.bytes().data()) + field.offset,
                    field.size, bytes.data() + i * LineRecord::kSize + field.offset);
    }
    return bytes;
}

void WriteSheetFile(const fs::path& path, const std::vector<LineRecord>& lines, int section,
                    bool fresh) {
    const std::string bytes = SheetFileBytes(lines, section);
    // A fresh file goes through WriteNewFile; replacing an existing one goes through
    // WriteFileAtomically.
    if (fresh) {
        WriteNewFile(path, bytes);
    } else {
        WriteFileAtomically(path, bytes);
    }
}

std::vector<LineRecord> ReadSheetFile(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    // A missing file reads the same as an empty one: no lines.
    if (!bytes) return {};
    return recordsFrom<LineRecord>(*bytes);
}

std::vector<LineRecord> SheetFromBytes(std::string_view bytes) {
    return recordsFrom<LineRecord>(bytes);
}

void WriteTakeoffFile(const fs::path& path, const std::vector<TakeoffRecord>& rows) {
    std::string bytes;
    bytes.reserve(rows.size() * TakeoffRecord::kSize);
    for (const TakeoffRecord& row : rows)
        appendRecord(bytes, row);
    // An empty row list still writes an empty file.
    WriteFileAtomically(path, bytes);
}

std::vector<TakeoffRecord> ReadTakeoffFile(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return {};
    return recordsFrom<TakeoffRecord>(*bytes);
}

}  // namespace quorvel
