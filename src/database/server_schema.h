#pragma once

// The server database's layout. Each SQLite file of an installation is a schema of its own
// (quorvel, address, piping, duct, vhs): the tables keep their names, so every statement runs
// unchanged on either engine once the connection names the schema, and the trade databases,
// whose tables share names, do not collide. The schema quorvel_schema holds the layout's
// version and each file's own CREATE statements, so a copy back makes the same files.
//
// Columns are text (in byte order, as the files compare), except the keys the files number
// (identity columns) and the columns the program sorts or compares as numbers.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "database/databases.h"
#include "database/postgres.h"

namespace quorvel {

inline constexpr int kServerSchemaVersion = 1;

struct ServerStore {
    const char* schema;
    std::filesystem::path DatabasePaths::*file;
};
// The five databases in the order of DatabasePaths.
const std::array<ServerStore, 5>& ServerStores();
// The schema of a file of the paths; empty for any other path.
std::string ServerSchemaOf(const DatabasePaths& paths, const std::filesystem::path& file);

// An identifier as both engines read it alike: lower case (the server folds unquoted names so),
// quoted.
std::string QuotedName(const std::string& name);

// The server's CREATE TABLE for a table of a SQLite file.
std::string ServerTableStatement(Connection& file, const std::string& table);

// The number of rows of a table and a digest of their content that does not depend on their
// order, read the same way on either engine (a decimal number counts by its value).
struct TableDigest {
    long long rows = 0;
    std::uint64_t digest = 0;
    bool operator==(const TableDigest&) const = default;
};
TableDigest DigestTable(DatabaseConnection& connection, const std::string& table);

// Copies the tables, rows and indexes of a SQLite file into a schema of the server inside the
// server connection's running transaction, and records the file's statements.
void CopyFileToServer(Connection& file, ServerConnection& server, const std::string& schema);

// Whether the server database holds the layout (its version table).
bool ServerLayoutExists(DatabaseConnection& server);
// Creates the layout inside the running transaction: each store's schema from its file where one
// is given and exists, a new installation's tables otherwise, the indexes of the list, the
// pickers and numbering, the version.
void CreateServerLayout(ServerConnection& server,
                        const std::map<std::string, std::filesystem::path>& files);
// Runs the work in one transaction that holds the layout's lock; rolls back when it throws.
void InServerTransaction(ServerConnection& server, const std::function<void()>& work);

// First use: when the server database holds no layout yet, creates it in one transaction: the
// schemas, the tables of a new installation (from the factory file of a store where one is
// given), the indexes of the list, the pickers and numbering, and the version. Returns whether
// it created them.
bool CreateServerSchema(const std::string& conninfo,
                        const std::map<std::string, std::filesystem::path>& factoryFiles = {});

// Fills a schema that holds no table yet from a factory file, in one transaction.
void FillServerStoreWhenEmpty(const std::string& conninfo, const std::string& schema,
                              const std::filesystem::path& factoryFile);

}  // namespace quorvel
