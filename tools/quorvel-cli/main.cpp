// Command-line access to the estimating data, for scripts and batch work.

#include <QGuiApplication>

#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_commands.h"
#include "quorvel_version.h"

namespace {

// Printed to standard error with exit 2 when no command is given, and to standard output with exit
// 0 for --help.
constexpr std::string_view kUsage =
    "使い方: quorvel-cli <コマンド> [引数...]\n"
    "  totals FILE [--lines]  見積ファイルを計算し、合計を JSON で表示します\n"
    "  convert IN OUT.est2    見積ファイル (.est2, .EST, .est) を見積テキストに書き出します\n"
    "  apply IN OUT.est2 [--work DIR] [--db DIR] < SCRIPT\n"
    "                         見積にコマンドを適用して保存します\n"
    "  pdf IN OUT.pdf [--style FILE] [--section N] [--company FILE] [--pages N]\n"
    "                         見積をスタイルで PDF に印刷します\n"
    "  style rebuild IN OUT | style edit IN OUT < SCRIPT\n"
    "                         スタイルを編集画面と同じ形で書き出します (SCRIPT で編集します)\n"
    "  settings show|set KEY=VALUE...|password TEXT|--off\n"
    "                         設定を JSON で表示し、変更して登録します\n"
    "  csv IN.est2 内訳番号 OUT.csv\n"
    "                         内訳の明細を CSV ファイルに出力します\n"
    "  parts list|save|load ... --folder 作業フォルダー\n"
    "                         パーツファイルの一覧・保存・読み込み (parts で詳しく表示します)\n"
    "  takeoff IN.est2 [--section N] [--duct] [--work DIR]\n"
    "                         内訳の拾い出しを集計し、明細と合計を JSON で表示します\n"
    "  db [--folder DIR] ...  見積データベース (db --help で詳しく表示します)\n"
    "  --version              バージョンを表示します\n"
    "  --help                 この説明を表示します\n";

}  // namespace

// Chooses the command from argv[1] alone, and the command's return value becomes the exit code.
// Exit 2 marks a usage mistake, both here and in the commands.
int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // A file-size limit then fails the write (EFBIG), which every writer cleans up after and
    // reports, instead of ending the run with a temporary file left beside its target.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string_view command = argv[1];
    // Holds everything after the command. For example, "quorvel-cli csv a.est2 3 out.csv" gives
    // {"a.est2", "3", "out.csv"}.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--version") {
        std::cout << "quorvel-cli " << QUORVEL_VERSION << '\n';
        return 0;
    }
    if (command == "--help") {
        std::cout << kUsage;
        return 0;
    }
    // Most commands need only the arguments and the two output streams; none of them sees argv
    // directly.
    if (command == "totals") return quorvel::cli::Totals(args, std::cout, std::cerr);
    if (command == "convert") return quorvel::cli::Convert(args, std::cout, std::cerr);
    if (command == "settings") return quorvel::cli::Settings(args, std::cout, std::cerr);
    if (command == "csv") return quorvel::cli::Csv(args, std::cout, std::cerr);
    if (command == "parts") return quorvel::cli::Parts(args, std::cout, std::cerr);
    if (command == "takeoff") return quorvel::cli::Takeoff(args, std::cout, std::cerr);
    if (command == "db") return quorvel::cli::Database(args, std::cout, std::cerr);
    // "render" is accepted as a second name for pdf, though only pdf appears in the usage text.
    if (command == "pdf" || command == "render") {
        // Pages are drawn with Qt's fonts, which need a GUI application but no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // A QT_QPA_PLATFORM the caller set is kept. The application object lives in this block so
        // that it exists for the whole of Render.
        QGuiApplication app(argc, argv);
        return quorvel::cli::Render(args, std::cout, std::cerr);
    }
    // style and apply are the only commands that read a script from standard input.
    if (command == "style") return quorvel::cli::Styles(args, std::cin, std::cout, std::cerr);
    if (command == "apply") return quorvel::cli::Apply(args, std::cin, std::cout, std::cerr);
    // An unknown command ends with exit 2, the same as a missing one.
    std::cerr << "quorvel-cli: 不明なコマンドです: " << command << '\n'
              << "quorvel-cli --help で使い方を表示します。\n";
    return 2;
}
