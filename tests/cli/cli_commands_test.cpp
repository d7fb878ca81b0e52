/*
 * Drives the command-line entry points as functions and checks their status, standard output and
 * standard error against estimate files and a database in a temporary folder. The `run` and
 * `apply` helpers capture each call as a CliRun, and the database tests build lambdas that prepend
 * `--folder` so each test gets its own database. Across the shown cases, status 0 means success, 1
 * means the file or database could not be read or written, and 2 means the arguments or script
 * were wrong. Some tests spawn the built executable through a shell to race several installations
 * against one database.
 */
#include "cli_commands.h"
#include "cli/cli_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/files.h"
#include "common/platform.h"
#include "common/text.h"
#include "core/estimate_text.h"
#include "database/sqlite.h"
#include "quorvel_version.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::Amount;
using testing::TempFolder;
namespace fs = std::filesystem;

// An estimate file of two sections and a tax row, with amounts that are stale in the file: the
// totals must be calculated, not copied.
EstimateImage twoSections() {
    // Built in code rather than read from a fixture, so each amount the totals test expects can be
    // traced from the values set here.
    EstimateImage image;
    image.header.set(header::AdjustmentUnit, 1);
    image.header.set(header::RoundingOffset, Amount("0.5"));
    // Both sections get the same stale TotalSubmitted of 999. The expected totals of 12500 and
    // 3000 show that the stored total is ignored and recomputed from the lines.
    for (const char* name : {"給水設備", "排水設備"}) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, name);
        row.set(section::QuantityDecimals, Amount("100"));
        row.set(section::TotalSubmitted, Amount("999"));
        image.sections.push_back(row);
    }
    // Third section row, kind ConsumptionTax at 10 %. It appears as row 3, kind 93, in the totals
    // output, and its submitted amount is the tax on the other sections.
    SectionRecord tax = SectionRecord::NewSection();
    tax.set(section::Kind, SectionKind::ConsumptionTax);
    tax.set(section::TaxRate, Amount("10"));
    image.sections.push_back(tax);
    LineRecord pipe;
    pipe.set(line::Name, "配管用炭素鋼鋼管;SGP 20A");
    pipe.set(line::Kind, 20);
    pipe.set(line::CostQuantity, Amount("12.5"));
    pipe.set(line::SubmittedQuantity, Amount("12.5"));
    pipe.set(line::CostUnitPrice, Amount("800"));
    pipe.set(line::SubmittedUnitPrice, Amount("1000"));
    // A stale amount of 1. The totals expect 12.5 × 1000 = 12500, so the line amount is
    // recalculated from quantity and price.
    pipe.set(line::SubmittedAmount, Amount("1"));
    image.sheets[1] = {pipe};
    // Copied from the pipe, so it keeps the cost price of 800 and the submitted price of 1000. It
    // overrides only the name, kind and quantities.
    LineRecord valve = pipe;
    valve.set(line::Name, "仕切弁;10K 25A");
    valve.set(line::Kind, 10);
    valve.set(line::CostQuantity, Amount("3"));
    valve.set(line::SubmittedQuantity, Amount("3"));
    image.sheets[2] = {valve};
    image.taxOffset = Amount("0");
    return image;
}

using testing::CliRun;

// Forwards to testing::RunCli. It takes the command as a plain function pointer, so any cli entry
// with the (args, out, err) signature can be passed.
CliRun run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
           std::vector<std::string> args) {
    return testing::RunCli(command, std::move(args));
}

TEST(Cli, TotalsOfAnEstimateFile) {
    TempFolder dir;
    fs::path file = dir / "見積.est2";
    WriteEstimateTextFile(file, twoSections());
    CliRun r = run(cli::Totals, {PathText(file)});
    ASSERT_EQ(r.status, 0) << r.err;
    // Trace: sheet 1 gives 12.5×1000 = 12500 submitted and 12.5×800 = 10000 cost. Sheet 2 gives
    // 3×1000 = 3000 and 3×800 = 2400. Tax is 10 % of 15500, which is 1550, so the grand submitted
    // is 17050 and the cost is 12400. Profit is 15500 − 12400 = 3100, and 3100/15500 = 20 %.
    EXPECT_EQ(
        r.out,
        "{\"grand\":{\"submitted\":\"17050\",\"cost\":\"12400\",\"tax_submitted\":\"1550\","
        "\"tax_cost\":\"0\",\"welfare_submitted\":\"0\",\"welfare_cost\":\"0\","
        "\"labour\":\"0\"},\"sections\":["
        "{\"row\":1,\"kind\":10,\"name\":\"給水設備\",\"submitted\":\"12500\",\"cost\":"
        "\"10000\",\"tax\":\"0\",\"labour\":\"0\"},"
        "{\"row\":2,\"kind\":10,\"name\":\"排水設備\",\"submitted\":\"3000\",\"cost\":\"2400\","
        "\"tax\":\"0\",\"labour\":\"0\"},"
        "{\"row\":3,\"kind\":93,\"name\":\"\",\"submitted\":\"1550\",\"cost\":\"0\","
        "\"tax\":\"0\",\"labour\":\"0\"}],"
        // 差額 and 粗利率 before the tax, which is not added to cost (27 % with it).
        "\"profit\":{\"difference\":\"3100\",\"rate\":\"20%\"}}\n");
    // With `--lines`, each section's lines are listed as well. Only the substring is checked, so
    // the rest of the object's layout stays unpinned.
    CliRun withLines = run(cli::Totals, {PathText(file), "--lines"});
    EXPECT_NE(withLines.out.find("\"lines\":[{\"row\":1,\"kind\":20,\"cost\":\"10000\","
                                 "\"submitted\":\"12500\"}]"),
              std::string::npos);
}

TEST(Cli, ConvertWritesTheSameEstimate) {
    TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", testing::SampleEstimate());
    CliRun r = run(cli::Convert, {PathText(dir / "in.est2"), PathText(dir / "out.est2")});
    ASSERT_EQ(r.status, 0) << r.err;
    // A byte-for-byte comparison: reading and rewriting the sample estimate must not change a
    // single byte.
    EXPECT_EQ(ReadFileBytes(dir / "out.est2"), ReadFileBytes(dir / "in.est2"));
}

TEST(Cli, ErrorsAndUsage) {
    TempFolder dir;
    // A header line whose value does not parse. The error must name the file, the line number 2
    // and the offending key.
    WriteFileAtomically(dir / "bad.est2", "<TITLE>\r\n[DY]=x\r\n</TITLE>\r\n");
    CliRun bad = run(cli::Totals, {PathText(dir / "bad.est2")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bad.est2 2行目 [[DY]]"), std::string::npos) << bad.err;
    CliRun missing = run(cli::Convert, {PathText(dir / "none.est2"), PathText(dir / "x.est2")});
    EXPECT_EQ(missing.status, 1);
    // A failed read must not leave a partial or empty output file behind.
    EXPECT_FALSE(fs::exists(dir / "x.est2"));
    // Missing arguments are a usage error (status 2), kept distinct from the status 1 of a file
    // that cannot be processed.
    EXPECT_EQ(run(cli::Totals, {}).status, 2);
    EXPECT_EQ(run(cli::Convert, {"only-one"}).status, 2);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(Cli, DatabaseCommands) {
    testing::TempFolder dir;
    std::string folder = PathText(dir / "db");
    // Every call goes to the same database folder under the temporary directory. The database is
    // created on first use.
    auto db = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--folder", folder});
        return run(cli::Database, args);
    };
    EstimateImage image = testing::SampleEstimate();
    // Blanked so that the number must come from `--number`, or from automatic numbering once that
    // is turned off below.
    image.header.set(header::EstimateNumber, "");
    WriteEstimateTextFile(dir / "a.est2", image);

    // Without automatic numbering a number must be given.
    ASSERT_EQ(db({"list"}).status, 0);
    // The first `list` has created the database and its configuration row. This update changes
    // that row so the next save without `--number` is refused with status 1.
    Connection(dir / "db" / "quorvelR7.db3")
        .execute("UPDATE estconf SET notes=? WHERE conf=?", {"[EDIT_OPT1]=FALSE", "QUORVEL"});
    EXPECT_EQ(db({"save", PathText(dir / "a.est2")}).status, 1);
    CliRun saved = db({"save", PathText(dir / "a.est2"), "--number", "A-100"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "A-100\n");
    // A number holding an apostrophe must be stored and listed intact, which exercises quoting in
    // both SQL and JSON.
    EXPECT_EQ(db({"save", PathText(dir / "a.est2"), "--number", "B'1"}).status, 0);

    // With one estimate per page, the two stored estimates give 2 pages. Page 2 under sort 1 is
    // expected to hold B'1.
    CliRun listed = db({"list", "--sort", "1", "--per-page", "1", "--page", "2"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"count\":2,\"pages\":2,\"page\":2"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("\"number\":\"B'1\""), std::string::npos);
    EXPECT_NE(listed.out.find("\"status_name\":\"成約\""), std::string::npos);

    // Reads back by number. The written file must carry the number A-100 that the database
    // assigned, not the blank number of the source file.
    CliRun got = db({"get", "A-100", PathText(dir / "out.est2")});
    ASSERT_EQ(got.status, 0) << got.err;
    EstimateImage back = ReadEstimateTextFile(dir / "out.est2");
    EXPECT_EQ(back.header.get(header::EstimateNumber), "A-100");
    EXPECT_EQ(back.sheets.at(1).size(), image.sheets.at(1).size());

    // The copy's number is the prefix followed by the original number, giving R-A-100.
    CliRun copies = db({"duplicate", "A-100", "--prefix", "R-", "--tag", "複製"});
    ASSERT_EQ(copies.status, 0) << copies.err;
    EXPECT_EQ(copies.out, "R-A-100\n");
    EXPECT_EQ(db({"status", "4", "R-A-100"}).status, 0);
    EXPECT_NE(db({"list", "--status", "4"}).out.find("\"count\":1,"), std::string::npos);
    // Deletes two numbers in one call, leaving only A-100, hence the count of 1.
    EXPECT_EQ(db({"delete", "R-A-100", "B'1"}).status, 0);
    EXPECT_NE(db({"list"}).out.find("\"count\":1,"), std::string::npos);

    // The counter is separate from stored numbers and advances on each call, even though nothing
    // is saved.
    EXPECT_EQ(db({"next-number"}).out, "KT00001\n");
    EXPECT_EQ(db({"next-number"}).out, "KT00002\n");
    // Status 9 is outside the accepted codes, so it is a usage error rather than a database
    // failure.
    EXPECT_EQ(db({"status", "9", "A-100"}).status, 2);
    EXPECT_EQ(db({"frobnicate"}).status, 2);
    EXPECT_EQ(db({"get", "nothing", PathText(dir / "x.est2")}).status, 1);
}

// The address book and the master lists of the cover fields, listed by tab, added and changed.
TEST(Cli, CoverListCommands) {
    testing::TempFolder dir;
    // Same helper shape as in DatabaseCommands. It is repeated here because each test needs its
    // own folder.
    auto db = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--folder", PathText(dir / "db")});
        return run(cli::Database, args);
    };
    // Over whatever the factory book holds, under tabs of their own.
    CliRun added = db({"address", "add", "--name", "O'Brien \"設備\"", "--tab", "テスト'1",
                       "--header", "OB", "--width", "6"});
    ASSERT_EQ(added.status, 0) << added.err;
    // The id is generated by the database. It is pulled from the output so the rest of the object
    // can be compared exactly.
    const auto idAt = added.out.find("\"id\":\"");
    ASSERT_NE(idAt, std::string::npos);
    // An offset of 6 skips the six characters of `"id":"`. The id runs to the next double quote.
    const std::string id = added.out.substr(idAt + 6, added.out.find('"', idAt + 6) - (idAt + 6));
    EXPECT_EQ(added.out, "{\"id\":\"" + id +
                             "\",\"text\":\"O'Brien \\\"設備\\\"\",\"honorific\":\"御中\","
                             "\"tab\":\"テスト'1\",\"header\":\"OB\",\"width\":\"6\","
                             "\"counter\":\"0\"}\n");
    // The update changes only the honorific and the counter. The expected output shows tab, header
    // and width kept from the add.
    CliRun updated = db({"address", "update", id, "--honorific", "様", "--counter", "12"});
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_NE(updated.out.find("\"honorific\":\"様\",\"tab\":\"テスト'1\",\"header\":\"OB\","
                               "\"width\":\"6\",\"counter\":\"12\""),
              std::string::npos)
        << updated.out;
    CliRun listed = db({"address", "list", "--tab", "テスト'1"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The first tab offered is the catch-all one, ahead of the tabs the entries define.
    EXPECT_TRUE(listed.out.starts_with("{\"tabs\":[\"すべて\",")) << listed.out;
    EXPECT_NE(listed.out.find("\"テスト'1\""), std::string::npos);
    EXPECT_NE(listed.out.find("\"rows\":[{\"id\":\"" + id + "\""), std::string::npos) << listed.out;
    // No `},{` means a single row object: the new entry is the only one under its own tab.
    EXPECT_EQ(listed.out.find("},{"), std::string::npos) << "one row under the tab";

    // Master lists are keyed by their number. The entry added to list 4 is checked absent from
    // list 3 below.
    ASSERT_EQ(db({"master", "add", "4", "--text", "従来通り", "--tab", "テスト分類"}).status, 0);
    CliRun master = db({"master", "list", "4", "--tab", "テスト分類"});
    ASSERT_EQ(master.status, 0) << master.err;
    EXPECT_NE(
        master.out.find("\"text\":\"従来通り\",\"honorific\":\"御中\",\"tab\":\"テスト分類\""),
        std::string::npos)
        << master.out;
    EXPECT_EQ(db({"master", "list", "3", "--tab", "テスト分類"}).out.find("従来通り"),
              std::string::npos);

    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Each case pairs arguments with the expected status. An unknown id is a runtime failure (1).
    // A missing name, a width of 11, list 8, `--header` on a master entry and a `remove` action
    // are rejected as usage (2).
    for (const Case& c : {Case{{"address", "update", "999999", "--name", "x"}, 1},
                          Case{{"address", "add", "--tab", "x"}, 2},
                          Case{{"address", "add", "--name", "x", "--width", "11"}, 2},
                          Case{{"master", "list", "8"}, 2},
                          Case{{"master", "add", "1", "--text", "x", "--header", "H"}, 2},
                          Case{{"address", "remove", "1"}, 2}}) {
        EXPECT_EQ(db(c.args).status, c.status) << c.args[0] << ' ' << c.args[1];
    }
}

// A command line cannot ask: what would replace an estimate, store a number cut to its field or
// act on a number that is not stored is refused, with a message and a status other than 0.
TEST(Cli, DatabaseRefusals) {
    testing::TempFolder dir;
    const fs::path folder = dir / "db";
    auto db = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--folder", PathText(folder)});
        return run(cli::Database, args);
    };
    EstimateImage image = testing::SampleEstimate();
    image.header.set(header::EstimateNumber, "");
    const std::string file = PathText(dir / "a.est2");
    WriteEstimateTextFile(dir / "a.est2", image);
    ASSERT_EQ(db({"save", file, "--number", "A-100"}).status, 0);
    // The number fills its field exactly, at 12 bytes by the field's count. One more character, as
    // in the refusal case below, goes over.
    ASSERT_EQ(db({"save", file, "--number", "見積第一二号"}).status, 0);  // 12 bytes

    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each case pairs a refused command with a fragment its error must contain. Cases include a
    // number already stored without `--overwrite`, over-long numbers, control or emoji characters,
    // unknown numbers, and impossible or out-of-range dates.
    const std::vector<Case> cases{
        {{"save", file, "--number", "A-100"}, "--overwrite"},
        {{"save", file, "--number", "見積第一二号"}, "--overwrite"},
        {{"save", file, "--number", "A-1000000000000"}, "12 バイト"},
        {{"save", file, "--number", "見積第一二三号"}, "12 バイト"},
        {{"save", file, "--number", "A-\n100"}, "使えない文字"},
        {{"save", file, "--number", "A-😀"}, "使えない文字"},
        {{"status", "1", "NONE-1"}, "見積番号 NONE-1 はありません"},
        {{"delete", "NONE-2"}, "見積番号 NONE-2 はありません"},
        {{"duplicate", "NONE-3", "--prefix", "R-"}, "見積番号 NONE-3 はありません"},
        {{"duplicate", "A-100", "--prefix", "R-", "--date", "9999-99-99"},
         "正しい日付ではありません"},
        {{"duplicate", "A-100", "--prefix", "R-", "--date", "2026-02-29"}, "2026-02-29"},
        {{"duplicate", "A-100", "--prefix", "R-", "--date", "2026-04-31"}, "2026-04-31"},
        {{"duplicate", "A-100", "--prefix", "R-", "--date", "2026-00-10"}, "2026-00-10"},
        {{"duplicate", "A-100", "--prefix", "R-", "--date", "1988-12-31"}, "1988-12-31"},
    };
    // SCOPED_TRACE labels any failure with the expected fragment, so a failing case in the loop
    // can be identified.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        CliRun r = db(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Still two estimates: no refused command stored or deleted anything.
    EXPECT_NE(db({"list"}).out.find("\"count\":2,"), std::string::npos);
    // 2028 is a leap year, so 29 February is accepted, unlike 2026-02-29 above.
    CliRun leap = db({"duplicate", "A-100", "--prefix", "R-", "--date", "2028-02-29"});
    EXPECT_EQ(leap.status, 0) << leap.err;
    EXPECT_EQ(leap.out, "R-A-100\n");
    EXPECT_EQ(db({"save", file, "--number", "A-100", "--overwrite"}).status, 0);

    // Issued numbers pass over one stored by hand.
    ASSERT_EQ(db({"save", file, "--number", "KT00001"}).status, 0);
    // The counter would next issue KT00001, but that number is now stored, so it moves past it to
    // KT00002.
    EXPECT_EQ(db({"next-number"}).out, "KT00002\n");
}

// A file this process cannot write: read-only, and for root, who writes read-only files,
// immutable as well where the file system allows it. Made writable again when it goes.
class UnwritableFile {
  public:
    // Removes every write bit. Root can still open the file, so the file is also marked immutable
    // when chattr succeeds. `immutable_` records that so the destructor undoes it.
    explicit UnwritableFile(fs::path file) : file_(std::move(file)) {
        fs::permissions(file_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        if (writable()) {
            immutable_ =
                std::system(("chattr +i '" + PathText(file_) + "' 2>/dev/null").c_str()) == 0;
        }
    }
    // Reverses the constructor in the opposite order. The immutable flag must go before the
    // permission change can take effect for root.
    ~UnwritableFile() {
        if (immutable_) std::system(("chattr -i '" + PathText(file_) + "'").c_str());
        fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    // Probes by opening for append, which does not truncate the file. If it still succeeds, the
    // tests skip rather than fail.
    bool writable() const { return static_cast<bool>(std::ofstream(file_, std::ios::app)); }

  private:
    fs::path file_;
    bool immutable_ = false;
};

// A number whose counter could not be stored would be issued again.
TEST(Cli, NextNumberOfADatabaseThatCannotBeWrittenFails) {
    testing::TempFolder dir;
    const std::vector<std::string> nextNumber{"--folder", PathText(dir / "db"), "next-number"};
    // The first call creates the database and issues KT00001, so the file exists before it is made
    // read-only.
    ASSERT_EQ(run(cli::Database, nextNumber).out, "KT00001\n");
    {
        UnwritableFile readOnly(dir / "db" / "quorvelR7.db3");
        // GTEST_SKIP inside the block ends the test before the later step, so the file is restored
        // by the destructor either way.
        if (readOnly.writable()) GTEST_SKIP() << "the database file cannot be made read-only";
        CliRun refused = run(cli::Database, nextNumber);
        EXPECT_EQ(refused.status, 1);
        // Nothing on standard output: the number is not printed when its counter could not be
        // saved.
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("連番を保存できませんでした"), std::string::npos) << refused.err;
    }
    // Once writable again, the counter resumes at KT00002. The refused call did not consume a
    // number.
    EXPECT_EQ(run(cli::Database, nextNumber).out, "KT00002\n");
}

// `quorvel-cli db --folder FOLDER ...`
auto dbIn(const fs::path& folder) {
    // The folder is captured as text by value, so the lambda stays valid after the path argument
    // goes away.
    return [folder = PathText(folder)](std::vector<std::string> args) {
        args.insert(args.begin(), {"--folder", folder});
        return run(cli::Database, args);
    };
}

// A write the database cannot take says what failed and why, in the user's words, on every
// command that writes; nothing is printed on standard output.
TEST(Cli, WritesToAReadOnlyDatabaseSayWhatFailedAndWhy) {
    testing::TempFolder dir;
    const auto db = dbIn(dir / "db");
    WriteEstimateTextFile(dir / "a.est2", testing::SampleEstimate());
    // Stores A-1 while the file can still be written, so the overwrite, delete, status and
    // duplicate cases act on an existing estimate.
    ASSERT_EQ(db({"save", PathText(dir / "a.est2"), "--number", "A-1"}).status, 0);
    UnwritableFile readOnly(dir / "db" / "quorvelR7.db3");
    if (readOnly.writable()) GTEST_SKIP() << "the database file cannot be made read-only";
    // One entry per writing command. Each must fail with status 1 and a message that names the
    // database file and the read-only cause.
    const std::vector<std::vector<std::string>> writes{
        {"save", PathText(dir / "a.est2"), "--number", "A-2"},
        {"save", PathText(dir / "a.est2"), "--number", "A-1", "--overwrite"},
        {"delete", "A-1"},
        {"status", "2", "A-1"},
        {"duplicate", "A-1", "--prefix", "C-"},
        {"master", "add", "1", "--text", "現場"},
        {"tanka", "add", "--group", "1", "--name", "仕切弁"},
        {"tanka", "rename-category", "弁類", "バルブ"},
    };
    for (const auto& args : writes) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        CliRun r = db(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("できませんでした。"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("読み取り専用"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("quorvelR7.db3"), std::string::npos) << r.err;
        // The raw database error text must not reach the user. Only the translated explanation may
        // appear.
        EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("SQL"), std::string::npos) << r.err;
    }
}

// A list whose search or result cannot be printed prints its notice and no part of the object.
TEST(Cli, AListIsPrintedWholeOrNotAtAll) {
    testing::TempFolder dir;
    const auto db = dbIn(dir / "db");
    // Creates the database so the raw inserts below have a table to go into.
    ASSERT_EQ(db({"list"}).status, 0);
    {
        // Two amounts whose sum no amount can hold.
        Connection connection(dir / "db" / "quorvelR7.db3");
        // Each row's total is 900000000000000. Together they give 1.8e15, which the comment above
        // says no amount can hold, so summing them in `list` must fail.
        for (const char* number : {"HUGE-1", "HUGE-2"}) {
            connection.execute(
                "INSERT INTO estimate(estnumber,ALLGTOTAL,status,data) VALUES(?,?,?,'')",
                {number, "900000000000000", "0"});
        }
    }
    // A search or tab string of 200000 characters, long enough to push the query or its output
    // past a limit.
    const std::string huge(200000, 'x');
    const std::vector<std::vector<std::string>> lists{
        {"list"},
        {"list", "--search", huge},
        {"tanka", "list", "--group", "1", "--search", huge},
        {"tanka", "list", "--group", "10", "--name", huge},
        {"master", "list", "1", "--tab", huge},
        {"address", "list", "--tab", huge},
    };
    // A listing may succeed or fail, but it must never print part of an object. Success means a
    // single `{…}` line; failure means status 1, empty output and a message.
    for (const auto& args : lists) {
        SCOPED_TRACE(args[0] + " " + args[args.size() > 1 ? 1 : 0]);
        CliRun r = db(args);
        // With the huge rows present, any success must be a complete object, beginning with `{`
        // and ending with `}` and a newline.
        if (r.status == 0) {
            ASSERT_FALSE(r.out.empty());
            EXPECT_EQ(r.out.front(), '{');
            EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(r.err.empty());
        }
    }
    // The overflowing total is refused, not printed as a half object.
    EXPECT_EQ(db({"list"}).status, 1);
}

// Installations saving the same new number at once: one estimate is stored, the others are
// refused, none replaces the one that was stored.
TEST(Cli, SimultaneousSavesOfOneNumberStoreExactlyOne) {
    testing::TempFolder dir;
    const std::string folder = PathText(dir / "db");
    // Creates the database before the race, so the concurrent processes do not also race to create
    // it.
    ASSERT_EQ(run(cli::Database, {"--folder", folder, "list"}).status, 0);
    constexpr int kSavers = 4;
    for (int i = 0; i < kSavers; ++i) {
        EstimateImage image = testing::SampleEstimate();
        // Each saver's file gets a distinct addressee, so the stored row shows which process won.
        image.header.set(header::Addressee1, "宛先" + std::to_string(i));
        WriteEstimateTextFile(dir / ("e" + std::to_string(i) + ".est2"), image);
    }
    // Eight rounds, each with a fresh number, raise the chance that the processes really overlap
    // at least once.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::string number = "RACE-" + std::to_string(round);
        std::string script;
        for (int i = 0; i < kSavers; ++i) {
            const std::string n = std::to_string(i);
            // Each saver runs the real executable in the background. Its stderr goes to errN and
            // its exit status to statusN, so results can be read after `wait`.
            script += "(\"" QUORVEL_CLI_PATH "\" db --folder \"" + folder + "\" save \"" +
                      PathText(dir / ("e" + n + ".est2")) + "\" --number " + number + " 2>\"" +
                      PathText(dir / ("err" + n)) + "\"; echo $? >\"" +
                      PathText(dir / ("status" + n)) + "\") & ";
        }
        // The outer single quotes wrap the whole script for `sh -c`. `wait` makes the shell return
        // only after every saver has finished.
        ASSERT_EQ(std::system(("sh -c '" + script + "wait'").c_str()), 0);
        std::vector<int> succeeded;
        for (int i = 0; i < kSavers; ++i) {
            const std::string n = std::to_string(i);
            std::string status = ReadFileBytes(dir / ("status" + n)).value();
            // Strips the newline that `echo` adds, so the status compares as plain "0" or "1".
            status.erase(status.find_last_not_of("\r\n") + 1);
            const std::string err = ReadFileBytes(dir / ("err" + n)).value();
            if (status == "0") {
                succeeded.push_back(i);
            } else {
                EXPECT_EQ(status, "1") << err;
                EXPECT_NE(err.find("既に保存されています"), std::string::npos) << err;
            }
        }
        // Exactly one process reports success. Each other one must have failed with status 1 and
        // the already-saved message.
        ASSERT_EQ(succeeded.size(), 1u);
        // The stored row must be the winner's: a loser that reported failure must not have
        // replaced it afterwards.
        const auto rows = Connection(dir / "db" / "quorvelR7.db3")
                              .query("SELECT ATESAKI_1 FROM estimate WHERE estnumber=?", {number});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], "宛先" + std::to_string(succeeded[0]));
    }
}

TEST(Cli, DatabaseHelpPrintsTheUsageAndOpensNothing) {
    testing::TempFolder dir;
    CliRun help = run(cli::Database, {"--folder", PathText(dir / "db"), "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("使い方: quorvel-cli db", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("next-number"), std::string::npos);
    EXPECT_EQ(help.err, "");
    // The folder is never created, which shows that `--help` returns before the database is
    // opened.
    EXPECT_FALSE(fs::exists(dir / "db"));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Like `run`, but it feeds the script through an istringstream standing in for standard input.
CliRun apply(const std::vector<std::string>& args, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = cli::Apply(args, in, out, err);
    return {status, out.str(), err.str()};
}

TEST(Cli, ApplyRunsAScriptOnAnEstimate) {
    testing::TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", twoSections());
    std::string in = PathText(dir / "in.est2"), out = PathText(dir / "out.est2");
    // The script first writes a line and answers "no" in advance, then reopens the input file,
    // which discards the unsaved line. It writes two lines, undoes and redoes the last write, and
    // renames section 2 on the breakdown sheet.
    CliRun r =
        apply({in, out},
              "@sheet 1\n"
              "WM_DATAWRITE;捨てる行;;式;0;1;0;0;1;1;0;0;10;;;;;;;;;;\n"
              "@answer no\n"
              "WM_FILESELECT;" +
                  in +
                  ";\n"
                  "@sheet 1\n"
                  "@select 2\n"
                  "WM_DATAWRITE;保温;t20;ｍ;500;600;0;0;10;10;0;0;20;11999;;;;;;;;;\n"
                  "@select 1\n"
                  "WM_AUTOUP;\r\n"
                  "WM_DATAWRITE;配管用炭素鋼鋼管;SGP 25A;ｍ;700;900;0;0;5;5;0;0;20;11999;;;;;;;;;\n"
                  "@undo\n"
                  "@redo\n"
                  "@sheet 0\n"
                  "@select 2\n"
                  "WM_KEITO;排水衛生設備;\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The unsaved-changes question raised by reopening is printed on standard error. The `@answer
    // no` line supplies the reply.
    EXPECT_EQ(r.err, "編集中のデータを保存しますか？\n");  // the question answered by the script
    EstimateImage result = ReadEstimateTextFile(dir / "out.est2");
    const auto& lines = result.sheets.at(1);
    ASSERT_GE(lines.size(), 2u);
    // The name field joins name and specification with ';', so an empty specification leaves the
    // trailing ';'.
    for (const LineRecord& line : lines)  // reopening without saving dropped it
        EXPECT_NE(line.get(line::Name), "捨てる行;");
    // The SGP 25A line survives `@undo` followed by `@redo`, and sits just before the line written
    // at row 2.
    EXPECT_EQ(lines[lines.size() - 2].get(line::Name), "配管用炭素鋼鋼管;SGP 25A");
    EXPECT_EQ(lines.back().get(line::Name), "保温;t20");
    // Section index 1 is the second breakdown row, selected by `@select 2` on sheet 0.
    EXPECT_EQ(result.sections[1].get(section::Name), "排水衛生設備");
}

// A script's prints leave their print data in the work folder and show each launch of the print
// program instead of starting it.
TEST(Cli, ApplyPrintsLeaveThePrintDataAndShowTheLaunches) {
    // The estimate number becomes the name of the print data file, P-10.dat.
    testing::TempFolder dir;
    EstimateImage image = twoSections();
    image.header.set(header::EstimateNumber, "P-10");
    WriteEstimateTextFile(dir / "in.est2", image);
    const std::string work = PathText(dir / "work");
    CliRun r = apply({PathText(dir / "in.est2"), PathText(dir / "out.est2"), "--work", work},
                     "@sheet 2\n@ActionPrint1Execute\n@ActionPrint2Execute\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected prefix of each launch line: a tab-separated command, the print program beside
    // the executable, then the work folder given twice.
    const std::string launch = "起動\t" + PathText(ExecutableFolder() / "folioscope") + "\t△;\"" +
                               work + "\";\"" + work + "\";\"";
    const std::vector<std::string> out = SplitLines(r.out);
    // Two launch lines, one per print command, then the output path that apply prints last.
    ASSERT_EQ(out.size(), 3u) << r.out;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(out[i].starts_with(launch)) << out[i];
        EXPECT_TRUE(out[i].ends_with("\";\"Release Version " QUORVEL_VERSION "\";")) << out[i];
    }
    EXPECT_EQ(out[2], PathText(dir / "out.est2"));
    // The last print, of the whole estimate, replaced the one of section 2.
    const EstimateImage printed = ReadEstimateTextFile(dir / "work" / "printdata" / "P-10.dat");
    // The file holds the last print. Both sections being present shows it is the whole estimate,
    // not section 2 alone.
    ASSERT_GE(printed.sections.size(), 2u);
    EXPECT_EQ(printed.sections[0].get(section::Name), "給水設備");
    EXPECT_EQ(printed.sections[1].get(section::Name), "排水設備");
}

// @entry opens the line entry dialog on the selected row with its line in the boxes; @entryset
// fills boxes, whose values may hold a ';' (it stays in its field, full-width); @entrysend is
// 積算転記, after which the dialog goes on with the next row. Its refusals are among the mistakes
// below.
TEST(Cli, ApplyDrivesTheLineEntryDialog) {
    testing::TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", twoSections());
    const std::string in = PathText(dir / "in.est2"), out = PathText(dir / "out.est2");
    // Two spaces before `remark` check that runs of spaces separate boxes. `unit=m;2` and
    // `remark=north;side` check that a ';' inside a value stays in the field.
    CliRun r = apply({in, out},
                     "@sheet 1\n@select 1\n@entry\n"
                     "@entryset name=配;管 unit=m;2  remark=north;side qty=2 costqty=2 price=100\n"
                     "@entrysend\n"
                     "@entryset name=継手 unit=個 qty=3 price=50 kind=0 amount=別;途\n"
                     "@entrysend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage result = ReadEstimateTextFile(dir / "out.est2");
    const auto& lines = result.sheets.at(1);
    auto named = [&](const std::string& prefix) -> const LineRecord* {
        for (const LineRecord& l : lines)
            if (l.get(line::Name).starts_with(prefix)) return &l;
        return nullptr;
    };
    // The ASCII ';' became the full-width '；', so the name keeps its single ';' separator before
    // the specification.
    const LineRecord* first = named("配；管;");
    ASSERT_NE(first, nullptr);
    // The specification SGP 20A was kept from the row the dialog opened on, because no box set it.
    EXPECT_EQ(first->get(line::Name), "配；管;SGP 20A");  // the 仕様 came from the row
    EXPECT_EQ(first->get(line::Unit), "m；2");
    EXPECT_EQ(first->get(line::Remark), "north；side");
    EXPECT_EQ(first->get(line::Origin), LineOrigin::LineEntry);
    EXPECT_EQ(first->get(line::LabourFactor), Money());
    // Amount = qty × price = 2 × 100 = 200, and below 3 × 50 = 150. The `amount=` box given to the
    // second entry does not change its result.
    EXPECT_EQ(first->get(line::SubmittedAmount), Money::fromInteger(200));
    const LineRecord* second = named("継手;");
    ASSERT_NE(second, nullptr);
    // Pointer difference of 1: the second send filled the row right after the first within the
    // same vector.
    EXPECT_EQ(second - first, 1);  // continuous entry: the next row
    EXPECT_EQ(second->get(line::SubmittedAmount), Money::fromInteger(150));
    EXPECT_EQ(named("配管用炭素鋼鋼管"), nullptr);  // row 1 was overwritten
}

// @select reaches every row the grid offers: ten empty rows below the last line or section and
// those the add-rows commands add. A write there fills the rows between with empty ones.
TEST(Cli, ApplySelectsEveryRowTheGridOffers) {
    // Sheet 1 holds one line and the breakdown sheet three sections. With ten empty rows offered
    // below, the last selectable rows are 11 and 13.
    testing::TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", twoSections());  // one line on sheet 1, three rows
    const std::string write = "WM_DATAWRITE;保温;t20;ｍ;500;600;0;0;10;10;0;0;20;11999;;;;;;;;;\n";
    struct Case {
        std::string script;
        std::size_t lines;  // on sheet 1
        std::size_t sections;
    };
    // Writing at row 11 gives 11 lines, nine of them empty. The add-row commands raise the reach
    // to row 22. KEITO at breakdown row 13 gives 13 sections.
    const std::vector<Case> cases{
        {"@sheet 1\n@select 11\n" + write, 11, 3},
        {"@sheet 1\n@AddGridRow\n@AddGridRows\n@select 22\n" + write, 22, 3},
        {"@sheet 0\n@select 13\nWM_KEITO;機械設備;\n", 1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CliRun r = apply({PathText(dir / "in.est2"), PathText(dir / "out.est2")}, c.script);
        ASSERT_EQ(r.status, 0) << r.err;
        EstimateImage result = ReadEstimateTextFile(dir / "out.est2");
        const auto& lines = result.sheets.at(1);
        ASSERT_EQ(lines.size(), c.lines);
        ASSERT_EQ(result.sections.size(), c.sections);
        // With only one line there are no filler rows to check. Otherwise the row just before the
        // written one must be an empty filler.
        if (c.lines > 1) {
            EXPECT_EQ(lines.back().get(line::Name), "保温;t20");
            EXPECT_EQ(lines[c.lines - 2].get(line::Kind), LineKind::Empty);
            EXPECT_EQ(lines[c.lines - 2].get(line::Name), ";");  // the empty name;仕様
        }
        if (c.sections > 3) {
            EXPECT_EQ(result.sections.back().get(section::Name), "機械設備");
        }
    }
}

// The window's commands that need no window answer to their menu names in a script: the
// context menu's delete and 取り消し as the window runs them.
TEST(Cli, ApplyRunsTheWindowsCommandsByTheirNames) {
    testing::TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", twoSections());
    // On sheet 1 a delete is undone, so the pipe line remains. On sheet 2 the delete stands, so
    // that sheet ends up absent or empty.
    CliRun r = apply({PathText(dir / "in.est2"), PathText(dir / "out.est2")},
                     "@sheet 1\n@select 1\n@PopupDelete\n@ActionUndo\n"
                     "@sheet 2\n@select 1\n@PopupDelete\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage result = ReadEstimateTextFile(dir / "out.est2");
    ASSERT_EQ(result.sheets.count(1), 1u);
    ASSERT_EQ(result.sheets.at(1).size(), 1u);
    EXPECT_EQ(result.sheets.at(1)[0].get(line::Name), "配管用炭素鋼鋼管;SGP 20A");
    EXPECT_TRUE(result.sheets.count(2) == 0 || result.sheets.at(2).empty());
}

// Every mistake ends the script at its line with status 2, and nothing is written.
TEST(Cli, ApplyStopsAtTheFirstMistakeWithItsLine) {
    // The output path is shared by every case. The check for its absence after each one shows that
    // a failing script never writes.
    testing::TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", twoSections());  // three breakdown rows
    std::string in = PathText(dir / "in.est2"), out = PathText(dir / "out.est2");
    const std::string write = "WM_DATAWRITE;a;;式;0;1;0;0;1;1;0;0;10;;;;;;;;;;\n";
    struct Case {
        std::string script;
        const char* line;
        const char* says;
    };
    // Each case gives a script, the line number the error must name, and a fragment of its
    // message. The row limits 13 and 11 follow from three sections and one line plus ten empty
    // rows.
    const std::vector<Case> cases{
        {"@sheet 1\n@ActionDoesNotExist\n", "2行目", "@ActionDoesNotExist"},
        {"@select x\n", "1行目", "数値"},
        {"@sheet 5\n", "1行目", "シート番号"},
        {"@sheet 2147483647\n", "1行目", "シート番号"},
        {"@sheet 1\n@select 1 2147483647\n", "2行目", "行番号"},
        {"@sheet 0\n@select 14\n", "2行目", "行番号は 13 まで"},
        {"@sheet 1\n@select 12\n", "2行目", "行番号は 11 まで"},
        // Rows added on a detail sheet go with the change to the breakdown sheet.
        {"@sheet 1\n@AddGridRows\n@sheet 0\n@sheet 2\n@select 12\n", "5行目", "行番号"},
        {"@sheet 1\nWM_NOSUCHCOMMAND;\n", "2行目", "何もしませんでした"},
        {"@sheet 0\n" + write, "2行目", "何もしませんでした"},  // lines go on a detail sheet
        {"@sheet 1\nWM_DATAWRITE;a;;式;0;900000000000000;0;0;1;900000;0;0;10;;;;;;;;;;\n", "2行目",
         "実行できませんでした"},
        {"@sheet 1\n" + write + "WM_FILESELECT;" + in + ";\n", "3行目", "答えのない問い合わせ"},
        {"@sheet 1\n" + write + "@answer cancel\nWM_FILESELECT;" + in + ";\n", "4行目",
         "編集中の見積がそのままです"},
        // The line entry dialog: not open, not on a detail sheet, unknown boxes and values, and
        // a refused entry.
        {"@sheet 1\n@entryset name=a\n", "2行目", "@entry"},
        {"@sheet 0\n@entry\n", "2行目", "明細シート"},
        {"@sheet 1\n@entry\n@entryset size=3\n", "3行目", "size"},
        {"@sheet 1\n@entry\n@entryset qty=abc\n", "3行目", "qty"},
        {"@sheet 1\n@entry\n@entryset kind=9\n", "3行目", "kind"},
        {"@sheet 1\n@entry\n@entryset qty=-1 unit=m\n@entrysend\n", "4行目", "減額機能"},
    };
    // Each mistake must exit with status 2 and prefix its message with the command name and line.
    // The output file must still not exist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CliRun r = apply({in, out}, c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string("quorvel-cli apply: ") + c.line), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.est2"));
    }
    // An input file that does not exist is a failure to read (status 1), not a script mistake
    // (status 2), even with an empty script.
    EXPECT_EQ(apply({PathText(dir / "none.est2"), out}, "").status, 1);
}

}  // namespace
}  // namespace quorvel
