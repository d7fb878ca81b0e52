#pragma once

// Lines to and from a spreadsheet through the clipboard. Copied lines go out as tab-separated
// rows of name, specification, unit, quantity, unit price and amount (the submitted figures);
// pasted text is either such rows or plain text lines, each of which becomes a text-only line.

#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace quorvel {

// The lines as tab-separated rows, each ending in CR LF. Numbers are plain decimal text; a
// discount's price and amount are negative, so a spreadsheet's sum agrees with the estimate.
std::string LinesAsTable(const std::vector<LineRecord>& lines);

// What a clipboard text pastes. On a row that cannot be read, lines is empty and error says
// which row and why: nothing of the text is pasted.
struct ClipboardLines {
    std::vector<LineRecord> lines;
    std::string error;
};

// A text whose every row has at least the five cells name to unit price (CR LF or LF between
// rows, blank rows at the end ignored, cells quoted as spreadsheets quote them) is a table:
// each row becomes an item with quantity and unit price, or a text-only line when both are
// empty, and the calculation makes the amount; further cells are ignored. A negative figure
// makes a discount line. Any other text gives one text-only line per line, taken as it is.
ClipboardLines LinesFromClipboard(std::string_view text);

}  // namespace quorvel
