#pragma once

// Runs a quorvel-cli command in the test's process and keeps what it printed.

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "common/files.h"

namespace quorvel::testing {

struct CliRun {
    int status;
    std::string out, err;
};

inline CliRun RunCli(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
                     std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

// quorvel-cli apply with these arguments, the script on its standard input.
inline CliRun ApplyScript(const std::vector<std::string>& args, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = cli::Apply(args, in, out, err);
    return {status, out.str(), err.str()};
}

// quorvel-cli apply of the script to `folder`/in.est2, written to `folder`/out.est2 (removed
// first) with the work folder `folder`/work, so one test's runs share their settings.
inline CliRun ApplyInFolder(const std::filesystem::path& folder, const std::string& script) {
    std::filesystem::remove(folder / "out.est2");
    return ApplyScript({PathText(folder / "in.est2"), PathText(folder / "out.est2"), "--work",
                        PathText(folder / "work")},
                       script);
}

}  // namespace quorvel::testing
