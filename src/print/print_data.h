#pragma once

// Print data as the print program takes it in: the estimate text the estimate program wrote in
// print mode, checked whole before anything is drawn from it, so that a file that is not print
// data, or was cut short, is refused instead of printed as empty pages.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::print {

// The lines of print data (CP932 bytes) as UTF-8. Throws FormatError naming the file and the
// line when the bytes are not CP932 text, when the blocks the writer always writes (<TITLE> to
// </TITLE>, <ITEM> to </ITEM>, <DATA> to </DATA>) are missing or out of order, when a line of
// the data block does not start with its section number, or when the text does not end with
// </EOF> (a file cut short).
std::vector<std::string> ReadPrintData(std::string_view bytes, const std::string& fileName);

}  // namespace quorvel::print
