#pragma once

// CurrentSettings: the values of every setting of the settings table, read from and written to
// their stores' texts. A run loads them once (settings_stores/settings_files.h) and hands them
// down; every part of the program reads its settings here, a key it was not given at its
// table default. The settings window edits them.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/conf_file.h"
#include "settings/setting_keys.h"

namespace quorvel {

class CurrentSettings {
  public:
    // Every key at its default.
    CurrentSettings();

    // The value as its store keeps it: TRUE or FALSE for whole-line keys, the choice's number
    // for index keys, the hash for the password. Throws std::out_of_range for an unknown key.
    const std::string& value(std::string_view key) const;
    bool isOn(std::string_view key) const { return value(key) == "TRUE"; }
    // The position of the current choice of an index or choice key.
    int index(std::string_view key) const;
    // Whether the key's store gave it a value when last read (else it holds its default).
    bool holds(std::string_view key) const { return held_.contains(key); }
    // The value of the first line with the key among the Quorvel.conf lines no key of the
    // table names ([Data_Dir]); nullopt when there is none.
    std::optional<std::string> keptValue(std::string_view key) const;

    // Sets a key from text as a user types it: TRUE/FALSE, a choice's number (or, for a choice
    // key, its text), a rate or a whole number as an input method types them (stored in their
    // plain form); the password as typed (stored hashed; one that cannot be typed is refused).
    // Returns why the text was refused, naming the field as the settings window shows it, or
    // nullopt when it was taken.
    std::optional<std::string> set(std::string_view key, const std::string& text);
    // No start-up password any more.
    void clearPassword();
    void setOn(std::string_view key, bool on);
    void setIndex(std::string_view key, int index);

    // Quorvel.conf: known keys take their values (the first line of a key wins; a non-numeric
    // or out-of-range index reads as 0; whole-line keys only from their complete TRUE or FALSE
    // lines); every other non-empty line is kept, to be written after the known ones.
    void readProgramFile(const ConfFile& file);
    // Quorvel.conf as written: the known keys in table order, then the lines kept.
    std::vector<std::string> programLines() const;
    const std::vector<std::string>& keptLines() const { return keptProgramLines_; }

    // The settings text of the database row (lines of KEY=value), read and written the same way.
    void readRowText(const std::string& notes);
    std::string rowText() const;

    // USER_DATA.conf: values trimmed of surrounding blanks, except the first company name.
    void readCompanyFile(const ConfFile& file);
    std::vector<std::pair<std::string, std::string>> companyLines() const;

    // The row's counter as the database held it when last read; the counter is written back
    // only when the user has changed it since.
    void takeStoredCounter(const std::string& counter);
    bool counterChanged() const { return value("number") != storedCounter_; }

    // Whether every key holds the same value in both.
    bool sameValues(const CurrentSettings& other) const;

    // A password still stored as typed (from an older settings file).
    bool passwordNeedsHash() const;
    // Replaces a password stored as typed by its hash.
    void hashStoredPassword();

  private:
    std::string& slot(std::string_view key);
    void readLines(const std::vector<ConfLine>& lines, SettingStore store,
                   std::vector<std::string>& kept);
    std::vector<std::string> storeLines(SettingStore store,
                                        const std::vector<std::string>& kept) const;

    std::map<std::string, std::string, std::less<>> values_;
    std::set<std::string, std::less<>> held_;
    std::vector<std::string> keptProgramLines_;
    std::vector<std::string> keptRowLines_;
    std::string storedCounter_;
};

// The caption of the settings window's field that edits the key; the key itself for one no
// field edits.
std::string FieldCaption(std::string_view key);

// The estimate window's status bar at its first show: shown when the settings say so and the
// screen is at least 800 pixels wide.
bool StatusBarShown(const CurrentSettings& settings, int screenWidth);

}  // namespace quorvel
