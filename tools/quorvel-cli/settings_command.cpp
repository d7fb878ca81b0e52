// quorvel-cli settings: the settings of the work folder and the database, as the settings window
// shows and registers them.

#include <iostream>

#include "cli_commands.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/platform.h"
#include "common/program_place.h"
#include "common/text.h"
#include "core/calc_defaults.h"
#include "core/session.h"
#include "core/totals_report.h"
#include "database/databases.h"
#include "database/numbering.h"
#include "settings_stores/settings_files.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

// Printed with exit 2 for any argument mistake.
constexpr const char* kUsage =
    "使い方: quorvel-cli settings show\n"
    "        quorvel-cli settings set KEY=VALUE ...   (例: [TITLE1]=工事場所 header=QV)\n"
    "        quorvel-cli settings password TEXT|--off\n";

// Notices go to standard error; a question is answered No.
class ConsoleUser : public ScriptedUser {
  public:
    // With No as the default answer, a question asked during a headless run does not go ahead.
    explicit ConsoleUser(std::ostream& err) : err_(err) { setDefaultAnswer(Answer::No); }
    int ask(const MessageRequest& request) override {
        // Written as it is, with its line breaks kept.
        err_ << request.message << '\n';
        return ScriptedUser::ask(request);
    }

  private:
    std::ostream& err_;
};

// Each Money value becomes a JSON string of its plain text, and grandTotalLevel a string of its
// integer; only addSectionTitleLine is a JSON boolean.
std::string CalcJson(const CalcDefaults& d) {
    auto money = [](Money m) { return JsonString(m.toPlainText()); };
    return std::string("{") + "\"quantityDecimals\":" + money(d.settings.quantityDecimals) +
           ",\"amountOffset\":" + money(d.settings.amountOffset) +
           ",\"expenseOffset\":" + money(d.settings.expenseOffset) +
           ",\"totalLevel\":" + money(d.settings.totalLevel) +
           ",\"aggregationOffset\":" + money(d.settings.aggregationOffset) +
           ",\"totalOffset\":" + money(d.settings.totalOffset) +
           ",\"grandTotalLevel\":" + JsonString(std::to_string(d.grandTotalLevel)) +
           ",\"grandTotalOffset\":" + money(d.grandTotalOffset) +
           ",\"breakdownExpenseOffset\":" + money(d.breakdownExpenseOffset) +
           ",\"taxOffset\":" + money(d.taxOffset) +
           ",\"addSectionTitleLine\":" + (d.addSectionTitleLine ? "true" : "false") + "}";
}

// Writes one member for each SettingKeys entry, each ending in ", ", and then "calc" last with the
// calc defaults derived from these settings. That order keeps the object's separators valid.
void PrintSettings(const CurrentSettings& settings, std::ostream& out) {
    out << '{';
    for (const SettingKey& k : SettingKeys())
        out << JsonString(std::string(k.key)) << ": " << JsonString(settings.value(k.key)) << ", ";
    out << "\"calc\": " << CalcJson(CalcDefaultsOf(settings)) << "}\n";
}

}  // namespace

int Settings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // show takes no arguments, set takes at least one KEY=VALUE, and password takes exactly one
    // value.
    if (args.empty() || (args[0] != "show" && args[0] != "set" && args[0] != "password") ||
        (args[0] == "show" && args.size() != 1) || (args[0] != "show" && args.size() < 2) ||
        (args[0] == "password" && args.size() != 2)) {
        err << kUsage;
        return 2;
    }
    try {
        // The folders the estimate program takes, readied as its start readies them.
        Folders folders = ProgramFolders(ResolveWorkFolder());
        const Editions editions = Session::DetectEditions(folders.program);
        PrepareWorkFolder(folders, editions);
        folders.database = ResolveDatabaseFolder(folders.work);
        ConsoleUser user(err);
        Databases databases(DatabasePaths::In(folders.database), user, "quorvel-cli",
                            ResolveDatabaseServer(folders.work));
        const auto statementFailed = [&](const std::string& notice) {
            err << "quorvel-cli settings: " << ReplaceAll(notice, "\r\n", " ") << '\n';
        };
        // A failed Prepare is only reported; the settings are still loaded, and they can still be
        // shown or saved.
        if (const Written ready = databases.Prepare(folders.factoryFolder(), editions); !ready)
            statementFailed(ready.notice());
        // Notices from loading go through the same statementFailed reporter.
        CurrentSettings settings = LoadSettings(folders.work, databases, statementFailed);

        if (args[0] == "show") {
            PrintSettings(settings, out);
            return 0;
        }
        if (args[0] == "password") {
            const bool off = args[1] == "--off";
            // The switch is changed before the password is set. A rejected password returns before
            // anything is saved, so the switch change is not stored either.
            settings.setOn("[EDIT_OPT4]", !off);
            if (off) {
                settings.clearPassword();
            } else if (auto problem = settings.set("[EDIT_OPT5]", args[1])) {
                // Empty, too long or not text a keyboard types: the program could not be
                // started with it.
                err << "quorvel-cli settings: " << *problem << '\n';
                return 2;
            }
        } else {
            for (std::size_t i = 1; i < args.size(); ++i) {
                // The text is split at the first '='. For example, "a=b=c" gives the key "a" and
                // the value "b=c".
                const std::size_t equals = args[i].find('=');
                if (equals == std::string::npos) {
                    err << "quorvel-cli settings: KEY=VALUE ではありません: " << args[i] << '\n';
                    return 2;
                }
                // Values are set in order, and the first one refused stops the run with exit 2
                // before anything is saved.
                if (auto problem =
                        settings.set(args[i].substr(0, equals), args[i].substr(equals + 1))) {
                    err << "quorvel-cli settings: " << *problem << '\n';
                    return 2;
                }
            }
        }
        // Every value is checked before any store is written.
        if (auto problem = SeriesSettingsProblem(settings)) {
            err << "quorvel-cli settings: " << *problem << '\n';
            return 2;
        }
        // Writes to the work folder and the databases. A failure prints its notice and exits 1.
        const Written stored = SaveSettings(settings, folders.work, databases);
        if (stored) return 0;
        statementFailed(stored.notice());
        return 1;
    } catch (const std::exception& e) {
        // Any throw, from resolving the folders or from a store, ends with exit 1.
        err << "quorvel-cli settings: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli
