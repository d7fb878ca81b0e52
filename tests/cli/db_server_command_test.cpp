// quorvel-cli db engine and db migrate against the test server, and db on the migrated server.

#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/files.h"
#include "database/sqlite.h"
#include "database/test_engine.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Status and captured streams of one in-process db run.
struct DbRun {
    int status;
    std::string out, err;
};

// Runs quorvel-cli db with --folder in front, so one helper can aim at the SQLite folder, a folder
// left unused under the server, or the folder migrated back.
DbRun Db(std::vector<std::string> args, const fs::path& folder) {
    args.insert(args.begin(), {"--folder", PathText(folder)});
    std::ostringstream out, err;
    const int status = cli::Database(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(DbServerCommand, MigratesToTheServerAndBackAndWorksThere) {
    testing::TempFolder folder;
    testing::SetEnvironmentValue("QUORVEL_WORKFOLDER", folder / "work");
    const fs::path files = folder / "files";
    // Before any server is named, the engine is SQLite in the given folder, and list then creates
    // that database.
    ASSERT_EQ(Db({"engine"}, files).out, "SQLite " + PathText(files) + "\n");
    ASSERT_EQ(Db({"list"}, files).status, 0);
    {
        // The connection lives in its own block, so it closes before migrate reads the file.
        Connection connection(files / "quorvelR7.db3");
        for (const char* number : {"M-1", "M-2", "M-3"})
            connection.execute(
                "INSERT INTO estimate(estnumber,status,ATESAKI_1,ALLGTOTAL,data) "
                "VALUES(?,'1','移行商事','1500.5','本文')",
                {number});
    }

    testing::TestEngine server;  // names the server for the run from here on
    ASSERT_TRUE(server.onServer());
    // Migrate prints each table with its two counts and a verdict; all three rows match.
    const DbRun there = Db({"migrate", "--to", server.server()}, files);
    EXPECT_EQ(there.status, 0) << there.err;
    EXPECT_NE(there.out.find("quorvel.estimate\t3\t3\t一致"), std::string::npos) << there.out;
    EXPECT_NE(there.out.find("照合: すべての表が一致しました"), std::string::npos);
    // A second migration to a server that already holds data is refused with status 1.
    const DbRun again = Db({"migrate", "--to", server.server()}, files);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("既にデータがあります"), std::string::npos) << again.err;

    // With the server named, the folder argument no longer picks the engine, so an unused path
    // still reaches the migrated data.
    const fs::path unused = folder / "unused";
    EXPECT_TRUE(Db({"engine"}, unused).out.starts_with("PostgreSQL "))
        << Db({"engine"}, unused).out;
    const DbRun listed = Db({"list"}, unused);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"count\":3"), std::string::npos) << listed.out;
    // Sets M-2 to status 4 on the server; the copy back must carry that change.
    EXPECT_EQ(Db({"status", "4", "M-2"}, unused).status, 0);
    EXPECT_EQ(Db({"next-number"}, unused).out, "KT00001\n");

    const fs::path back = folder / "back";
    // Migrating from the server into an empty folder makes a SQLite copy; repeating it into the
    // same folder is refused.
    const DbRun returned =
        Db({"migrate", "--from", server.server(), "--to", PathText(back)}, unused);
    EXPECT_EQ(returned.status, 0) << returned.err;
    EXPECT_EQ(Db({"migrate", "--from", server.server(), "--to", PathText(back)}, unused).status, 1);
    ::unsetenv("QUORVEL_DATABASE_SERVER");
    Connection copy(back / "quorvelR7.db3");
    // The three rows come back with only M-2's status changed and every total kept.
    EXPECT_EQ(
        copy.query("SELECT estnumber,status,ALLGTOTAL FROM estimate ORDER BY estnumber"),
        (std::vector<Row>{{"M-1", "1", "1500.5"}, {"M-2", "4", "1500.5"}, {"M-3", "1", "1500.5"}}));
    // The estconf QUORVEL row reads 1 after the one next-number run on the server.
    EXPECT_EQ(copy.query("SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0], "1");
    // Restores the environment that SetEnvironmentValue and the server changed.
    testing::IsolateTestEnvironment();
}

}  // namespace
}  // namespace quorvel
