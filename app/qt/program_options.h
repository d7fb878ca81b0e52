#pragma once

// Command-line handling shared by the windowed programs.

#include <optional>
#include <string_view>

namespace quorvel {

// Answers --version and --help on standard output. It runs before QApplication exists, so both
// work on a machine with no display. Returns the exit code when one of them was given.
std::optional<int> AnswerInformationOption(int argc, char** argv, std::string_view program,
                                           std::string_view usage);

// True when the option appears among the arguments.
bool HasOption(int argc, char** argv, std::string_view option);

}  // namespace quorvel
