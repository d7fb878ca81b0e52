/*
 * Carries out the @dact… lines of an apply script on a duct option window that it holds. Run picks
 * the action from the first word. Every line except @dactopt needs the window to be open already,
 * and window() throws when it is not. @dactoptset turns its KEY=VALUE words into settings-file
 * lines, checks each one, and applies them all to a copy, which replaces the window's settings
 * only when every line is accepted. Each error is a runtime_error with the whole script line
 * appended.
 */
#include "duct_options_script.h"

#include <stdexcept>

#include "common/files.h"
#include "common/money.h"
#include "common/text.h"

namespace quorvel::cli {

namespace {

// The message comes first and the script line after it, so each error names the line that caused
// it.
std::runtime_error mistake(const std::string& what, const std::string& line) {
    return std::runtime_error(what + ": " + line);
}

// The key's stem and category: "dact_tn_3" → "tn", 3; 0 for an option key.
std::pair<std::string_view, int> SplitKey(std::string_view key) {
    const std::size_t last = key.rfind('_');
    int category = 0;
    // Option keys (dact_opt_, dact_calcopt_) and keys with no numeric tail get category 0. For
    // example, "dact_opt_01" is returned whole with 0.
    if (key.starts_with("dact_opt_") || key.starts_with("dact_calcopt_") ||
        last == std::string_view::npos || !ParseInteger(key.substr(last + 1), category))
        return {key, 0};
    // Drops the five-character "dact_" prefix up to the last underscore. For example,
    // "dact_adnum_12" gives "adnum" and 12. Keys reach this point only after IsDuctSettingsKey has
    // accepted them.
    return {key.substr(5, last - 5), category};
}

// One @dactoptset line read whole into a copy of the window's settings: a mistake anywhere
// leaves the window as it was.
DuctSettings ParseSet(const std::vector<std::string_view>& words, const DuctSettings& current,
                      const std::string& line) {
    // words[0] is the command itself, so at least one KEY=VALUE word must follow it.
    if (words.size() < 2) throw mistake("@dactoptset KEY=VALUE …", line);
    std::vector<std::string> lines;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        if (equals == std::string_view::npos) throw mistake("KEY=VALUE ではありません", line);
        const std::string_view key = words[i].substr(0, equals);
        std::string value(words[i].substr(equals + 1));
        // Keys are checked in their bracketed settings-file form, which is also how they are
        // written into lines.
        if (!IsDuctSettingsKey("[" + std::string(key) + "]"))
            throw mistake("数量調書集計に " + std::string(key) + " はありません", line);
        const auto [stem, category] = SplitKey(key);
        if (category == 0) {
            // An option: one of its box's choices.
            int index = -1;
            // The value must be an index into the matching box's choices. For example, a box with
            // 3 choices takes 0, 1 or 2.
            for (const DuctOptionBox& box : DuctOptionBoxes()) {
                if (key != box.control) continue;
                if (!ParseInteger(value, index) || index < 0 ||
                    index >= static_cast<int>(box.choices.size()))
                    throw mistake(std::string(key) + " は 0 から " +
                                      std::to_string(box.choices.size() - 1) + " です",
                                  line);
            }
        } else if (stem == "adnum" || stem == "adtanka") {
            // ParseDecimal only validates the value; the text is stored as it was typed.
            if (!ParseDecimal(value)) throw mistake("数値ではありません: " + value, line);
        } else if (stem == "cutcb" || stem == "cuttn") {
            if (value != "0" && value != "1")
                throw mistake(std::string(key) + " は 0 か 1 です", line);
            // A checked box is written as -1, and 0 stays 0.
            if (value == "1") value = "-1";
        } else {
            // A name or a unit, as the window's boxes take it.
            value = FieldSafeText(value);
        }
        lines.push_back("[" + std::string(key) + "]=" + value);
    }
    // The lines are applied to a copy. A FormatError is rethrown with the script line, and the
    // window keeps its settings.
    DuctSettings read = current;
    try {
        ApplyDuctSettingsLines(lines, read, "@dactoptset");
    } catch (const FormatError& e) {
        throw mistake(e.what(), line);
    }
    return read;
}

}  // namespace

// Unlike the piping script, this never opens a window; @dactopt must come first.
DuctOptionsLogic& DuctOptionsScript::window(const std::string& line) {
    if (!window_ || !window_->open()) throw mistake("数量調書集計の画面が開いていません", line);
    return *window_;
}

bool DuctOptionsScript::Run(const std::vector<std::string_view>& words, const std::string& line) {
    const std::string_view word = words[0];
    if (word == "dactopt") {
        if (words.size() != 1) throw mistake("@dactopt に引数はありません", line);
        // An open window is refused. One that was closed earlier is reset before a new one is
        // opened.
        if (window_ && window_->open()) throw mistake("数量調書集計の画面は開いています", line);
        window_.reset();
        auto opened = OpenDuctOptions(session_);
        // An empty result from OpenDuctOptions means the window cannot be shown for this session.
        if (!opened) throw mistake("数量調書集計の画面は開けません", line);
        window_.emplace(std::move(*opened));
    } else if (word == "dactoptset") {
        DuctOptionsLogic& options = window(line);
        // The window's settings are assigned only after ParseSet has returned without throwing.
        options.settings() = ParseSet(words, options.settings(), line);
    } else if (word == "dactoptrename") {
        int category = 0;
        // The category runs from 1 to kDuctCategories. tn maps to Consumables and nn to
        // Installation.
        if (words.size() != 3 || !ParseInteger(words[1], category) || category < 1 ||
            category > kDuctCategories || (words[2] != "tn" && words[2] != "nn"))
            throw mistake("@dactoptrename 1〜14 tn|nn です", line);
        window(line).Rename(
            category, words[2] == "tn" ? DuctLineName::Consumables : DuctLineName::Installation);
    } else if (word == "dactoptdefaults") {
        // The argument is checked before window(line), so a wrong word gets the usage message even
        // when no window is open.
        if (words.size() != 2 || (words[1] != "load" && words[1] != "save"))
            throw mistake("@dactoptdefaults load か save です", line);
        if (words[1] == "load")
            window(line).LoadDefaults();
        else
            window(line).SaveDefaults();
    } else if (word == "dactoptclose") {
        if (words.size() != 2 || (words[1] != "send" && words[1] != "cancel"))
            throw mistake("@dactoptclose send か cancel です", line);
        // 積算転記 and キャンセル alike aggregate with what the window holds.
        window(line).Close();
    } else {
        // Returning false lets the caller offer the word to its other handlers.
        return false;
    }
    return true;
}

}  // namespace quorvel::cli
