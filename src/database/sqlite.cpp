/*
 * Implements the SQLite side of DatabaseConnection and turns its error codes into messages for the
 * user. Every statement goes through prepare, which binds each value as text or NULL. forEachRow
 * steps through all rows and reads every column as text, while execute steps only once. query,
 * insertReturningId and hasTable are built on these. Each failure throws a DatabaseError that
 * carries the result code and the file path, and reason() later maps that code to the user's
 * words.
 */
#include "database/sqlite.h"

#include <sqlite3.h>

#include "common/files.h"

namespace quorvel {

std::string DatabaseError::reason() const {
    // A server error already carries its own wording and has no file name to add.
    if (code_ == kServerCode) return serverReason_;
    std::string why;
    // An extended result code keeps its primary code in the low byte, so masking groups it with
    // its family: SQLITE_IOERR_WRITE (778 = 10 + 3·256) falls under SQLITE_IOERR (10).
    switch (code_ & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            why = "データベースファイルに書き込む権限がありません (読み取り専用です)";
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            why = "ほかのプログラムがデータベースを使用中です。しばらくしてからやり直してください";
            break;
        case SQLITE_FULL:
            why = "ディスクに空きがありません";
            break;
        case SQLITE_IOERR:
            why = "ディスクの読み書きに失敗しました";
            break;
        case SQLITE_CANTOPEN:
            why = "データベースファイルを開けません (フォルダーがないか、アクセスできません)";
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            why = "データベースファイルが壊れているか、データベースではありません";
            break;
        case SQLITE_TOOBIG:
            why = "データが大きすぎます";
            break;
        case SQLITE_CONSTRAINT:
            why = "同じキーのデータが既にあるか、値がデータベースの制約に合いません";
            break;
        case SQLITE_ERROR:
            why = "データベースに必要な表がないか、形式が違います";
            break;
        default:
            // Any other code shows SQLite's own description of the full, unmasked code.
            why = std::string("データベースのエラーです (") + sqlite3_errstr(code_) + ")";
            break;
    }
    // The file line follows a CR LF, which is the same break notice puts between the action and
    // the reason.
    if (!file_.empty()) why += "\r\nファイル: " + file_;
    return why;
}

std::string DatabaseError::notice(const std::string& what) const {
    return what + "できませんでした。\r\n" + reason();
}

Connection::Connection(const std::filesystem::path& path, int busyTimeoutMs)
    : path_(PathText(path)) {
    // SQLITE_OPEN_CREATE makes a missing path become a new, empty database file instead of an
    // error.
    int code =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails. The message is read from it
        // before it is closed here, because no destructor runs for a constructor that throws.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("Failed to open database \"" + path_ + "\" : " + message, code, path_);
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

Connection::~Connection() {
    sqlite3_close(db_);
}

void Connection::fail(const std::string& what, std::string_view sql, int code) const {
    // The message is for the log and the developer. The user's wording comes later from the stored
    // code through reason().
    throw DatabaseError(what + ".\nError [" + std::to_string(code) + "]: " + sqlite3_errstr(code) +
                            ".\n\"" + std::string(sql) + "\": " + sqlite3_errmsg(db_),
                        code, path_);
}

sqlite3_stmt* Connection::prepare(std::string_view sql, const std::vector<SqlValue>& values) {
    sqlite3_stmt* statement = nullptr;
    // The explicit length means the string_view need not end in a NUL byte.
    int code =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) fail("Could not prepare SQL statement", sql, code);
    for (std::size_t i = 0; i < values.size(); ++i) {
        int index = static_cast<int>(i + 1);
        // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the
        // caller's strings may go away before the statement runs. A nullopt value binds NULL.
        code = values[i] ? sqlite3_bind_text(statement, index, values[i]->data(),
                                             static_cast<int>(values[i]->size()), SQLITE_TRANSIENT)
                         : sqlite3_bind_null(statement, index);
        if (code != SQLITE_OK) {
            // The prepared statement is finalised before throwing, so a failed bind does not leak
            // it.
            sqlite3_finalize(statement);
            fail("Could not bind SQL value", sql, code);
        }
    }
    return statement;
}

void Connection::forEachRow(std::string_view sql, const std::vector<SqlValue>& values,
                            const std::function<void(const Row&)>& visit) {
    sqlite3_stmt* statement = prepare(sql, values);
    Row row;
    int code;
    // An exception from the visitor still finalises the statement before it propagates.
    try {
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(statement);
            // The same Row is refilled for each result row, so a visitor that keeps a row must
            // copy it.
            row.resize(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                // A NULL column reads as an empty string, so NULL and '' look the same to callers.
                // The byte count keeps any embedded NUL bytes.
                if (text)
                    row[c].assign(text,
                                  static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
                else
                    row[c].clear();
            }
            visit(row);
        }
    } catch (...) {
        sqlite3_finalize(statement);
        throw;
    }
    sqlite3_finalize(statement);
    // Stepping ends with SQLITE_DONE on success. Any other code that stopped the loop is reported
    // only after the statement is finalised.
    if (code != SQLITE_DONE) fail("Error executing SQL", sql, code);
}

std::vector<Row> DatabaseConnection::query(std::string_view sql,
                                           const std::vector<SqlValue>& values) {
    std::vector<Row> rows;
    // Each row is copied here because forEachRow reuses one Row object.
    forEachRow(sql, values, [&rows](const Row& row) { rows.push_back(row); });
    return rows;
}

int Connection::execute(std::string_view sql, const std::vector<SqlValue>& values) {
    sqlite3_stmt* statement = prepare(sql, values);
    // Only one step is taken. A statement that yields a row also counts as success, and its
    // remaining rows are never read.
    int code = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE && code != SQLITE_ROW) fail("Error executing SQL", sql, code);
    // sqlite3_changes counts the rows changed by the most recent INSERT, UPDATE or DELETE on this
    // connection.
    return sqlite3_changes(db_);
}

std::string Connection::insertReturningId(std::string_view sql,
                                          const std::vector<SqlValue>& values) {
    execute(sql, values);
    // The rowid of the last insert on this connection, as decimal text. This is the ID column when
    // ID is the table's integer primary key.
    return std::to_string(sqlite3_last_insert_rowid(db_));
}

bool Connection::hasTable(const std::string& name) {
    // The comparison on name is exact, so a table name that differs only in letter case is not
    // found.
    return !query("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {name}).empty();
}

std::string Connection::likeCondition(std::string_view column) const {
    return LikeCondition(column);
}

std::string LikeCondition(std::string_view column) {
    // The backslash escape matches the one that LikeContaining inserts. SQLite's LIKE ignores case
    // for ASCII letters only.
    return std::string(column) + " LIKE ? ESCAPE '\\'";
}

// Each wildcard or backslash gets a backslash in front, then the text is wrapped in '%': for
// example, 50%_a becomes %50\%\_a%.
std::string LikeContaining(std::string_view text) {
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

void Connection::executeScript(const std::string& sql) {
    char* error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first failure. Statements that
    // already ran are not undone here.
    int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        // SQLite may report an error without a message text, so a null pointer becomes an empty
        // string.
        std::string message = error ? error : "";
        sqlite3_free(error);
        throw DatabaseError("Error executing SQL.\nError [" + std::to_string(code) +
                                "]: " + sqlite3_errstr(code) + ".\n\"" + sql + "\": " + message,
                            code, path_);
    }
}

}  // namespace quorvel
