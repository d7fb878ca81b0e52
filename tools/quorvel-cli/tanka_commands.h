#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel {
class Databases;
class ScriptedUser;
}  // namespace quorvel

namespace quorvel::cli {

extern const char* const kTankaUsage;

// db tanka ...: the unit-price master (groups 1 and 10) and the records its pickers send.
// Returns 0 done, 1 refused or failed, 2 a mistaken command line.
int Tanka(const Databases& db, const std::vector<std::string>& args, std::ostream& out,
          std::ostream& err, const ScriptedUser& user);

}  // namespace quorvel::cli
