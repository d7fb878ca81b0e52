#include "core/input_lists.h"

#include <algorithm>

#include "common/files.h"

namespace quorvel {

namespace {

// The units offered before the user's own list exists.
const std::vector<std::string> kFactoryUnits = {"ｍ", "ケ", "式", "%",   "％", "本", "人",
                                                "kg", "㌧", "台", "ｾｯﾄ", "枚", "束"};

std::vector<std::string> readList(const std::filesystem::path& file) {
    try {
        return ReadTextLines(file).value_or(std::vector<std::string>());
    } catch (const std::exception&) {
        return {};  // an unreadable list: the dialogs start from the factory choices
    }
}

void toTop(std::vector<std::string>& list, const std::string& text, std::size_t limit) {
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
    list.insert(list.begin(), text);
    if (list.size() > limit) list.resize(limit);
}

}  // namespace

InputLists::InputLists(std::filesystem::path confFolder) : folder_(std::move(confFolder)) {}

void InputLists::load() {
    if (loaded_) return;
    loaded_ = true;
    units_ = readList(folder_ / "cilist.lst");
    if (units_.empty()) units_ = kFactoryUnits;
    amountTexts_ = readList(folder_ / "comment.DAT");
}

const std::vector<std::string>& InputLists::units() {
    load();
    return units_;
}

void InputLists::UseUnit(const std::string& unit, std::size_t limit) {
    load();
    if (!unit.empty()) toTop(units_, unit, limit);
}

const std::vector<std::string>& InputLists::amountTexts() {
    load();
    return amountTexts_;
}

void InputLists::UseAmountText(const std::string& text, std::size_t limit) {
    load();
    if (!text.empty()) toTop(amountTexts_, text, limit);
}

void InputLists::AddAmountText(const std::string& text, std::size_t limit) {
    load();
    if (text.empty() ||
        std::find(amountTexts_.begin(), amountTexts_.end(), text) != amountTexts_.end()) {
        return;
    }
    amountTexts_.push_back(text);
    if (amountTexts_.size() > limit) amountTexts_.erase(amountTexts_.begin());
}

void InputLists::Save() {
    if (!loaded_) return;  // nobody used them: the files are as they were
    try {
        if (!units_.empty()) WriteTextLines(folder_ / "cilist.lst", units_);
        if (!amountTexts_.empty()) WriteTextLines(folder_ / "comment.DAT", amountTexts_);
    } catch (const std::exception&) {
        // The lists are a convenience; a folder that cannot be written loses only them.
    }
}

}  // namespace quorvel
