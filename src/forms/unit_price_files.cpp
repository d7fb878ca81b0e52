#include "forms/unit_price_files.h"

#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"
#include "core/cover_history.h"

namespace quorvel {

namespace {

constexpr std::array<const char*, 3> kBoxFiles{"CATEGORY.lst", "ITEMNAME.lst", "ITEMSIZE.lst"};

std::string widthKey(int column) {
    return "[StrColGrid1_Colwidths[" + std::to_string(column) + "]]";
}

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
        if (lists_[box].size() > kPickerHistoryLength) lists_[box].resize(kPickerHistoryLength);
    }
}

void PickerHistory::Push(const std::string& category, const std::string& name,
                         const std::string& specification) {
    const std::array<const std::string*, 3> texts{&category, &name, &specification};
    for (int box = Category; box <= Specification; ++box) {
        const std::string text = StripLineBreaks(*texts[box]);
        if (!text.empty()) PushRecentEntry(lists_[box], text);
        if (lists_[box].size() > kPickerHistoryLength) lists_[box].resize(kPickerHistoryLength);
    }
}

void PickerHistory::Save() const {
    std::filesystem::create_directories(folder_);
    for (int box = Category; box <= Specification; ++box)
        WriteTextLines(file(static_cast<Box>(box)), lists_[box]);
}

std::vector<int> LoadGridWidths(const std::filesystem::path& confFolder,
                                const std::vector<int>& defaults) {
    std::vector<int> widths = defaults;
    const int columns = static_cast<int>(defaults.size());
    std::optional<ConfFile> conf;
    try {
        conf = ConfFile::read(confFolder / "grid_code.ini");
    } catch (const std::exception&) {
        return widths;
    }
    if (!conf) return widths;
    for (int i = 0; i < columns; ++i) {
        int width = 0;
        auto value = conf->first(widthKey(i));
        if (value) widths[i] = ParseInteger(Trim(*value), width) ? width : 50;
    }
    return widths;
}

void SaveGridWidths(const std::filesystem::path& confFolder, const std::vector<int>& widths) {
    std::vector<std::pair<std::string, std::string>> lines{{"[Version]", "2.00"}};
    for (std::size_t i = 0; i < widths.size(); ++i)
        lines.emplace_back(widthKey(static_cast<int>(i)), std::to_string(widths[i]));
    std::filesystem::create_directories(confFolder);
    WriteConfFile(confFolder / "grid_code.ini", lines);
}

}  // namespace quorvel
