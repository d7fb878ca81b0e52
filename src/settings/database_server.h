#pragma once

// The setting that points an installation at a database server: a libpq connection string or
// URI. The program never keeps a password: libpq takes it from the user's ~/.pgpass or
// pg_service.conf, as every PostgreSQL tool does.

#include <optional>
#include <string>

namespace quorvel {

// Where the program tells the user to keep the server's password.
extern const char* const kServerPasswordFiles;

// Why a connection string cannot be used: it does not parse, or it carries a password. nullopt
// when it can (an empty one means the SQLite files).
std::optional<std::string> DatabaseServerProblem(const std::string& conninfo);

}  // namespace quorvel
