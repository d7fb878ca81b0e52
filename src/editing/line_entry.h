#pragma once

// The line entry dialog without its window: the fields of one line, which of them Enter stops
// at, the checks and adjustments of a write, the line it hands the session, continuous entry
// and the unit and amount-text lists it remembers.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/session.h"

namespace quorvel {

struct LineEntryFields {
    std::string name, specification, unit;
    Money costQuantity, costPrice, costExtra;
    Money quantity, price, extra;
    Money labourFactor;
    std::string remark, amountText;
    int category = 0;  // 0 通常, 1 労務費
    int choice = 0;    // the FLAG choice, 0 to 8
};

// The FLAG choices' kinds, in their order; any other index stands for 10.
int KindOfChoice(int choice);
int ChoiceOfKind(int kind);

class LineEntryLogic {
  public:
    // Tags of the fields, in Enter order: 1 name … 11 remark; 0 is "start".
    static constexpr int kFieldCount = 11;
    static constexpr int kAmountTextField = 3;  // the amount-text box counts as the unit

    explicit LineEntryLogic(Session& session);

    // Created once with the main window.
    void Create();
    // Shown on a row of the open section; a picked unit price fills the fields instead.
    void Show(int row, const std::optional<LinePreset>& preset = std::nullopt,
              const std::array<std::string, 6>& groupNames = {"Group1", "Group2", "Group3",
                                                              "Group4", "Group5", "Group6"});
    // Saves the session's unit and amount-text lists (the window placement is the window's).
    void Destroy();

    LineEntryFields& fields() { return fields_; }
    int row() const { return row_; }
    int focus() const { return focus_; }
    bool open() const { return open_; }
    bool enabled(int tag) const { return enabled_[tag]; }
    const std::string& quantityHeading() const { return quantityHeading_; }
    const std::string& priceHeading() const { return priceHeading_; }
    const std::string& groupTitle() const { return groupTitle_; }
    const std::string& label() const { return label_; }
    const std::vector<std::string>& units() const { return session_.inputLists().units(); }
    const std::vector<std::string>& amountTexts() const { return amountTexts_; }
    // The last line written (or tried).
    const LineInput& lastWrite() const { return lastWrite_; }
    Money costPreview() const { return fields_.costQuantity * fields_.costPrice; }
    Money submittedPreview() const { return fields_.quantity * fields_.price; }

    // Stop boxes SB1 to SB11 and continuous entry.
    std::array<bool, kFieldCount + 1> stopBoxes{};
    bool continuous = true;

    // Enter in the field with this tag (0: start): moves the focus or writes the line.
    void Enter(int tag);
    // Writes with a data group code (積算転記 11999, or a group button's code); false when the
    // entry was refused.
    bool Write(int dataGroup = 11999);
    void Previous();      // ←
    void Next();          // →
    void TakePrevious();  // 前のDATAを取得
    void Cancel();        // キャンセル

  private:
    void loadRow(int row);
    void listAmountTexts();
    void focusStart() { Enter(0); }
    bool refuse(const std::string& message);

    Session& session_;
    LineEntryFields fields_;
    std::array<bool, kFieldCount + 1> enabled_{};
    std::array<std::string, 6> groupNames_;
    std::string quantityHeading_, priceHeading_, groupTitle_, label_;
    // The settings' amount texts in front of the session's list.
    std::vector<std::string> amountTexts_;
    int kingakuNames_ = 0;
    std::optional<LinePreset> preset_;
    LineInput lastWrite_;
    int row_ = 1;
    int focus_ = 0;
    bool open_ = false;
};

}  // namespace quorvel
