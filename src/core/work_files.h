#pragma once

// The files under the work folder's temp folder that mirror the open estimate: the header file
// with the breakdown rows, one detail file and one take-off file per section, the aggregation
// settings per section, and the numbered undo snapshots. Each name has one spelling.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/takeoff_record.h"

namespace quorvel {

class WorkFiles {
  public:
    explicit WorkFiles(std::filesystem::path workFolder);

    const std::filesystem::path& workFolder() const { return work_; }
    const std::filesystem::path& folder() const { return temp_; }

    std::filesystem::path head(std::string_view ext = "WRK") const;   // HEAD.WRK
    std::filesystem::path headSnapshot(int k) const;                  // 3HEAD.UND
    std::filesystem::path sheet(int section) const;                   // WITEM12.WRK
    std::filesystem::path sheetSnapshot(int k, int section) const;    // 3WITEM12.UND
    std::filesystem::path takeoff(int section) const;                 // WITEM12.PUP
    std::filesystem::path takeoffSnapshot(int k, int section) const;  // 3WITEM12.PUND
    std::filesystem::path settings(int section) const;                // DATASORT12.WRK
    std::filesystem::path headTitle() const;                          // HEAD_TITLE.WRK
    std::filesystem::path backup() const;                             // backup/backup.est2

    // Every file of the folder whose extension is one of these, compared without case.
    std::vector<std::filesystem::path> filesWithExtension(
        std::initializer_list<std::string_view> extensions) const;

  private:
    std::filesystem::path work_;
    std::filesystem::path temp_;
};

// The header file: the header, the number of rows, then the rows.
std::string HeadFileBytes(const HeaderBlock& header, std::span<const SectionRecord> rows);
void WriteHeadFile(const std::filesystem::path& path, const HeaderBlock& header,
                   const std::vector<SectionRecord>& rows);
struct HeadFile {
    HeaderBlock header;
    std::vector<SectionRecord> rows;
};
// nullopt when the file is missing. The rows are as many as the file's count says and its
// bytes hold.
std::optional<HeadFile> ReadHeadFile(const std::filesystem::path& path);

// A detail file: the lines in order, each with the section number in its first field.
std::string SheetFileBytes(std::span<const LineRecord> lines, int section);
// `fresh`: the file is created in a folder just emptied (see WriteNewFile).
void WriteSheetFile(const std::filesystem::path& path, const std::vector<LineRecord>& lines,
                    int section, bool fresh = false);
// Empty when the file is missing.
std::vector<LineRecord> ReadSheetFile(const std::filesystem::path& path);
// The lines of a detail file's bytes.
std::vector<LineRecord> SheetFromBytes(std::string_view bytes);

void WriteTakeoffFile(const std::filesystem::path& path, const std::vector<TakeoffRecord>& rows);
std::vector<TakeoffRecord> ReadTakeoffFile(const std::filesystem::path& path);

}  // namespace quorvel
