/*
 * Reads and writes grid column widths stored as settings lines keyed by column number. Reading
 * lays whatever the file holds over the caller's defaults. Writing produces the key and value
 * pairs that a settings writer turns into lines.
 */
#include "common/column_widths.h"

#include "common/text.h"

namespace quorvel {

namespace {

std::string widthKey(int column) {
    return "[StrColGrid1_Colwidths[" + std::to_string(column) + "]]";
}

}  // namespace

void ApplyColumnWidths(const ConfFile& conf, std::vector<int>& widths,
                       const WidthFileFormat& format) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const std::string key = widthKey(format.firstColumn + static_cast<int>(i));
        // When one column has two lines, the format decides whether the earlier or the later one
        // counts.
        const auto value = format.firstLineWins ? conf.first(key) : conf.last(key);
        if (!value) continue;
        int width = 0;
        // A line that is present but not a whole number gives format.notANumber (50 unless set),
        // not that column's default.
        widths[i] = ParseInteger(Trim(*value), width) ? width : format.notANumber;
    }
}

std::vector<int> ReadColumnWidths(const std::filesystem::path& file, std::vector<int> defaults,
                                  const WidthFileFormat& format) {
    std::optional<ConfFile> conf;
    try {
        conf = ConfFile::read(file);
    } catch (const std::exception&) {
        return defaults;
    }
    if (conf) ApplyColumnWidths(*conf, defaults, format);
    return defaults;
}

std::vector<std::pair<std::string, std::string>> ColumnWidthLines(const std::vector<int>& widths,
                                                                  int firstColumn) {
    std::vector<std::pair<std::string, std::string>> lines{{"[Version]", "2.00"}};
    for (std::size_t i = 0; i < widths.size(); ++i)
        lines.emplace_back(widthKey(firstColumn + static_cast<int>(i)), std::to_string(widths[i]));
    return lines;
}

}  // namespace quorvel
