#pragma once

// The calculated-unit-price dialog without its window: its four modes (a rate of a range, labour
// for quantities, a rate of the additional prices, and an ordinary line named from the
// catalogue), the catalogue of calculated prices it lists and maintains, the refusals of its
// opener, and the line it writes: a new calculated line goes in at the selection, a calculated
// line opened for editing is replaced.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/session.h"
#include "database/calc_prices.h"

namespace quorvel {

// The data group codes of 積算転記 and the six group buttons.
constexpr std::array<int, 6> kDataGroupCodes = {11999, 14999, 17999, 20999, 23999, 26999};
// The rows the catalogue grid shows.
constexpr std::size_t kCalcGridRows = 100;
// A new calculated line with only calculated lines above it has no rows to work on.
constexpr const char* kNoRowsToCalculate = "選択行より上に計算の対象になる行がありません。";

struct CalcPriceFields {
    std::string name, specification, unit, remark;
    Money cost, submitted;         // rates in percent (modes 1, 3) or prices (modes 2, 4)
    int priceKind = 0;             // 単価種別: 0 通常, 1 労務費
    int from = 0, to = 0;          // the range (modes 1 to 3)
    Money costQuantity, quantity;  // 原数量, 提出数量 (mode 4)
    bool allGroups = true;         // 全グループ指定
    int group = 0;                 // 計算対象グループ, 0 to 5
    int rounding = 0;              // 0 有効:1円単位 … 9 有効4桁
    int kindChoice = 0;            // the kind box (mode 4), 0 to 8
};

class CalcPriceDialogLogic {
  public:
    // `date` gives the date stored with added and changed entries.
    CalcPriceDialogLogic(Session& session, const Databases& databases,
                         std::function<std::string()> date = {});

    // The commands that open the dialog for a new line in mode 1 to 4: refused on the breakdown
    // sheet and on line 1; the range runs from after the last calculated line above the
    // selection's bottom row to the row before it. Right below a calculated line it is the
    // rows that line stands on; refused when there are none. False when refused.
    bool OpenNew(int mode);
    // The row edit of a calculated line (kinds 50-56, 60-66, 70-76): the dialog filled from it,
    // in the mode its kind says. False when the row holds no calculated line.
    bool OpenLine(int row);

    bool open() const { return open_; }
    int mode() const { return mode_; }
    // The row of the calculated line being edited; 0 for a new line.
    int editedRow() const { return editedRow_; }
    const std::string& heading() const;
    const std::string& modeName() const;
    int baseKind() const;
    const std::string& costCaption() const;
    const std::string& submittedCaption() const;
    // Modes 1 to 3 show the range, the groups and the rounding; mode 4 the quantities.
    bool showsRange() const { return mode_ != 4; }
    const std::array<std::string, 6>& groupNames() const { return groupNames_; }

    CalcPriceFields& fields() { return fields_; }
    const std::vector<std::string>& units() const { return session_.inputLists().units(); }
    // Enter in the unit box: the unit to the top of the choices.
    void UseUnit(const std::string& unit);

    // The catalogue.
    const std::vector<std::string>& categories() const { return categories_; }
    const std::string& category() const { return category_; }
    const std::vector<CalcPriceEntry>& entries() const { return entries_; }
    std::string search;
    void SelectCategory(const std::string& category);
    void ClearCategory();  // 解　除
    void Search();         // 検索, Enter in the search box
    // A click on a grid row: the entry's texts and prices into the fields.
    void ChooseEntry(std::size_t index);
    std::optional<std::size_t> chosen() const { return chosen_; }
    bool updateEnabled() const { return !categories_.empty(); }
    void AddEntry();        // 新規追加
    void UpdateEntry();     // 修正登録
    void DeleteEntry();     // 削除
    void RenameCategory();  // カテゴリー名を変更する

    // 積算転記 (no button) or the n-th group button (0 to 5): writes the line and closes. False
    // when refused (the dialog stays open).
    bool Transfer(std::optional<int> groupButton = std::nullopt);
    // The line of the last transfer, as a calculated line (WM_CALCDATA) or an ordinary one.
    const Command& transferred() const { return transferred_; }
    // 終 了, End, the window closed: the fields emptied.
    void Close();

  private:
    void show(int mode);
    void relist();
    std::string today() const;
    void notice(const std::string& message);
    bool askedCategory(std::string& category);

    Session& session_;
    const Databases& db_;
    std::function<std::string()> date_;
    std::array<std::string, 6> groupNames_;
    CalcPriceFields fields_;
    std::vector<std::string> categories_;
    std::string category_;
    std::vector<CalcPriceEntry> entries_;
    std::optional<std::size_t> chosen_;
    Command transferred_;
    int mode_ = 1;
    int editedRow_ = 0;
    int targetRow_ = 1;
    bool open_ = false;
};

}  // namespace quorvel
