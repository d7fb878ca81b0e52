#pragma once

// The duplicate window (見積複製) without its widgets: the four input histories under temp/
// (copy1.lst to copy4.lst), the copy series offered as the start, and the request the choices
// make.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/estimate_store.h"

namespace quorvel {

class DuplicateDialogLogic {
  public:
    // The histories: the affix, the delivery date, the validity and the tag.
    static constexpr std::size_t kLists = 4;

    explicit DuplicateDialogLogic(std::filesystem::path workFolder);

    // Reads the four histories and puts the copy series into the numbering fields; every other
    // choice goes back to its start (numbering 1, no rewrite, the date today).
    void Open(const EstimateStore& store, const CalendarDate& today);
    const std::vector<std::string>& list(std::size_t i) const { return lists_.at(i); }

    DuplicateRequest::Numbering numbering = DuplicateRequest::Numbering::Automatic;
    // The texts of the four list boxes.
    std::array<std::string, kLists> texts;
    // 納入期日, 見積有効期限, タグ, 日付.
    std::array<bool, 4> rewrites{};
    CalendarDate date;
    std::string header;
    std::string width;
    std::string start;

    // The request of 実行, or the reason it cannot be made (a width or start that is not a
    // whole number).
    struct Outcome {
        std::optional<DuplicateRequest> request;
        std::string refusal;
    };
    Outcome Request() const;

    // The window closes: each non-empty text goes to the top of its history and every
    // non-empty history is written. Throws FileError when a file cannot be written.
    void Close();

  private:
    std::filesystem::path listFile(std::size_t i) const;

    std::filesystem::path workFolder_;
    std::array<std::vector<std::string>, kLists> lists_;
};

}  // namespace quorvel
