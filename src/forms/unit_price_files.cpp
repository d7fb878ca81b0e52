/*
 * Reads and writes the pickers' box histories and grid widths as plain files under a conf folder.
 * PickerHistory keeps one list per box in memory: Load replaces them from the files, Push changes
 * only memory, and Save writes all three back, so a Push must be followed by Save for its change
 * to last.
 */
#include "forms/unit_price_files.h"

#include "common/column_widths.h"
#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"
#include "core/cover_history.h"

namespace quorvel {

namespace {

// Indexed by PickerHistory::Box, so Name with prefix CD_ gives CD_ITEMNAME.lst.
constexpr std::array<const char*, 3> kBoxFiles{"CATEGORY.lst", "ITEMNAME.lst", "ITEMSIZE.lst"};

}  // namespace

PickerHistory::PickerHistory(std::filesystem::path confFolder, std::string prefix)
    : folder_(std::move(confFolder)), prefix_(std::move(prefix)) {}

std::filesystem::path PickerHistory::file(Box box) const {
    return folder_ / (prefix_ + kBoxFiles[box]);
}

void PickerHistory::Load() {
    for (int box = Category; box <= Specification; ++box) {
        auto lines = ReadTextLines(file(static_cast<Box>(box)));
        lists_[box] = lines ? std::move(*lines) : std::vector<std::string>{};
        // A file longer than 30 lines keeps only its first 30.
        if (lists_[box].size() > kPickerHistoryLength) lists_[box].resize(kPickerHistoryLength);
    }
}

void PickerHistory::Push(const std::string& category, const std::string& name,
                         const std::string& specification) {
    const std::array<const std::string*, 3> texts{&category, &name, &specification};
    for (int box = Category; box <= Specification; ++box) {
        // Line breaks are stripped so an entry stays one line of its file; a text empty after that
        // is not pushed.
        const std::string text = StripLineBreaks(*texts[box]);
        if (!text.empty()) PushRecentEntry(lists_[box], text);
        if (lists_[box].size() > kPickerHistoryLength) lists_[box].resize(kPickerHistoryLength);
    }
}

void PickerHistory::Save() const {
    // Throws when the folder cannot be made, before any list is written.
    std::filesystem::create_directories(folder_);
    for (int box = Category; box <= Specification; ++box)
        WriteTextLines(file(static_cast<Box>(box)), lists_[box]);
}

std::vector<int> LoadGridWidths(const std::filesystem::path& confFolder,
                                const std::vector<int>& defaults) {
    return ReadColumnWidths(confFolder / "grid_code.ini", defaults, {.firstLineWins = true});
}

void SaveGridWidths(const std::filesystem::path& confFolder, const std::vector<int>& widths) {
    std::filesystem::create_directories(confFolder);
    WriteConfFile(confFolder / "grid_code.ini", ColumnWidthLines(widths, 0));
}

}  // namespace quorvel
