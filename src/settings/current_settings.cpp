/*
 * Holds every setting's value as text in one map seeded from the key table's defaults, so value
 * and slot find any table key. Readers take one store's lines into that map and note in held_
 * which keys the store supplied. For the program file and row text they also keep the lines that
 * no key of that store claims. Writers emit the store's keys in table order, followed by those
 * kept lines. set checks typed text by the key's form before storing it, while setOn and setIndex
 * write stored forms directly.
 */
#include "settings/current_settings.h"

#include "settings/database_server.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "common/amount_text.h"
#include "common/cp932.h"
#include "common/text.h"
#include "settings/password.h"

namespace quorvel {

namespace {

// The map holds every table key from construction, so value and slot call this only when a lookup
// misses, and only for its throw.
const SettingKey& KeyOf(std::string_view key) {
    const SettingKey* k = FindSettingKey(key);
    if (!k) throw std::out_of_range("不明な設定項目です: " + std::string(key));
    return *k;
}

int ChoiceCount(const SettingKey& k) {
    return static_cast<int>(k.choices.size());
}

}  // namespace

CurrentSettings::CurrentSettings() {
    for (const SettingKey& k : SettingKeys())
        values_.emplace(k.key, k.defaultValue);
    storedCounter_ = value("number");
}

const std::string& CurrentSettings::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) KeyOf(key);  // throws
    return it->second;
}

std::string& CurrentSettings::slot(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) KeyOf(key);
    return it->second;
}

int CurrentSettings::index(std::string_view key) const {
    const SettingKey& k = KeyOf(key);
    const std::string& v = value(key);
    // A choice key's position is found from its stored text, and is 0 when the text is no choice:
    // [Tax_Opt1] holding "0.9" gives 1. Other keys parse their stored number, giving 0 when it
    // does not parse.
    if (k.form == SettingForm::Choice) {
        auto found = std::find(k.choices.begin(), k.choices.end(), v);
        return found == k.choices.end() ? 0 : static_cast<int>(found - k.choices.begin());
    }
    int i = 0;
    return ParseInteger(v, i) ? i : 0;
}

std::optional<std::string> CurrentSettings::keptValue(std::string_view key) const {
    return ConfFile::fromLines(keptProgramLines_).first(key);
}

void CurrentSettings::setOn(std::string_view key, bool on) {
    slot(key) = on ? "TRUE" : "FALSE";
}

void CurrentSettings::setIndex(std::string_view key, int index) {
    const SettingKey& k = KeyOf(key);
    // An out-of-range index stores the first choice instead: setIndex("[Print_Space]", 5) stores
    // "0".
    if (index < 0 || index >= ChoiceCount(k)) index = 0;
    slot(key) =
        k.form == SettingForm::Choice ? std::string(k.choices[index]) : std::to_string(index);
}

std::string FieldCaption(std::string_view key) {
    const SettingKey* k = FindSettingKey(key);
    if (!k) return std::string(key);
    std::string_view caption = k->field;
    // The table's field text may end in an arrow that the caption does not show: "小計→" becomes
    // "小計".
    if (caption.ends_with("→")) caption.remove_suffix(std::string_view("→").size());
    return std::string(caption);
}

std::optional<std::string> CurrentSettings::set(std::string_view key, const std::string& text) {
    const SettingKey* k = FindSettingKey(key);
    if (!k) return "不明な設定項目です: " + std::string(key);
    const std::string name = FieldCaption(key);
    // The password is checked and stored as its hash, so the newline, CP932 and form checks below
    // never apply to it.
    if (k->form == SettingForm::Password) {
        if (auto problem = PasswordProblem(text)) return problem;
        slot(key) = HashPassword(text);
        return std::nullopt;
    }
    if (text.find_first_of("\r\n") != std::string::npos) return name + "には改行を入力できません。";
    // The stores are CP932 text: a character it lacks would come back as '?'.
    if (!CanEncodeCp932(text)) return name + "には保存できない文字が含まれています。";
    // The print launch separates its fields with ';'.
    if ((key == "[GENGAKU]" || key == "[Print_Dir]") && text.find(';') != std::string::npos)
        return name + "には「;」を入力できません。";
    if (key == "[Database_Server]") {
        if (auto problem = DatabaseServerProblem(text)) return problem;
    }
    switch (k->form) {
        case SettingForm::WholeLine:
            if (text != "TRUE" && text != "FALSE")
                return name + "には TRUE か FALSE を指定してください。";
            break;
        case SettingForm::Index: {
            const auto i = ParseTypedNumber(text, NumberKind::Integer);
            // For [Print_Space], with three choices, "2" is stored as "2", while "3" is refused
            // with the range 0 to 2. Blank text is refused even if it parses.
            if (Trim(text).empty() || !i || i->isNegative() || i->wholeUnits() >= ChoiceCount(*k)) {
                return name + "には 0 から " + std::to_string(ChoiceCount(*k) - 1) +
                       " の番号を指定してください。";
            }
            slot(key) = std::to_string(i->wholeUnits());
            return std::nullopt;
        }
        case SettingForm::Choice:
            // A choice's own text falls through and is stored as typed. Otherwise a number picks a
            // choice by position, so "1" stores "0.9" for [Tax_Opt1], the table's only choice key.
            if (std::find(k->choices.begin(), k->choices.end(), text) == k->choices.end()) {
                int i = 0;
                if (!ParseInteger(text, i) || i < 0 || i >= ChoiceCount(*k))
                    return name + "には 0.5, 0.9, 0 のどれかを指定してください。";
                setIndex(key, i);
                return std::nullopt;
            }
            break;
        case SettingForm::Money: {
            const auto rate = ParseTypedNumber(text, NumberKind::Rate);
            if (!rate || Trim(text).empty()) return name + "には数値を入力してください。";
            // Rates from 0 to 100 inclusive are kept, stored in Money's plain text form.
            if (rate->isNegative() || *rate > Money::fromInteger(100))
                return name + "には0から100までの数値を入力してください。";
            slot(key) = rate->toPlainText();
            return std::nullopt;
        }
        case SettingForm::Integer: {
            const auto i = ParseTypedNumber(text, NumberKind::Integer);
            if (!i || Trim(text).empty() || i->isNegative() ||
                i->wholeUnits() > std::numeric_limits<int>::max()) {
                return name + "には0以上の整数を入力してください。";
            }
            if (key == "keta" && i->wholeUnits() > kSeriesWidthLimit) {
                return name + "には0から" + std::to_string(kSeriesWidthLimit) +
                       "までの整数を入力してください。";
            }
            slot(key) = std::to_string(i->wholeUnits());
            return std::nullopt;
        }
        default:
            break;
    }
    slot(key) = text;
    return std::nullopt;
}

void CurrentSettings::clearPassword() {
    slot("[EDIT_OPT5]").clear();
}

bool CurrentSettings::sameValues(const CurrentSettings& other) const {
    return values_ == other.values_;
}

void CurrentSettings::readLines(const std::vector<ConfLine>& lines, SettingStore store,
                                std::vector<std::string>& kept) {
    kept.clear();
    // Only this store's held_ marks are cleared, so holds reflects the latest read of each store.
    // Values the store omits keep whatever they held, which need not be the default.
    for (const SettingKey& k : SettingKeys())
        if (k.store == store) held_.erase(std::string(k.key));
    std::set<std::string, std::less<>> seen;
    for (const ConfLine& line : lines) {
        const SettingKey* k = FindSettingKey(line.key);
        // Lines with an unknown key, another store's key or no key are kept when not blank, so the
        // program file and row text write them back after the known keys.
        if (!k || k->store != store || line.key.empty()) {
            if (!Trim(line.text).empty()) kept.push_back(line.text);
            continue;
        }
        // Once a key is taken, its later lines are ignored: they are neither read nor kept.
        if (seen.contains(line.key)) continue;
        switch (k->form) {
            case SettingForm::WholeLine:
                // Tested as a whole line: on only with a complete KEY=TRUE line, wherever it
                // stands; any other line of the key makes it off.
                slot(line.key) = line.value == "TRUE" ? "TRUE" : "FALSE";
                held_.insert(line.key);
                // A non-TRUE line does not mark the key as seen, so a later TRUE line can still
                // turn it on. Once a TRUE line is read, every later line of the key is ignored.
                if (line.value != "TRUE") continue;
                break;
            case SettingForm::Index: {
                int i = 0;
                // A value that does not parse, or is outside the choices, reads as 0, and the key
                // still counts as held.
                if (!ParseInteger(line.value, i) || i < 0 || i >= ChoiceCount(*k)) i = 0;
                slot(line.key) = std::to_string(i);
                break;
            }
            case SettingForm::Choice:
                // An unknown choice text leaves both the value and held_ unchanged, and lets a
                // later line of the key try again.
                if (std::find(k->choices.begin(), k->choices.end(), line.value) == k->choices.end())
                    continue;
                slot(line.key) = line.value;
                break;
            default:
                slot(line.key) = store == SettingStore::Company && line.key != "[OFFICE_NAME1]"
                                     ? Trim(line.value)
                                     : line.value;
        }
        seen.insert(line.key);
        held_.insert(line.key);
    }
}

std::vector<std::string> CurrentSettings::storeLines(SettingStore store,
                                                     const std::vector<std::string>& kept) const {
    std::vector<std::string> lines;
    for (const SettingKey& k : SettingKeys())
        if (k.store == store) lines.push_back(std::string(k.key) + "=" + value(k.key));
    lines.insert(lines.end(), kept.begin(), kept.end());
    return lines;
}

void CurrentSettings::readProgramFile(const ConfFile& file) {
    readLines(file.lines(), SettingStore::Program, keptProgramLines_);
}

std::vector<std::string> CurrentSettings::programLines() const {
    return storeLines(SettingStore::Program, keptProgramLines_);
}

void CurrentSettings::readRowText(const std::string& notes) {
    readLines(ConfFile::fromLines(SplitLines(notes)).lines(), SettingStore::Row, keptRowLines_);
}

std::string CurrentSettings::rowText() const {
    std::string text;
    for (const std::string& line : storeLines(SettingStore::Row, keptRowLines_))
        text += line + "\r\n";
    return text;
}

void CurrentSettings::readCompanyFile(const ConfFile& file) {
    // Company lines that no key claims are dropped, so companyLines writes only table keys.
    std::vector<std::string> ignored;
    readLines(file.lines(), SettingStore::Company, ignored);
}

std::vector<std::pair<std::string, std::string>> CurrentSettings::companyLines() const {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const SettingKey& k : SettingKeys())
        if (k.store == SettingStore::Company) lines.emplace_back(k.key, value(k.key));
    return lines;
}

void CurrentSettings::takeStoredCounter(const std::string& counter) {
    int n = 0;
    // A counter that does not parse is saved as "0", and one that parses is saved as
    // std::to_string of the number. Storing the same text in both places keeps counterChanged
    // false.
    const std::string text = ParseInteger(Trim(counter), n) ? std::to_string(n) : "0";
    slot("number") = text;
    storedCounter_ = text;
}

bool CurrentSettings::passwordNeedsHash() const {
    const std::string& stored = value("[EDIT_OPT5]");
    // Any non-empty text without the hash prefix counts as a password kept as typed.
    return !stored.empty() && !IsPasswordHash(stored);
}

void CurrentSettings::hashStoredPassword() {
    if (passwordNeedsHash()) slot("[EDIT_OPT5]") = HashPassword(value("[EDIT_OPT5]"));
}

bool StatusBarShown(const CurrentSettings& settings, int screenWidth) {
    return settings.isOn("[status_bar]") && screenWidth >= 800;
}

}  // namespace quorvel
