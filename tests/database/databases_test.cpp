/*
 * Tests Databases: how Prepare creates or copies the estimate and address databases, and leaves
 * files as they are on a second start. It also covers how a file that is present but empty is made
 * again while one that is no database is refused, how rows are read and errors reported, and how
 * an older master gets its list index. schemaOf reads a table's CREATE text from sqlite_master for
 * comparison with the schema constants.
 */
#include "database/databases.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "database_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::DatabaseTest;
using testing::TempFolder;

std::string schemaOf(const fs::path& file, const char* table) {
    Connection c(file);
    auto rows = c.query("SELECT sql FROM sqlite_master WHERE name=?", {std::string(table)});
    // An empty string means the table does not exist.
    return rows.empty() ? "" : rows[0][0];
}

TEST_F(DatabaseTest, FirstStartWithoutFactoryFilesCreatesTheSchema) {
    QUORVEL_FILES_ONLY(engine);
    const auto& paths = databases.paths();
    for (auto [table, statement] : {std::pair{"estimate", schema::kEstimate},
                                    {"masteritems", schema::kMasterItems},
                                    {"tanka", schema::kTanka},
                                    {"estconf", schema::kEstconf},
                                    {"estparts", schema::kEstparts}}) {
        EXPECT_EQ(schemaOf(paths.estimate, table), statement) << table;
    }
    EXPECT_EQ(schemaOf(paths.address, "address"), schema::kAddress);
    EXPECT_EQ(schemaOf(paths.address, "company"), schema::kCompany);
    // Checks the width of the status column in the estimate schema.
    EXPECT_NE(std::string(schema::kEstimate).find("status  VARCHAR (10)"), std::string::npos);
    EXPECT_EQ(rows("SELECT conf,header,keta,number,notes FROM estconf"),
              (std::vector<Row>{{"QUORVEL", "KT", "7", "0", ""}}));
    EXPECT_EQ(Connection(paths.estimate).query("PRAGMA encoding")[0][0], "UTF-16le");
    EXPECT_TRUE(user.shown().empty());
    // The piping file is made only when Prepare is asked for it.
    EXPECT_FALSE(fs::exists(paths.piping));
}

TEST(Databases, FactoryFilesAreCopiedAndNeverReplaced) {
    TempFolder folder;
    ScriptedUser user;
    // A factory address book with a client, but no factory estimate database.
    fs::create_directories(folder / "program" / "database");
    fs::create_directories(folder / "db");
    {
        Connection c(folder / "program" / "database" / "addressR7.db3");
        c.executeScript(schema::kAddress);
        // The factory address book holds one client, which must appear in the copy.
        c.execute("INSERT INTO address(NAMAE1,KIND) VALUES(?,2)", {std::string("株式会社テスト")});
    }
    // The piping factory file is copied byte for byte when .piping is set.
    WriteFileAtomically(folder / "program" / "database" / "quorvelR7EX.db3", "piping");
    Databases databases(DatabasePaths::In(folder / "db"), user, "Quorvel");
    databases.Prepare(folder / "program", {.piping = true});
    auto clients = databases.QueryRows(databases.paths().address, "SELECT NAMAE1 FROM address");
    EXPECT_EQ(clients, (std::vector<Row>{{"株式会社テスト"}}));
    EXPECT_EQ(schemaOf(databases.paths().address, "company"), schema::kCompany);
    EXPECT_TRUE(user.shown().empty());  // the copied tables are left as they are, quietly
    EXPECT_EQ(ReadFileBytes(databases.paths().piping).value(), "piping");

    // A second start changes no file.
    auto before = ReadFileBytes(databases.paths().estimate);
    auto address = ReadFileBytes(databases.paths().address);
    // A second Prepare leaves both databases byte for byte as they were.
    databases.Prepare(folder / "program", {.piping = true});
    EXPECT_EQ(ReadFileBytes(databases.paths().estimate), before);
    EXPECT_EQ(ReadFileBytes(databases.paths().address), address);
}

TEST_F(DatabaseTest, RowsComeBackByColumn) {
    databases.ExecStatement(databases.paths().estimate,
                            "INSERT INTO masteritems(FLAG,data1,data2,TAG) VALUES(?,?,?,?)",
                            {"1", "株式会社;テスト", std::nullopt, "a'b"});
    auto found = databases.QueryRows(databases.paths().estimate,
                                     "SELECT FLAG,data1,data2,TAG FROM masteritems");
    EXPECT_EQ(found, (std::vector<Row>{{"1", "株式会社;テスト", "", "a'b"}}));
}

// Storage answers and shows nothing; the caller tells the user.
TEST_F(DatabaseTest, AFailedStatementAnswersFalseAndShowsNothing) {
    QUORVEL_FILES_ONLY(engine);
    EXPECT_FALSE(
        databases.ExecStatement(databases.paths().estimate, "INSERT INTO nowhere VALUES(1)"));
    // A folder that does not exist makes Prepare fail without showing a message.
    Databases blocked(DatabasePaths::In(folder / "no such folder"), user, "Quorvel");
    EXPECT_FALSE(blocked.Prepare(folder / "program", {}));
    EXPECT_TRUE(user.shown().empty());
    EXPECT_THROW(databases.QueryRows(databases.paths().estimate, "SELECT * FROM nowhere"),
                 DatabaseError);
    try {
        databases.QueryRows(databases.paths().estimate, "SELECT * FROM nowhere");
    } catch (const DatabaseError& e) {
        // The error text carries SQLite's own reason, including the missing table's name.
        EXPECT_NE(std::string(e.what()).find("Could not prepare SQL statement"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("no such table: nowhere"), std::string::npos);
    }
}

// A database file that holds nothing (a copy cut short, a touched file) is made as a missing
// one is, from the factory copy or with new tables. A file that holds something but is no
// database is an error that says why and changes nothing.
TEST(Databases, AnEmptyFileIsMadeAndAnUnreadableOneIsLeftAlone) {
    struct Case {
        const char* what;
        bool factory;          // a factory estimate database in the program folder
        std::string estimate;  // the bytes of quorvelR7.db3 before the start
        const char* failure;   // empty when the start makes the database ready
    };
    // Text followed by 4096 bytes, so the file is far from empty but is no database.
    const std::string garbage = "これはデータベースではありません" + std::string(4096, 'x');
    const Case cases[] = {
        {"empty, no factory copy", false, "", ""},
        {"empty, with the factory copy", true, "", ""},
        {"not a database", false, garbage, "壊れているか、データベースではありません"},
        {"not a database, with the factory copy", true, garbage,
         "壊れているか、データベースではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ScriptedUser user;
        fs::create_directories(folder / "program" / "database");
        fs::create_directories(folder / "db");
        if (c.factory) {
            Databases factory(DatabasePaths::In(folder / "program" / "database"), user, "make");
            ASSERT_TRUE(factory.CreateEstimateTables(factory.paths().estimate));
            factory.ExecStatement(factory.paths().estimate,
                                  "UPDATE estconf SET header='FC' WHERE conf='QUORVEL'");
        }
        Databases databases(DatabasePaths::In(folder / "db"), user, "Quorvel");
        WriteFileAtomically(databases.paths().estimate, c.estimate);
        const Written ready = databases.Prepare(folder / "program", {});
        if (*c.failure) {
            EXPECT_FALSE(ready);
            EXPECT_NE(ready.notice().find(c.failure), std::string::npos) << ready.notice();
            EXPECT_NE(ready.notice().find("quorvelR7.db3"), std::string::npos) << ready.notice();
            // On failure the file's bytes are as they were before Prepare.
            EXPECT_EQ(ReadFileBytes(databases.paths().estimate).value(), c.estimate);
            continue;
        }
        EXPECT_TRUE(ready) << ready.notice();
        EXPECT_EQ(databases.QueryRows(databases.paths().estimate,
                                      "SELECT header FROM estconf WHERE conf='QUORVEL'"),
                  (std::vector<Row>{{c.factory ? "FC" : "KT"}}));
        EXPECT_EQ(schemaOf(databases.paths().estimate, "tanka"), schema::kTanka);
    }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The factory databases the build makes from the SQL in the source tree.
TEST(Databases, FirstStartWithTheFactoryFiles) {
    testing::TempFolder folder;
    ScriptedUser user;
    std::filesystem::create_directories(folder / "db");
    Databases databases(DatabasePaths::In(folder / "db"), user, "Quorvel");
    // QUORVEL_PROGRAM_FOLDER is the program folder the build fills with the factory databases.
    databases.Prepare(QUORVEL_PROGRAM_FOLDER, {});
    auto clients = databases.QueryRows(
        databases.paths().address, "SELECT NAMAE1,keisho FROM address WHERE KIND=2 ORDER BY ID");
    ASSERT_GE(clients.size(), 5u);
    EXPECT_EQ(clients[0], (Row{"株式会社髙橋設備", "御中"}));
    auto prices = databases.QueryRows(databases.paths().estimate,
                                      "SELECT ITEMNAME,ITEMSIZE,CI,NET_Price,Price1 FROM tanka "
                                      "WHERE GROUPID=1 AND ITEMSIZE='SGP 20A'");
    ASSERT_EQ(prices.size(), 1u);
    // Prices come back as text, with the unit as stored.
    EXPECT_EQ(prices[0], (Row{"配管用炭素鋼鋼管(白)", "SGP 20A", "ｍ", "520", "690"}));
    EXPECT_EQ(databases.QueryRows(databases.paths().estimate,
                                  "SELECT header,keta,number FROM estconf WHERE conf='QUORVEL'")[0],
              (Row{"KT", "7", "0"}));
    EXPECT_EQ(Connection(databases.paths().estimate).query("PRAGMA encoding")[0][0], "UTF-16le");
    EXPECT_TRUE(user.shown().empty());
}

// A master made before its lists had an index gets it at the next start, and the lists' reads
// are answered from the index instead of reading every row of the table.
TEST(Databases, AnOlderMasterGetsItsListIndexAtStart) {
    TempFolder folder;
    ScriptedUser user;
    fs::create_directories(folder / "program" / "database");
    fs::create_directories(folder / "db");
    {
        // A factory master with only the tanka table and one row, made without its index.
        Connection c(folder / "program" / "database" / "quorvelR7.db3");
        c.executeScript(schema::kTanka);
        c.execute("INSERT INTO tanka(GROUPID,CATEGORY,ITEMNAME,ITEMSIZE) VALUES(1,?,?,?)",
                  {std::string("配管"), std::string("白管"), std::string("SGP 20A")});
    }
    Databases databases(DatabasePaths::In(folder / "db"), user, "Quorvel");
    ASSERT_TRUE(databases.Prepare(folder / "program", {}));
    Connection c(databases.paths().estimate);
    // Runs EXPLAIN QUERY PLAN with the two bound values and joins the last column of each row, the
    // plan detail.
    const auto plan = [&](const char* sql) {
        std::string details;
        for (const Row& row : c.query(std::string("EXPLAIN QUERY PLAN ") + sql, {"1", "配管"}))
            details += row.back() + "\n";
        return details;
    };
    // A covering index answers the query without reading the table rows.
    EXPECT_NE(plan("SELECT CATEGORY FROM tanka WHERE GROUPID=? AND ITEMNAME<>? GROUP BY CATEGORY")
                  .find("COVERING INDEX tanka_level"),
              std::string::npos);
    EXPECT_NE(plan("SELECT ID,OPT3 FROM tanka WHERE GROUPID=? AND CATEGORY=? ORDER BY ID")
                  .find("INDEX tanka_level"),
              std::string::npos);
    // The row copied from the factory master is still readable after the index is added.
    EXPECT_EQ(c.query("SELECT ITEMSIZE FROM tanka WHERE GROUPID=1"),
              (std::vector<Row>{{"SGP 20A"}}));
    EXPECT_TRUE(user.shown().empty());
}

}  // namespace
}  // namespace quorvel
