/*
 * Writes and reads the take-off parts format and builds the CSV export of the take-off.
 * TakeoffPartsBytes writes the version line, then each row through FormatTakeoffLine, ending every
 * line with CR LF; WriteTakeoffParts stores those bytes atomically. ParseTakeoffParts requires the
 * version line first and parses the other lines with ParseTakeoffLine; ReadTakeoffParts feeds it a
 * file's bytes. TakeoffCsv reuses TakeoffRowCells, so the export shows the same texts as the
 * piping grid.
 */
#include "takeoff/takeoff_parts.h"

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/estimate_text.h"

namespace quorvel {

namespace {

// Written as the first line and required verbatim on reading; only a trailing CR is tolerated.
constexpr std::string_view kVersionLine = "[Version]=2.00";

// The piping columns the CSV writes after the list index and the system, in its order.
constexpr int kCsvColumns[] = {
    takeoff_columns::kName,         takeoff_columns::kSpecification, takeoff_columns::kUnit,
    takeoff_columns::kQuantity,     takeoff_columns::kUnitPrice,     takeoff_columns::kComposite,
    takeoff_columns::kLabourFactor, takeoff_columns::kDetail,        takeoff_columns::kRemark,
    takeoff_columns::kShares,       takeoff_columns::kShares + 1,    takeoff_columns::kShares + 2,
    takeoff_columns::kShares + 3,   takeoff_columns::kShares + 4,    takeoff_columns::kShares + 5,
    takeoff_columns::kBaseCost,     takeoff_columns::kMode1,         takeoff_columns::kMode2,
};

}  // namespace

std::string TakeoffPartsBytes(const std::vector<TakeoffRecord>& rows) {
    std::string out(kVersionLine);
    out += "\r\n";
    for (const TakeoffRecord& row : rows) {
        out += FormatTakeoffLine(row, row.get(takeoff::SectionNumber));
        out += "\r\n";
    }
    return out;
}

void WriteTakeoffParts(const std::filesystem::path& file, const std::vector<TakeoffRecord>& rows) {
    WriteFileAtomically(file, TakeoffPartsBytes(rows), Durability::Flush);
}

std::optional<std::vector<TakeoffRecord>> ParseTakeoffParts(std::string_view bytes,
                                                            const std::string& fileName) {
    std::vector<TakeoffRecord> rows;
    int lineNumber = 0;
    // Lines split at LF; a last line with no LF is still read, and a CR before the LF is dropped.
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Blank lines still count, so the number passed to ParseTakeoffLine is the line's place in
        // the file.
        if (++lineNumber == 1) {
            if (line != kVersionLine) return std::nullopt;
            continue;
        }
        if (!line.empty()) rows.push_back(ParseTakeoffLine(line, fileName, lineNumber));
    }
    // Only empty input reaches here with no line seen. A file holding just the version line gives
    // an empty list, not nullopt.
    if (lineNumber == 0) return std::nullopt;
    return rows;
}

std::optional<std::vector<TakeoffRecord>> ReadTakeoffParts(const std::filesystem::path& file) {
    const auto bytes = ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    return ParseTakeoffParts(*bytes, PathText(file));
}

std::string TakeoffCsv(const std::vector<TakeoffRecord>& list, const SystemNames& names,
                       TakeoffSide side) {
    const std::vector<std::string>& titles = TakeoffColumnTitles(TakeoffLayout::Piping);
    std::string text = titles[takeoff_columns::kNo] + ',' + titles[takeoff_columns::kSystem] + ',';
    for (int column : kCsvColumns)
        text += titles[column] + ',';
    text += "\r\n";
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const TakeoffRecord& row = list[i];
        // Skipped rows keep their indexes out of the CSV, so the index column can jump.
        if (row.get(takeoff::Mode) == 1) continue;
        const int system = row.get(takeoff::SystemIndex);
        const std::string name =
            system >= 0 && system < static_cast<int>(names.size()) ? names[system] : "";
        const std::vector<std::string> cells =
            TakeoffRowCells(row, TakeoffLayout::Piping, i + 1, i, side, name);
        text += std::to_string(i) + ',' + CsvField(name) + ',';
        // The grid's padding of the fixed formats is no part of the value.
        for (int column : kCsvColumns)
            text += CsvField(Trim(cells[column])) + ',';
        text += "\r\n";
    }
    // The text is built as UTF-8 and encoded to CP932 once, at the end.
    return EncodeCp932(text);
}

}  // namespace quorvel
