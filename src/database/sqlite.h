#pragma once

// A thin, safe layer over the database engines: one connection per operation, statements with
// bound values, results read by column as text. The SQLite files are the embedded engine; a
// PostgreSQL server (database/postgres.h) is the other, behind the same interface.

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel {

class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(const std::string& message, int code, std::string file = {})
        : std::runtime_error(message), code_(code), file_(std::move(file)) {}
    // A failure of the server: its reason already in the user's words, naming the server.
    static DatabaseError OfServer(const std::string& message, std::string reason) {
        DatabaseError error(message, kServerCode);
        error.serverReason_ = std::move(reason);
        return error;
    }
    static constexpr int kServerCode = -1;
    int code() const { return code_; }
    // Why it failed, in the user's words, with the file's name.
    std::string reason() const;
    // What the user sees: "<what>できませんでした。" and the reason.
    std::string notice(const std::string& what) const;

  private:
    int code_;
    std::string file_;
    std::string serverReason_;
};

// A value bound to a statement parameter: text, or NULL.
using SqlValue = std::optional<std::string>;

// One result row, each field as text (NULL reads as empty).
using Row = std::vector<std::string>;

// One open connection of either engine. Statements are written with '?' for their values;
// where the dialects differ, the connection says how its engine puts it.
class DatabaseConnection {
  public:
    virtual ~DatabaseConnection() = default;

    // Runs one statement with its values bound in order; returns its rows.
    std::vector<Row> query(std::string_view sql, const std::vector<SqlValue>& values = {});
    // Runs one query and hands its rows to the visitor one at a time (the same Row object,
    // refilled), so a large result never sits in memory whole.
    virtual void forEachRow(std::string_view sql, const std::vector<SqlValue>& values,
                            const std::function<void(const Row&)>& visit) = 0;
    // Runs one statement that returns no rows; returns the number of rows it changed.
    virtual int execute(std::string_view sql, const std::vector<SqlValue>& values = {}) = 0;
    // Runs several statements without values (schema set-up, transactions).
    virtual void executeScript(const std::string& sql) = 0;

    // Runs an INSERT into a table whose key is the column ID; returns the new row's ID.
    virtual std::string insertReturningId(std::string_view sql,
                                          const std::vector<SqlValue>& values) = 0;
    // Starts a transaction that writes: no other writer of the same database runs until it
    // ends, so a read followed by a write of the same row cannot interleave.
    virtual void beginWrite() = 0;
    // Starts a transaction that only reads: its queries see one snapshot.
    virtual void beginRead() = 0;
    // Whether the database holds a table of this name.
    virtual bool hasTable(const std::string& name) = 0;
    // What follows a SELECT that reads a row the transaction will write (the counter).
    virtual std::string_view lockingClause() const = 0;
    // The condition that the column contains a pattern from LikeContaining, ASCII letters in
    // either case.
    virtual std::string likeCondition(std::string_view column) const = 0;
};

// The SQLite engine: one database file.
class Connection : public DatabaseConnection {
  public:
    // Opens (creating when missing) the database file. Waits up to the busy timeout for a lock
    // another installation holds.
    explicit Connection(const std::filesystem::path& path, int busyTimeoutMs = 5000);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    using DatabaseConnection::query;
    void forEachRow(std::string_view sql, const std::vector<SqlValue>& values,
                    const std::function<void(const Row&)>& visit) override;
    int execute(std::string_view sql, const std::vector<SqlValue>& values = {}) override;
    void executeScript(const std::string& sql) override;
    std::string insertReturningId(std::string_view sql,
                                  const std::vector<SqlValue>& values) override;
    void beginWrite() override { executeScript("BEGIN IMMEDIATE;"); }
    void beginRead() override { executeScript("BEGIN;"); }
    bool hasTable(const std::string& name) override;
    std::string_view lockingClause() const override { return {}; }
    std::string likeCondition(std::string_view column) const override;

    sqlite3* handle() const { return db_; }

  private:
    sqlite3_stmt* prepare(std::string_view sql, const std::vector<SqlValue>& values);
    [[noreturn]] void fail(const std::string& what, std::string_view sql, int code) const;

    sqlite3* db_ = nullptr;
    std::string path_;
};

// The condition "column LIKE ? ESCAPE '\'" of the SQLite files, bound to a pattern from
// LikeContaining.
std::string LikeCondition(std::string_view column);
// The pattern that finds the text anywhere, its own '%', '_' and '\' taken as themselves.
std::string LikeContaining(std::string_view text);

// Runs a function inside an immediate transaction: the write lock is taken at the start, so a
// read followed by a write of the same row cannot interleave with another installation's.
template <typename Function>
auto InImmediateTransaction(DatabaseConnection& connection, Function function) {
    connection.beginWrite();
    try {
        auto result = function();
        connection.executeScript("COMMIT;");
        return result;
    } catch (...) {
        try {
            connection.executeScript("ROLLBACK;");
        } catch (...) {
        }
        throw;
    }
}

}  // namespace quorvel
