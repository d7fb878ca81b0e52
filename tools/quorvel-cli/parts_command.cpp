// csv and parts: the section CSV export and the parts library of a work folder.

#include <optional>

#include "cli_commands.h"
#include "common/files.h"
#include "common/platform.h"
#include "common/program_place.h"
#include "common/text.h"
#include "core/session.h"
#include "editing/parts_panel_model.h"
#include "editing/section_csv.h"
#include "loaded_estimate.h"
#include "scratch_folder.h"
#include "settings_stores/settings_files.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

// Printed with exit 2 for any argument mistake in parts, including load's and save's number
// checks.
constexpr const char* kPartsUsage =
    "使い方: quorvel-cli parts <操作> ... --folder 作業フォルダー\n"
    "  list [フォルダー]\n"
    "      パーツフォルダーの一覧、またはフォルダーのパーツファイルの一覧を表示します\n"
    "  save IN.est2 内訳番号 開始行 終了行 フォルダー 名前\n"
    "      内訳の行をパーツファイルとして保存します (同じ名前のファイルは置き換えます)\n"
    "  load IN.est2 内訳番号 行 フォルダー 名前 OUT.est2\n"
    "      パーツファイルを内訳の行に挿入し、計算して OUT.est2 に保存します\n";

// Shows the notices and questions of a headless run on standard error.
class ConsoleUser : public ScriptedUser {
  public:
    explicit ConsoleUser(std::ostream& err) : err_(err) {}
    // Puts the message on one line, with CRLF replaced by a space, and leaves the answer to
    // ScriptedUser's default.
    int ask(const MessageRequest& request) override {
        err_ << "quorvel-cli: " << ReplaceAll(request.message, "\r\n", " ") << '\n';
        return ScriptedUser::ask(request);
    }

  private:
    std::ostream& err_;
};

// The command line never removes folders.
class NoTrash : public Trash {
  public:
    // Reports every move as failed, so nothing the panel asks to trash is moved.
    bool moveToTrash(const fs::path&) override { return false; }
};

// Returns nullopt for text that ParseInteger rejects, and callers treat that as a usage mistake.
std::optional<int> Number(const std::string& text) {
    int value = 0;
    if (!ParseInteger(text, value)) return std::nullopt;
    return value;
}

// Opens a section of a file's estimate, calculated; throws for a section that does not exist.
void EnterSection(MemoryEstimate& estimate, int section) {
    // Calculation comes first, so the section count and the lines used afterwards are those of the
    // calculated estimate.
    CalculateWhole(estimate);
    // Sections are numbered from 1. With 4 sections, 0 and 5 throw, and 1 to 4 are entered.
    if (section < 1 || section > estimate.document().sectionCount())
        throw std::runtime_error("内訳番号は 1 から " +
                                 std::to_string(estimate.document().sectionCount()) +
                                 " までです: " + std::to_string(section));
    estimate.EnterSection(section);
}

// Here a is {IN, section, row, folder, name, OUT}. The part is loaded through a full headless
// session and the parts panel model, not through MemoryEstimate.
int PartsLoad(const std::vector<std::string>& a, const fs::path& workFolder, std::ostream& out,
              std::ostream& err) {
    auto section = Number(a[1]);
    auto row = Number(a[2]);
    // The row must be at least 1. The section can only be checked against its count once the file
    // is open.
    if (!section || !row || *row < 1) {
        err << kPartsUsage;
        return 2;
    }
    ScratchFolder scratch;
    ConsoleUser user(err);
    // The session's work and database folders lie inside the scratch folder and go away with it.
    // Only the parts library comes from --folder.
    const Folders folders = ProgramFolders(scratch.path() / "work", scratch.path() / "db");
    SessionHooks hooks;
    hooks.loadSettings = StoredSettingsReader(folders, user);
    Session session(folders, user, hooks);
    session.PrepareMainWindow("");
    session.FirstShow();
    // A failed open ends with exit 1 and no message of its own.
    if (!session.OpenEstimateFile(PathFromText(a[0]))) return 1;
    if (*section < 1 || *section > session.document().sectionCount()) {
        err << "quorvel-cli: 内訳番号は 1 から " << session.document().sectionCount()
            << " までです: " << *section << '\n';
        return 1;
    }
    session.ShowSheet(*section);
    // A selection of one row marks where the part goes in.
    session.selection() = {*row, *row};
    NoTrash trash;
    PartsPanelModel panel(session, PartsLibrary(workFolder), trash);
    // The folder is selected first so that panel.Load(name) reads from it.
    panel.SelectFolder(a[3]);
    const fs::path file = panel.library().FilePath(a[3], a[4]);
    // Checked here so that a missing file gets its own message before Load is tried.
    if (!FileExists(file)) {
        err << "quorvel-cli: パーツファイルがありません: " << PathText(file) << '\n';
        return 1;
    }
    if (!panel.Load(a[4])) {
        err << "quorvel-cli: パーツファイルを読み込めませんでした: " << PathText(file) << '\n';
        return 1;
    }
    // The working record is saved before the estimate is written to OUT. A throw from either step
    // reaches the catch in Parts and gives exit 1.
    session.workspace().SaveRecord(Checkpoint::Work, false);
    session.workspace().WriteEstimateFile(PathFromText(a[5]));
    out << a[5] << '\n';
    return 0;
}

}  // namespace

// Needs exactly IN, section and OUT. A wrong count or a section that is not a number is a usage
// mistake.
int Csv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto section = args.size() == 3 ? Number(args[1]) : std::nullopt;
    if (!section) {
        err << "使い方: quorvel-cli csv IN.est2 内訳番号 OUT.csv\n";
        return 2;
    }
    try {
        // The estimate would be replaced by its own CSV, also when named another way or linked.
        std::error_code ec;
        // When OUT does not exist yet, equivalent fails with ec set, and the export goes on.
        if (fs::equivalent(PathFromText(args[0]), PathFromText(args[2]), ec) && !ec) {
            err << "quorvel-cli: 出力先が入力の見積ファイルです: " << args[2] << '\n';
            return 1;
        }
        MemoryEstimate estimate(PathFromText(args[0]));
        EnterSection(estimate, *section);
        // After EnterSection, document().lines holds that section's lines.
        WriteSectionCsv(PathFromText(args[2]), estimate.document().lines);
        out << args[2] << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quorvel-cli: " << e.what() << '\n';
        return 1;
    }
}

// Collects --folder and the positional words; any other option starting with -- is a usage
// mistake. When --folder is given twice, the last one wins.
int Parts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> a;
    std::optional<fs::path> workFolder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A --folder at the very end has no value, so it falls through to the -- branch and is a
        // usage mistake.
        if (args[i] == "--folder" && i + 1 < args.size()) {
            workFolder = PathFromText(args[++i]);
        } else if (args[i].starts_with("--")) {
            err << kPartsUsage;
            return 2;
        } else {
            a.push_back(args[i]);
        }
    }
    // The first positional word is the operation, and the remaining words shift down to start at
    // a[0].
    const std::string operation = a.empty() ? "" : a[0];
    if (!a.empty()) a.erase(a.begin());
    // list takes zero words or one folder; save and load each take exactly six words.
    const bool known = (operation == "list" && a.size() <= 1) ||
                       (operation == "save" && a.size() == 6) ||
                       (operation == "load" && a.size() == 6);
    if (!known || !workFolder) {
        err << kPartsUsage;
        return 2;
    }
    // As the panel does at its start: the library and its standard folders exist.
    const PartsLibrary library(*workFolder);
    // Prepare runs for every operation, list included.
    library.Prepare();
    try {
        if (operation == "list") {
            // With no folder given, the folders are listed; with one, its estimate part files are
            // listed, one name per line.
            for (const std::string& name :
                 a.empty() ? library.Folders() : library.Files(a[0], PartsKind::Estimate))
                out << name << '\n';
            return 0;
        }
        // load checks its own numbers and opens the estimate through a session.
        if (operation == "load") return PartsLoad(a, *workFolder, out, err);
        auto section = Number(a[1]);
        auto first = Number(a[2]);
        auto last = Number(a[3]);
        // first must be at least 1 and no greater than last. For example, rows 5 to 3 give exit 2.
        if (!section || !first || !last || *first < 1 || *last < *first) {
            err << kPartsUsage;
            return 2;
        }
        MemoryEstimate estimate(PathFromText(a[0]));
        EnterSection(estimate, *section);
        // Lines the section does not have would make a part short of what was asked, or empty.
        if (const int lines = estimate.document().lineCount(); *last > lines) {
            err << "quorvel-cli: 内訳 " << *section << " の行は 1 から " << lines
                << " までです: " << *first << "〜" << *last << '\n';
            return 1;
        }
        library.SaveLines(estimate.document(), *first, *last, a[4], a[5]);
        // Prints the path of the part file that was written.
        out << PathText(library.FilePath(a[4], a[5])) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quorvel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli
