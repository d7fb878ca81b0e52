#pragma once

// What the cover data list dialog decides: the tabs and rows it lists, the choice it gives back,
// the entries it adds and changes; and what a choice does to the cover (the client and the
// offer of a new number), with the cover's number button. The windows only show it.

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "database/cover_lists.h"
#include "database/numbering.h"

namespace quorvel {

// What closing the list dialog gives back: the text (the field's own text when nothing was
// chosen), the entry's honorific and id.
struct CoverChoice {
    std::string text;
    std::string honorific;
    std::string id;
};

class CoverListDialogLogic {
  public:
    CoverListDialogLogic(const Databases& databases, NumberingSettings settings,
                         std::function<std::tm()> clock = {});

    // Shows a list for a field holding `fieldText`; the tab chosen last time is chosen again
    // when the list has it.
    void Open(int list, const std::string& fieldText);
    // The numbering settings as they are now (they decide the entry dialog's fields).
    void setSettings(const NumberingSettings& settings) { settings_ = settings; }
    int list() const { return list_; }
    UserInteraction& user() const { return db_.user(); }
    const std::vector<std::string>& tabs() const { return tabs_; }
    const std::string& tab() const { return tab_; }
    const std::vector<CoverListEntry>& rows() const { return rows_; }
    // Lists the entries of a tab (an unknown tab lists all of them).
    void SelectTab(const std::string& tab);

    // Chooses the row; false when it has no stored entry (nothing is chosen then).
    bool Choose(std::size_t row);
    bool chosen() const { return chosen_; }
    const CoverChoice& result() const { return result_; }

    // The entry dialog: the row's entry, or a new entry ("御中", the current tab) for no row or
    // a row without an id.
    CoverListEntry EntryFor(std::optional<std::size_t> row) const;
    // Whether the entry dialog shows the client's number series fields.
    bool showsNumbering() const;
    // "登　録": stores the entry and lists again, the entry chosen (under its own tab when the
    // tab shown does not hold it); false when the statement failed.
    bool Register(const CoverListEntry& entry);
    // The row of the entry just registered; nullopt when the list was opened or its tab changed
    // since.
    std::optional<std::size_t> registeredRow() const;

  private:
    void relist();

    const Databases& db_;
    NumberingSettings settings_;
    std::function<std::tm()> clock_;
    int list_ = kAddressBook;
    std::vector<std::string> tabs_;
    std::string tab_ = kAllTabs;
    std::vector<CoverListEntry> rows_;
    CoverChoice result_;
    bool chosen_ = false;
    std::string registered_;
};

// A client chosen for addressee 1: the name, honorific and client id go into the header, and
// `shown` lets the cover show them. Then, when numbers are issued automatically, the settings
// offer a number on a client pick and the estimate has none, asks "新規見積番号を取得しますか？"
// and on Yes takes the client's next number. The caller writes the work files.
void TakeClientChoice(const Databases& databases, const NumberingSettings& settings,
                      HeaderBlock& header, const CoverChoice& choice,
                      const std::string& windowTitle, const std::function<void()>& shown = {});

// The cover's number button. Numbering automatically: a number for an estimate that has none
// (an estimate with a number keeps it). Otherwise the number is typed, starting from the
// current one. True when the header's number changed; the caller then writes the work files.
bool CoverNumberButton(const Databases& databases, const NumberingSettings& settings,
                       HeaderBlock& header, const std::string& windowTitle);

}  // namespace quorvel
