// Command-line access to the estimating data, for scripts and batch work.

#include <iostream>
#include <string_view>

#include "quorvel_version.h"

namespace {

constexpr std::string_view kUsage =
    "使い方: quorvel-cli <コマンド> [引数...]\n"
    "  --version  バージョンを表示します\n"
    "  --help     この説明を表示します\n";

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string_view command = argv[1];
    if (command == "--version") {
        std::cout << "quorvel-cli " << QUORVEL_VERSION << '\n';
        return 0;
    }
    if (command == "--help") {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << "quorvel-cli: 不明なコマンドです: " << command << '\n'
              << "quorvel-cli --help で使い方を表示します。\n";
    return 2;
}
