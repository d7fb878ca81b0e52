#pragma once

// Moving an installation's data between the SQLite files and a server database, each way in one
// transaction and checked: every table's row count and content digest on both sides. A target
// that already holds data is refused; a copy whose check fails leaves the target as it was.

#include <string>
#include <vector>

#include "database/databases.h"
#include "database/outcome.h"
#include "database/server_schema.h"

namespace quorvel {

struct TableCheck {
    std::string store;  // the schema that stands for the file
    std::string table;
    TableDigest source, target;
    bool passed() const { return source == target; }
};

struct MigrationResult {
    std::vector<TableCheck> tables;
    bool passed() const;
};

// Copies the files of the paths (those that exist; the estimate database must) into a server
// database that holds no installation yet. Refused when it does; throws DatabaseError when the
// server fails (nothing is kept then). A check that does not pass rolls the copy back.
Outcome<MigrationResult> MigrateFilesToServer(const DatabasePaths& files,
                                              const std::string& conninfo);

// Copies a server database back into new SQLite files at the paths, each written to a temporary
// file first and renamed into place only when every table's check passed. Refused when one of
// the files exists already or the server holds no installation.
Outcome<MigrationResult> MigrateServerToFiles(const std::string& conninfo,
                                              const DatabasePaths& files);

}  // namespace quorvel
