#pragma once

// What the piping price database keeps for the take-off aggregation: the settings text of its
// exconf row "kanzai" (a ConfFile text; the aggregation reads the pipe class names from it).
// The database is the outside unit-price tools' and is only read here.

#include <optional>
#include <string>

#include "database/databases.h"

namespace quorvel {

// The notes of the exconf row "kanzai"; nullopt when the file, its table or the row is missing
// (an installation without the piping edition). Throws DatabaseError for a file that cannot be
// read.
std::optional<std::string> PipingTakeoffSettingsText(const Databases& databases);

}  // namespace quorvel
