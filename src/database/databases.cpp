/*
 * Locates the installation's databases, opens connections to them and prepares them at start-up.
 * Every query and statement goes through Connect, which uses a server schema when a server is set
 * and the path maps to one, and a SQLite file otherwise. The first server connection of a run
 * creates the schema and records that in serverReady_. For files, Prepare copies factory files
 * over missing or empty ones, creates the tables that an empty estimate database lacks and then
 * adds the list indexes; on a server, the same content is loaded through schema creation. Failed
 * writes come back as a Written that carries a notice, not as exceptions.
 */
#include "database/databases.h"

#include "common/files.h"
#include "database/postgres.h"
#include "database/server_schema.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace schema {
// The estimate table's CREATE statement, which createMissingTables runs when the file lacks the
// table; the other statements here are used the same way.
const char* const kEstimate =
    "CREATE TABLE estimate (estnumber VARCHAR(12) PRIMARY KEY,ATESAKI_1 VARCHAR (50),"
    "ATESAKI_2 VARCHAR (50),CONSTRACT_1 VARCHAR (50),CONSTRACT_2 VARCHAR (50),"
    "ALLGTOTAL integer,ALLNTOTAL integer,TAXGTOTAL integer,TAXNTOTAL integer,"
    "NWHERE VARCHAR (50),MLIMIT VARCHAR (40),ULIMIT VARCHAR (40),TRADE VARCHAR (40),"
    "NUMBER VARCHAR (12),KEISYO VARCHAR (12),created date,modified date,"
    "INTANTO VARCHAR (20),OUTTANTO VARCHAR (20),DATALEVEL integer,KEYCODE integer,"
    "tag1str VARCHAR (80),tag2str VARCHAR (80),tag3str VARCHAR (80),tag1int integer,"
    "tag2int integer,tag3int integer,keta integer,cutlevel integer,status  VARCHAR (10),"
    "data text)";
const char* const kMasterItems =
    "CREATE TABLE masteritems (ID INTEGER PRIMARY KEY AUTOINCREMENT,FLAG integer,"
    "data1 varchar(100),data2 varchar(100),TAG varchar(100),KEISYO varchar(10),"
    "TANKALEVEL integer,HEADER integer,KETA integer,NUMBER integer,created date,"
    "modefied date)";
const char* const kTanka =
    "CREATE TABLE tanka (ID INTEGER PRIMARY KEY AUTOINCREMENT,GROUPID integer,"
    "CATEGORY varchar(50),ITEMNAME varchar(50),ITEMSIZE varchar(50),Construction NUMERIC,"
    "YOSAN integer,CI varchar(8),FLAG integer,NET_Price NUMERIC,Net_many NUMERIC,"
    "Present_many NUMERIC,Price1 NUMERIC,Price2 NUMERIC,Price3 NUMERIC,Price4 NUMERIC,"
    "Price5 NUMERIC,Fixed_Price NUMERIC,Net_Construction NUMERIC,"
    "Present_Construction1 NUMERIC,Present_Construction2 NUMERIC,"
    "Present_Construction3 NUMERIC,Present_Construction4 NUMERIC,"
    "Present_Construction5 NUMERIC,OPT1 INTEGER,OPT2 NUMERIC,OPT3 varchar(100),"
    "TAG varchar(100),edit integer,created date,modefied date)";
const char* const kEstconf =
    "CREATE TABLE estconf (conf VARCHAR(20) PRIMARY KEY,header varchar(10),keta integer,"
    "number integer,notes TEXT)";
// Runs only right after estconf itself has been created (see createMissingTables), so an existing
// estconf keeps its rows.
const char* const kSeed =
    "INSERT INTO estconf(conf,header,keta,number,notes) VALUES('QUORVEL','KT','7','0','')";
const char* const kEstparts =
    "CREATE TABLE estparts (ID INTEGER PRIMARY KEY AUTOINCREMENT,GROUPID integer,"
    "CATEGORY varchar(50),ITEMNAME varchar(50),parts TEXT)";
const char* const kAddress =
    "CREATE TABLE address (ID INTEGER PRIMARY KEY AUTOINCREMENT,KIND INTEGER,"
    "NAMAE1 VARCHAR (40),furigana1 varchar(40),namae2 varchar(40),furigana2 varchar(40),"
    "birth date,zipcode varchar(7),area varchar(20),city varchar(60),location varchar(60),"
    "building varchar(60),tel varchar(15),fax varchar(15),keitai varchar(15),"
    "email varchar(60),imail varchar(60),url varchar(60),works varchar(40),"
    "schoo varchar(40),keisho varchar(10),sex integer,club varchar(40),class varchar(20),"
    "admission date,lastuse date,userid varchar(10),passwd varchar(12),"
    "companyid  integer,tagchr1 varchar(30),tagchr2 varchar(30),tagchr3 varchar(60),"
    "tagchr4 varchar(60),tagint1 integer,tagint2 integer,tagint3 integer,tagint4 integer,"
    "point1 integer,point2 integer,notes varchar(200))";
const char* const kCompany =
    "CREATE TABLE company (ID INTEGER PRIMARY KEY AUTOINCREMENT,NAMAE1 VARCHAR (60),"
    "NAMAE2 VARCHAR (60),ZIPCODE VARCHAR(7),area varchar(20),city varchar(60),"
    "location varchar(60),building varchar(60),tel varchar(15),fax varchar(15),"
    "keitai varchar(15),email varchar(60),imail varchar(60),url varchar(60),"
    "works varchar(40),tagchr1 varchar(30),tagchr2 varchar(30),tagchr3 varchar(30),"
    "tagchr4 varchar(30))";
// IF NOT EXISTS lets Prepare run these at every start without failing on indexes that are already
// there.
const char* const kListIndexes =
    "CREATE INDEX IF NOT EXISTS estimate_amount ON estimate(ALLGTOTAL);"
    "CREATE INDEX IF NOT EXISTS estimate_created ON estimate(created);"
    "CREATE INDEX IF NOT EXISTS estimate_modified ON estimate(modified);"
    "CREATE INDEX IF NOT EXISTS estimate_status ON estimate(status);"
    "CREATE INDEX IF NOT EXISTS estimate_client ON estimate(atesaki_1);"
    "CREATE INDEX IF NOT EXISTS estimate_tag ON estimate(tag1str);";
// The unit-price master is listed by group, category and name, and searched in names and
// specifications within a group: one index covers the lists and the searches' conditions.
const char* const kTankaIndexes =
    "CREATE INDEX IF NOT EXISTS tanka_level ON tanka(GROUPID,CATEGORY,ITEMNAME,ITEMSIZE);";
}  // namespace schema

// Accepts one optional leading '-' followed by 1 to 18 digits, which always fits a signed 64-bit
// integer. Examples: "42" and "-7" pass; "", "-", "4a" and any 19-digit text fail.
bool NamesARow(const std::string& id) {
    const std::size_t start = !id.empty() && id[0] == '-' ? 1 : 0;
    return id.size() > start && id.size() <= 18 &&
           id.find_first_not_of("0123456789", start) == std::string::npos;
}

// The same five file names in any folder; on a server these paths still name the schemas.
DatabasePaths DatabasePaths::In(const fs::path& folder) {
    return {folder / "quorvelR7.db3", folder / "addressR7.db3", folder / "quorvelR7EX.db3",
            folder / "quorvelR7DX.db3", folder / "quorvelR7VHS.db3"};
}

Databases::Databases(DatabasePaths paths, UserInteraction& user, std::string windowTitle,
                     std::string server)
    : paths_(std::move(paths)),
      user_(user),
      title_(std::move(windowTitle)),
      server_(std::move(server)) {}

std::unique_ptr<DatabaseConnection> Databases::Connect(const fs::path& file) const {
    // A path that maps to no server schema yields an empty name, and it is opened as a SQLite file
    // even when a server is set.
    const std::string schema = onServer() ? ServerSchemaOf(paths_, file) : std::string();
    if (schema.empty()) return std::make_unique<Connection>(file);
    // Checked on each call, but the schema is created only once per Databases; if creation throws,
    // the flag stays unset and the next Connect tries again.
    if (!serverReady_) {
        CreateServerSchema(server_);
        serverReady_ = true;
    }
    return std::make_unique<ServerConnection>(server_, schema);
}

bool Databases::Holds(const fs::path& file) const {
    // A server schema is taken as present without asking the server.
    if (onServer() && !ServerSchemaOf(paths_, file).empty()) return true;
    return FileExists(file);
}

std::string Databases::LikeCondition(std::string_view column) const {
    return onServer() ? ServerConnection::Like(column) : quorvel::LikeCondition(column);
}

std::vector<Row> Databases::QueryRows(const fs::path& file, std::string_view sql,
                                      const std::vector<SqlValue>& values) const {
    // The connection lives only for this call, so each QueryRows opens and closes its own.
    return Connect(file)->query(sql, values);
}

Written Databases::ExecStatement(const fs::path& file, std::string_view sql,
                                 const std::vector<SqlValue>& values) const {
    try {
        // Both connecting and running the statement can throw DatabaseError, and either becomes a
        // failed Written. The count of changed rows is discarded.
        Connect(file)->execute(sql, values);
        return {};
    } catch (const DatabaseError& e) {
        return Written::Failed(e.notice("データベースを更新"));
    }
}

namespace {

// Looks the name up in sqlite_master, so only SQLite files can be asked; the name is bound as a
// value and needs no quoting.
bool hasTable(Connection& connection, const char* table) {
    return !connection
                .query("SELECT name FROM sqlite_master WHERE type='table' AND name=?",
                       {std::string(table)})
                .empty();
}

// A database file that is not there or holds nothing (0 bytes, as a copy cut short or a
// touched file leaves it): made as a missing one is.
bool holdsNothing(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    // A path that does not exist counts as empty.
    if (!fs::exists(status)) return true;
    // A directory or other file that is not a regular file does not count as empty; a size that
    // could not be read (ec set) is not taken as zero either.
    return fs::is_regular_file(status) && fs::file_size(file, ec) == 0 && !ec;
}

// Creates the tables a file lacks in one connection, so a new file takes the UTF-16 encoding
// before its first table.
Written createMissingTables(const fs::path& file,
                            const std::vector<std::pair<const char*, const char*>>& tables,
                            const char* seed, const char* seedAfter) {
    try {
        // Decided before the Connection opens, because opening creates the file and the check
        // would then always find it there.
        bool created = holdsNothing(file);
        Connection connection(file);
        // SQLite accepts an encoding only before the database has content, so this runs on a new
        // file before any table is made.
        if (created) connection.executeScript("PRAGMA encoding = 'UTF-16le';");
        for (const auto& [name, statement] : tables) {
            // Existing tables are left as they are, so running this again on a complete file
            // changes nothing.
            if (hasTable(connection, name)) continue;
            connection.executeScript(statement);
            // Example: for the estimate tables, seedAfter is "estconf", so estconf is seeded only
            // when this loop has just created it.
            if (seed && std::string_view(name) == seedAfter) connection.executeScript(seed);
        }
        return {};
    } catch (const DatabaseError& e) {
        return Written::Failed(e.notice("データベースの表を作成"));
    }
}

void copyWhenMissing(const fs::path& factory, const fs::path& target) {
    // A file that has content is never overwritten by the factory copy.
    if (holdsNothing(target)) CopyFileBytes(factory, target);
}

}  // namespace

Written Databases::CreateEstimateTables(const fs::path& file) const {
    // On a server, schema creation makes every table, with no factory content.
    if (onServer() && !ServerSchemaOf(paths_, file).empty()) return prepareServer({});
    return createMissingTables(file,
                               {{"estimate", schema::kEstimate},
                                {"masteritems", schema::kMasterItems},
                                {"tanka", schema::kTanka},
                                {"estconf", schema::kEstconf},
                                {"estparts", schema::kEstparts}},
                               schema::kSeed, "estconf");
}

Written Databases::CreateAddressTables(const fs::path& file) const {
    if (onServer() && !ServerSchemaOf(paths_, file).empty()) return prepareServer({});
    // The address database gets no seed row.
    return createMissingTables(file, {{"address", schema::kAddress}, {"company", schema::kCompany}},
                               nullptr, nullptr);
}

Written Databases::prepareServer(const std::map<std::string, fs::path>& factory) const {
    try {
        // May throw DatabaseError, which is turned into a failed Written so the caller can tell
        // the user.
        CreateServerSchema(server_, factory);
        // Set only after success, so Connect will not create the schema a second time.
        serverReady_ = true;
        return {};
    } catch (const DatabaseError& e) {
        return Written::Failed(e.notice("データベースサーバーの表を作成"));
    }
}

Written Databases::Prepare(const fs::path& programFolder, Editions editions) const {
    const fs::path factory = programFolder / "database";
    if (onServer()) {
        // The factory content goes to the server as it goes into missing files.
        Written ready = prepareServer(
            {{"quorvel", factory / "quorvelR7.db3"}, {"address", factory / "addressR7.db3"}});
        if (!ready) return ready;
        try {
            if (editions.piping)
                FillServerStoreWhenEmpty(server_, "piping", factory / "quorvelR7EX.db3");
            if (editions.duct) {
                FillServerStoreWhenEmpty(server_, "duct", factory / "quorvelR7DX.db3");
                FillServerStoreWhenEmpty(server_, "vhs", factory / "quorvelR7VHS.db3");
            }
        } catch (const DatabaseError& e) {
            return Written::Failed(e.notice("データベースサーバーの表を作成"));
        }
        // Reached only when prepareServer succeeded, so this returns success.
        return ready;
    }
    copyWhenMissing(factory / "quorvelR7.db3", paths_.estimate);
    copyWhenMissing(factory / "addressR7.db3", paths_.address);
    // A default-constructed Written is a success, as the plain return {} elsewhere shows, and it
    // stays one when no tables need to be made.
    Written ready;
    // An estimate file that is still empty after the copy step gets its tables made here, and only
    // in that case are the address tables made too.
    if (holdsNothing(paths_.estimate)) {
        ready = CreateEstimateTables(paths_.estimate);
        Written address = CreateAddressTables(paths_.address);
        // When both fail, the estimate failure is kept; the address failure is reported only when
        // the estimate tables were made.
        if (ready) ready = address;
    }
    // If making the tables failed, the check is skipped, so the notice about making tables is the
    // one returned.
    if (ready) {
        try {
            // Reading the schema tells a file that is no database (or cannot be read) at once.
            Connection connection(paths_.estimate);
            // The lists still work without their indexes, only slower.
            for (const auto& [table, indexes] :
                 {std::pair{"estimate", schema::kListIndexes}, {"tanka", schema::kTankaIndexes}}) {
                // A table the file lacks gets no indexes; this loop creates nothing but indexes.
                if (!hasTable(connection, table)) continue;
                try {
                    connection.executeScript(indexes);
                } catch (const DatabaseError&) {
                }
            }
        } catch (const DatabaseError& e) {
            // The file could not be opened or its schema could not be read.
            ready = Written::Failed(e.notice("見積データベースを確認"));
        }
    }
    // Edition files are copied whatever the result above, since they do not depend on it.
    if (editions.piping) copyWhenMissing(factory / "quorvelR7EX.db3", paths_.piping);
    if (editions.duct) {
        copyWhenMissing(factory / "quorvelR7DX.db3", paths_.duct);
        copyWhenMissing(factory / "quorvelR7VHS.db3", paths_.vhs);
    }
    return ready;
}

}  // namespace quorvel
