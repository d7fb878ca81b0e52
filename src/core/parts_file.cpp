/*
 * Writes and reads parts files: a version line, then one data line per detail line, each ended by
 * CRLF. WriteParts formats a clamped range of the document's lines, ParsePartsText checks the
 * version line and parses the lines after it, and ReadParts places the parsed lines into the
 * document from the selection down.
 */
#include "core/parts_file.h"

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/estimate_text.h"

namespace quorvel {

namespace {
constexpr std::string_view kVersionLine = "[Version]=2.00";
}

void WriteParts(const std::filesystem::path& path, const EstimateDocument& document, int firstLine,
                int lastLine) {
    std::string bytes(kVersionLine);
    bytes += "\r\n";
    // The range is clamped to the lines present, e.g. 0 to 99 with 10 lines writes 1 to 10; a
    // first line past the last writes only the version line.
    for (int i = std::max(firstLine, 1); i <= std::min(lastLine, document.lineCount()); ++i) {
        bytes += FormatDataLine(document.lines[i], {});
        bytes += "\r\n";
    }
    WriteFileAtomically(path, bytes);
}

std::optional<std::vector<LineRecord>> ParsePartsText(std::string_view bytes,
                                                      const std::string& fileName) {
    std::vector<std::string> raw = SplitLines(bytes);
    // The first line must match exactly; an empty text also gives nullopt.
    if (raw.empty() || raw[0] != kVersionLine) return std::nullopt;
    std::vector<LineRecord> lines;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        try {
            DecodeCp932(raw[i]);  // the line must be CP932 text
        } catch (const EncodingError& e) {
            throw FormatError(fileName, static_cast<int>(i + 1), "", e.what());
        }
        LineRecord line = ParseDataLine(raw[i], fileName, static_cast<int>(i + 1));
        // Section numbers are cleared, so the parts carry no section of origin.
        line.set(line::SectionNumber, 0);
        lines.push_back(line);
    }
    return lines;
}

int ReadParts(const std::filesystem::path& path, EstimateDocument& document, int selection,
              bool insert) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return selection;
    auto parts = ParsePartsText(*bytes, PathText(path));
    if (!parts) return selection;
    if (selection < 1) selection = 1;
    for (const LineRecord& part : *parts) {
        if (selection > document.lineCount()) {
            selection = document.lineCount() + 1;  // past the end: appended
            document.lines.push_back(LineRecord());
        } else if (insert) {
            document.InsertLine(selection);
        }
        document.lines[selection] = part;
        ++selection;
    }
    return selection;
}

}  // namespace quorvel
