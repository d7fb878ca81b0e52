#pragma once

// The column-width files of the grids: "[Version]=2.00", then one line
// "[StrColGrid1_Colwidths[i]]=" + width in pixels per column i.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/conf_file.h"

namespace quorvel {

struct WidthFileFormat {
    int firstColumn = 0;         // the number in the line of the first width
    int notANumber = 50;         // what a value that is not a whole number reads as
    bool firstLineWins = false;  // which of two lines of one column counts
};

// The widths the file holds, over the defaults: a column without a line keeps its default.
void ApplyColumnWidths(const ConfFile& conf, std::vector<int>& widths,
                       const WidthFileFormat& format);

// The widths of the file over the defaults; a file that is missing or cannot be read leaves them.
std::vector<int> ReadColumnWidths(const std::filesystem::path& file, std::vector<int> defaults,
                                  const WidthFileFormat& format);

// The file's lines, the version line first.
std::vector<std::pair<std::string, std::string>> ColumnWidthLines(const std::vector<int>& widths,
                                                                  int firstColumn);

}  // namespace quorvel
