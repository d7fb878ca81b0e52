/*
 * Runs the take-off page's own script lines, taking from the line the file names and amounts their
 * dialogs would ask for. TakeoffSheetScriptLine first decides whether the word is one of its own
 * and then requires the take-off sheet to be shown. It then calls the matching action, turning a
 * false result or a bad amount into a runtime_error that names the line.
 */
#include "takeoff_sheet_script.h"

#include <stdexcept>

#include "common/amount_text.h"
#include "common/text.h"
#include "core/session.h"
#include "editing/takeoff_sheet_actions.h"

namespace quorvel::cli {

namespace {

std::runtime_error mistake(const std::string& what, const std::string& line) {
    return std::runtime_error(what + ": " + line);
}

// The text of the line from word `first` on, blanks inside kept (a file name).
std::string rest(const std::vector<std::string_view>& words, std::size_t first, std::size_t end,
                 const std::string& line) {
    // The file name runs from the first character of words[first] to the last character of
    // words[end - 1], so inner blanks survive. This needs every word to be a view into the same
    // line, in order: "takeoffcsv my out.csv cost" with first 1 and end 3 gives "my out.csv".
    if (first >= end) throw mistake("ファイル名がありません", line);
    const char* from = words[first].data();
    const char* to = words[end - 1].data() + words[end - 1].size();
    return std::string(from, to);
}

// A ConversionError from ParseAmount is rethrown as a runtime_error carrying the line.
Money amount(std::string_view text, const std::string& line) {
    try {
        return ParseAmount(text);
    } catch (const ConversionError& e) {
        throw mistake(e.what(), line);
    }
}

}  // namespace

bool TakeoffSheetScriptLine(Session& session, const std::vector<std::string_view>& words,
                            const std::string& line) {
    // words must hold at least one word. Any other word returns false before the sheet is checked.
    const std::string_view word = words[0];
    if (word != "takeoffcsv" && word != "takeoffparts" && word != "takeoffbasecost") return false;
    if (!session.shownTakeoffSheet()) throw mistake("数量調書ではありません", line);
    if (word == "takeoffcsv") {
        // The side is taken from the last word only when there are at least three words, which
        // leaves at least one word for the file name between.
        const std::string_view side = words.size() > 2 ? words.back() : std::string_view();
        if (side != "cost" && side != "submitted")
            throw mistake("@takeoffcsv OUT.csv cost|submitted です", line);
        if (!WriteTakeoffCsv(session, rest(words, 1, words.size() - 1, line),
                             side == "cost" ? TakeoffSide::Cost : TakeoffSide::Submitted))
            throw mistake("CSVファイルを書けませんでした", line);
    } else if (word == "takeoffparts") {
        const std::string_view what = words.size() > 1 ? words[1] : std::string_view();
        if (what != "save" && what != "load")
            throw mistake("@takeoffparts save|load FILE です", line);
        const std::string file = rest(words, 2, words.size(), line);
        const bool done =
            what == "save" ? SaveTakeoffParts(session, file) : LoadTakeoffParts(session, file);
        if (!done)
            throw mistake(what == "save" ? "保存する行がありません" : "読み込む行がありません",
                          line);
    } else {
        if (words.size() != 3) throw mistake("@takeoffbasecost 仕切 提出 です", line);
        // Both amounts are parsed before SetTakeoffBaseCost is called.
        SetTakeoffBaseCost(session, amount(words[1], line), amount(words[2], line));
    }
    return true;
}

}  // namespace quorvel::cli
