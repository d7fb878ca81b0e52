#pragma once

// What the save dialog decides: the number an estimate is saved under, the refusals and the
// questions, and the write to the database. The window only shows it.

#include <string>
#include <vector>

#include "core/document.h"
#include "core/workspace.h"
#include "database/estimate_store.h"
#include "database/numbering.h"

namespace quorvel {

class SaveDialogLogic {
  public:
    SaveDialogLogic(const Databases& databases, const EstimateStore& store, Workspace& workspace,
                    EstimateDocument& document, NumberingSettings settings,
                    std::string windowTitle);

    // Opening: the shared command string is emptied and the new-number button enabled again.
    void Open();
    // The rows the dialog shows, captions first, from the header as last written.
    std::vector<std::pair<std::string, std::string>> ShownFields(
        const std::string& title1Caption, const std::string& title2Caption) const;
    const std::string& number() const { return number_; }
    bool newNumberEnabled() const { return newNumberEnabled_; }

    // "新規見積番号取得"
    void NewNumber();
    // "任意の見積番号を設定"
    void TypeNumber();
    // "保　存": true when the dialog closes; saved() then says whether the estimate was written.
    bool Save();
    // False after a cancelled or failed save.
    bool saved() const { return saved_; }

  private:
    void takeNumber(const std::string& number);
    std::string clientId() const;

    const Databases& db_;
    const EstimateStore& store_;
    Workspace& workspace_;
    EstimateDocument& doc_;
    NumberingSettings settings_;
    std::string title_;
    std::string number_;
    bool saved_ = false;
    bool newNumberEnabled_ = true;
};

}  // namespace quorvel
