
#include <ctime>
#include <optional>
#include <utility>

#include "breakdown_table_script.h"
#include "calc_script.h"
#include "cli_commands.h"
#include "common/files.h"
#include "common/platform.h"
#include "common/program_place.h"
#include "common/text.h"
#include "core/session.h"
#include "database/unit_price_transfer.h"
#include "duct_options_script.h"
#include "editing/actions.h"
#include "editing/bulk_edit.h"
#include "editing/grid_cells.h"
#include "editing/line_entry.h"
#include "piping_options_script.h"
#include "scratch_folder.h"
#include "settings_stores/settings_files.h"
#include "takeoff/takeoff_sheet.h"
#include "takeoff_sheet_script.h"
#include "welfare_script.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

// Shows every notice and question on standard error, one per line, and answers from the
// script's @answer lines.
class ScriptUser : public ScriptedUser {
  public:
    explicit ScriptUser(std::ostream& err) : err_(err) {}
    int ask(const MessageRequest& request) override {
        lastAsked_ = request.message;
        // A line break that ends the message ends its line here, never as a trailing blank
        // ("取り込みました。\r\n"); the ones inside become blanks.
        std::string_view message = request.message;
        while (message.ends_with('\n') || message.ends_with('\r'))
            message.remove_suffix(1);
        const std::string line =
            ReplaceAll(StripLineBreaks(ReplaceAll(std::string(message), "\r\n", " ")), "\n", " ");
        err_ << line << '\n';
        if ((request.refusal || request.icon == MessageIcon::Error) && !failure_) failure_ = line;
        return ScriptedUser::ask(request);
    }

    // The last box's message, answered or not.
    const std::string& lastAsked() const { return lastAsked_; }
    // The first refusal or error shown since the last call, if any; forgotten here.
    std::optional<std::string> takeFailure() { return std::exchange(failure_, std::nullopt); }

  private:
    std::ostream& err_;
    std::string lastAsked_;
    std::optional<std::string> failure_;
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

// A script reaches what a click reaches: a sheet up to the new one after the last, a row up to
// the last one the grid offers. A number far beyond would fill the estimate with empty rows.
int Bounded(int value, int highest, const char* what, const std::string& line) {
    if (value > highest) {
        throw ScriptError(std::string(what) + "は " + std::to_string(highest) +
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

// The words of a script line, separated by blanks only: a value may hold a ';'.
std::vector<std::string_view> ScriptWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" \t", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) words.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    if (words.empty()) words.push_back({});
    return words;
}

// The take-off page driven from a script: @page, @trade, @tab N and @systemname N TEXT (systems
// counted from 1, as their tabs are titled); rows arrive as WM_DATAWRITE lines while it is shown.
// True when the line was one of these.
bool TakeoffLine(TakeoffSheet& sheet, const std::vector<std::string_view>& words,
                 const std::string& line) {
    const std::string_view word = words[0];
    auto system = [&] {
        int n = 0;
        if (words.size() < 2 || !ParseInteger(words[1], n) || n < 1 || n > TakeoffSheet::kTabs)
            throw ScriptError("系統は 1〜10 です: " + line);
        return n - 1;
    };
    if (word == "page") {
        const std::string_view page = words.size() == 2 ? words[1] : std::string_view();
        if (page == "takeoff") {
            if (!sheet.Show()) throw ScriptError("数量調書を開けませんでした: " + line);
        } else if (page == "estimate") {
            sheet.Leave();
        } else {
            throw ScriptError("@page takeoff か @page estimate です: " + line);
        }
    } else if (word == "trade") {
        const std::string_view trade = words.size() == 2 ? words[1] : std::string_view();
        if (trade == "piping")
            sheet.SetTrade(TakeoffTrade::Piping);
        else if (trade == "duct")
            sheet.SetTrade(TakeoffTrade::Duct);
        else if (trade == "none")
            sheet.SetTrade(TakeoffTrade::None);
        else
            throw ScriptError("@trade piping|duct|none です: " + line);
    } else if (word == "tab") {
        if (!sheet.shown()) throw ScriptError("数量調書ではありません: " + line);
        sheet.SetTab(system());
    } else if (word == "systemname") {
        const int index = system();
        // The name is the rest of the line after the number, blanks inside kept.
        const std::size_t number = line.find(words[1], 1 + words[0].size());
        const std::string name = Trim(line.substr(number + words[1].size()));
        sheet.NameSystem(index, name);
    } else {
        return false;
    }
    return true;
}

// The line entry dialog driven from a script: @entry opens it on the selected row, @entryset
// fills its boxes, @entrysend is 積算転記 (F5).
class ScriptedLineEntry {
  public:
    explicit ScriptedLineEntry(Session& session) : logic_(session) { logic_.Create(); }
    ~ScriptedLineEntry() { logic_.Destroy(); }

    void open(Session& session, const std::string& line) {
        if (!session.lineMode()) throw ScriptError("明細シートではありません: " + line);
        logic_.Show(std::max(session.selection().top, 1));
    }

    void set(const std::vector<std::string_view>& words, const std::string& line) {
        requireOpen(line);
        LineEntryFields& f = logic_.fields();
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::size_t equals = words[i].find('=');
            if (equals == std::string_view::npos)
                throw ScriptError("KEY=VALUE ではありません: " + line);
            const std::string key(words[i].substr(0, equals));
            const std::string value(words[i].substr(equals + 1));
            auto money = [&] {
                auto parsed = ParseDecimal(value);
                if (!parsed) throw ScriptError(key + " は数値です: " + line);
                return *parsed;
            };
            auto choice = [&](int last) {
                int n = 0;
                if (!ParseInteger(value, n) || n < 0 || n > last)
                    throw ScriptError(key + " は 0〜" + std::to_string(last) + " です: " + line);
                return n;
            };
            if (key == "name")
                f.name = value;
            else if (key == "spec")
                f.specification = value;
            else if (key == "unit")
                f.unit = value;
            else if (key == "remark")
                f.remark = value;
            else if (key == "amount")
                f.amountText = value;
            else if (key == "qty")
                f.quantity = money();
            else if (key == "price")
                f.price = money();
            else if (key == "extra")
                f.extra = money();
            else if (key == "costqty")
                f.costQuantity = money();
            else if (key == "costprice")
                f.costPrice = money();
            else if (key == "costextra")
                f.costExtra = money();
            else if (key == "labour")
                f.labourFactor = money();
            else if (key == "category")
                f.category = choice(1);
            else if (key == "kind")
                f.choice = choice(8);
            else
                throw ScriptError("明細入力に " + key + " はありません: " + line);
        }
    }

    void send(const ScriptUser& user, const std::string& line) {
        requireOpen(line);
        bool written = false;
        try {
            written = logic_.Write(11999);
        } catch (const std::logic_error&) {
            // The refusal's box, which a script cannot answer: its text was shown.
            written = false;
        }
        if (!written) throw ScriptError("明細は書き込まれませんでした: " + user.lastAsked());
    }

  private:
    void requireOpen(const std::string& line) const {
        if (!logic_.open()) throw ScriptError("明細入力が開いていません (@entry): " + line);
    }

    LineEntryLogic logic_;
};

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
    const Folders folders = ProgramFolders(workFolder.value_or(scratch.path() / "work"),
                                           databaseFolder.value_or(scratch.path() / "db"));
    hooks.loadSettings = StoredSettingsReader(folders, user);
    // The run's one owner of the databases; their files are readied by the first line that
    // reads or writes them.
    std::unique_ptr<Databases> databases;
    hooks.databases = [&] { return databases.get(); };
    // The take-off page; its rows arrive through the session's intake.
    std::unique_ptr<TakeoffSheet> takeoff;
    hooks.takeoffRow = [&](const TakeoffRowInput& row) { takeoff->Receive(row); };
    hooks.takeoffSheet = [&] { return takeoff.get(); };
    Session session(folders, user, std::move(hooks));
    takeoff = std::make_unique<TakeoffSheet>(session);
    session.PrepareMainWindow("");
    takeoff->SetTrade(StartingTrade(session.editions()));
    databases =
        std::make_unique<Databases>(DatabasePaths::In(session.folders().database), user,
                                    session.title(), ResolveDatabaseServer(session.folders().work));
    session.FirstShow();
    if (!session.OpenEstimateFile(PathFromText(files[0]))) return 1;

    int lineNumber = 0;
    std::string read;
    CalcScript calcScript(session);
    WelfareScript welfareScript(session);
    PipingOptionsScript pipingOptions(session);
    DuctOptionsScript ductOptionsScript(session);
    std::optional<ScriptedLineEntry> entry;
    // Rows @AddGridRow and @AddGridRows added below the grid's spare ones, as the window's
    // commands add them; they go with a change between the breakdown and a detail sheet.
    int addedRows = 0;
    const CommandDispatcher commands;
    // One line of the script: a command string, or an @ line of the window and its dialogs.
    auto runLine = [&](const std::string& line) {
        if (line[0] != '@') {
            CheckReply(session.Intake(line));
            return;
        }
        const std::string body = line.substr(1);
        const auto words = ScriptWords(body);  // views into body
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
            if ((n > 0) != session.lineMode()) addedRows = 0;
            session.ShowSheet(
                Bounded(n, session.document().sectionCount() + 1, "シート番号", line));
        } else if (word == "select" && takeoff->shown()) {
            // Grid rows of the take-off tab: a row it shows is overwritten by the next one sent.
            const int top = number(1);
            const int bottom = words.size() > 2 ? number(2) : top;
            if (top < 1 || bottom < top) throw ScriptError("選択範囲が正しくありません: " + line);
            takeoff->Select(top, bottom);
        } else if (word == "select") {
            int top = number(1);
            int bottom = words.size() > 2 ? number(2) : top;
            if (top < 1 || bottom < top) throw ScriptError("選択範囲が正しくありません: " + line);
            Bounded(bottom, GridRowCount(session.document(), session.lineMode(), addedRows),
                    "行番号", line);
            session.selection() = {top, bottom};
        } else if (word == "AddGridRow" || word == "AddGridRows") {
            addedRows += word == "AddGridRow" ? 1 : 10;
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
        } else if (word == "menu") {
            // The entry's whole label, as the menu shows it: labels hold no blanks of their
            // own, but the rest of the line is taken as it is.
            const std::string label = Trim(body.substr(4));
            const BulkCommand* command = FindBulkCommand(label);
            if (!command) throw ScriptError("そのメニュー項目はありません: " + line);
            if (!session.lineMode()) throw ScriptError("明細シートではありません: " + line);
            commands.run(command->id, session);
        } else if (word == "entry" || word == "entryset" || word == "entrysend") {
            if (!entry) entry.emplace(session);
            if (word == "entry")
                entry->open(session, line);
            else if (word == "entryset")
                entry->set(words, line);
            else
                entry->send(user, line);
        } else if (word == "tanka" || word == "register") {
            unitPriceLine(session, calcScript.databases(), words, line);
        } else if (welfareScript.Run(words, line)) {
            // the legal welfare dialog
        } else if (pipingOptions.Run(words, line)) {
            // the piping aggregation's option window
        } else if (ductOptionsScript.Run(words, line)) {
            // the duct aggregation's option window
        } else if (calcScript.Run(words, line)) {
            // the calculated-price dialog and the selection lists
        } else if (TakeoffLine(*takeoff, words, line)) {
            // the take-off page
        } else if (BreakdownTableScriptLine(session, words, line, out)) {
            // the breakdown table page
        } else if (TakeoffSheetScriptLine(session, words, line)) {
            // the take-off page's own commands
        } else if (word == "undo" && takeoff->shown()) {
            takeoff->Undo();
        } else if (word == "redo" && takeoff->shown()) {
            takeoff->Redo();
        } else if (word == "undo") {
            session.Undo();
        } else if (word == "redo") {
            session.Redo();
        } else {
            // The window's menus and keys reach the same commands by the same names.
            if (!commands.run(word, session)) throw ScriptError("不明な操作です: @" + word);
        }
    };
    // What the start showed (settings read with their defaults) is no line's doing.
    user.takeFailure();
    try {
        while (std::getline(script, read)) {
            ++lineNumber;
            if (!read.empty() && read.back() == '\r') read.pop_back();
            if (Trim(read).empty()) continue;
            runLine(read);
            // A refusal or an error shown on the way leaves the estimate other than the script
            // says, even where the command went on or told nobody (a menu command).
            if (const auto failure = user.takeFailure())
                throw ScriptError("拒否されました: " + *failure + " (" + read + ")");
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
