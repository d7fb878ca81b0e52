/*
 * Copies every store between local SQLite files and schemas on a database server, in either
 * direction, and compares each table's digest on both sides. Towards the server, the whole copy is
 * one server transaction, which is abandoned when the target already holds data or any digest
 * differs. Towards files, each store goes to a temporary file beside its target. The temporaries
 * are renamed onto the targets only when every table matched, and any failure removes them.
 */
#include "database/migration.h"

#include <system_error>

#include "common/files.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> tablesOf(Connection& file) {
    std::vector<std::string> tables;
    // User tables in creation order. The escaped underscore stops LIKE from reading _ as any
    // character, so only names beginning with sqlite_ are left out.
    for (const Row& row : file.query("SELECT name FROM sqlite_master WHERE type='table' AND name "
                                     "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"))
        tables.push_back(row[0]);
    return tables;
}

void useSchema(ServerConnection& server, const std::string& schema) {
    // SET LOCAL lasts only until the current transaction ends, so each store sets it inside the
    // transaction before its tables are read or written.
    server.executeScript("SET LOCAL search_path TO " + QuotedName(schema));
}

fs::path temporaryOf(const fs::path& file) {
    fs::path temporary = file;
    // Appends to the whole name, so estimate.db becomes estimate.db.migrating.
    temporary += ".migrating";
    return temporary;
}

void removeQuietly(const fs::path& file) {
    std::error_code ignored;
    // A missing file or a failed removal is ignored.
    fs::remove(file, ignored);
}

}  // namespace

// An empty list of tables counts as passed.
bool MigrationResult::passed() const {
    for (const TableCheck& table : tables) {
        if (!table.passed()) return false;
    }
    return true;
}

Outcome<MigrationResult> MigrateFilesToServer(const DatabasePaths& files,
                                              const std::string& conninfo) {
    if (!FileExists(files.estimate))
        return Refusal{"見積データベースがありません。\r\nファイル: " + PathText(files.estimate)};
    std::map<std::string, fs::path> sources;
    for (const ServerStore& store : ServerStores()) {
        // Only the estimate file is required; a store whose file is absent is left out. The map
        // orders the stores by schema name.
        if (FileExists(files.*store.file)) sources[store.schema] = files.*store.file;
    }
    ServerConnection server(conninfo, "");
    MigrationResult result;
    std::optional<std::string> refused;
    try {
        InServerTransaction(server, [&] {
            const auto held = server.query(
                "SELECT count(*) FROM information_schema.tables WHERE table_schema IN "
                "('quorvel','address','piping','duct','vhs','quorvel_schema')");
            // Any table already in these schemas refuses the migration. The lambda returns
            // normally with nothing created, and the refusal is returned after the transaction.
            if (held.at(0).at(0) != "0") {
                refused =
                    "移行先のデータベースには既にデータがあります。空のデータベースを"
                    "指定してください。\r\nサーバー: " +
                    server.serverName();
                return;
            }
            CreateServerLayout(server, sources);
            for (const auto& [schema, path] : sources) {
                Connection file(path);
                useSchema(server, schema);
                for (const std::string& table : tablesOf(file))
                    result.tables.push_back(
                        {schema, table, DigestTable(file, table), DigestTable(server, table)});
            }
            // A copy that does not match is not kept.
            if (!result.passed()) throw result;
        });
    } catch (const MigrationResult& failed) {
        // A failed comparison returns the result itself, with passed() false, so the caller can
        // show each table's check.
        return failed;
    }
    if (refused) return Refusal{*refused};
    return result;
}

Outcome<MigrationResult> MigrateServerToFiles(const std::string& conninfo,
                                              const DatabasePaths& files) {
    for (const ServerStore& store : ServerStores()) {
        const fs::path& file = files.*store.file;
        std::error_code error;
        // An existing target is refused unless it is an empty regular file. An error while testing
        // existence counts as absent.
        if (fs::exists(file, error) && !(fs::is_regular_file(file) && fs::file_size(file) == 0))
            return Refusal{
                "移行先のファイルが既にあります。新しいフォルダーを指定してください。"
                "\r\nファイル: " +
                PathText(file)};
    }
    ServerConnection server(conninfo, "");
    server.beginRead();
    if (!ServerLayoutExists(server)) {
        return Refusal{"サーバーのデータベースには移行するデータがありません。\r\nサーバー: " +
                       server.serverName()};
    }
    MigrationResult result;
    std::vector<fs::path> written;
    try {
        for (const ServerStore& store : ServerStores()) {
            // false sorts before true, so tables and other statements run first in position order
            // and indexes run last, after their rows are copied.
            const auto statements = server.query(
                "SELECT kind,name,statement FROM quorvel_schema.file_statements WHERE store=? "
                "ORDER BY kind='index',position",
                {store.schema});
            if (statements.empty()) continue;
            const fs::path temporary = temporaryOf(files.*store.file);
            // A leftover temporary is removed. The path is recorded before the file is opened, so
            // the catch below removes it too.
            removeQuietly(temporary);
            written.push_back(temporary);
            Connection file(temporary);
            // SQLite applies the encoding only while the database is still empty, so it is set
            // before any statement.
            file.executeScript("PRAGMA encoding = 'UTF-16le';");
            file.beginWrite();
            useSchema(server, store.schema);
            for (const Row& entry : statements) {
                file.executeScript(entry[2]);
                if (entry[0] != "table") continue;
                std::string names, marks;
                // Column names come from the new file's table in cid order, and the same list
                // selects from the server, so each row's values line up with the placeholders.
                for (const Row& column :
                     file.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {entry[1]})) {
                    names += (names.empty() ? "" : ",") + QuotedName(column[0]);
                    marks += marks.empty() ? "?" : ",?";
                }
                const std::string insert =
                    "INSERT INTO " + QuotedName(entry[1]) + "(" + names + ") VALUES(" + marks + ")";
                std::vector<SqlValue> values;
                server.forEachRow("SELECT " + names + " FROM " + QuotedName(entry[1]), {},
                                  [&](const Row& row) {
                                      values.assign(row.begin(), row.end());
                                      file.execute(insert, values);
                                  });
            }
            file.executeScript("COMMIT;");
            for (const std::string& table : tablesOf(file))
                result.tables.push_back(
                    {store.schema, table, DigestTable(server, table), DigestTable(file, table)});
        }
        // Ends the server's read transaction only after every store is copied.
        server.executeScript("COMMIT");
    } catch (...) {
        for (const fs::path& temporary : written)
            removeQuietly(temporary);
        throw;
    }
    // written follows ServerStores() order and skips stores without statements, so w advances only
    // on the store its temporary belongs to. result.passed() cannot change here, so either every
    // temporary is renamed or none is.
    for (std::size_t i = 0, w = 0; i < ServerStores().size() && result.passed(); ++i) {
        const fs::path& file = files.*ServerStores()[i].file;
        if (w < written.size() && written[w] == temporaryOf(file)) {
            fs::rename(written[w], file);
            ++w;
        }
    }
    if (!result.passed()) {
        for (const fs::path& temporary : written)
            removeQuietly(temporary);
    }
    return result;
}

}  // namespace quorvel
