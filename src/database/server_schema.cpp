/*
 * Builds the server layout from SQLite files. A meta schema records a version and every table and
 * index statement of each file, and each store gets a schema of its own holding a copy of that
 * file's tables, rows and indexes. On the way, names are lowercased and quoted, a fixed set of
 * columns becomes numeric, and a lone INTEGER primary key becomes an identity column that
 * continues after the copied rows. The copies run inside InServerTransaction, whose advisory lock
 * lets one installation at a time create or fill the layout, and whose transaction bounds their
 * SET LOCAL search paths. DigestTable gives the row count and order-free digest that both engines
 * are compared by.
 */
#include "database/server_schema.h"

#include <algorithm>
#include <set>

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// Joined into statements unquoted; holds the version table and file_statements.
constexpr const char* kMetaSchema = "quorvel_schema";

// Columns the statements sort or compare as numbers: the amounts the list sorts by, the group
// the pickers compare with a cast number, the kinds of the masters and the address book. The
// rest keeps its text as the files do (some integer columns of the files hold letters).
const std::set<std::string>& numericColumns() {
    // Compared against lowercased names, so "AllGTotal" in a file matches "allgtotal".
    static const std::set<std::string> columns{"allgtotal", "allntotal", "taxgtotal", "taxntotal",
                                               "groupid",   "flag",      "kind"};
    return columns;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string QuotedName(const std::string& name) {
    // Lowercasing matches PostgreSQL's folding of unquoted names, so statements written without
    // quotes still find these tables; an embedded quote is doubled, so a"b gives "a""b".
    std::string out = "\"";
    for (char c : lower(name)) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {

std::string quoted(const std::string& name) {
    return QuotedName(name);
}

std::vector<std::string> columnNames(Connection& file, const std::string& table) {
    std::vector<std::string> names;
    for (const Row& row : file.query("SELECT name FROM pragma_table_info(?)", {table}))
        names.push_back(row[0]);
    return names;
}

void recordStatement(ServerConnection& server, const std::string& schema, const Row& master,
                     int position) {
    // master holds type, name and statement, as CopyFileToServer selects them; position numbers
    // the entries of one store in the order they are copied.
    server.execute(std::string("INSERT INTO ") + kMetaSchema +
                       ".file_statements(store,kind,name,statement,position) VALUES(?,?,?,?,?)",
                   {schema, master[0], master[1], master[2], std::to_string(position)});
}

void copyRows(Connection& file, ServerConnection& server, const std::string& table) {
    const auto columns = columnNames(file, table);
    std::string names, marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i ? "," : "") + quoted(columns[i]);
        marks += i ? ",?" : "?";
    }
    // Built once per table and run once per row, with the values vector refilled for each row.
    const std::string insert =
        "INSERT INTO " + quoted(table) + "(" + names + ") VALUES(" + marks + ")";
    std::vector<SqlValue> values(columns.size());
    file.forEachRow("SELECT " + names + " FROM " + quoted(table), {}, [&](const Row& row) {
        // A numeric column rejects an empty text, so an empty field becomes NULL there; other
        // columns keep the empty text.
        for (std::size_t i = 0; i < row.size(); ++i) {
            // NULL and an empty text read alike; a number column takes NULL for nothing.
            if (row[i].empty() && numericColumns().contains(lower(columns[i])))
                values[i] = std::nullopt;
            else
                values[i] = row[i];
        }
        server.execute(insert, values);
    });
}

void createMeta(ServerConnection& server) {
    // CREATE SCHEMA fails when the meta schema exists already, so each server database can take
    // this only once.
    server.executeScript(std::string("CREATE SCHEMA ") + kMetaSchema + ";CREATE TABLE " +
                         kMetaSchema + ".version (version integer NOT NULL);CREATE TABLE " +
                         kMetaSchema +
                         ".file_statements (store text NOT NULL,kind text NOT NULL,"
                         "name text NOT NULL,statement text NOT NULL,position integer NOT NULL)");
    server.execute(std::string("INSERT INTO ") + kMetaSchema + ".version(version) VALUES(?)",
                   {std::to_string(kServerSchemaVersion)});
}

// A new installation's file of a store, made in memory from the program's own statements.
std::unique_ptr<Connection> newFileOf(const std::string& schema) {
    // Built in memory, so nothing is written to disk; stores other than quorvel and address get an
    // empty file, and their schema is created with no tables.
    auto file = std::make_unique<Connection>(":memory:");
    if (schema == "quorvel") {
        for (const char* statement :
             {schema::kEstimate, schema::kMasterItems, schema::kTanka, schema::kEstconf,
              schema::kSeed, schema::kEstparts, schema::kListIndexes, schema::kTankaIndexes})
            file->executeScript(statement);
    } else if (schema == "address") {
        file->executeScript(schema::kAddress);
        file->executeScript(schema::kCompany);
    }
    return file;
}

}  // namespace

const std::array<ServerStore, 5>& ServerStores() {
    // Pairs each schema name with the DatabasePaths member that holds the store's file;
    // CreateServerLayout copies the stores in this order.
    static const std::array<ServerStore, 5> stores{{{"quorvel", &DatabasePaths::estimate},
                                                    {"address", &DatabasePaths::address},
                                                    {"piping", &DatabasePaths::piping},
                                                    {"duct", &DatabasePaths::duct},
                                                    {"vhs", &DatabasePaths::vhs}}};
    return stores;
}

std::string ServerSchemaOf(const DatabasePaths& paths, const fs::path& file) {
    for (const ServerStore& store : ServerStores()) {
        // Paths compare as text, not as the file they lead to, so two spellings of one file do not
        // match; no match gives an empty name.
        if (paths.*store.file == file) return store.schema;
    }
    return {};
}

namespace {

// The column a table's rows are numbered by (a single INTEGER PRIMARY KEY); empty when none.
std::string numberedKey(Connection& file, const std::string& table) {
    const auto keys = file.query("SELECT name,type FROM pragma_table_info(?) WHERE pk>0", {table});
    // Only a lone key whose declared type reads integer, in any case, counts: id INTEGER PRIMARY
    // KEY qualifies, while a two-column key or an INT key does not.
    return keys.size() == 1 && lower(keys[0][1]) == "integer" ? keys[0][0] : std::string();
}

}  // namespace

std::string ServerTableStatement(Connection& file, const std::string& table) {
    const auto columns =
        file.query("SELECT name,type,pk FROM pragma_table_info(?) ORDER BY cid", {table});
    // Counts the key columns (pk non-zero) to choose between an inline key and a composite one.
    const auto keys =
        std::count_if(columns.begin(), columns.end(), [](const Row& c) { return c[2] != "0"; });
    const std::string numbered = numberedKey(file, table);
    std::string sql = "CREATE TABLE " + quoted(table) + " (";
    std::string compositeKey;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& name = columns[i][0];
        const bool key = columns[i][2] != "0";
        sql += (i ? "," : "") + quoted(name) + " ";
        // Example: (id INTEGER PRIMARY KEY, name TEXT, kind) gives "id" bigint GENERATED BY
        // DEFAULT AS IDENTITY PRIMARY KEY, "name" text COLLATE "C", "kind" numeric.
        if (name == numbered) {
            // The files number such a key themselves; a copy keeps the numbers it has.
            sql += "bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
            continue;
        }
        // COLLATE "C" compares bytes, so text sorts and compares without the server locale's
        // rules.
        sql += numericColumns().contains(lower(name)) ? "numeric" : "text COLLATE \"C\"";
        if (key && keys == 1) sql += " PRIMARY KEY";
        // The key columns of a table with several are gathered into one PRIMARY KEY clause after
        // the columns, in declaration order.
        if (key && keys > 1) compositeKey += (compositeKey.empty() ? "" : ",") + quoted(name);
    }
    if (!compositeKey.empty()) sql += ",PRIMARY KEY (" + compositeKey + ")";
    return sql + ")";
}

namespace {

// A decimal number as its value reads: the engines print 24000.0 and 24000 for one amount.
std::string_view canonicalNumber(std::string_view field) {
    const auto dot = field.find('.');
    // Only a plain decimal changes, one with digits on both sides of its one dot and an optional
    // leading minus: "24000.0" gives "24000" and "1.50" gives "1.5", while ".5", "5.", "1.2.0" and
    // "1e3" stay as they are.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == field.size()) return field;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool digit = field[i] >= '0' && field[i] <= '9';
        if (!digit && i != dot && !(i == 0 && field[i] == '-')) return field;
    }
    std::size_t end = field.find_last_not_of('0');
    if (end == dot) return field.substr(0, dot);
    return field.substr(0, end + 1);
}

}  // namespace

TableDigest DigestTable(DatabaseConnection& connection, const std::string& table) {
    TableDigest digest;
    // SELECT * reads the columns in table order, and the server tables are created in the files'
    // column order, so the fields of both sides pair up.
    connection.forEachRow("SELECT * FROM " + quoted(table), {}, [&digest](const Row& row) {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const std::string& field : row) {
            for (unsigned char c : canonicalNumber(field))
                hash = (hash ^ c) * 1099511628211ull;
            // A separator after each field keeps the fields "ab","c" apart from "a","bc".
            hash = (hash ^ 0x1f) * 1099511628211ull;
        }
        ++digest.rows;
        // Unsigned addition wraps modulo 2^64; identical rows each add their hash, so a duplicated
        // row changes the digest.
        digest.digest += hash;  // a sum: the rows' order does not count
    });
    return digest;
}

void CopyFileToServer(Connection& file, ServerConnection& server, const std::string& schema) {
    // SET LOCAL lasts until the transaction ends, so this needs the caller's transaction; it makes
    // the file's own unqualified statements create their tables and indexes in the store's schema.
    server.executeScript("CREATE SCHEMA IF NOT EXISTS " + quoted(schema) +
                         ";SET LOCAL search_path TO " + quoted(schema));
    // Tables come first, each kind in file order by rowid, so every index finds its table; the
    // LIKE leaves out the engine's internal objects, and the escape makes '_' a literal.
    const auto master = file.query(
        "SELECT type,name,sql FROM sqlite_master WHERE sql IS NOT NULL AND type IN "
        "('table','index') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY type='index',rowid");
    int position = 0;
    for (const Row& entry : master) {
        // Recorded before it runs, so an index the server rejects is still kept in
        // file_statements.
        recordStatement(server, schema, entry, position++);
        if (entry[0] == "table") {
            server.executeScript(ServerTableStatement(file, entry[1]));
            copyRows(file, server, entry[1]);
            // pg_get_serial_sequence takes the schema-qualified table and the lowercased column.
            // For an empty table HAVING gives no row, since max would be NULL there, and the
            // sequence keeps its start.
            if (const std::string key = numberedKey(file, entry[1]); !key.empty()) {
                // New rows continue after the copied ones.
                server.query("SELECT setval(pg_get_serial_sequence(?, ?), max(" + quoted(key) +
                                 ")) FROM " + quoted(entry[1]) + " HAVING count(*) > 0",
                             {schema + "." + quoted(entry[1]), lower(key)});
            }
        } else {
            // The files' indexes say the same on the server; one that does not is left out,
            // an index changes no result.
            server.executeScript("SAVEPOINT file_index");
            // A failed statement aborts the whole PostgreSQL transaction; rolling back to the
            // savepoint undoes only that index and lets the copy go on.
            try {
                server.executeScript(entry[2]);
                server.executeScript("RELEASE SAVEPOINT file_index");
            } catch (const DatabaseError&) {
                server.executeScript("ROLLBACK TO SAVEPOINT file_index");
            }
        }
    }
    // Later statements of the transaction go back to the connection's own search path.
    server.executeScript("SET LOCAL search_path TO DEFAULT");
}

bool ServerLayoutExists(DatabaseConnection& server) {
    // The meta schema's version table marks a layout that exists already.
    return !server
                .query(
                    "SELECT 1 FROM information_schema.tables WHERE table_schema=? AND "
                    "table_name='version'",
                    {kMetaSchema})
                .empty();
}

void CreateServerLayout(ServerConnection& server, const std::map<std::string, fs::path>& files) {
    // Checked before anything is created, so a database with another encoding is left untouched.
    if (server.query("SHOW server_encoding").at(0).at(0) != "UTF8") {
        throw DatabaseError::OfServer(
            "server database is not UTF8",
            "データベースサーバーのデータベースの文字コードが UTF8 ではありません。"
            "UTF8 で作ったデータベースを指定してください。\r\nサーバー: " +
                server.serverName());
    }
    createMeta(server);
    for (const ServerStore& store : ServerStores()) {
        auto given = files.find(store.schema);
        // A store's given file is copied only when it is a regular file; otherwise the store
        // starts from a new installation's file.
        std::unique_ptr<Connection> file =
            given != files.end() && fs::is_regular_file(given->second)
                ? std::make_unique<Connection>(given->second)
                : newFileOf(store.schema);
        CopyFileToServer(*file, server, store.schema);
    }
    // What the list, the pickers and numbering look up, whatever the file had.
    server.executeScript("SET LOCAL search_path TO quorvel");
    // Runs on the server whether or not the copied file had these indexes.
    if (server.hasTable("estimate")) server.executeScript(schema::kListIndexes);
    if (server.hasTable("tanka")) server.executeScript(schema::kTankaIndexes);
    server.executeScript("SET LOCAL search_path TO DEFAULT");
}

void InServerTransaction(ServerConnection& server, const std::function<void()>& work) {
    // The lock key is the same for every call, so this also waits for any other layout creation or
    // fill to end.
    server.executeScript("BEGIN; SELECT pg_advisory_xact_lock(hashtext('quorvel.layout'))");
    try {
        work();
        server.executeScript("COMMIT");
    } catch (...) {
        try {
            // A failed ROLLBACK is swallowed, so the original exception is what reaches the
            // caller.
            server.executeScript("ROLLBACK");
        } catch (const DatabaseError&) {
        }
        throw;
    }
}

bool CreateServerSchema(const std::string& conninfo,
                        const std::map<std::string, fs::path>& factoryFiles) {
    // With no schema the connection keeps the server's default search path.
    ServerConnection server(conninfo, "");
    bool created = false;
    InServerTransaction(server, [&] {
        // Checked under the layout lock, so when two installations start together only one creates
        // the layout and the other returns false.
        if (ServerLayoutExists(server)) return;
        CreateServerLayout(server, factoryFiles);
        created = true;
    });
    return created;
}

void FillServerStoreWhenEmpty(const std::string& conninfo, const std::string& schema,
                              const fs::path& factoryFile) {
    // With no factory file, no connection is opened and nothing changes.
    if (!fs::is_regular_file(factoryFile)) return;
    ServerConnection server(conninfo, "");
    InServerTransaction(server, [&] {
        // A schema with no table counts as empty; a schema with any table is left as it is.
        const bool empty = server
                               .query(
                                   "SELECT 1 FROM information_schema.tables WHERE "
                                   "table_schema=? LIMIT 1",
                                   {schema})
                               .empty();
        if (!empty) return;
        Connection file(factoryFile);
        CopyFileToServer(file, server, schema);
    });
}

}  // namespace quorvel
