#pragma once

// The selection list dialog without its window: the section names (group 30, answering
// WM_KEITO) and the special notes (group 40, answering WM_ITEMNOTE) it lists and maintains, the
// section number put in front of a name, the note's unit, quantity and amount-column text, and
// the record a choice applies to the open estimate. The dialog stays open after a choice, so
// several rows can be named in turn.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/session.h"
#include "database/calc_prices.h"

namespace quorvel {

class DataSelectLogic {
  public:
    // `date` gives the date stored with added and changed texts.
    DataSelectLogic(Session& session, const Databases& databases,
                    std::function<std::string()> date = {});

    // Shown for group 30 (section names) or 40 (notes); `current` is the text hand entry
    // starts from. The note list is read from its file.
    void Open(int group, const std::string& current);
    int group() const { return group_; }
    bool sectionNames() const { return group_ == kSectionNameGroup; }
    const std::string& commandName() const;  // WM_KEITO or WM_ITEMNOTE
    const std::string& title() const;        // 内訳名選択 or 特記事項選択
    const std::string& current() const { return current_; }
    const std::vector<SelectionText>& rows() const { return rows_; }

    // 内訳番号: "1." to "10.", "A." to "Z." ("I.." for I); its text goes in front of a name.
    static const std::vector<std::string>& SectionNumbers();
    std::string sectionNumber;
    // The note's unit box, 数量 (true: 数量1, false: 数量なし) and 金額欄摘要.
    std::string unit = "式";
    bool quantityOne = true;
    std::string amountText = "別途工事";
    const std::vector<std::string>& notes() const { return notes_; }
    // The unit box's choices: the session's unit list.
    const std::vector<std::string>& units() const { return session_.inputLists().units(); }

    // 選択入力, a double-click, 選　択: the row's text applied (an empty text for no row).
    void Choose(std::optional<std::size_t> row);
    // 手入力: the typed text applied; false when cancelled.
    bool HandEntry();
    // What the last choice applied: a section name (WM_KEITO) or a note (WM_ITEMNOTE).
    const Command& applied() const { return applied_; }

    void AddText();                                   // 新規追加
    void UpdateText(std::optional<std::size_t> row);  // 修正登録
    void DeleteText(std::optional<std::size_t> row);  // 削除

    // Writes the note list (the program's end).
    void SaveNotes() const;

  private:
    void relist();
    void apply(const std::string& text);
    std::string today() const;

    Session& session_;
    const Databases& db_;
    std::function<std::string()> date_;
    int group_ = kSectionNameGroup;
    std::string current_;
    std::vector<SelectionText> rows_;
    std::vector<std::string> notes_;
    Command applied_;
};

// Shows the selection list for a group with the text hand entry starts from. The window's shows
// its dialog; without a window the list's hand entry runs (a one-line prompt).
using SelectionListRunner = std::function<void(int group, const std::string& current)>;
void RunSelectionListWithoutWindow(Session& session, int group, const std::string& current);

// 内訳名: a name for the open section (a detail sheet) or the selected row (the breakdown).
void PickSectionName(Session& session, const SelectionListRunner& run);
// 特記事項 on a detail sheet: a note line at the selected row.
void PickNoteLine(Session& session, const SelectionListRunner& run);
// 特記事項 on the breakdown sheet: a special-note row, refused on the first row and on rows
// with amounts.
void PickNoteRow(Session& session, const SelectionListRunner& run);

}  // namespace quorvel
