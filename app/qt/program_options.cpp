/*
 * Answers the information options and checks for an option by exact match; AnswerInformationOption
 * checks --version first, so it wins when both options are given.
 */
#include "qt/program_options.h"

#include <iostream>

#include "quorvel_version.h"

namespace quorvel {

std::optional<int> AnswerInformationOption(int argc, char** argv, std::string_view program,
                                           std::string_view usage) {
    if (HasOption(argc, argv, "--version")) {
        std::cout << program << ' ' << QUORVEL_VERSION << '\n';
        return 0;
    }
    if (HasOption(argc, argv, "--help")) {
        std::cout << usage;
        return 0;
    }
    return std::nullopt;
}

bool HasOption(int argc, char** argv, std::string_view option) {
    // Starts at 1 so the program's own path in argv[0] is never taken for an option.
    for (int i = 1; i < argc; ++i) {
        // Compares the whole argument, so "--help=x" or "-h" does not count as "--help".
        if (option == argv[i]) return true;
    }
    return false;
}

}  // namespace quorvel
