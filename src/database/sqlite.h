#pragma once

// A thin, safe layer over the SQLite C library: one connection per operation, statements with
// bound values, results read by column as text.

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
    int code() const { return code_; }
    // Why it failed, in the user's words, with the file's name.
    std::string reason() const;
    // What the user sees: "<what>できませんでした。" and the reason.
    std::string notice(const std::string& what) const;

  private:
    int code_;
    std::string file_;
};

// A value bound to a statement parameter: text, or NULL.
using SqlValue = std::optional<std::string>;

// One result row, each field as text (NULL reads as empty).
using Row = std::vector<std::string>;

class Connection {
  public:
    // Opens (creating when missing) the database file. Waits up to the busy timeout for a lock
    // another installation holds.
    explicit Connection(const std::filesystem::path& path, int busyTimeoutMs = 5000);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement with its values bound in order; returns its rows.
    std::vector<Row> query(std::string_view sql, const std::vector<SqlValue>& values = {});
    // Runs one query and hands its rows to the visitor one at a time (the same Row object,
    // refilled), so a large result never sits in memory whole.
    void forEachRow(std::string_view sql, const std::vector<SqlValue>& values,
                    const std::function<void(const Row&)>& visit);
    // Runs one statement that returns no rows; returns the number of rows it changed.
    int execute(std::string_view sql, const std::vector<SqlValue>& values = {});
    // Runs several statements without values (schema set-up, transactions).
    void executeScript(const std::string& sql);

    sqlite3* handle() const { return db_; }

  private:
    sqlite3_stmt* prepare(std::string_view sql, const std::vector<SqlValue>& values);
    [[noreturn]] void fail(const std::string& what, std::string_view sql, int code) const;

    sqlite3* db_ = nullptr;
    std::string path_;
};

// The condition "column LIKE ? ESCAPE '\'", bound to a pattern from LikeContaining.
std::string LikeCondition(std::string_view column);
// The pattern that finds the text anywhere, its own '%', '_' and '\' taken as themselves.
std::string LikeContaining(std::string_view text);

// Runs a function inside an immediate transaction: the write lock is taken at the start, so a
// read followed by a write of the same row cannot interleave with another installation's.
template <typename Function>
auto InImmediateTransaction(Connection& connection, Function function) {
    connection.executeScript("BEGIN IMMEDIATE;");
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
