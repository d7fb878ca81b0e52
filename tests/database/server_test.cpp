// The server engine's own behaviour: concurrency across processes, the layout it creates, the
// refusals of a connection and the migration both ways. Runs only on the server run.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "common/files.h"
#include "database/cover_lists.h"
#include "database/estimate_list.h"
#include "database/migration.h"
#include "database_fixture.h"

extern char** environ;

namespace quorvel {
namespace {

using testing::DatabaseTest;
using testing::TempFolder;
using testing::TestEngine;

// Runs the programs at once; each one's standard output goes to its file. True when all exit 0.
bool RunTogether(const std::vector<std::vector<std::string>>& commands,
                 const std::vector<std::filesystem::path>& outputs) {
    std::vector<pid_t> started;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = PathText(outputs[i]);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        for (const std::string& a : commands[i])
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const bool spawned =
            posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (spawned) started.push_back(pid);
    }
    bool all = started.size() == commands.size();
    for (pid_t pid : started) {
        int status = 0;
        waitpid(pid, &status, 0);
        all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return all;
}

TEST(ServerStatements, QuestionMarksBecomeNumberedParameters) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT 1", "SELECT 1"},
        {"a=? AND b=?", "a=$1 AND b=$2"},
        {"x LIKE ? ESCAPE '\\' AND y=?", "x LIKE $1 ESCAPE '\\' AND y=$2"},
        {"t='?' AND u=? AND \"col?\"=?", "t='?' AND u=$1 AND \"col?\"=$2"},
        {"t='it''s ?' AND u=?", "t='it''s ?' AND u=$1"},
    };
    for (const auto& [sql, numbered] : cases)
        EXPECT_EQ(NumberedParameters(sql), numbered) << sql;
}

class ServerTest : public DatabaseTest {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.onServer()) << "runs on the server run only"; }
    std::filesystem::path output(int i) { return folder / ("out" + std::to_string(i) + ".txt"); }
};

TEST_F(ServerTest, TwentyProcessesDrawTwoThousandDistinctNumbers) {
    std::vector<std::vector<std::string>> commands;
    std::vector<std::filesystem::path> outputs;
    for (int i = 0; i < 20; ++i) {
        commands.push_back({QUORVEL_NUMBERING_WORKER, PathText(folder / "db"), "100"});
        outputs.push_back(output(i));
    }
    ASSERT_TRUE(RunTogether(commands, outputs));
    std::set<std::string> numbers;
    int lines = 0;
    for (const auto& file : outputs) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line); ++lines)
            numbers.insert(line);
    }
    EXPECT_EQ(lines, 2000);
    EXPECT_EQ(numbers.size(), 2000u);
    EXPECT_TRUE(numbers.count("KT00001") && numbers.count("KT02000"));
    EXPECT_EQ(rows("SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0], "2000");
}

TEST_F(ServerTest, TenProcessesSavingFiftyEstimatesEachLoseNone) {
    std::vector<std::vector<std::string>> commands;
    std::vector<std::filesystem::path> outputs;
    for (int i = 0; i < 10; ++i) {
        commands.push_back({QUORVEL_SAVE_WORKER, PathText(folder / "db"),
                            "P" + std::to_string(i) + "-", "50", "1"});
        outputs.push_back(output(i));
    }
    ASSERT_TRUE(RunTogether(commands, outputs));
    EXPECT_EQ(rows("SELECT count(*), count(DISTINCT estnumber) FROM estimate")[0],
              (Row{"500", "500"}));
    EXPECT_EQ(rows("SELECT count(*) FROM estimate WHERE data=?", {[] {
                       std::string text;
                       for (int line = 0; line < 200; ++line)
                           text += "round 0\r\n";
                       return text;
                   }()})[0][0],
              "500");
}

TEST_F(ServerTest, AListReadDuringSavesNeverShowsARowHalfWritten) {
    std::atomic<bool> saving{true};
    std::atomic<bool> saved{false};
    std::thread writer([&] {
        saved = RunTogether({{QUORVEL_SAVE_WORKER, PathText(folder / "db"), "L", "20", "15"}},
                            {output(0)});
        saving = false;
    });
    int reads = 0;
    std::string mixed;
    while (saving || reads == 0) {
        ListQuery query;
        query.perPage = 0;
        const ListPage page = QueryEstimateList(databases, query);
        ++reads;
        if (page.count != static_cast<long long>(page.rows.size()))
            mixed = "count " + std::to_string(page.count) + " for " +
                    std::to_string(page.rows.size()) + " rows";
        for (const ListRow& row : page.rows) {
            if (row.client != "client " + row.amount ||
                row.constructionName != "site " + row.amount)
                mixed = row.number + ": " + row.client + " / " + row.constructionName + " / " +
                        row.amount;
        }
    }
    writer.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(mixed, "");
    EXPECT_GT(reads, 1);
    EXPECT_EQ(rows("SELECT count(*), min(ALLGTOTAL), max(ALLGTOTAL) FROM estimate")[0],
              (Row{"20", "14", "14"}));
}

TEST_F(ServerTest, TheLayoutHasItsVersionIndexesAndSearches) {
    const auto server = databases.Connect(databases.paths().estimate);
    EXPECT_EQ(server->query("SELECT version FROM quorvel_schema.version")[0][0], "1");
    std::set<std::string> indexes;
    for (const Row& row : server->query(
             "SELECT indexname FROM pg_indexes WHERE schemaname='quorvel' AND tablename IN "
             "('estimate','tanka')"))
        indexes.insert(row[0]);
    for (const char* index : {"estimate_amount", "estimate_created", "estimate_modified",
                              "estimate_status", "estimate_client", "estimate_tag", "tanka_level"})
        EXPECT_TRUE(indexes.count(index)) << index;
    // A second installation's first use finds the layout and adds nothing.
    Databases second(DatabasePaths::In(folder / "other"), user, "Quorvel", engine.server());
    EXPECT_TRUE(second.Prepare(folder / "no program folder", {}));
    EXPECT_EQ(second.QueryRows(second.paths().estimate, "SELECT count(*) FROM estconf")[0][0], "1");
}

// The server's counterpart of the files' full disk: a trigger refuses the sixth copy. The
// copies written before it and both counters go back with the transaction.
TEST_F(ServerTest, ADuplicateRefusedHalfwayLeavesNothingBehind) {
    std::vector<std::string> sources;
    for (int i = 1; i <= 10; ++i) {
        sources.push_back("S-" + std::to_string(i));
        openEstimate(sources.back());
        ASSERT_TRUE(store.Save(workspace));
    }
    store.CopySeries();
    databases.Connect(databases.paths().estimate)
        ->executeScript(
            "CREATE FUNCTION refuse_full() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF (SELECT count(*) FROM estimate) >= 15 THEN RAISE EXCEPTION 'disk full' "
            "USING ERRCODE = '53100'; END IF; RETURN NEW; END $$;"
            "CREATE TRIGGER refuse_sixth BEFORE INSERT ON estimate FOR EACH ROW "
            "EXECUTE FUNCTION refuse_full();");
    const auto counters = [&] {
        return rows(
            "SELECT conf,number FROM estconf WHERE conf IN ('ESTCOPY','QUORVEL') "
            "ORDER BY conf");
    };
    const auto before = counters();
    for (auto numbering :
         {DuplicateRequest::Numbering::Series, DuplicateRequest::Numbering::Automatic}) {
        SCOPED_TRACE(static_cast<int>(numbering));
        DuplicateRequest request;
        request.numbering = numbering;
        try {
            store.Duplicate(sources, request, {true, false}, "");
            ADD_FAILURE() << "duplicated past the refusal";
        } catch (const DatabaseError& e) {
            EXPECT_NE(e.reason().find("ディスクに空きがありません"), std::string::npos)
                << e.reason();
        }
        EXPECT_EQ(rows("SELECT count(*) FROM estimate")[0][0], "10");
        EXPECT_EQ(counters(), before);
    }
}

TEST(ServerConnections, RefusalsNameTheServerAndNeverThePassword) {
    TestEngine engine;
    ASSERT_TRUE(engine.onServer());
    const std::string socket = std::getenv("QUORVEL_TEST_DATABASE_SERVER_SOCKET");
    ::setenv("PGPASSFILE", "/nonexistent/pgpass", 1);
    struct Case {
        std::string conninfo;
        std::vector<std::string> says;
    };
    for (const Case& c : {
             Case{"host=" + socket + " user=quorvel dbname=postgres password=secret",
                  {"パスワードが含まれています", "~/.pgpass", "pg_service.conf"}},
             Case{"postgresql://quorvel:secret@localhost/postgres",
                  {"パスワードが含まれています", "~/.pgpass"}},
             Case{"host=" + socket + " user=quorvel_login dbname=postgres",
                  {"パスワードがありません", "~/.pgpass", "pg_service.conf", socket + ":"}},
             Case{"host=" + socket + "/missing user=quorvel dbname=nowhere",
                  {"接続できない", socket + "/missing:", "/nowhere"}},
             Case{"host=" + socket + " user=quorvel dbname=nowhere", {"接続できない", "/nowhere"}},
         }) {
        ScriptedUser user;
        Databases databases(DatabasePaths::In("/nonexistent"), user, "Quorvel", c.conninfo);
        try {
            databases.QueryRows(databases.paths().estimate, "SELECT 1");
            ADD_FAILURE() << c.conninfo << " connected";
        } catch (const DatabaseError& e) {
            const std::string notice = e.notice("見積を保存");
            for (const std::string& part : c.says)
                EXPECT_NE(notice.find(part), std::string::npos) << c.conninfo << "\n" << notice;
            EXPECT_EQ(notice.find("secret"), std::string::npos) << notice;
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
        }
    }
    ::unsetenv("PGPASSFILE");
}

TEST(ServerMigration, FactoryDataAndManyEstimatesGoThereAndBackUnchanged) {
    TempFolder folder;
    ScriptedUser user;
    {
        // The files: the factory databases and 10,000 estimates.
        Databases files(DatabasePaths::In(folder / "files"), user, "Quorvel", "");
        std::filesystem::create_directories(folder / "files");
        ASSERT_TRUE(files.Prepare(QUORVEL_PROGRAM_FOLDER, {.piping = true, .duct = true}));
        Connection estimates(files.paths().estimate);
        estimates.executeScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10000) "
            "INSERT INTO estimate(estnumber,ATESAKI_1,ALLGTOTAL,created,status,data) "
            "SELECT printf('G%05d',i),'得意先'||(i%37),i*1000+0.5*(i%2),'2026-12-14 00:00:00',"
            "i%7,'本文 '||i||char(13,10) FROM n;");
    }
    const DatabasePaths files = DatabasePaths::In(folder / "files");
    TestEngine target;
    ASSERT_TRUE(target.onServer());
    const auto there = MigrateFilesToServer(files, target.server());
    ASSERT_TRUE(there) << there.notice();
    EXPECT_TRUE(there->passed());
    std::set<std::string> stores;
    for (const TableCheck& t : there->tables) {
        stores.insert(t.store);
        if (t.table == "estimate") {
            EXPECT_EQ(t.target.rows, 10000);
        }
    }
    // The duct edition's factory files are not built here: their stores stay empty.
    EXPECT_EQ(stores, (std::set<std::string>{"quorvel", "address", "piping"}));
    // A second copy into the same database is refused and changes nothing.
    const auto again = MigrateFilesToServer(files, target.server());
    ASSERT_FALSE(again);
    EXPECT_NE(again.notice().find("既にデータがあります"), std::string::npos);

    // The program lists, opens and saves on the migrated server.
    Databases server(DatabasePaths::In(folder / "unused"), user, "Quorvel", target.server());
    ASSERT_TRUE(server.Prepare(QUORVEL_PROGRAM_FOLDER, {.piping = true, .duct = true}));
    ListQuery query;
    query.sort = 8;
    const ListPage page = QueryEstimateList(server, query);
    EXPECT_EQ(page.count, 10000);
    ASSERT_EQ(page.rows.size(), 100u);
    EXPECT_EQ(page.rows[0].number, "G10000");
    EXPECT_EQ(page.rows[1].amount, "9999000.5");
    EstimateStore store(server);
    EXPECT_EQ(store.StoredText("G00042"), "本文 42\r\n");
    HeaderBlock h;
    h.set(header::EstimateNumber, "G00042");
    h.set(header::Addressee1, "新しい得意先");
    EXPECT_TRUE(store.Save(h, "書き換えた本文\r\n", EstimateStore::Existing::Replace));
    EXPECT_EQ(store.StoredText("G00042"), "書き換えた本文\r\n");
    EXPECT_EQ(
        server.QueryRows(server.paths().estimate,
                         "SELECT ATESAKI_1 FROM estimate WHERE estnumber=?", {"G00042"})[0][0],
        "新しい得意先");
    // New rows of a numbered table continue after the copied ones.
    CoverListEntry client;
    client.text = "追加";
    const auto id = SaveCoverListEntry(server, kAddressBook, client, std::tm{});
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, server.QueryRows(server.paths().address, "SELECT max(ID) FROM address")[0][0]);

    // Back into new files: the same tables with the same rows.
    const DatabasePaths back = DatabasePaths::In(folder / "back");
    std::filesystem::create_directories(folder / "back");
    const auto returned = MigrateServerToFiles(target.server(), back);
    ASSERT_TRUE(returned) << returned.notice();
    EXPECT_TRUE(returned->passed());
    for (const auto& [file, table] : {std::pair{&DatabasePaths::piping, "exconf"},
                                      {&DatabasePaths::address, "company"},
                                      {&DatabasePaths::estimate, "tanka"}}) {
        Connection original(files.*file), copy(back.*file);
        EXPECT_EQ(DigestTable(original, table), DigestTable(copy, table)) << table;
    }
    Connection copy(back.estimate);
    EXPECT_EQ(copy.query("SELECT sql FROM sqlite_master WHERE name='estimate'")[0][0],
              schema::kEstimate);
    EXPECT_EQ(copy.query("SELECT data FROM estimate WHERE estnumber='G00042'")[0][0],
              "書き換えた本文\r\n");
    // Files that are there already are not overwritten.
    const auto over = MigrateServerToFiles(target.server(), back);
    ASSERT_FALSE(over);
    EXPECT_NE(over.notice().find("既にあります"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
