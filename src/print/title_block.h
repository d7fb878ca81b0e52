#pragma once

// The cover values of print data as the print program reads them: key by key from the title
// block, whatever the rest of the file holds. Print data of one section alone keeps its rows'
// own section number, which a full estimate reader would refuse.

#include <string>
#include <string_view>
#include <vector>

#include "print/renderer.h"

namespace quorvel::print {

// Reads the lines up to "</ITEM>" (or the end), each split at its first '='; the cover keys
// take their values, amounts as decimal text. Keys not found keep the start values. The
// honorific is joined to the last addressee line that is not empty. Throws FormatError naming
// the file and line of an amount that is not a number.
CoverValues ReadTitleBlock(const std::vector<std::string>& lines, std::string_view fileName,
                           std::string_view honorificSeparator);

}  // namespace quorvel::print
