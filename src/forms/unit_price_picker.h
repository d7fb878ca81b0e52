#pragma once

// What the two unit-price pickers do, without their window: the code picker (group 1: categories
// and rows) and the 仕様単価 picker (group 10: categories, names and rows), their search,
// the row the user picked and its fields, adding, changing and deleting rows, the quantity keys
// that send the picked row to the sheet and the choice that hands its [code] record to the line
// entry dialog. The window shows what this holds and forwards gestures.

#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "database/unit_prices.h"
#include "forms/unit_price_files.h"

namespace quorvel {

class Session;

class UnitPricePickerLogic {
  public:
    UnitPricePickerLogic(Session& session, const Databases& databases, int group);

    int group() const { return group_; }
    // Before the dialog shows: the search texts preset (empty from the buttons, the side panel's
    // texts after a search with several hits), the histories read, everything listed. The
    // category and name chosen last time stay chosen while they are still listed.
    void Open(const std::string& text, const std::string& specText = "");

    const std::vector<std::string>& categories() const { return categories_; }
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<UnitPrice>& rows() const { return rows_; }
    const std::string& category() const { return category_; }
    const std::string& name() const { return name_; }
    const std::string& searchText() const { return text_; }
    const std::string& searchSpecText() const { return specText_; }

    void ChooseCategory(const std::string& category);
    void ChooseName(const std::string& name);
    // "解　除": no category (and no name).
    void ClearChoice();
    // "検索" or Enter in a search box.
    void Search(const std::string& text, const std::string& specText = "");

    // A click on a row: its stored values become the fields.
    void Pick(const std::string& id);
    const std::string& pickedId() const { return pickedId_; }
    // The edit fields: the picked row, as the user changes them.
    UnitPrice fields;
    // The amount-column names of the settings the note box offers first; a note that is one of
    // them is not added to the user's own notes.
    std::vector<std::string> amountNames;

    // Each answers whether it changed the master; the lists are read again after it.
    // "新規追加": the fields as a new row of the group.
    bool AddNew(const std::string& today);
    // "修正登録": the picked row takes the fields; refused with a notice when no row is picked.
    bool Change(const std::string& today);
    // "削除": the picked row after the question "削除していいですか".
    bool Remove();

    // A quantity key: the picked row (read again) into the sheet; counted when written.
    bool Transfer(int quantity);
    int transfers() const { return transfers_; }
    // "選　択": the line entry's preset of the picked row read again; nullopt when none is
    // picked, or (after a notice) when its stored kind is none a unit price carries.
    std::optional<LinePreset> Choose();

    PickerHistory& history() { return history_; }

  private:
    void list();
    // After a row was stored: its texts on top of the box histories and its note on top of the
    // session's note list.
    void remember(const UnitPrice& price);
    UnitPriceFilter filter(bool withLevels) const;

    Session& session_;
    UnitPriceMaster master_;
    int group_;
    PickerHistory history_;
    std::vector<std::string> categories_;
    std::vector<std::string> names_;
    std::vector<UnitPrice> rows_;
    std::string category_;
    std::string name_;
    std::string text_;
    std::string specText_;
    std::string pickedId_;
    int transfers_ = 0;
};

// "修正登録" with no row picked.
constexpr const char* kNoRowPicked = "修正するデータを選択してください。";

}  // namespace quorvel
