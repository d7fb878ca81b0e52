#pragma once

// Runs a quorvel-cli command in the test's process and keeps what it printed.

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace quorvel::testing
