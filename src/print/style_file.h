#pragma once

// Reading and writing style files: CP932 text, one element per line, fields separated by ';'
// (a ',' reads as ';' too), the element lines first, then the line "[data]" and the data
// positions.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "print/style.h"

namespace quorvel::print {

// One element line. A missing field reads as empty; a field that should be a number and is not
// is kept as text (see NumberField). Never fails.
StyleElement ParseStyleElement(std::string_view line, int lineNumber);
// One line of the "[data]" section, as ParseStyleElement.
DataPosition ParseDataPosition(std::string_view line, int lineNumber);

// The lines of a style file (UTF-8, line ends removed). Brings the data positions to 60 when the
// file has fewer: up to 20 are completed with empty entries and copied, hidden, into sets 2
// and 3; 21 to 59 are completed with empty (hidden) entries.
Style ParseStyleLines(const std::vector<std::string>& lines);

// Reads a style file; a missing file gives an empty style. Throws FileError when it cannot be
// read and FormatError for bytes that are not CP932; the content itself never fails.
Style ReadStyle(const std::filesystem::path& path);
// A style to print with: as ReadStyle, but a file that is not there throws FileError, and one
// without the first page's header (empty, or a text that is not a style) throws FormatError,
// since it would print blank pages.
Style ReadPrintableStyle(const std::filesystem::path& path);

// The line the style editor writes for an element: numbers as their shortest decimal text,
// colours as decimal numbers, flags as 1 or 0, a "title" as "char". Cover and company fields
// keep the line they were read with until a field changes. A ',' or ';' in a text becomes its
// full-width form, and line breaks are dropped, so that the text cannot shift the fields after
// it.
std::string ElementLine(const ElementContent& element);
// A text as a field of a written line: ',' and ';' become their full-width forms and line
// breaks are dropped, so that the text cannot shift the fields after it.
std::string CleanTextField(std::string_view text);
// The header line of the later pages: fields 2-8 only, without a closing ';'.
std::string LaterPagesHeaderLine(const PageHeader& header);
// A data position keeps the line it was read with until a field changes.
std::string DataPositionLine(const DataPosition& position);

// The style's lines in the style editor's order: the first page's header, picture 1, the first
// page's shapes and texts, the cover fields by code, the first-page company fields by code,
// pictures 2-4, "[sub];0;0", the later pages' header, shapes, texts and company fields, then
// "[data]" and the data positions. Only the first header of each page part is written, one
// picture per slot and one cover or company field per code (the last read); lines of other
// kinds, empty lines, cover codes outside 0-90 and company codes the editor does not place are
// left out. An empty style gives no lines.
std::vector<std::string> StyleLines(const Style& style);

// Replaces the file with StyleLines (CP932, CR LF).
void WriteStyle(const std::filesystem::path& path, const Style& style);

// Throws FormatError naming the file, the element's line and the field ("項目N", counting the
// kind word as 1) of the first field that must hold a number to be drawn and does not.
void CheckNumbers(const StyleElement& element, const std::string& fileName);
// The same for the data position used for a column (0-16): X and Y, and the pitch of a numeric
// column.
void CheckNumbers(const DataPosition& position, int column, const std::string& fileName);

}  // namespace quorvel::print
