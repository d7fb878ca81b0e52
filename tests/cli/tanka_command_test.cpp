/*
 * Exercises the tanka price-master subcommands through cli::Database, and their use from scripts
 * through cli::Apply. The fixture's temporary folder holds the database under db. db puts
 * "--folder DIR tanka" ahead of the given arguments and captures exit status, output and errors,
 * while apply runs a script from in.est2 to out.est2 against the same database. add returns the id
 * parsed from the add command's JSON output, and later calls use it to record, code, update and
 * delete that row. Exit status 2 marks a mistaken command line, and 1 marks a refusal or a missing
 * row.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "database/sqlite.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

struct TankaRun {
    int status;
    std::string out;
    std::string err;
};

class TankaCommandTest : public ::testing::Test {
  protected:
    // args is taken by value, so the prefix is inserted without touching the caller's list.
    TankaRun db(std::vector<std::string> args) {
        args.insert(args.begin(), {"--folder", PathText(dir / "db"), "tanka"});
        std::ostringstream out, err;
        const int status = cli::Database(args, out, err);
        return {status, out.str(), err.str()};
    }
    TankaRun apply(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        const int status = cli::Apply(
            {PathText(dir / "in.est2"), PathText(dir / "out.est2"), "--db", PathText(dir / "db")},
            in, out, err);
        return {status, out.str(), err.str()};
    }
    // The id the add printed.
    std::string add(std::vector<std::string> args) {
        args.insert(args.begin(), "add");
        TankaRun r = db(args);
        // A failed add is reported here rather than left to surface in a later call that uses its
        // id.
        EXPECT_EQ(r.status, 0) << r.err;
        // start lands just past the six characters "id":" in the output. For output such as
        // {"id":"42",...}, the substring up to the next quote is 42.
        const auto start = r.out.find("\"id\":\"") + 6;
        return r.out.substr(start, r.out.find('"', start) - start);
    }

    testing::TempFolder dir;
};

TEST_F(TankaCommandTest, AddListUpdateAndTheRecordsThePickersSend) {
    const std::string valve = add({"--group",      "1",           "--category",
                                   "テスト弁",     "--name",      "仕切弁",
                                   "--spec",       "10K 20A",     "--unit",
                                   "個",           "--kind",      "30",
                                   "--labour",     "0.15",        "--cost",
                                   "2450.5",       "--submitted", "3260",
                                   "--cost-extra", "600",         "--submitted-extra",
                                   "800.25",       "--note",      "御支給品"});
    // The % in this name is what the search check below looks for.
    add({"--group", "1", "--category", "テスト弁付属", "--name", "割引100%品"});
    add({"--group", "10", "--category", "給水", "--name", "テスト鋼管", "--spec", "ZZ 20A"});

    // The factory rows are there too.
    TankaRun listed = db({"list", "--group", "1", "--category", "テスト弁"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Listing by category テスト弁 still prints both category names of group 1, while the rows are
    // filtered to that one category.
    EXPECT_NE(listed.out.find("\"テスト弁\",\"テスト弁付属\""), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\"name\":\"仕切弁\""), std::string::npos);
    EXPECT_EQ(listed.out.find("割引"), std::string::npos);  // the category matches whole
    // "%" is searched as a plain character, so only the name containing it matches rather than
    // every row.
    TankaRun percent = db({"list", "--group", "1", "--search", "%"});
    EXPECT_NE(percent.out.find("割引100%品"), std::string::npos);
    EXPECT_EQ(percent.out.find("仕切弁"), std::string::npos);  // % is a character
    // Name and spec narrow together: ZZ 20A is found with spec 20A and missing with 25A.
    TankaRun spec = db({"list", "--group", "10", "--name", "テスト", "--spec", "20A"});
    EXPECT_NE(spec.out.find("\"names\":[\"テスト鋼管\"]"), std::string::npos) << spec.out;
    EXPECT_EQ(db({"list", "--group", "10", "--name", "テスト", "--spec", "25A"}).out.find("ZZ"),
              std::string::npos);

    // The record line lays out name, spec, unit, cost 2450.5, submitted 3260, the extras 600 and
    // 800.25, quantity 23 twice, kind 30, labour 0.15 and section 2, then the note.
    TankaRun record = db({"record", valve, "23", "--section", "2"});
    ASSERT_EQ(record.status, 0) << record.err;
    EXPECT_EQ(record.out,
              "WM_DATAWRITE;仕切弁;10K 20A;個;2450.5;3260;600;800.25;23;23;0;0;30;0;;0;0.15;2;0;0;"
              "御支給品;\n");
    // The code line puts two zeros between the prices and the extras, then labour 0.15, one more
    // field and the note.
    EXPECT_EQ(db({"code", valve}).out,
              "[code];仕切弁;10K 20A;個;2450.5;3260;0;0;600;800.25;0.15;6;御支給品;\n");

    // Options left out keep their stored values.
    TankaRun updated = db({"update", valve, "--group", "1", "--cost", "2500"});
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_NE(updated.out.find("\"cost\":\"2500\",\"submitted\":\"3260\""), std::string::npos);
    EXPECT_NE(updated.out.find("\"note\":\"御支給品\""), std::string::npos);

    // Only the one row whose category is exactly テスト弁 is renamed, so the テスト弁付属 row is not
    // counted.
    EXPECT_EQ(db({"rename-category", "テスト弁", "テストバルブ"}).out, "{\"changed\":1}\n");
    // Deletion is checked against the group given, so the wrong group leaves the row in place and
    // exits 1. After the real delete, a code lookup exits 1.
    EXPECT_EQ(db({"delete", valve, "--group", "10"}).status, 1);  // not of that group
    EXPECT_EQ(db({"delete", valve, "--group", "1"}).status, 0);
    EXPECT_EQ(db({"code", valve}).status, 1);
}

TEST_F(TankaCommandTest, MistakenCommandLines) {
    // Each line is a usage mistake and exits 2: list without a group or with group 20, a search
    // combined with a name, add without a name, a cost that is not a number, record without a
    // quantity or without --section, and an unknown subcommand.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list"},
             {"list", "--group", "20"},
             {"list", "--group", "1", "--search", "a", "--name", "b"},
             {"add", "--group", "1"},
             {"add", "--group", "1", "--name", "x", "--cost", "12a"},
             {"record", "1", "--section", "1"},
             {"record", "1", "2"},
             {"frobnicate"},
         }) {
        EXPECT_EQ(db(args).status, 2) << args[0];
    }
    // A well-formed update of an id that does not exist exits 1, not 2.
    EXPECT_EQ(db({"update", "999", "--group", "1", "--cost", "1"}).status, 1);
}

// What the master cannot keep is refused where it is stored, and a price of another kind stored
// by an older program is refused where it is transferred: exit 1, the reason, no output, and
// nothing stored or written.
TEST_F(TankaCommandTest, KindsAndAmountsTheMasterCannotKeepAreRefused) {
    const std::string valve = add({"--group", "1", "--name", "仕切弁", "--kind", "10"});
    // The listing taken before the refusals is compared afterwards to show that none of them
    // stored anything.
    const std::string before = db({"list", "--group", "1"}).out;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Kinds 93, -10 and 99 are refused on add and update. The refused amounts have 16 or more
    // significant digits, while the accepted pair below has 15.
    const std::vector<Case> cases{
        {{"add", "--group", "1", "--name", "小計", "--kind", "93"}, "種類 93 は単価に使えません"},
        {{"add", "--group", "1", "--name", "x", "--kind", "-10"}, "種類 -10"},
        {{"update", valve, "--group", "1", "--kind", "99"}, "種類 99"},
        {{"add", "--group", "1", "--name", "x", "--cost", "922337203685477.5807"},
         "922337203685477.5807 は正確に保存できません"},
        {{"add", "--group", "1", "--name", "x", "--submitted", "-922337203685477.5808"},
         "-922337203685477.5808"},
        {{"update", valve, "--group", "1", "--list", "1234567890123.456"}, "1234567890123.456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TankaRun r = db(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(db({"list", "--group", "1"}).out, before);

    // The largest amounts the master keeps exactly come back as they were given.
    TankaRun whole = db({"add", "--group", "1", "--name", "大口", "--cost", "922337203685477",
                         "--submitted", "99999999999.9999"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.out.find("\"cost\":\"922337203685477\",\"submitted\":\"99999999999.9999\""),
              std::string::npos)
        << whole.out;

    // A row of another kind stored by hand.
    Connection(dir / "db" / "quorvelR7.db3")
        .execute("UPDATE tanka SET FLAG=93 WHERE ID=?", {valve});
    // The script below needs an estimate with a sheet to open.
    WriteEstimateTextFile(dir / "in.est2", testing::SampleEstimate());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"record", valve, "1", "--section", "1"},
          std::vector<std::string>{"code", valve}}) {
        TankaRun r = db(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_NE(r.err.find("種類 93 は単価に使えません"), std::string::npos) << r.err;
    }
    // Through a script, the same refusal ends the run with status 2, and no out.est2 is written.
    TankaRun applied = apply("@sheet 1\n@select 1\n@tanka " + valve + " 1\n");
    EXPECT_EQ(applied.status, 2);
    EXPECT_NE(applied.err.find("種類 93"), std::string::npos) << applied.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.est2"));
}

TEST_F(TankaCommandTest, ApplyTransfersAndRegisters) {
    WriteEstimateTextFile(dir / "in.est2", testing::SampleEstimate());
    const std::string pipe =
        add({"--group", "10", "--category", "給水", "--name", "鋼管", "--spec", "SGP 20A", "--unit",
             "ｍ", "--kind", "20", "--cost", "520.5", "--submitted", "690"});
    TankaRun r = apply("@sheet 1\n@select 1\n@tanka " + pipe + " 23\n@select 1\n@register 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "取り込みました。\n");
    const EstimateImage result = ReadEstimateTextFile(dir / "out.est2");
    const LineRecord& line = result.sheets.at(1).at(0);
    EXPECT_EQ(line.get(line::Name), "鋼管;SGP 20A");
    EXPECT_EQ(line.get(line::CostQuantity), *Money::fromPlainText("23"));
    EXPECT_EQ(line.get(line::CostUnitPrice), *Money::fromPlainText("520.5"));
    TankaRun registered = db({"list", "--group", "1", "--category", "取込データ"});
    EXPECT_NE(registered.out.find("\"name\":\"鋼管\",\"spec\":\"SGP 20A\""), std::string::npos)
        << registered.out;

    // Refused scripts: an id not in the master, a quantity that is not a number, and a @register
    // in a script that opens no sheet.
    EXPECT_EQ(apply("@sheet 1\n@tanka 99999 1\n").status, 2);
    EXPECT_EQ(apply("@sheet 1\n@tanka " + pipe + " x\n").status, 2);
    EXPECT_EQ(apply("@register 5\n").status, 2);
}

}  // namespace
}  // namespace quorvel
