#pragma once

// What the unit-price pickers keep in the work folder's conf folder: the input histories of
// their category, name and 仕様 boxes (CD_*.lst for the code picker, T_*.lst for the
// 仕様単価 picker, 30 entries, newest first) and the column widths of their grids
// (grid_code.ini, shared by both).

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel {

constexpr std::size_t kPickerHistoryLength = 30;

class PickerHistory {
  public:
    enum Box { Category, Name, Specification };

    // prefix "CD_" (code picker) or "T_" (仕様単価 picker).
    PickerHistory(std::filesystem::path confFolder, std::string prefix);

    // Every list from its file; a missing file gives an empty list.
    void Load();
    const std::vector<std::string>& entries(Box box) const { return lists_[box]; }
    // Puts the non-empty texts of the three boxes on top (moved up or inserted) and cuts each
    // list to its length.
    void Push(const std::string& category, const std::string& name,
              const std::string& specification);
    void Save() const;

  private:
    std::filesystem::path file(Box box) const;

    std::filesystem::path folder_;
    std::string prefix_;
    std::array<std::vector<std::string>, 3> lists_;
};

// The widths of the columns: a stored width that is not a number reads as 50; without a stored
// width (a first start) a column keeps its default.
std::vector<int> LoadGridWidths(const std::filesystem::path& confFolder,
                                const std::vector<int>& defaults);
void SaveGridWidths(const std::filesystem::path& confFolder, const std::vector<int>& widths);

}  // namespace quorvel
