/*
 * Checks the decoded lines in one forward pass, searching for each tag of kBlocks after the one
 * before it, so the blocks must come in the writer's order, then requires </EOF> as the last
 * non-empty line; every failure throws FormatError with a one-based line number.
 */
#include "print/print_data.h"

#include <array>

#include "common/files.h"
#include "common/text.h"

namespace quorvel::print {

namespace {

constexpr std::string_view kFileEnd = "</EOF>";
constexpr std::string_view kDataStart = "<DATA>";
constexpr std::string_view kDataEnd = "</DATA>";
// The blocks in the order the writer puts them.
constexpr std::array<std::string_view, 6> kBlocks{"<TITLE>", "</TITLE>", "<ITEM>",
                                                  "</ITEM>", kDataStart, kDataEnd};

int LineNumber(std::size_t index) {
    return static_cast<int>(index) + 1;
}

}  // namespace

std::vector<std::string> ReadPrintData(std::string_view bytes, const std::string& fileName) {
    std::vector<std::string> lines = DecodeTextLines(bytes, fileName);
    auto fail = [&](std::size_t index, const std::string& reason) {
        throw FormatError(fileName, LineNumber(index), "",
                          reason + " (印刷データではないか、途中で切れています)");
    };
    std::size_t at = 0;
    for (const std::string_view tag : kBlocks) {
        while (at < lines.size() && lines[at] != tag) {
            // Nothing comes before the title block.
            if (tag == kBlocks.front()) fail(at, std::string(tag) + " で始まっていません。");
            // Every line skipped while looking for </DATA> lies in the data block and needs an
            // integer in field 1; lines in the title and item blocks, and between </ITEM> and
            // <DATA>, are not checked.
            if (tag == kDataEnd) {
                const std::string number = GetField(lines[at], 1);
                int section = 0;
                if (!ParseInteger(Trim(number), section)) {
                    fail(at, "'" + number + "' は正しい内訳番号ではありません。");
                }
            }
            ++at;
        }
        if (at == lines.size())
            fail(lines.empty() ? 0 : lines.size() - 1, std::string(tag) + " がありません。");
        ++at;
    }
    std::size_t last = lines.size();
    // Trailing empty lines are skipped so a final line break does not hide </EOF>; a file that
    // ends right at </DATA> fails.
    while (last > at && lines[last - 1].empty())
        --last;
    if (last == at || lines[last - 1] != kFileEnd) {
        fail(last == 0 ? 0 : last - 1, std::string(kFileEnd) + " で終わっていません。");
    }
    return lines;
}

}  // namespace quorvel::print
