/*
 * Exercises the csv and parts subcommands in process on a two-section estimate written by
 * WriteEstimate. The csv tests check the CP932 row a section yields, the status for each bad
 * argument list, and that no spelling of the input as the output overwrites it. The parts tests
 * save a run of lines from section 1 into a named group under the work folder, list groups and
 * parts, and load them back at a line into a new file. They also check that no refused save or
 * load writes a part anywhere. Status 2 marks argument mistakes and 1 a refusal or missing data.
 */
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "cli_commands.h"
#include "common/cp932.h"
#include "common/files.h"
#include "core/estimate_files.h"
#include "core/estimate_text.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

Money M(const char* text) {
    // Dereferences without a check, so the text must parse as a plain number.
    return *Money::fromPlainText(text);
}

LineRecord Item(const std::string& name, const char* quantity, const char* price) {
    LineRecord line;
    line.set(line::Name, name);
    line.set(line::Kind, LineKind::ItemDecimal);
    line.set(line::Unit, "ｍ");
    line.set(line::DataGroup, Money::fromInteger(DataGroup::A));
    line.set(line::SubmittedQuantity, M(quantity));
    line.set(line::SubmittedUnitPrice, M(price));
    line.set(line::SubmittedAmount, M("1"));  // stale: the commands calculate
    return line;
}

// Section 1 holds 品1 to 品5, section 2 a pipe line.
fs::path WriteEstimate(const fs::path& file) {
    EstimateImage image;
    for (const char* name : {"給水設備", "排水設備"}) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, name);
        image.sections.push_back(row);
    }
    // Five items at 1 × 100 each, so section 1 totals 500 before any load.
    for (int i = 1; i <= 5; ++i)
        image.sheets[1].push_back(Item("品" + std::to_string(i) + ";仕様", "1", "100"));
    // Section 2's single line is 12.5 × 1000, which csv must calculate as 12500 instead of the
    // stale 1.
    image.sheets[2] = {Item("配管;20A", "12.5", "1000")};
    WriteEstimateTextFile(file, image);
    return file;
}

using testing::CliRun;

CliRun run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
           std::vector<std::string> args) {
    return testing::RunCli(command, std::move(args));
}

// Names of one section's lines in order, read back through ReadEstimateFile.
std::vector<std::string> SectionNames(const fs::path& file, int section) {
    std::vector<std::string> names;
    EstimateImage image = ReadEstimateFile(file);
    for (const LineRecord& line : image.sheets[section])
        names.push_back(line.get(line::Name));
    return names;
}

TEST(CliCsv, WritesTheCalculatedSectionAsCp932Rows) {
    TempFolder dir;
    const std::string in = PathText(WriteEstimate(dir / "見積.est2"));
    const std::string out = PathText(dir / "内訳.csv");
    CliRun r = run(cli::Csv, {in, "2", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // The name splits at ';' into the first two columns, followed by unit, quantity, price and the
    // calculated 12.5 × 1000 = 12500, in CP932 with CRLF.
    EXPECT_EQ(DecodeCp932(*ReadFileBytes(PathFromText(out))), "配管,20A,ｍ,12.5,1000,12500\r\n");

    // No output path and a non-numeric section are usage errors (2); section 3 and a missing input
    // are failures (1).
    const struct {
        std::vector<std::string> args;
        int status;
    } refusals[] = {
        {{in, "2"}, 2},
        {{in, "二", out}, 2},
        {{in, "3", out}, 1},
        {{PathText(dir / "ない.est2"), "1", out}, 1},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(run(cli::Csv, c.args).status, c.status) << c.args[1];
}

TEST(CliParts, SavedLinesAreListedAndLoadAtTheGivenLine) {
    TempFolder dir;
    const std::string in = PathText(WriteEstimate(dir / "見積.est2"));
    const std::string work = PathText(dir / "work");
    const std::string out = PathText(dir / "出力.est2");
    CliRun saved =
        run(cli::Parts, {"save", in, "1", "2", "4", "見積定型", "セット", "--folder", work});
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The group list also shows 特記事項, which this test never saves.
    EXPECT_EQ(run(cli::Parts, {"list", "--folder", work}).out, "特記事項\n見積定型\n");
    EXPECT_EQ(run(cli::Parts, {"list", "見積定型", "--folder", work}).out, "セット\n");

    CliRun loaded =
        run(cli::Parts, {"load", in, "1", "5", "見積定型", "セット", out, "--folder", work});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(SectionNames(PathFromText(out), 1),
              (std::vector<std::string>{"品1;仕様", "品2;仕様", "品3;仕様", "品4;仕様", "品2;仕様",
                                        "品3;仕様", "品4;仕様", "品5;仕様"}));
    // The loaded section is recalculated: eight lines at 1 × 100 give 800.
    EXPECT_EQ(ReadEstimateFile(PathFromText(out)).sections[0].get(section::TotalSubmitted),
              Money::fromInteger(800));
}

TEST(CliParts, MistakesAndRefusals) {
    TempFolder dir;
    const std::string in = PathText(WriteEstimate(dir / "見積.est2"));
    const std::string work = PathText(dir / "work");
    const std::string out = PathText(dir / "出力.est2");
    // The group folder exists beforehand, so no refusal is down to a missing folder, and it must
    // still be empty at the end.
    fs::create_directories(dir / "work" / "part" / "見積定型");
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"list"}, 2},                                                        // no work folder
        {{"copy", "--folder", work}, 2},                                      // unknown operation
        {{"save", in, "1", "3", "2", "見積定型", "x", "--folder", work}, 2},  // last before first
        {{"save", in, "1", "1", "1", "見積定型", "../外", "--folder", work}, 1},
        {{"save", in, "1", "1", "1", "..", "外", "--folder", work}, 1},
        {{"save", in, "1", "1", "1", "ない", "x", "--folder", work}, 1},
        {{"save", in, "7", "1", "1", "見積定型", "x", "--folder", work}, 1},
        {{"load", in, "1", "1", "見積定型", "ない", out, "--folder", work}, 1},
        {{"load", in, "1", "0", "見積定型", "x", out, "--folder", work}, 2},
        // Lines the section does not have (it has five).
        {{"save", in, "1", "6", "9", "見積定型", "外", "--folder", work}, 1},
        {{"save", in, "1", "4", "6", "見積定型", "外", "--folder", work}, 1},
        {{"save", in, "2", "2", "2", "見積定型", "外", "--folder", work}, 1},
        // Names Windows takes for devices.
        {{"save", in, "1", "1", "1", "見積定型", "CON", "--folder", work}, 1},
        {{"save", in, "1", "1", "1", "見積定型", "com1", "--folder", work}, 1},
        {{"save", in, "1", "1", "1", "見積定型", "Lpt9.txt", "--folder", work}, 1},
        {{"save", in, "1", "1", "1", "見積定型", "nul", "--folder", work}, 1},
    };
    // Every case expects a nonzero status, so each must also print a message on standard error.
    for (const auto& c : cases) {
        const CliRun r = run(cli::Parts, c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.size() << " " << c.args[2];
        if (c.status != 0) EXPECT_FALSE(r.err.empty());
    }
    // Neither path-escaping name made a part in the work folder or beside the estimate, and no
    // refused load wrote the output.
    EXPECT_FALSE(fs::exists(dir / "work" / "外.prt"));
    EXPECT_FALSE(fs::exists(dir / "外.prt"));
    EXPECT_FALSE(fs::exists(PathFromText(out)));
    // No part was made in the folder the refusals named.
    EXPECT_TRUE(fs::is_empty(dir / "work" / "part" / "見積定型"));
}

// The CSV of an estimate never replaces the estimate, however the output is spelled.
TEST(CliCsv, AnOutputThatIsTheInputIsRefused) {
    TempFolder dir;
    const fs::path in = WriteEstimate(dir / "見積.est2");
    const std::string before = *ReadFileBytes(in);
    fs::create_directories(dir / "sub");
    // A symlink to the input is one of the spellings; it must still be a symlink afterwards, not
    // replaced by a regular file.
    fs::create_symlink(in, dir / "link.est2");
    for (const fs::path& out :
         {in, dir / "sub" / ".." / "見積.est2", dir / "." / "見積.est2", dir / "link.est2"}) {
        SCOPED_TRACE(PathText(out));
        const CliRun r = run(cli::Csv, {PathText(in), "1", PathText(out)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("入力"), std::string::npos) << r.err;
        // The input's bytes are compared after every attempt, not only once at the end.
        EXPECT_EQ(*ReadFileBytes(in), before);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.est2"));
}

}  // namespace
}  // namespace quorvel
