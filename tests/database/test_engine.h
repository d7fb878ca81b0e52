#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "database/postgres.h"

namespace quorvel::testing {

// The engine the database tests run on. By default the SQLite files; when the run names the
// socket folder of a test server (QUORVEL_TEST_DATABASE_SERVER_SOCKET, set by CTest for the
// server run), a database of its own on that server, dropped when the test ends. The run's
// QUORVEL_DATABASE_SERVER names it too, so the processes a test starts use the same one.
class TestEngine {
  public:
    TestEngine() {
        const char* socket = std::getenv("QUORVEL_TEST_DATABASE_SERVER_SOCKET");
        if (!socket || !*socket) return;
        static std::atomic<int> made{0};
        admin_ = std::string("host=") + socket + " user=quorvel dbname=postgres";
        name_ = "quorvel_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
        ServerConnection(admin_, "").executeScript("CREATE DATABASE " + name_);
        server_ = std::string("host=") + socket + " user=quorvel dbname=" + name_;
        ::setenv("QUORVEL_DATABASE_SERVER", server_.c_str(), 1);
    }
    ~TestEngine() {
        if (name_.empty()) return;
        ::unsetenv("QUORVEL_DATABASE_SERVER");
        try {
            ServerConnection(admin_, "").executeScript("DROP DATABASE " + name_ + " WITH (FORCE)");
        } catch (const DatabaseError&) {
        }
    }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // The connection string of the test's server database; empty on the files.
    const std::string& server() const { return server_; }
    bool onServer() const { return !server_.empty(); }
    // The server's socket folder and a user, for a connection of the test's own making.
    const std::string& admin() const { return admin_; }

  private:
    std::string admin_;
    std::string name_;
    std::string server_;
};

}  // namespace quorvel::testing

// For a test of the SQLite files' own behaviour (their schema text, their SQL dialect in a
// test's set-up): skipped on the server run.
#define QUORVEL_FILES_ONLY(engine) \
    if ((engine).onServer()) GTEST_SKIP() << "a test of the SQLite files"
