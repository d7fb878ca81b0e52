// Hands text to the running estimating program.

#include <iostream>
#include <string_view>

#include "quorvel_version.h"

namespace {

constexpr std::string_view kUsage =
    "使い方: quorvel-send [オプション]\n"
    "  --version  バージョンを表示します\n"
    "  --help     この説明を表示します\n";

}  // namespace

int main(int argc, char* argv[]) {
    const std::string_view first = argc == 2 ? argv[1] : "";
    if (first == "--version") {
        std::cout << "quorvel-send " << QUORVEL_VERSION << '\n';
        return 0;
    }
    if (first == "--help") {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << kUsage;
    return 2;
}
