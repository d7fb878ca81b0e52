
#include <ctime>
#include <optional>

#include "calc_script.h"
#include "cli_commands.h"
#include "common/files.h"
#include "common/platform.h"
#include "common/text.h"
#include "core/session.h"
#include "database/unit_price_transfer.h"
#include "editing/actions.h"
#include "scratch_folder.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

// Shows every notice and question on standard error, one per line, and answers from the
// script's @answer lines.
class ScriptUser : public ScriptedUser {
  public:
    explicit ScriptUser(std::ostream& err) : err_(err) {}
    int ask(const MessageRequest& request) override {
        err_ << ReplaceAll(StripLineBreaks(ReplaceAll(request.message, "\r\n", " ")), "\n", " ")
             << '\n';
        return ScriptedUser::ask(request);
    }

  private:
    std::ostream& err_;
};

class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A script runs unattended: a command that was refused, or that did nothing, would leave the
// estimate other than the script says, so it ends the run like any other mistake.
void CheckReply(const std::string& reply) {
    if (reply.starts_with("OK;")) return;
    if (reply.starts_with("ERROR;")) {
        std::string reason = reply.substr(6);
        if (reason.ends_with(';')) reason.pop_back();
        throw ScriptError("コマンドが実行できませんでした: " + reason);
    }
    throw ScriptError("コマンドは何もしませんでした (不明なコマンドか、この画面では使えません)");
}

// A script reaches at most one row (or sheet) past the last used one, where a new one starts; a
// number far beyond would fill the estimate with empty rows.
int Bounded(int value, int last, const char* what, const std::string& line) {
    if (value > last + 1) {
        throw ScriptError(std::string(what) + "は " + std::to_string(last + 1) +
                          " までです: " + line);
    }
    return value;
}

// @tanka ID QTY: a picker's transfer of the stored unit price into the open sheet; @register
// 1|10: the selected lines registered as unit prices of the group.
void unitPriceLine(Session& session, const Databases& databases,
                   const std::vector<std::string_view>& words, const std::string& line) {
    const UnitPriceMaster master(databases);
    if (words[0] == "register") {
        int group = 0;
        if (words.size() != 2 || !ParseInteger(words[1], group) ||
            (group != kRegisteredPrices && group != kSpecificationPrices))
            throw ScriptError("@register 1 か @register 10 です: " + line);
        std::time_t t = std::time(nullptr);
        RegisterSelectedLines(session, master, group, ShortDate(*std::localtime(&t)));
        return;
    }
    auto quantity = words.size() == 3 ? ParseDecimal(words[2]) : std::nullopt;
    if (!quantity) throw ScriptError("@tanka ID 数量 です: " + line);
    const std::string id(words[1]);
    for (int group : {kRegisteredPrices, kSpecificationPrices}) {
        if (!master.Find(group, id)) continue;
        if (!TransferUnitPrice(session, master, group, id, *quantity, TransferSource::Picker))
            throw ScriptError("単価を転記できませんでした: " + line);
        return;
    }
    throw ScriptError("単価 ID " + id + " はありません: " + line);
}

}  // namespace

int Apply(const std::vector<std::string>& args, std::istream& script, std::ostream& out,
          std::ostream& err) {
    // --work keeps the work folder the run used (its history lists, templates and print data
    // can then be looked at); --db names the database folder. Without them the run has folders
    // of its own, removed at its end.
    std::vector<std::string> files;
    std::optional<fs::path> workFolder, databaseFolder;
    bool usage = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--work" || args[i] == "--db") && i + 1 < args.size()) {
            (args[i] == "--work" ? workFolder : databaseFolder) = PathFromText(args[i + 1]);
            ++i;
        } else if (args[i].starts_with("--")) {
            usage = true;
        } else {
            files.push_back(args[i]);
        }
    }
    if (usage || files.size() != 2) {
        err << "使い方: quorvel-cli apply IN OUT.est2 [--work DIR] [--db DIR] < SCRIPT\n";
        return 2;
    }
    ScratchFolder scratch;
    ScriptUser user(err);
    // Nothing is started from a script: each launch (the print program with its argument, an
    // outside tool) is printed instead, one line each.
    SessionHooks hooks;
    hooks.startProgram = [&out](const fs::path& program,
                                const std::vector<std::string>& arguments) {
        out << "起動\t" << PathText(program);
        for (const std::string& argument : arguments)
            out << '\t' << argument;
        out << '\n';
        return true;
    };
    Session session({workFolder.value_or(scratch.path() / "work"),
                     databaseFolder.value_or(scratch.path() / "db"), ExecutableFolder()},
                    user, std::move(hooks));
    session.PrepareMainWindow("");
    session.FirstShow();
    if (!session.OpenEstimateFile(PathFromText(files[0]))) return 1;

    int lineNumber = 0;
    std::string line;
    CalcScript calcScript(session);
    const CommandDispatcher commands;
    try {
        while (std::getline(script, line)) {
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (Trim(line).empty()) continue;
            if (line[0] != '@') {
                CheckReply(session.Intake(line));
                continue;
            }
            const std::string spaced = ReplaceAll(line.substr(1), " ", ";");
            auto words = SplitFields(spaced);  // views into spaced
            std::string word(words[0]);
            auto number = [&](std::size_t i) {
                int value = 0;
                if (i >= words.size() || !ParseInteger(words[i], value)) {
                    throw ScriptError("数値がありません: " + line);
                }
                return value;
            };
            if (word == "sheet") {
                int n = number(1);
                if (n < 0) throw ScriptError("シート番号が正しくありません: " + line);
                session.ShowSheet(
                    Bounded(n, session.document().sectionCount(), "シート番号", line));
            } else if (word == "select") {
                int top = number(1);
                int bottom = words.size() > 2 ? number(2) : top;
                if (top < 1 || bottom < top)
                    throw ScriptError("選択範囲が正しくありません: " + line);
                const EstimateDocument& document = session.document();
                Bounded(bottom, session.lineMode() ? document.lineCount() : document.sectionCount(),
                        "行番号", line);
                session.selection() = {top, bottom};
            } else if (word == "answer") {
                std::string answer = Trim(line.substr(7));
                if (answer == "yes")
                    user.queueAnswer(Answer::Yes);
                else if (answer == "no")
                    user.queueAnswer(Answer::No);
                else if (answer == "cancel")
                    user.queueAnswer(Answer::Cancel);
                else if (answer == "ok")
                    user.queueAnswer(Answer::Ok);
                else
                    user.queuePrompt(answer);
            } else if (word == "tanka" || word == "register") {
                unitPriceLine(session, calcScript.databases(), words, line);
            } else if (calcScript.Run(words, line)) {
                // the calculated-price dialog and the selection lists
            } else if (word == "undo") {
                session.Undo();
            } else if (word == "redo") {
                session.Redo();
            } else {
                // The window's menus and keys reach the same commands by the same names.
                if (!commands.run(word, session)) throw ScriptError("不明な操作です: @" + word);
            }
        }
    } catch (const ScriptError& e) {
        err << "quorvel-cli apply: " << lineNumber << "行目: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        // The scripted user refuses a question the script gave no answer for.
        const bool unanswered = dynamic_cast<const std::logic_error*>(&e) &&
                                std::string_view(e.what()).starts_with("unanswered");
        err << "quorvel-cli apply: " << lineNumber
            << "行目: " << (unanswered ? "答えのない問い合わせです: " : "") << e.what() << '\n';
        return 2;
    }
    try {
        if (session.sheet() > 0) session.workspace().SaveRecord(Checkpoint::Work, false);
        session.workspace().WriteEstimateFile(PathFromText(files[1]));
    } catch (const std::exception& e) {
        err << "quorvel-cli apply: " << e.what() << '\n';
        return 1;
    }
    out << files[1] << '\n';
    return 0;
}

}  // namespace quorvel::cli
