/*
 * Drives the calculated-price dialog and the data selection lists from the words of a script line.
 * CalcScript readies the databases on first use and creates the dialog logic at the same moment,
 * so every command that touches dialog_ calls databases() first. Run dispatches calc, calcsend,
 * calcgroup, edit and choose, and returns false for any other word so the caller can try its other
 * handlers. Every mistake is thrown as std::runtime_error whose message ends with the script line.
 */
#include "calc_script.h"

#include <optional>
#include <stdexcept>

#include "common/text.h"
#include "editing/calc_price_dialog.h"
#include "editing/data_select_dialog.h"
#include "editing/line_entry.h"
#include "editing/storage_notices.h"

namespace quorvel::cli {

namespace {

// Returns rather than throws the error, so callers write throw mistake(...); the script line
// follows a colon.
std::runtime_error mistake(const std::string& what, const std::string& line) {
    return std::runtime_error(what + ": " + line);
}

Money amount(std::string_view text, const std::string& line) {
    auto value = ParseDecimal(text);
    if (!value) throw mistake("数値ではありません: " + std::string(text), line);
    return *value;
}

// Accepts only an integer within low to high inclusive; for example integer("7", 1, 6, line)
// throws with "7 は 1〜6 の整数です".
int integer(std::string_view text, int low, int high, const std::string& line) {
    int value = 0;
    if (!ParseInteger(text, value) || value < low || value > high) {
        throw mistake(std::string(text) + " は " + std::to_string(low) + "〜" +
                          std::to_string(high) + " の整数です",
                      line);
    }
    return value;
}

}  // namespace

CalcScript::CalcScript(Session& session) : session_(session) {}
CalcScript::~CalcScript() = default;

Databases& CalcScript::databases() {
    // databases_ and dialog_ are set together, so after one successful call both exist; when
    // ReadyDatabases fails, both stay null and the next call tries again.
    if (!databases_) {
        // The user has been told why the files are not ready.
        const Databases* ready = ReadyDatabases(session_);
        if (!ready) throw std::runtime_error("データベースを準備できません");
        databases_ = session_.databases();
        dialog_ = std::make_unique<CalcPriceDialogLogic>(session_, *databases_);
    }
    return *databases_;
}

bool CalcScript::Run(const std::vector<std::string_view>& words, const std::string& line) {
    const std::string_view word = words[0];
    if (word == "calc") {
        calc(words, line);
    } else if (word == "calcsend" || word == "calcgroup") {
        // Called for its side effect: dialog_ exists only once databases() has succeeded.
        databases();
        if (!dialog_->open()) throw mistake("計算単価の画面が開いていません", line);
        std::optional<int> button;
        if (word == "calcgroup") {
            if (words.size() != 2) throw mistake("@calcgroup 1〜6 です", line);
            // The script counts groups from 1 and Transfer takes them from 0, so @calcgroup 3
            // passes 2; plain @calcsend passes no button at all.
            button = integer(words[1], 1, 6, line) - 1;
        }
        if (!dialog_->Transfer(button)) throw mistake("転記できませんでした", line);
    } else if (word == "edit") {
        databases();
        // Opens the dialog on the selected row, and a selection top below 1 is taken as row 1.
        if (!dialog_->OpenLine(std::max(session_.selection().top, 1))) {
            throw mistake("選択行は計算単価の行ではありません", line);
        }
    } else if (word == "choose") {
        choose(words, line);
    } else {
        return false;
    }
    return true;
}

// @calc key=value ...: opens the dialog for a new line in the mode (1 when none is given) unless
// it is open already (after @edit or an earlier @calc), then sets the fields named.
void CalcScript::calc(const std::vector<std::string_view>& words, const std::string& line) {
    databases();
    std::optional<int> mode;
    for (std::size_t i = 1; i < words.size(); ++i) {
        // A first pass only collects the mode, because it decides how the dialog opens before any
        // field is set; with several mode= words, the last one wins.
        if (words[i].starts_with("mode=")) mode = integer(words[i].substr(5), 1, 4, line);
    }
    // A mode can only be given when the dialog opens; fields alone may still be added to a dialog
    // that is already open.
    if (dialog_->open() && mode) throw mistake("計算単価の画面はもう開いています", line);
    if (!dialog_->open() && !dialog_->OpenNew(mode.value_or(1))) {
        throw mistake("計算単価の画面を開けません", line);
    }
    CalcPriceFields& f = dialog_->fields();
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view w = words[i];
        const auto equals = w.find('=');
        if (equals == std::string_view::npos) throw mistake("key=value ではありません", line);
        const std::string_view key = w.substr(0, equals);
        const std::string_view value = w.substr(equals + 1);
        // Read after opening, so a dialog in mode 4 makes from and to fill the quantities as
        // decimals instead of the integer bounds 0 to 100000.
        const bool quantities = dialog_->mode() == 4;
        if (key == "mode") {
            continue;
        } else if (key == "group") {
            // group=all sets allGroups and leaves group as it was; any other value must be 1 to 6
            // and is stored counted from 0.
            f.allGroups = value == "all";
            if (!f.allGroups) f.group = integer(value, 1, 6, line) - 1;
        } else if (key == "cost") {
            f.cost = amount(value, line);
        } else if (key == "submitted") {
            f.submitted = amount(value, line);
        } else if (key == "round") {
            f.rounding = integer(value, 0, 9, line);
        } else if (key == "unit") {
            f.unit = value;
        } else if (key == "kind") {
            const int kind = integer(value, 0, 200, line);
            // A kind is accepted only when it survives the round trip through its choice index, so
            // numbers that have no choice of their own are refused.
            if (KindOfChoice(ChoiceOfKind(kind)) != kind)
                throw mistake("kind は 10 20 11 21 15 25 30 12 22 のどれかです", line);
            f.kindChoice = ChoiceOfKind(kind);
        } else if (key == "name") {
            f.name = value;
        } else if (key == "spec") {
            f.specification = value;
        } else if (key == "remark") {
            f.remark = value;
        } else if (key == "category") {
            f.priceKind = integer(value, 0, 1, line);
        } else if (key == "from") {
            if (quantities)
                f.costQuantity = amount(value, line);
            else
                f.from = integer(value, 0, 100000, line);
        } else if (key == "to") {
            if (quantities)
                f.quantity = amount(value, line);
            else
                f.to = integer(value, 0, 100000, line);
        } else {
            throw mistake("不明な項目です: " + std::string(key), line);
        }
    }
}

// @choose 30|40 ID [prefix=…] [qty=1|none]: the list's row with that id chosen, through the
// command that opens the list (内訳名, 特記事項) with its refusals.
void CalcScript::choose(const std::vector<std::string_view>& words, const std::string& line) {
    if (words.size() < 3) throw mistake("@choose 30|40 ID です", line);
    // The wide range check gives non-numbers the integer message first; the next check narrows the
    // value to the two list groups.
    const int group = integer(words[1], 30, 40, line);
    if (group != kSectionNameGroup && group != kNoteGroup)
        throw mistake("@choose 30 か @choose 40 です", line);
    DataSelectLogic list(session_, databases());
    // Options start at the fourth word, after the group and the id.
    for (std::size_t i = 3; i < words.size(); ++i) {
        if (words[i].starts_with("prefix=")) {
            list.sectionNumber = words[i].substr(7);
        } else if (words[i] == "qty=1" || words[i] == "qty=none") {
            list.quantityOne = words[i] == "qty=1";
        } else {
            throw mistake("不明な項目です: " + std::string(words[i]), line);
        }
    }
    bool chosen = false;
    // run is handed to the Pick function, which may refuse without calling it, leaving chosen
    // false for the final error. When called, it opens the list, chooses the first row with the
    // script's id and saves the notes; it throws when no row matches.
    const auto run = [&](int shownGroup, const std::string& current) {
        list.Open(shownGroup, current);
        const auto& rows = list.rows();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].id != words[2]) continue;
            list.Choose(r);
            list.SaveNotes();
            chosen = true;
            return;
        }
        throw mistake("一覧にない ID です: " + std::string(words[2]), line);
    };
    if (group == kSectionNameGroup) {
        PickSectionName(session_, run);
    } else if (session_.lineMode()) {
        PickNoteLine(session_, run);
    } else {
        PickNoteRow(session_, run);
    }
    if (!chosen) throw mistake("選択できませんでした", line);
}

}  // namespace quorvel::cli
