#pragma once

// The server engine: one connection to a PostgreSQL database through libpq, its statements
// naming the tables of one schema (each of the installation's database files is a schema of
// the server database). Values are always bound; text goes both ways as UTF-8.

#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"

struct pg_conn;
struct pg_result;

namespace quorvel {

// The statement with its '?' numbered as the server's $1, $2, ...; quoted text is left alone.
std::string NumberedParameters(std::string_view sql);

class ServerConnection : public DatabaseConnection {
  public:
    // Connects; with a schema, its tables are the ones the statements name. Throws
    // DatabaseError naming the server (host, port and database, never the password).
    ServerConnection(const std::string& conninfo, const std::string& schema);
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    using DatabaseConnection::query;
    void forEachRow(std::string_view sql, const std::vector<SqlValue>& values,
                    const std::function<void(const Row&)>& visit) override;
    int execute(std::string_view sql, const std::vector<SqlValue>& values = {}) override;
    void executeScript(const std::string& sql) override;
    std::string insertReturningId(std::string_view sql,
                                  const std::vector<SqlValue>& values) override;
    void beginWrite() override;
    void beginRead() override;
    bool hasTable(const std::string& name) override;
    std::string_view lockingClause() const override { return " FOR UPDATE"; }
    std::string likeCondition(std::string_view column) const override { return Like(column); }
    // The server's condition that the column contains a pattern from LikeContaining.
    static std::string Like(std::string_view column);

    // host:port/database, as the messages name the server.
    const std::string& serverName() const { return server_; }

  private:
    [[noreturn]] void fail(pg_result* result, std::string_view sql);

    pg_conn* conn_ = nullptr;
    std::string server_;
};

}  // namespace quorvel
