/*
 * Runs `quorvel-cli db`. Database takes an optional leading --folder and answers --help before
 * anything is opened. It sends engine and migrate elsewhere, then opens and prepares the Databases
 * and passes the remaining words to save, get, list, xlsx, delete, status, duplicate, address,
 * master, tanka or next-number. A subcommand throws UsageError for a mistaken line, which becomes
 * the message plus the usage and status 2. DatabaseError and other exceptions become status 1. A
 * ConsoleUser answers every question Yes, and several subcommands return 1 whenever its shown
 * record is not empty.
 */
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "cli_commands.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/program_place.h"
#include "common/text.h"
#include "core/estimate_files.h"
#include "core/totals_report.h"
#include "core/workspace.h"
#include "database/cover_lists.h"
#include "database/estimate_list.h"
#include "database/estimate_store.h"
#include "database/numbering.h"
#include "db_engine_commands.h"
#include "forms/estimate_list_export.h"
#include "loaded_estimate.h"
#include "scratch_folder.h"
#include "settings_stores/settings_files.h"
#include "tanka_commands.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDbUsage =
    "使い方: quorvel-cli db [--folder DIR] <サブコマンド>\n"
    "  save FILE [--number N] [--overwrite]\n"
    "                               見積ファイルをデータベースに保存します\n"
    "  get NUMBER OUT.est2          保存された見積をファイルに書き出します\n"
    "  list [--status S] [--client C] [--tag T] [--search X] [--sort CODE] [--page P] "
    "[--per-page N]\n"
    "       [--no-client] [--csv OUT.csv]\n"
    "                               見積一覧の 1 ページを JSON で表示します (total はページの\n"
    "                               金額の合計)。--csv はそのページを CSV に書き出します\n"
    "  xlsx OUT.xlsx [--status S] [--client C] [--tag T] [--search X] [--sort CODE] "
    "[--no-client]\n"
    "                               条件に合う見積をすべてワークブック (.xlsx) に書き出します\n"
    "      --no-client は宛先の列を空けます。S はステータス 0〜6、CODE は並び順です\n"
    "  delete NUMBER...             見積を削除します\n"
    "  status CODE NUMBER...        ステータスを変更します (0〜6)\n"
    "  duplicate NUMBER... [--auto | --prefix T | --suffix T | --series HEADER WIDTH START]\n"
    "            [--delivery T] [--validity T] [--tag T] [--date YYYY-MM-DD]\n"
    "  next-number [--client ID]    次の見積番号を発行します\n"
    "  address list [--tab T]       宛先 (得意先) の一覧を JSON で表示します\n"
    "  address add --name X [--honorific H] [--tab T] [--header H] [--width N] [--counter N]\n"
    "                               宛先を追加し、登録した内容を JSON で表示します\n"
    "  address update ID [--name X] [--honorific H] [--tab T] [--header H] [--width N]\n"
    "                 [--counter N] 宛先を変更します (指定しない項目はそのまま)\n"
    "  master list N [--tab T]      表紙マスター N (1〜7) の一覧を JSON で表示します\n"
    "  master add N --text X [--honorific H] [--tab T]\n"
    "  master update N ID [--text X] [--honorific H] [--tab T]\n"
    "      マスター 1 現場名称 2 工事名称 3 納入期日 4 取引条件 5 見積有効期限 6 御依頼者\n"
    "      7 見積作成者。--tab T は分類 (すべて で全件)。宛先の --header/--width/--counter は\n"
    "      得意先別の見積番号の記号・桁数・番号です\n"
    "  --help                       この説明を表示します\n"
    "単価マスター:\n";

// Separates a mistaken command line, reported with the usage text and status 2, from failures of
// the work itself, which are plain runtime_errors and give status 1.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Notices go to standard error; the command line asks no questions.
class ConsoleUser : public ScriptedUser {
  public:
    // With Yes as the default answer, any question raised during a database operation goes ahead
    // as if confirmed; ask still writes the message to err so it is not lost.
    explicit ConsoleUser(std::ostream& err) : err_(err) { setDefaultAnswer(Answer::Yes); }
    int ask(const MessageRequest& request) override {
        err_ << request.message << '\n';
        return ScriptedUser::ask(request);
    }

  private:
    std::ostream& err_;
};

// Throws UsageError naming the option and the offending text when the text is not an integer, so
// every numeric option fails with status 2 rather than 1.
int integerArgument(const std::string& text, const char* what) {
    int value = 0;
    if (!ParseInteger(text, value))
        throw UsageError(std::string(what) + " は整数で指定します: " + text);
    return value;
}

// Names the numbers no estimate is stored under; true when there are none.
bool reportMissing(const EstimateStore& store, const std::vector<std::string>& numbers,
                   std::ostream& err) {
    // Every missing number is printed, not just the first; callers still go on with the whole
    // list.
    bool all = true;
    for (const std::string& number : numbers) {
        if (store.Exists(number)) continue;
        err << "quorvel-cli db: 見積番号 " << number << " はありません\n";
        all = false;
    }
    return all;
}

std::string json(const std::string& text) {
    return JsonString(text);
}

// The order matters. The number is validated before the file is loaded, the totals are calculated,
// the number comes from --number, the file, or automatic numbering, in that order, and the
// existence check runs before any bytes are prepared for the store.
int save(const Databases& db, const std::vector<std::string>& args, std::ostream& out) {
    std::string file;
    std::optional<std::string> number;
    bool overwrite = false;
    // "--number" only takes a value when one follows; as the last word it falls through and is
    // treated as FILE or as an extra argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--number" && i + 1 < args.size()) {
            number = args[++i];
        } else if (args[i] == "--overwrite") {
            overwrite = true;
        } else if (file.empty()) {
            file = args[i];
        } else {
            throw UsageError("余分な引数: " + args[i]);
        }
    }
    if (file.empty()) throw UsageError("FILE がありません");
    // Cut to its field, the number could name another estimate's row.
    if (number) {
        if (auto problem = EstimateNumberProblem(*number)) {
            throw std::runtime_error(ReplaceAll(*problem, "\r\n", " "));
        }
    }
    MemoryEstimate estimate(PathFromText(file));
    // The totals the row shows are calculated, as the program does before every save.
    CalculateWhole(estimate);
    EstimateDocument& document = estimate.document();
    // A --number replaces whatever number the file itself carries.
    if (number) document.header.set(header::EstimateNumber, *number);
    // Still empty means neither --number nor the file gave one; only then is a number issued,
    // using the estimate's client id for per-client series.
    if (document.header.get(header::EstimateNumber).empty()) {
        NumberingSettings settings = LoadNumberingSettings(db);
        if (!settings.autoNumbering)
            throw std::runtime_error("見積番号がありません (--number で指定します)");
        auto issued = NextEstimateNumber(db, settings, document.header.get(header::ClientId));
        if (!issued) throw std::runtime_error(issued.notice());
        document.header.set(header::EstimateNumber, *issued);
    }
    EstimateStore store(db);
    // The program asks before it replaces a stored estimate; a command line cannot ask. The
    // look-up is part of the save's transaction, so another installation saving the same
    // number meanwhile is refused too.
    const std::string saved = document.header.get(header::EstimateNumber);
    const auto alreadyStored = [&] {
        return std::runtime_error(
            "見積番号 " + saved +
            " は既に保存されています (置き換えるには --overwrite を付けます)");
    };
    // Checked before SaveItems so a refused save does no further work; --overwrite skips the check
    // and asks the store to Replace.
    if (!overwrite && store.Exists(saved)) throw alreadyStored();
    // The item data is saved into the estimate before its bytes are read and passed through
    // DecodeCp932 for the store.
    estimate.SaveItems();
    // A false return from Save is reported with the same already-stored message as the check
    // above.
    if (!store.Save(estimate.head(), DecodeCp932(estimate.EstimateBytes()),
                    overwrite ? EstimateStore::Existing::Replace : EstimateStore::Existing::Keep)) {
        throw alreadyStored();
    }
    out << saved << '\n';
    return 0;
}

// The stored estimate is opened into a file in a scratch folder, read back, and written as text to
// OUT. Open's result is the stored status as text. It is parsed into the header's Status, and if
// it is not an integer the value stays 0.
int get(const Databases& db, const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 2) throw UsageError("get NUMBER OUT.est2");
    ScratchFolder scratch;
    fs::path transfer = scratch.path() / "temp" / "dbsavefile.est2";
    auto status = EstimateStore(db).Open(args[0], transfer);
    if (!status) throw std::runtime_error("見積番号 " + args[0] + " はありません");
    EstimateImage image = ReadEstimateFile(transfer);
    int code = 0;
    ParseInteger(*status, code);
    image.header.set(header::Status, code);
    WriteEstimateTextFile(PathFromText(args[1]), image);
    out << args[1] << '\n';
    return 0;
}

// The list's filters and sort order; false for an option that is none of them.
bool takeListFilter(const std::string& option, const std::string& value, ListQuery& query) {
    if (option == "--status")
        query.status = integerArgument(value, "--status");
    else if (option == "--client")
        query.client = value;
    else if (option == "--tag")
        query.tag = value;
    else if (option == "--search")
        query.search = value;
    else if (option == "--sort")
        query.sort = integerArgument(value, "--sort");
    else
        return false;
    return true;
}

// Every option except --no-client takes the following word as its value, so "--page 2 --csv a.csv"
// sets page 2 and the CSV path. Options not handled here go to takeListFilter, and anything else
// is a UsageError.
int list(const Databases& db, const std::vector<std::string>& args, std::ostream& printed) {
    ListQuery query;
    bool showClient = true;
    std::optional<std::string> csv;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-client") {
            showClient = false;
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("値がありません: " + args[i]);
        const std::string& value = args[++i];
        const std::string& option = args[i - 1];
        if (option == "--page")
            query.page = integerArgument(value, "--page");
        else if (option == "--per-page")
            query.perPage = integerArgument(value, "--per-page");
        else if (option == "--csv")
            csv = value;
        else if (!takeListFilter(option, value, query))
            throw UsageError("不明なオプション: " + option);
    }
    // Only the requested page is queried; count and pages describe the whole match, while total
    // sums the amounts of this page's rows only.
    ListPage page = QueryEstimateList(db, query);
    // The object is printed whole or not at all: a failure on the way prints only its notice.
    std::ostringstream out;
    // The CSV is written before the JSON is composed, so a failing write throws before anything
    // has reached the output stream.
    if (csv) {
        WriteFileAtomically(PathFromText(*csv), EstimateListCsv(page.rows, showClient),
                            Durability::Flush);
    }
    out << "{\"count\":" << page.count << ",\"pages\":" << page.pages << ",\"page\":" << page.page
        << ",\"total\":" << json(ListAmountTotal(page.rows).toPlainText()) << ",\"rows\":[";
    for (std::size_t i = 0; i < page.rows.size(); ++i) {
        const ListRow& r = page.rows[i];
        const std::string name = EstimateStatusName(r.status);
        // Rows are joined with a comma before each row after the first, which gives a valid JSON
        // array, including the empty one.
        out << (i ? "," : "") << "{\"number\":" << json(r.number)
            << ",\"status\":" << json(r.status) << ",\"status_name\":" << json(name)
            << ",\"client\":" << json(r.client) << ",\"construction\":" << json(r.constructionName)
            << ",\"site\":" << json(r.site) << ",\"amount\":" << json(r.amount)
            << ",\"requester\":" << json(r.requester) << ",\"created\":" << json(r.created) << "}";
    }
    out << "]}\n";
    printed << out.str();
    return 0;
}

// Every estimate the filters match, in a workbook with the cover captions of the settings.
int workbook(const Databases& db, const std::vector<std::string>& args, std::ostream& out) {
    ListQuery query;
    bool showClient = true;
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--no-client") {
            showClient = false;
        } else if (a.starts_with("--")) {
            if (i + 1 >= args.size()) throw UsageError("値がありません: " + a);
            if (!takeListFilter(a, args[++i], query)) throw UsageError("不明なオプション: " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            throw UsageError("余分な引数: " + a);
        }
    }
    if (file.empty()) throw UsageError("OUT.xlsx がありません");
    const CurrentSettings settings = LoadProgramSettings(ResolveWorkFolder());
    WriteEstimateListWorkbook(db, query, showClient, settings.value("[TITLE1]"),
                              settings.value("[TITLE2]"), PathFromText(file));
    out << file << '\n';
    return 0;
}

// The header, width and start of the request are first taken from the store's copy series, so only
// --series overrides them. The numbering mode is whichever of --auto, --prefix, --suffix or
// --series comes last. Missing numbers are reported but not removed. The status is 1 whenever
// fewer copies were made than numbers given.
int duplicate(const Databases& db, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
    EstimateStore store(db);
    DuplicateRequest request;
    DuplicateDefaults series = store.CopySeries();
    request.header = series.header;
    request.width = series.width;
    request.start = series.number;
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next word by advancing the loop index, so the loop does not see a value as
        // an option or a number; a missing value is a UsageError.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError("値がありません: " + a);
            return args[++i];
        };
        if (a == "--auto") {
            request.numbering = DuplicateRequest::Numbering::Automatic;
        } else if (a == "--prefix" || a == "--suffix") {
            request.numbering = a == "--prefix" ? DuplicateRequest::Numbering::Prefix
                                                : DuplicateRequest::Numbering::Suffix;
            request.affix = value();
        } else if (a == "--series") {
            request.numbering = DuplicateRequest::Numbering::Series;
            // --series reads three values in order: HEADER as text, then WIDTH and START as
            // integers.
            request.header = value();
            request.width = integerArgument(value(), "WIDTH");
            request.start = integerArgument(value(), "START");
        } else if (a == "--delivery") {
            request.deliveryDate = value();
        } else if (a == "--validity") {
            request.validity = value();
        } else if (a == "--tag") {
            request.tag = value();
        } else if (a == "--date") {
            const std::string& d = value();
            // Only the shape is checked: ten characters with '-' at index 4 and 7. Each part is
            // parsed as an integer, and month and day are not range-checked here.
            if (d.size() != 10 || d[4] != '-' || d[7] != '-') throw UsageError("--date YYYY-MM-DD");
            request.date = CalendarDate{integerArgument(d.substr(0, 4), "--date"),
                                        integerArgument(d.substr(5, 2), "--date"),
                                        integerArgument(d.substr(8, 2), "--date")};
        } else if (a.starts_with("--")) {
            throw UsageError("不明なオプション: " + a);
        } else {
            numbers.push_back(a);
        }
    }
    if (numbers.empty()) throw UsageError("NUMBER がありません");
    reportMissing(store, numbers, err);
    auto made = store.Duplicate(numbers, request, LoadNumberingSettings(db), "");
    if (!made) throw std::runtime_error(made.notice());
    for (const std::string& number : *made)
        out << number << '\n';
    return made->size() == numbers.size() ? 0 : 1;
}

std::string entryJson(const CoverListEntry& e) {
    return "{\"id\":" + json(e.id) + ",\"text\":" + json(e.text) +
           ",\"honorific\":" + json(e.honorific) + ",\"tab\":" + json(e.tab) +
           ",\"header\":" + json(e.header) + ",\"width\":" + json(e.width) +
           ",\"counter\":" + json(e.counter) + "}";
}

// The local time handed to SaveCoverListEntry when an entry is saved.
std::tm localNow() {
    std::time_t t = std::time(nullptr);
    return *std::localtime(&t);
}

// address ... and master ...: the lists the cover fields are picked from.
int coverList(const Databases& db, bool addressBook, const std::vector<std::string>& args,
              std::ostream& printed, const ScriptedUser& user) {
    // The object is printed whole or not at all: a failure on the way prints only its notice.
    std::ostringstream out;
    // Flushes the buffered JSON and returns the status; the paths that return without calling it
    // print nothing.
    const auto done = [&](int status) {
        printed << out.str();
        return status;
    };
    if (args.empty()) throw UsageError("list / add / update がありません");
    const std::string action = args[0];
    std::size_t next = 1;
    auto positional = [&](const char* what) -> std::string {
        if (next >= args.size() || args[next].starts_with("--"))
            throw UsageError(std::string(what) + " がありません");
        return args[next++];
    };
    int list = kAddressBook;
    if (!addressBook) {
        list = integerArgument(positional("N"), "N");
        if (list < 1 || list > kMasterListCount) throw UsageError("N は 1〜7 です");
    }
    std::string id;
    if (action == "update") id = positional("ID");
    std::map<std::string, std::string> options;
    const std::string textOption = addressBook ? "--name" : "--text";
    std::vector<std::string> known{"--tab"};
    // known is validated before the action, so an unknown action with options may first fail as an
    // unknown argument.
    if (action != "list") {
        known = {textOption, "--honorific", "--tab"};
        if (addressBook) known.insert(known.end(), {"--header", "--width", "--counter"});
    }
    for (; next < args.size(); ++next) {
        if (std::find(known.begin(), known.end(), args[next]) == known.end())
            throw UsageError("不明な引数: " + args[next]);
        if (next + 1 >= args.size()) throw UsageError("値がありません: " + args[next]);
        options[args[next]] = args[next + 1];
        ++next;
    }
    if (action == "list") {
        // Without --tab, all tabs are listed (kAllTabs).
        const std::string tab = options.count("--tab") ? options["--tab"] : kAllTabs;
        out << "{\"tabs\":[";
        const auto tabs = CoverListTabs(db, list);
        for (std::size_t i = 0; i < tabs.size(); ++i)
            out << (i ? "," : "") << json(tabs[i]);
        out << "],\"rows\":[";
        const auto rows = CoverListEntries(db, list, tab);
        for (std::size_t i = 0; i < rows.size(); ++i)
            out << (i ? "," : "") << entryJson(rows[i]);
        out << "]}\n";
        return done(0);
    }
    if (action != "add" && action != "update") throw UsageError("不明な操作: " + action);
    CoverListEntry entry;
    // A new entry defaults to this honorific; an update replaces it with the stored entry, so
    // fields not given keep their stored values.
    entry.honorific = "御中";
    if (action == "update") {
        auto stored = FindCoverListEntry(db, list, id);
        if (!stored) throw std::runtime_error("ID " + id + " はありません");
        entry = *stored;
    } else if (!options.count(textOption)) {
        throw UsageError(textOption + " がありません");
    }
    if (options.count(textOption)) entry.text = options[textOption];
    if (options.count("--honorific")) entry.honorific = options["--honorific"];
    if (options.count("--tab")) entry.tab = options["--tab"];
    if (options.count("--header")) entry.header = options["--header"];
    if (options.count("--width")) {
        const int width = integerArgument(options["--width"], "--width");
        // Width must be 0 to 10 and counter 0 to 999999; both are stored as their decimal text.
        if (width < 0 || width > 10) throw UsageError("--width は 0〜10 です");
        entry.width = std::to_string(width);
    }
    if (options.count("--counter")) {
        const int counter = integerArgument(options["--counter"], "--counter");
        if (counter < 0 || counter > 999999) throw UsageError("--counter は 0〜999999 です");
        entry.counter = std::to_string(counter);
    }
    auto saved = SaveCoverListEntry(db, list, entry, localNow());
    // The command fails with 1 and prints nothing when the save refused or the user was shown any
    // message; otherwise the entry is read back by its saved id and printed.
    if (!saved || !user.shown().empty()) return 1;
    out << entryJson(FindCoverListEntry(db, list, *saved).value()) << '\n';
    return done(0);
}

}  // namespace

// --folder is recognised only as the first two words. Without it, the folder is resolved from the
// work folder and created if needed. The server setting also comes from the work folder, and an
// empty one leaves the SQLite files in use.
int Database(const std::vector<std::string>& allArgs, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = allArgs;
    fs::path folder;
    if (args.size() >= 2 && args[0] == "--folder") {
        folder = PathFromText(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        // No subcommand prints all three usage texts to err with status 2, while --help prints
        // them to out with status 0.
        err << kDbUsage << kDbEngineUsage << kTankaUsage;
        return 2;
    }
    // Before the databases are opened: asking for help creates nothing.
    if (args[0] == "--help") {
        out << kDbUsage << kDbEngineUsage << kTankaUsage;
        return 0;
    }
    try {
        if (folder.empty()) folder = ResolveDatabaseFolder(ResolveWorkFolder());
        fs::create_directories(folder);
        const std::string server = ResolveDatabaseServer(ResolveWorkFolder());
        // Before the databases are prepared: a migration's target must stay empty until it runs.
        if (args[0] == "engine" || args[0] == "migrate")
            return DbEngineCommand(args, folder, server, out, err);
        ConsoleUser user(err);
        Databases db(DatabasePaths::In(folder), user, "quorvel-cli", server);
        // Prepare receives the factory folder beside the executable; a refusal prints its notice
        // on one line and stops with 1 before any subcommand runs.
        if (const Written ready = db.Prepare(FactoryFolderOf(ExecutableFolder()), {}); !ready) {
            err << "quorvel-cli db: " << ReplaceAll(ready.notice(), "\r\n", " ") << '\n';
            return 1;
        }
        const std::string command = args[0];
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (command == "save") return save(db, rest, out);
        if (command == "get") return get(db, rest, out);
        if (command == "list") return list(db, rest, out);
        if (command == "xlsx") return workbook(db, rest, out);
        if (command == "delete" || command == "status") {
            EstimateStore store(db);
            std::vector<std::string> numbers;
            int code = 0;
            if (command == "delete") {
                // delete takes one or more numbers; status takes a CODE from 0 to 6 followed by at
                // least one number.
                if (rest.empty()) throw UsageError("NUMBER がありません");
                numbers = rest;
            } else {
                if (rest.size() < 2) throw UsageError("status CODE NUMBER...");
                code = integerArgument(rest[0], "CODE");
                if (code < 0 || code > 6) throw UsageError("CODE は 0〜6 です");
                numbers.assign(rest.begin() + 1, rest.end());
            }
            // The stored ones are done all the same, as the list does with its marked rows.
            const bool allStored = reportMissing(store, numbers, err);
            if (command == "delete") {
                store.Delete(numbers);
            } else {
                store.SetStatus(numbers, code);
            }
            // 0 only when every number was stored and the user was shown nothing.
            return allStored && user.shown().empty() ? 0 : 1;
        }
        if (command == "duplicate") return duplicate(db, rest, out, err);
        if (command == "address" || command == "master")
            return coverList(db, command == "address", rest, out, user);
        if (command == "tanka") return Tanka(db, rest, out, err, user);
        if (command == "next-number") {
            std::string client;
            if (rest.size() == 2 && rest[0] == "--client")
                client = rest[1];
            else if (!rest.empty())
                throw UsageError("next-number [--client ID]");
            NumberingSettings settings = LoadNumberingSettings(db);
            // Whether the number is per client follows only from --client being given, overriding
            // the stored setting.
            settings.perClient = !client.empty();
            // A counter that could not be stored would issue the same number again.
            Outcome<std::string> number = Refusal{};
            // A DatabaseError here gets its own message and status 1 instead of the generic
            // database notice.
            try {
                number = NextEstimateNumber(db, settings, client);
            } catch (const DatabaseError&) {
                err << "quorvel-cli db: 見積番号の連番を保存できませんでした\n";
                return 1;
            }
            if (!number) throw std::runtime_error(number.notice());
            out << *number << '\n';
            return 0;
        }
        throw UsageError("不明なサブコマンド: " + command);
    } catch (const UsageError& e) {
        // Only the db usage is repeated here, not the engine or tanka texts.
        err << "quorvel-cli db: " << e.what() << '\n' << kDbUsage;
        return 2;
    } catch (const DatabaseError& e) {
        // args is never empty here, so args[0] names the subcommand in the notice's description of
        // what was being done.
        err << "quorvel-cli db: " << ReplaceAll(e.notice("db " + args[0] + " を実行"), "\r\n", " ")
            << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "quorvel-cli db: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli
