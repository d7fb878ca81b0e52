/*
 * Drives the db subcommand's list and xlsx exports against a SQLite database seeded with four
 * estimates. It checks what lands in the CSV or workbook and the totals printed to standard
 * output. The fixture first runs db list so the database file exists, then inserts rows through
 * Connection; each test calls db, which puts --folder for that database in front of its arguments.
 * One test instead forks and execs the built quorvel-cli under a file-size limit, to check that a
 * stopped export leaves the old file alone. Status 2 marks argument mistakes and status 1 failures
 * such as an output folder that does not exist.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>

#include "cli_commands.h"
#include "common/conf_file.h"
#include "common/cp932.h"
#include "common/files.h"
#include "database/sqlite.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"
#include "support/workbook_reader.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A database of four estimates and a work folder whose settings name the two cover captions.
class DbExportCommandTest : public ::testing::Test {
  protected:
    DbExportCommandTest() {
        // The conf folder must exist before WriteConfFile writes the two captions that the xlsx
        // test later finds in the header row.
        fs::create_directories(work / "conf");
        WriteConfFile(work / "conf" / "Quorvel.conf",
                      {{"[TITLE1]", "工事場所"}, {"[TITLE2]", "工事件名"}});
        // Points the commands at this work folder; the destructor's IsolateTestEnvironment undoes
        // it.
        testing::SetEnvironmentValue("QUORVEL_WORKFOLDER", work);
        // Running list first creates the database file and its tables, which the inserts below
        // need.
        EXPECT_EQ(db({"list"}).status, 0);
        Connection connection(folder / "db" / "quorvelR7.db3");
        // Each row's values follow the INSERT's column order, with data left empty. The totals are
        // picked for the sums checked below, and the comma inside 山田邸, 新築 exercises CSV quoting.
        const std::vector<std::vector<std::string>> rows{
            {"00042", "1", "株式会社A", "山田邸, 新築", "東京都", "1234.5", "佐藤", "2026-12-01"},
            {"00043", "1", "株式会社B", "", "", "0.25", "", "2026-12-02"},
            {"00044", "0", "株式会社A", "", "", "700", "", "2026-12-03"},
            {"00045", "1", "株式会社A", "", "", "98765432109", "", "2026-12-04"},
        };
        for (const auto& r : rows) {
            connection.execute(
                "INSERT INTO estimate(estnumber,status,ATESAKI_1,NWHERE,"
                "CONSTRACT_1,ALLGTOTAL,OUTTANTO,created,data) "
                "VALUES(?,?,?,?,?,?,?,?,'')",
                {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
        }
    }
    ~DbExportCommandTest() override { testing::IsolateTestEnvironment(); }

    struct Outcome {
        int status;
        std::string out, err;
    };
    Outcome db(std::vector<std::string> args) {
        // Every call targets the fixture's database folder, so tests pass only the subcommand and
        // its options.
        args.insert(args.begin(), {"--folder", PathText(folder / "db")});
        std::ostringstream out, err;
        int status = cli::Database(args, out, err);
        return {status, out.str(), err.str()};
    }

    testing::TempFolder folder;
    // Declared after folder, so folder is already built when this path is formed from it.
    fs::path work = folder / "work";
};

// A file-size limit stops the CSV export with an error: the file it would replace stays and no
// temporary file is left beside it, whether the limit's signal is ignored or not.
TEST_F(DbExportCommandTest, AnExportStoppedByAFileSizeLimitLeavesNoTemporaryFile) {
    const fs::path csv = folder / "一覧.csv";
    // An existing file for the export to replace, so the test can see it survive unchanged.
    WriteFileAtomically(csv, "old\r\n");
    const std::string dbFolder = PathText(folder / "db");
    const std::string output = PathText(csv);
    // Both dispositions of SIGXFSZ carry across execl, and the assertions below require a normal
    // exit with status 1 in each case, not death by the signal.
    for (const bool ignoreSignal : {true, false}) {
        SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ as it comes");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The four rows take more than this; the database is only read.
            const rlimit limit{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
            // Standard output and error go to /dev/null, so nothing the child prints is written to
            // a file under the 64-byte limit or mixed into the test's output.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(QUORVEL_CLI_PATH, "quorvel-cli", "db", "--folder", dbFolder.c_str(), "list",
                    "--csv", output.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        // Waits for this child only; a failed execl shows up as exit 127 and fails the status
        // check.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadFileBytes(csv), "old\r\n");
        // Only the folder's own entries are scanned; any name containing .tmp would be left over
        // from the interrupted write.
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(PathText(entry.path().filename()).find(".tmp"), std::string::npos)
                << PathText(entry.path());
    }
}

// Page 1 of 2 rows under sort 1 holds 00042 and 00043, so the printed total is 1234.5 + 0.25 =
// 1234.75. The CSV is CP932 with CRLF ends, and --no-client leaves out the client column.
TEST_F(DbExportCommandTest, ListWritesThePageAsCsvAndTotalsIt) {
    const fs::path csv = folder / "一覧.csv";
    Outcome listed = db({"list", "--sort", "1", "--per-page", "2", "--page", "1", "--csv",
                         PathText(csv), "--no-client"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"page\":1,\"total\":\"1234.75\",\"rows\":["), std::string::npos)
        << listed.out;
    EXPECT_EQ(DecodeCp932(ReadFileBytes(csv).value()),
              "00042,提出済,\"山田邸, 新築\",東京都,1234.5,佐藤,2026-12-01,\r\n"
              "00043,提出済,,,0.25,,2026-12-02,\r\n");

    // Without --per-page, all three of 株式会社A's estimates come out, draft 00044 included: 700 +
    // 1234.5 + 98765432109 = 98765434043.5. The expected order follows ascending totals.
    listed = db({"list", "--client", "株式会社A", "--sort", "9", "--csv", PathText(csv)});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"total\":\"98765434043.5\""), std::string::npos) << listed.out;
    EXPECT_EQ(DecodeCp932(ReadFileBytes(csv).value()),
              "00044,下書き,株式会社A,,,700,,2026-12-03,\r\n"
              "00042,提出済,株式会社A,\"山田邸, 新築\",東京都,1234.5,佐藤,2026-12-01,\r\n"
              "00045,提出済,株式会社A,,,98765432109,,2026-12-04,\r\n");

    // A folder that does not exist is a failure (1), while --csv with no path is a usage error
    // (2).
    EXPECT_EQ(db({"list", "--csv", PathText(folder / "missing" / "x.csv")}).status, 1);
    EXPECT_EQ(db({"list", "--csv"}).status, 2);
}

TEST_F(DbExportCommandTest, XlsxWritesEveryMatchingEstimateWithTheSettingsCaptions) {
    const fs::path file = folder / "一覧.xlsx";
    // Only the status 1 rows are kept: 00043, 00042 and 00045. So row 2, column 7 holds 0.25 +
    // 1234.5 + 98765432109 = 98765433343.75.
    Outcome written = db({"xlsx", PathText(file), "--status", "1", "--sort", "9"});
    ASSERT_EQ(written.status, 0) << written.err;
    testing::Workbook book = testing::ReadWorkbook(file);
    EXPECT_EQ(book.at(2, 7), "n:98765433343.75");
    EXPECT_EQ(book.at(3, 4), "s:宛  先  名  称");
    // Column 5 carries the TITLE2 caption and column 6 the TITLE1 one from the work folder's
    // Quorvel.conf.
    EXPECT_EQ(book.at(3, 5), "s:工事件名");
    EXPECT_EQ(book.at(3, 6), "s:工事場所");
    // Rows 4 to 6 hold the three estimates, and row 7 stays empty.
    const char* numbers[] = {"s:00043", "s:00042", "s:00045", ""};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(book.at(4 + i, 2), numbers[i]);
    EXPECT_EQ(book.at(5, 4), "s:株式会社A");
    EXPECT_EQ(book.at(5, 7), "n:1234.5");

    // --no-client empties both the client header and the client cells; the one 株式会社B row is 00043,
    // with total 0.25.
    ASSERT_EQ(db({"xlsx", PathText(file), "--no-client", "--client", "株式会社B"}).status, 0);
    book = testing::ReadWorkbook(file);
    EXPECT_EQ(book.at(2, 7), "n:0.25");
    EXPECT_EQ(book.at(3, 4), "");
    EXPECT_EQ(book.at(4, 4), "");
    EXPECT_EQ(book.at(4, 2), "s:00043");

    // Usage mistakes, each expected as status 2: no output, two outputs, --page, and --status with
    // no value.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"xlsx"},
                                                  {"xlsx", "a.xlsx", "b.xlsx"},
                                                  {"xlsx", "a.xlsx", "--page", "2"},
                                                  {"xlsx", "a.xlsx", "--status"}}) {
        EXPECT_EQ(db(wrong).status, 2) << wrong.back();
    }
    EXPECT_EQ(db({"xlsx", PathText(folder / "missing" / "x.xlsx")}).status, 1);
}

}  // namespace
}  // namespace quorvel
