#pragma once

// The database files of an installation and the two ways every part of the program reaches them:
// a query whose rows come back field by field, and a statement that answers whether it ran.
// Storage shows nothing itself; the dialog, page or command that asked tells the user.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/folders.h"
#include "common/user_interaction.h"
#include "database/outcome.h"
#include "database/sqlite.h"

namespace quorvel {

// The installation's databases: five SQLite files, or the schemas of one server database that
// stand for them (see server_schema.h), the files' paths naming them all the same.
struct DatabasePaths {
    std::filesystem::path estimate;  // quorvelR7.db3: estimates, masters, unit prices, numbering
    std::filesystem::path address;   // addressR7.db3: the address book
    std::filesystem::path piping;    // quorvelR7EX.db3
    std::filesystem::path duct;      // quorvelR7DX.db3
    std::filesystem::path vhs;       // quorvelR7VHS.db3

    static DatabasePaths In(const std::filesystem::path& folder);
};

// Whether a text can be the number of a numbered row (an ID): a key that is no number finds no
// row on either engine, where the server would refuse the comparison instead.
bool NamesARow(const std::string& id);

// The exact statements that create the tables (the database keeps their text in its schema).
namespace schema {
extern const char* const kEstimate;
extern const char* const kMasterItems;
extern const char* const kTanka;
extern const char* const kEstconf;
extern const char* const kSeed;
extern const char* const kEstparts;
extern const char* const kAddress;
extern const char* const kCompany;
// Indexes for the estimate list's sorting and filters; they change no table.
extern const char* const kListIndexes;
// The index of the unit-price pickers.
extern const char* const kTankaIndexes;
}  // namespace schema

class Databases {
  public:
    // With a server (a libpq connection string or URI), the databases are its schemas; without,
    // the files of the paths.
    Databases(DatabasePaths paths, UserInteraction& user, std::string windowTitle,
              std::string server = {});

    const DatabasePaths& paths() const { return paths_; }
    // The connection string of the server; empty for the SQLite files.
    const std::string& server() const { return server_; }
    bool onServer() const { return !server_.empty(); }

    // Opens one of the databases (a path of paths(); any other path is a SQLite file). On the
    // server the schemas are created at the first connection of the run that finds none.
    // Throws DatabaseError.
    std::unique_ptr<DatabaseConnection> Connect(const std::filesystem::path& file) const;
    // Whether the database is there to read: the file exists; on the server, always.
    bool Holds(const std::filesystem::path& file) const;
    // The condition "column contains the bound pattern" (LikeContaining) in the engine's words.
    std::string LikeCondition(std::string_view column) const;
    // Who the dialogs over these databases ask, and the caption of their boxes.
    UserInteraction& user() const { return user_; }
    const std::string& title() const { return title_; }

    // Opens the file, runs the query with its values bound and closes the file. Throws
    // DatabaseError.
    std::vector<Row> QueryRows(const std::filesystem::path& file, std::string_view sql,
                               const std::vector<SqlValue>& values = {}) const;
    // Opens the file, runs the statement and closes the file; a failure says why (the caller
    // tells the user).
    Written ExecStatement(const std::filesystem::path& file, std::string_view sql,
                          const std::vector<SqlValue>& values = {}) const;

    // The tables a file lacks; a failure says which statement failed and why.
    Written CreateEstimateTables(const std::filesystem::path& file) const;
    Written CreateAddressTables(const std::filesystem::path& file) const;

    // Start-up: factory copies of missing files, tables of a new estimate database. A file that
    // holds nothing (0 bytes) counts as missing. Fails, saying why, when the tables of a new
    // database could not be made or the estimate database does not read as one; such a file
    // is left as it is (the caller tells the user).
    Written Prepare(const std::filesystem::path& programFolder, Editions editions) const;

  private:
    Written prepareServer(const std::map<std::string, std::filesystem::path>& factory) const;

    DatabasePaths paths_;
    UserInteraction& user_;
    std::string title_;
    std::string server_;
    mutable bool serverReady_ = false;
};

}  // namespace quorvel
