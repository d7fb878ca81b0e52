/*
 * Holds the duplicate window's choices between Open and Close and turns them into a
 * DuplicateRequest. Open loads four recent-entry histories from temp/copyN.lst under the work
 * folder and fills the numbering fields from the store's copy series. Request checks the width and
 * start texts and copies only the ticked rewrites. Close pushes each typed text onto its history
 * and writes the histories back.
 */
#include "forms/duplicate_dialog.h"

#include <charconv>

#include "common/files.h"
#include "core/cover_history.h"
#include "settings/setting_keys.h"

namespace quorvel {

namespace {

std::optional<long long> wholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text must be digits with an optional leading minus: "12" gives 12, while "",
    // "12a", " 5" and "+5" give nullopt; sign limits are left to the caller.
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

DuplicateDialogLogic::DuplicateDialogLogic(std::filesystem::path workFolder)
    : workFolder_(std::move(workFolder)) {}

std::filesystem::path DuplicateDialogLogic::listFile(std::size_t i) const {
    // Index 0 maps to copy1.lst, so i runs 0 to 3 for copy1 to copy4.
    return workFolder_ / "temp" / ("copy" + std::to_string(i + 1) + ".lst");
}

void DuplicateDialogLogic::Open(const EstimateStore& store, const CalendarDate& today) {
    for (std::size_t i = 0; i < kLists; ++i) {
        lists_[i].clear();
        try {
            for (std::string& line :
                 ReadTextLines(listFile(i)).value_or(std::vector<std::string>()))
                if (!line.empty()) lists_[i].push_back(std::move(line));
        } catch (const std::exception&) {
            // A history that cannot be read starts again empty.
        }
        texts[i].clear();
    }
    numbering = DuplicateRequest::Numbering::Automatic;
    rewrites = {};
    date = today;
    const DuplicateDefaults series = store.CopySeries();
    header = series.header;
    width = std::to_string(series.width);
    start = std::to_string(series.number);
}

DuplicateDialogLogic::Outcome DuplicateDialogLogic::Request() const {
    DuplicateRequest request;
    request.numbering = numbering;
    request.header = header;
    const auto widthValue = wholeNumber(width);
    const auto startValue = wholeNumber(start);
    // Width must lie in 0..kSeriesWidthLimit; a width of -1 or of one more than the limit is
    // refused with this message.
    if (!widthValue || *widthValue < 0 || *widthValue > kSeriesWidthLimit) {
        return {std::nullopt, "桁数には0から" + std::to_string(kSeriesWidthLimit) +
                                  "までの数字を入力してください。"};
    }
    if (!startValue || *startValue < 0)
        return {std::nullopt, "初期値には0以上の数字を入力してください。"};
    request.width = static_cast<int>(*widthValue);
    request.start = *startValue;
    // texts[0] is the affix, and only prefix or suffix numbering uses it.
    if (numbering == DuplicateRequest::Numbering::Prefix ||
        numbering == DuplicateRequest::Numbering::Suffix)
        request.affix = texts[0];
    // The rewrite flags sit one index below their texts, because texts[0] belongs to the affix.
    if (rewrites[0]) request.deliveryDate = texts[1];
    if (rewrites[1]) request.validity = texts[2];
    if (rewrites[2]) request.tag = texts[3];
    if (rewrites[3]) request.date = date;
    return {request, {}};
}

void DuplicateDialogLogic::Close() {
    for (std::size_t i = 0; i < kLists; ++i) {
        if (!texts[i].empty()) PushRecentEntry(lists_[i], texts[i]);
        // An empty history writes no file, so an existing file is left as it was.
        if (!lists_[i].empty()) {
            std::filesystem::create_directories(listFile(i).parent_path());
            WriteTextLines(listFile(i), lists_[i]);
        }
    }
}

}  // namespace quorvel
