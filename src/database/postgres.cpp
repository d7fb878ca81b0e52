/*
 * Runs statements on a PostgreSQL server through libpq, behind the DatabaseConnection interface.
 * The '?' marks of each statement are rewritten as numbered parameters, and the values are passed
 * as text pointers, with NULL for SQL NULL. Every failure goes through fail, which turns the
 * result's SQLSTATE into a user notice naming the server and throws DatabaseError. The constructor
 * sets UTF-8 and the schema's search path before any statement runs. Writes begin with a
 * transaction-scoped advisory lock on the current schema, and reads with a repeatable-read
 * snapshot.
 */
#include "database/postgres.h"

#include <libpq-fe.h>

#include <memory>

#include "settings/database_server.h"

namespace quorvel {

namespace {

// Lets unique_ptr call PQclear on every path, including a throw from fail.
struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Only the first line of a libpq message is kept; a null text gives an empty line.
std::string firstLine(const char* text) {
    std::string line = text ? text : "";
    if (auto end = line.find('\n'); end != std::string::npos) line.resize(end);
    return line;
}

// An empty or missing host reads as localhost, and an empty port leaves nothing after the colon,
// as in "localhost:/db".
std::string nameOf(PGconn* conn) {
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    const char* db = PQdb(conn);
    return std::string(host && *host ? host : "localhost") + ":" + (port && *port ? port : "") +
           "/" + (db ? db : "");
}

// The values as libpq takes them: pointers to the texts, NULL for SQL NULL.
std::vector<const char*> valuePointers(const std::vector<SqlValue>& values) {
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    // The pointers point into the strings of values, so they are valid only while the caller's
    // vector lives unchanged; both users hand them to libpq within the same call.
    for (const SqlValue& value : values)
        pointers.push_back(value ? value->c_str() : nullptr);
    return pointers;
}

}  // namespace

// Example: "a=? AND b='?'" becomes "a=$1 AND b='?'". Inside a quote only the same quote character
// ends it, so a '"' inside single-quoted text stays text.
std::string NumberedParameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            // For 'it''s' the second quote closes and the third reopens, so the scan stays inside
            // the text and ends outside it after the last quote.
            if (c == quote) quote = 0;  // a doubled quote closes and opens again
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += "$" + std::to_string(++number);
        } else {
            out += c;
        }
    }
    return out;
}

ServerConnection::ServerConnection(const std::string& conninfo, const std::string& schema) {
    // The connection string is checked before libpq sees it.
    if (auto problem = DatabaseServerProblem(conninfo))
        throw DatabaseError::OfServer("refused connection string", *problem);
    conn_ = PQconnectdb(conninfo.c_str());
    server_ = nameOf(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string why = firstLine(PQerrorMessage(conn_));
        // Read before PQfinish, which frees the connection these calls examine.
        const bool needsPassword = PQconnectionNeedsPassword(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        std::string reason =
            needsPassword
                ? "データベースサーバーがパスワードを求めていますが、パスワードがありません。" +
                      std::string(kServerPasswordFiles)
                : "データベースサーバーに接続できないか、ログインを拒否されました (" + why + ")";
        // The English text is for the log and the Japanese one, with the server name, is for the
        // user; neither carries the connection string.
        throw DatabaseError::OfServer("Could not connect to " + server_ + ": " + why,
                                      reason + "\r\nサーバー: " + server_);
    }
    // The server's notices (an index that exists already) are no news to the user.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // A constructor that throws runs no destructor, so the catch closes the connection before
    // rethrowing.
    try {
        if (PQsetClientEncoding(conn_, "UTF8") != 0) fail(nullptr, "client_encoding");
        if (!schema.empty()) {
            // libpq escapes the schema name as an identifier, and the unique_ptr frees it with
            // PQfreemem.
            std::unique_ptr<char, decltype(&PQfreemem)> quoted(
                PQescapeIdentifier(conn_, schema.c_str(), schema.size()), &PQfreemem);
            executeScript("SET search_path TO " + std::string(quoted.get()));
        }
    } catch (...) {
        PQfinish(conn_);
        throw;
    }
}

ServerConnection::~ServerConnection() {
    PQfinish(conn_);
}

void ServerConnection::fail(PGresult* result, std::string_view sql) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    const std::string message =
        firstLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    std::string why;
    // A broken connection, SQLSTATE class 08 (connection exception) or class 57P (operator
    // intervention) reads as a lost connection; the server has then dropped the open transaction.
    if (PQstatus(conn_) == CONNECTION_BAD || code.starts_with("08") || code.starts_with("57P")) {
        why = "データベースサーバーとの接続が切れました。操作は取り消されました";
    } else if (code.starts_with("23")) {
        why = "同じキーのデータが既にあるか、値がデータベースの制約に合いません";
    } else if (code == "42P01" || code == "42703" || code == "3F000") {
        why = "データベースに必要な表がないか、形式が違います";
    } else if (code == "40001" || code == "40P01" || code == "55P03") {
        why = "ほかのプログラムがデータベースを使用中です。しばらくしてからやり直してください";
    } else if (code == "53100") {
        why = "サーバーのディスクに空きがありません";
    } else if (code == "42501") {
        why = "データベースに書き込む権限がありません";
    } else if (code == "22P02" || code == "22003") {
        why = "数値の欄に数値でない値は保存できません";
    } else {
        why = "データベースサーバーのエラーです (" + message + ")";
    }
    // The log text holds the SQLSTATE, the message and the statement; the bound values are not
    // included.
    throw DatabaseError::OfServer("Error executing SQL on " + server_ + " [" + code +
                                      "]: " + message + "\n\"" + std::string(sql) + "\"",
                                  why + "\r\nサーバー: " + server_);
}

void ServerConnection::forEachRow(std::string_view sql, const std::vector<SqlValue>& values,
                                  const std::function<void(const Row&)>& visit) {
    const std::string text = NumberedParameters(sql);
    const auto pointers = valuePointers(values);
    if (!PQsendQueryParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr,
                           pointers.data(), nullptr, nullptr, 0)) {
        fail(nullptr, sql);
    }
    // Must directly follow PQsendQueryParams; libpq then delivers each row as a result of its own,
    // so a large table is never held in memory whole.
    PQsetSingleRowMode(conn_);
    // Every result is read to the end, so the connection is ready for the next statement
    // whatever happens on the way.
    Result failed;
    std::exception_ptr thrown;
    Row row;
    // PQgetResult gives null only once the statement's results are exhausted; each row arrives as
    // PGRES_SINGLE_TUPLE and the end as PGRES_TUPLES_OK.
    while (Result result{PQgetResult(conn_)}) {
        const ExecStatusType status = PQresultStatus(result.get());
        // After an error result or a throw from visit, later rows are still read but no longer
        // built or visited.
        if (status == PGRES_SINGLE_TUPLE && !failed && !thrown) {
            const int columns = PQnfields(result.get());
            row.resize(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                row[c].assign(PQgetvalue(result.get(), 0, c),
                              static_cast<std::size_t>(PQgetlength(result.get(), 0, c)));
            }
            try {
                // row is reused for the next row, so visit must copy whatever it keeps.
                visit(row);
            } catch (...) {
                // Held rather than rethrown, so the loop can drain the remaining results first.
                thrown = std::current_exception();
            }
        } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK &&
                   status != PGRES_COMMAND_OK && !failed) {
            failed = std::move(result);
        }
    }
    // A throw from visit wins over a server error; a server error is reported with the first
    // result that failed.
    if (thrown) std::rethrow_exception(thrown);
    if (failed) fail(failed.get(), sql);
    // A connection lost between results can end the loop without any error result.
    if (PQstatus(conn_) == CONNECTION_BAD) fail(nullptr, sql);
}

int ServerConnection::execute(std::string_view sql, const std::vector<SqlValue>& values) {
    const std::string text = NumberedParameters(sql);
    const auto pointers = valuePointers(values);
    Result result{PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr,
                               pointers.data(), nullptr, nullptr, 0)};
    // A null result (no memory or no connection) counts as fatal, and fail then reports the
    // connection's message.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get(), sql);
    const char* changed = PQcmdTuples(result.get());
    // PQcmdTuples gives the affected row count as text, empty for commands that report none; empty
    // gives 0.
    return changed && *changed ? std::atoi(changed) : 0;
}

// PQexec without parameters accepts several statements separated by semicolons, which beginWrite
// and the layout scripts use.
void ServerConnection::executeScript(const std::string& sql) {
    Result result{PQexec(conn_, sql.c_str())};
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get(), sql);
}

std::string ServerConnection::insertReturningId(std::string_view sql,
                                                const std::vector<SqlValue>& values) {
    // The server returns the new ID as a row; at throws std::out_of_range when no row came back.
    return query(std::string(sql) + " RETURNING ID", values).at(0).at(0);
}

// pg_advisory_xact_lock holds until COMMIT or ROLLBACK. Its key hashes 'quorvel.' followed by the
// schema name, so writers to different schemas, such as quorvel and address, do not wait for each
// other.
void ServerConnection::beginWrite() {
    // One writer per schema at a time, as one writer per file on the SQLite files: a check
    // followed by a write sees no other installation's write in between.
    executeScript("BEGIN; SELECT pg_advisory_xact_lock(hashtext('quorvel.' || current_schema()));");
}

void ServerConnection::beginRead() {
    // Every read in the transaction sees one snapshot, and any write in it fails.
    executeScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;");
}

bool ServerConnection::hasTable(const std::string& name) {
    // lower(?) matches the lowercased names QuotedName gave the tables when they were created.
    return !query(
                "SELECT 1 FROM information_schema.tables WHERE table_schema=current_schema() "
                "AND table_name=lower(?)",
                {name})
                .empty();
}

// The C++ text "\\" is one backslash, so the SQL reads ESCAPE '\'.
std::string ServerConnection::Like(std::string_view column) {
    // ILIKE: the files' LIKE ignores the case of ASCII letters.
    return std::string(column) + " ILIKE ? ESCAPE '\\'";
}

}  // namespace quorvel
