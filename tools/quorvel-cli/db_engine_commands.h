#pragma once

// quorvel-cli db engine / db migrate: which engine a run uses, and moving the data between the
// SQLite files and a server database.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel::cli {

extern const char* const kDbEngineUsage;

// args from the subcommand on; folder: the database folder of the run. Exit 0 only when the
// command did what it says (for a migration: when every table's check passed).
int DbEngineCommand(const std::vector<std::string>& args, const std::filesystem::path& folder,
                    const std::string& server, std::ostream& out, std::ostream& err);

}  // namespace quorvel::cli
