#pragma once

// The database files of an installation and the two ways every part of the program reaches them:
// a query whose rows come back field by field, and a statement that answers whether it ran.
// Storage shows nothing itself; the dialog, page or command that asked tells the user.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/folders.h"
#include "common/user_interaction.h"
#include "database/outcome.h"
#include "database/sqlite.h"

namespace quorvel {

struct DatabasePaths {
    std::filesystem::path estimate;  // quorvelR7.db3: estimates, masters, unit prices, numbering
    std::filesystem::path address;   // addressR7.db3: the address book
    std::filesystem::path piping;    // quorvelR7EX.db3
    std::filesystem::path duct;      // quorvelR7DX.db3
    std::filesystem::path vhs;       // quorvelR7VHS.db3

    static DatabasePaths In(const std::filesystem::path& folder);
};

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
}  // namespace schema

class Databases {
  public:
    Databases(DatabasePaths paths, UserInteraction& user, std::string windowTitle);

    const DatabasePaths& paths() const { return paths_; }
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
    DatabasePaths paths_;
    UserInteraction& user_;
    std::string title_;
};

}  // namespace quorvel
