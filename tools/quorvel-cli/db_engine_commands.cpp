/*
 * Runs the db subcommands that must work before the databases are prepared. engine reports whether
 * the run uses the SQLite files of a folder or a server. migrate copies the data between the
 * folder's files and a server in either direction. DbEngineCommand accepts only the exact argument
 * shapes shown in its final message, and finish turns a migration's outcome into a per-table
 * report and an exit status. A DatabaseError on any path gives status 1.
 */
#include "db_engine_commands.h"

#include "common/files.h"
#include "common/text.h"
#include "database/migration.h"
#include "database/postgres.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

const char* const kDbEngineUsage =
    "  engine                       使っているデータベース (SQLite ファイルかサーバー) "
    "を表示します\n"
    "  migrate --to URI             "
    "データベースフォルダーのファイルを空のサーバーのデータベースへ\n"
    "                               1 つのトランザクションで移し、表ごとに行数と内容を照合します\n"
    "  migrate --from URI --to DIR  サーバーのデータベースを新しいフォルダーのファイルへ移します\n";

namespace {

// Each table gets one tab-separated line: store.table, source rows, target rows, and whether the
// check passed, followed by one summary line for the whole result.
void report(const MigrationResult& result, std::ostream& out) {
    for (const TableCheck& t : result.tables) {
        out << t.store << "." << t.table << "\t" << t.source.rows << "\t" << t.target.rows << "\t"
            << (t.passed() ? "一致" : "不一致") << '\n';
    }
    out << (result.passed() ? "照合: すべての表が一致しました\n"
                            : "照合: 一致しない表があります。移行は取り消されました\n");
}

// A refused migration prints only its notice, with CRLF flattened to spaces, and returns 1.
// Otherwise the report is printed, and the status is 0 only when the whole result passed.
int finish(const Outcome<MigrationResult>& result, std::ostream& out, std::ostream& err) {
    if (!result) {
        err << "quorvel-cli db migrate: " << ReplaceAll(result.notice(), "\r\n", " ") << '\n';
        return 1;
    }
    report(*result, out);
    return result->passed() ? 0 : 1;
}

}  // namespace

int DbEngineCommand(const std::vector<std::string>& args, const fs::path& folder,
                    const std::string& server, std::ostream& out, std::ostream& err) {
    try {
        // An empty server string means the SQLite files in folder are in use; otherwise a
        // connection is opened only to print the server's name.
        if (args.size() == 1 && args[0] == "engine") {
            if (server.empty()) {
                out << "SQLite " << PathText(folder) << '\n';
                return 0;
            }
            ServerConnection connection(server, "");
            out << "PostgreSQL " << connection.serverName() << '\n';
            return 0;
        }
        if (args.size() == 3 && args[0] == "migrate" && args[1] == "--to")
            return finish(MigrateFilesToServer(DatabasePaths::In(folder), args[2]), out, err);
        if (args.size() == 5 && args[0] == "migrate" && args[1] == "--from" && args[3] == "--to") {
            // The target folder is created before the migration so the new database files can be
            // written into it.
            const fs::path target = PathFromText(args[4]);
            fs::create_directories(target);
            return finish(MigrateServerToFiles(args[2], DatabasePaths::In(target)), out, err);
        }
        err << "quorvel-cli db: engine | migrate --to URI | migrate --from URI --to DIR\n";
        return 2;
    } catch (const DatabaseError& e) {
        err << "quorvel-cli db " << args[0] << ": " << ReplaceAll(e.reason(), "\r\n", " ") << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli
