/*
 * Returns the user message for the first reason a path cannot go into a command string, or an
 * empty string when it can.
 */
#include "core/command_path.h"

namespace quorvel {

std::string CommandPathProblem(std::string_view path) {
    const std::string shown(path);
    if (path.empty()) return "ファイル名がありません。";
    if (path.find(';') != std::string_view::npos) {
        return "ファイル名に「;」が含まれているため、見積プログラムに渡せません。"
               "ファイル名を変えてからもう一度開いてください。\n" +
               shown;
    }
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    if (path.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return "ファイル名に改行などの制御文字が含まれているため、見積プログラムに渡せません。";
    }
    return {};
}

}  // namespace quorvel
