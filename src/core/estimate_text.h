#pragma once

// The estimate text: one text carrying a whole estimate — cover and totals, breakdown rows,
// every section's detail lines, the take-off rows, the aggregation settings and the breakdown
// tables. It is the estimate file (.est2), the automatic backup, the text stored in the database
// and the print data handed to the print program.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/estimate_image.h"

namespace quorvel {

struct TextWriteOptions {
    // Print data: hidden lines are left out and lines with a breakdown-table key may refer to
    // their table. Saved estimates keep every line and its remark.
    bool printData = false;
    // Only this section (1 to N), for printing one section; 0 for the whole estimate.
    int singleSection = 0;
    // Put the section name in front of each sheet that has no title line of its own.
    bool addSectionTitleLine = false;
    // The aggregation built breakdown tables: print data names a line's table in its remark.
    bool breakdownTableReferences = false;
};

// The data lines of a section, already formatted, or nullptr when the section has no sheet.
using SectionDataSource = std::function<const std::string*(int section)>;

// The text as the file holds it: CP932, every line ended by CR LF. With a data source, the
// sections' data lines come from it instead of the image's sheets.
std::string FormatEstimateBytes(const EstimateImage& image, const TextWriteOptions& options = {},
                                const SectionDataSource& sectionData = {});
// Appends the data lines of section n (the sheet of the image) as FormatEstimateBytes writes them.
void AppendSectionData(std::string& out, const EstimateImage& image, int n,
                       const TextWriteOptions& options);

// One section's data lines as a saved estimate holds them, kept with the lines they were made
// from, so that formatting the section again copies the text of every line still the same.
struct SectionText {
    int section = 0;
    Money quantityDecimals;
    std::string text;
    std::vector<LineRecord> lines;
    std::vector<std::size_t> lineEnds;  // where each line's text ends in `text`
    std::size_t bodyStart = 0;          // where the first line starts (after an added title)
};
// Section n of the image as AppendSectionData appends it to a saved estimate (no print data).
// Lines of `previous` (the same section formatted before, at the same place or one line up or
// down after an insert or a delete) are copied instead of formatted; sum lines, whose text
// carries the section's totals, are always formatted.
void FormatSectionText(SectionText& made, const EstimateImage& image, int n,
                       const TextWriteOptions& options, const SectionText* previous);

// Writes the text as a CP932 file, whole, through a temporary file.
void WriteEstimateTextFile(const std::filesystem::path& path, const EstimateImage& image,
                           const TextWriteOptions& options = {});

// Reads the text (CP932 bytes) completely; throws FormatError naming the file, the line and the
// field of anything malformed. Nothing on disk is touched.
EstimateImage ParseEstimateText(std::string_view bytes, const std::string& fileName);
EstimateImage ReadEstimateTextFile(const std::filesystem::path& path);

// One detail line in the 22-field layout as CP932 bytes without its line end, and back (used by
// parts files too).
struct DataLineOptions {
    int sectionNumber = 0;
    Money quantityDecimals;  // 0: quantities as plain money text
    std::string remark;      // UTF-8; replaces the line's remark when not empty
};
std::string FormatDataLine(const LineRecord& line, const DataLineOptions& options);
// Throws FormatError for a field that is not a number.
LineRecord ParseDataLine(std::string_view text, const std::string& fileName, int lineNumber);

// One take-off row in the 41-field layout as CP932 bytes without its line end, field 1 being
// `section`, and back (used by the take-off parts files too). The reader leaves field 1 to its
// caller and throws FormatError for a field that is not a number.
std::string FormatTakeoffLine(const TakeoffRecord& row, int section);
TakeoffRecord ParseTakeoffLine(std::string_view text, const std::string& fileName, int lineNumber);

}  // namespace quorvel
