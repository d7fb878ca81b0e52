// A connection cut in the middle of a save: the server is stopped while the save waits inside
// its transaction. Runs alone on the server run (it stops the shared test server).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "common/files.h"
#include "database_fixture.h"

namespace quorvel {
namespace {

using testing::DatabaseTest;

void Server(const std::string& action) {
    const std::string command = std::string("\"") + QUORVEL_TEST_SERVER_SCRIPT + "\" " + action +
                                " \"" + std::getenv("QUORVEL_TEST_DATABASE_SERVER_SOCKET") + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(DatabaseTest, ASaveCutByTheServerStoppingLeavesNoHalfRowAndTheNextOneSucceeds) {
    ASSERT_TRUE(engine.onServer()) << "runs on the server run only";
    openEstimate("CUT-1", "株式会社切断");
    const auto head = ReadFileBytes(workspace.files().head());
    const int lines = document.lineCount();

    // Another connection holds the table, so the save waits after its first statements.
    ServerConnection holder(engine.server(), "quorvel");
    holder.executeScript("BEGIN; LOCK TABLE estimate IN SHARE MODE");
    std::optional<std::string> failure;
    std::thread saving([&] {
        try {
            store.Save(workspace, EstimateStore::Existing::Replace);
        } catch (const DatabaseError& e) {
            failure = e.notice("見積を保存");
        }
    });
    ServerConnection watcher(engine.server(), "");
    for (int i = 0; i < 500; ++i) {
        if (watcher.query("SELECT count(*) FROM pg_stat_activity WHERE datname=current_database() "
                          "AND wait_event_type='Lock'")[0][0] == "1")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Server("halt");
    saving.join();
    Server("resume");

    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("接続が切れました"), std::string::npos) << *failure;
    EXPECT_NE(failure->find(std::getenv("QUORVEL_TEST_DATABASE_SERVER_SOCKET")), std::string::npos)
        << *failure;
    EXPECT_EQ(rows("SELECT count(*) FROM estimate")[0][0], "0");
    EXPECT_EQ(ReadFileBytes(workspace.files().head()), head);
    EXPECT_EQ(document.lineCount(), lines);

    // The next save connects again.
    EXPECT_TRUE(store.Save(workspace, EstimateStore::Existing::Replace));
    EXPECT_EQ(rows("SELECT estnumber,ATESAKI_1 FROM estimate")[0], (Row{"CUT-1", "株式会社切断"}));
}

}  // namespace
}  // namespace quorvel
