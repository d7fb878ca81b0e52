#pragma once

// The unit choices (conf/cilist.lst) and the amount-column texts (conf/comment.DAT) that the
// line entry, unit-price and calculated-price dialogs offer. The session holds the one copy of
// each: every dialog changes that copy and it is written once, at the end, so a dialog's older
// copy can never overwrite what another dialog added.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel {

class InputLists {
  public:
    explicit InputLists(std::filesystem::path confFolder);

    const std::vector<std::string>& units();
    // A unit used: to the top (inserted when new), the list cut to `limit` entries.
    void UseUnit(const std::string& unit, std::size_t limit = 20);

    const std::vector<std::string>& amountTexts();
    // A text used: to the top (inserted when new), the list cut to `limit` entries.
    void UseAmountText(const std::string& text, std::size_t limit);
    // A text typed: added at the end when new; the oldest goes when the list grows past `limit`.
    void AddAmountText(const std::string& text, std::size_t limit);

    // Writes both lists (a list that is empty keeps its file).
    void Save();

  private:
    void load();

    std::filesystem::path folder_;
    bool loaded_ = false;
    std::vector<std::string> units_;
    std::vector<std::string> amountTexts_;
};

}  // namespace quorvel
