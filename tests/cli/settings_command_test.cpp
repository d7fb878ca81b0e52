#include <gtest/gtest.h>

#include <sstream>

#include "cli_commands.h"
#include "common/conf_file.h"
#include "common/cp932.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "database/databases.h"
#include "database/settings_store.h"
#include "settings/password.h"
#include "settings_stores/settings_files.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"
#include "support/unreadable_settings_file.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

// A work folder of its own (an installation that has started before: its conf folder is there)
// whose network folder names a database folder of its own.
class SettingsCommandTest : public ::testing::Test {
  protected:
    SettingsCommandTest() {
        fs::create_directories(work / "conf");
        WriteConfFile(work / "conf" / "Network_conf.conf", {{"[Network_Dir]", PathText(db)}});
        testing::SetEnvironmentValue("QUORVEL_WORKFOLDER", work);
    }
    ~SettingsCommandTest() override { testing::IsolateTestEnvironment(); }

    Outcome settings(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int status = cli::Settings(args, out, err);
        return {status, out.str(), err.str()};
    }
    std::string conf() const { return ReadFileBytes(work / "conf" / "Quorvel.conf").value_or(""); }
    // The four stores as they stand: the three files and the row.
    std::string stores() {
        std::string all;
        for (const char* name : {"Quorvel.conf", "USER_DATA.conf", "Network_conf.conf"})
            all += testing::StandingThere(work / "conf" / name) + "\n";
        const SettingsRow r = row();
        return all + r.header + "|" + r.width + "|" + r.counter + "|" + r.notes;
    }
    SettingsRow row() {
        ScriptedUser user;
        return LoadSettingsRow(Databases(DatabasePaths::In(db), user, "")).value();
    }

    testing::TempFolder folder;
    fs::path work = folder / "work";
    fs::path db = folder / "db";
};

TEST_F(SettingsCommandTest, ShowCreatesTheFilesOfAFirstStartAndPrintsEverySetting) {
    Outcome shown = settings({"show"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(conf().starts_with("[TITLE1]="));
    EXPECT_TRUE(fs::exists(work / "conf" / "USER_DATA.conf"));
    EXPECT_EQ(row().header, "AA");
    for (const char* pair :
         {"{\"[TITLE1]\": \"受渡場所\", ", "\"[CALC_OPT3]\": \"8\", ", "\"[Tax_Opt1]\": \"0.5\", ",
          "\"[EDIT_OPT1]\": \"TRUE\", ", "\"header\": \"AA\", ", "\"keta\": \"7\", ",
          "\"number\": \"0\", ", "\"[ZIPCODE]\": \"555-5555\", "}) {
        EXPECT_NE(shown.out.find(pair), std::string::npos) << pair << "\n" << shown.out;
    }
    EXPECT_NE(shown.out.find("\"[Network_Dir]\": " + std::string("\"") + PathText(db) + "\""),
              std::string::npos);
    EXPECT_NE(shown.out.find("\"calc\": {\"quantityDecimals\":\"100\",\"amountOffset\":\"0.9\","),
              std::string::npos)
        << shown.out;
    EXPECT_TRUE(shown.out.ends_with("\"addSectionTitleLine\":false}}\n")) << shown.out;
}

TEST_F(SettingsCommandTest, SetWritesTheNamedKeysAsRegistrationDoes) {
    ASSERT_EQ(settings({"show"}).status, 0);
    WriteTextLines(work / "conf" / "Quorvel.conf",
                   {"[Data_Dir]=/estimates", "[TITLE1]=受渡場所", "[CALC_OPT1]=1"});
    Outcome set = settings({"set", "[TITLE1]=工事場所", "[CALC_OPT1]=2", "header=QV", "number=41",
                            "[NUMBER_OPT4]=TRUE", "[ADDRESS2]=本町ビル"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(ReadConfValue(work, "[TITLE1]").value(), "工事場所");
    EXPECT_EQ(ReadConfValue(work, "[Data_Dir]").value(), "/estimates");
    EXPECT_EQ(row().header, "QV");
    EXPECT_EQ(row().counter, "41");
    EXPECT_NE(row().notes.find("[NUMBER_OPT4]=TRUE\r\n"), std::string::npos);
    EXPECT_EQ(ConfFile::read(work / "conf" / "USER_DATA.conf")->first("[ADDRESS2]").value(),
              "本町ビル");
    Outcome shown = settings({"show"});
    EXPECT_NE(shown.out.find("\"calc\": {\"quantityDecimals\":\"1000\""), std::string::npos);

    // A mistake anywhere on the line writes nothing.
    const std::string before = conf();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "[TITLE2]=x", "[Data_Dir]=/y"},
          std::vector<std::string>{"set", "[TITLE2]=x", "[CALC_OPT3]=10"},
          std::vector<std::string>{"set", "[TITLE2]"}, std::vector<std::string>{"set"},
          std::vector<std::string>{"show", "extra"}, std::vector<std::string>{"frob"}}) {
        Outcome refused = settings(args);
        EXPECT_EQ(refused.status, 2) << args.back();
        EXPECT_FALSE(refused.err.empty());
    }
    EXPECT_EQ(conf(), before);
}

// Only a missing Quorvel.conf is a first start: whatever else stands there fails the command and
// leaves the shared row and the file as they are.
TEST_F(SettingsCommandTest, AnUnreadableProgramFileFailsAndChangesNothing) {
    ASSERT_EQ(settings({"set", "header=QV", "[NUMBER_OPT4]=TRUE"}).status, 0);
    const fs::path file = work / "conf" / "Quorvel.conf";
    for (const auto& unreadable : testing::UnreadableSettingsFiles()) {
        SCOPED_TRACE(unreadable.what);
        fs::remove(file);
        unreadable.make(file);
        const std::string before = stores();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"show"}, std::vector<std::string>{"set", "[TITLE1]=x"}}) {
            Outcome run = settings(args);
            EXPECT_EQ(run.status, 1) << args[0];
            EXPECT_NE(run.err.find(PathText(file)), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(stores(), before) << args[0];
        }
        EXPECT_FALSE(fs::exists(work / "conf" / "gone.conf"));
        fs::remove_all(file);
    }
}

// A file an editor saved with CR alone, LF alone or CR LF is read alike: a set changes the key
// it names and keeps every other, and the file is written back with CR LF.
TEST_F(SettingsCommandTest, SetKeepsTheOtherKeysWhateverTheLineEnds) {
    ASSERT_EQ(settings({"show"}).status, 0);
    for (const char* end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(end));
        const std::string lines[] = {"[TITLE2]=" + EncodeCp932("現場名"), "[Tax_Value]=8",
                                     "[Data_Dir]=/estimates", "[TITLE1]=a"};
        std::string text;
        for (const std::string& line : lines)
            text += line + end;
        WriteFileAtomically(work / "conf" / "Quorvel.conf", text);
        Outcome set = settings({"set", "[TITLE1]=工事場所"});
        ASSERT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(ReadConfValue(work, "[TITLE2]").value(), "現場名");
        EXPECT_EQ(ReadConfValue(work, "[Tax_Value]").value(), "8");
        EXPECT_EQ(ReadConfValue(work, "[Data_Dir]").value(), "/estimates");
        EXPECT_EQ(ReadConfValue(work, "[TITLE1]").value(), "工事場所");
        EXPECT_NE(conf().find("[Tax_Value]=8\r\n[FILE_OPT1]="), std::string::npos) << conf();
    }
}

// Every value is checked before any store is written, and every file before the first is
// replaced: a refusal, or a store that cannot be written, leaves all four as they were, and the
// failure names the store.
TEST_F(SettingsCommandTest, SetChangesNoStoreWhenAValueOrAStoreIsRefused) {
    ASSERT_EQ(settings({"set", "header=QV"}).status, 0);
    const std::string before = stores();
    struct Refused {
        std::string value;
        const char* named;
    };
    for (const Refused& r : {
             Refused{"[Tax_Value]=-5", "消費税率"},
             Refused{"[Tax_Value]=", "消費税率"},
             Refused{"keta=2000000000", "桁"},
             Refused{"header=ＡＢＣＤＥＦ", "記号"},
             Refused{"number=99999999999", "初期番号"},
             Refused{"[TITLE1]=現場\U0001F3D7", "表紙名称設定１"},
             Refused{"[GENGAKU]=△;/tmp", "減額表示"},
             Refused{"[Print_Dir]=a.sle;/tmp", "デフォルトの印刷用紙スタイル"},
             Refused{"[Database_Server]=host=db.example password=secret", "データベースサーバー"},
         }) {
        Outcome run = settings({"set", "[TITLE1]=工事場所", "[ADDRESS2]=本町ビル", r.value});
        EXPECT_EQ(run.status, 2) << r.value;
        EXPECT_TRUE(run.err.starts_with("quorvel-cli settings: " + std::string(r.named)))
            << run.err;
        EXPECT_EQ(stores(), before) << r.value;
    }
    for (const char* name : {"USER_DATA.conf", "Quorvel.conf", "Network_conf.conf"}) {
        const fs::path file = work / "conf" / name;
        fs::permissions(file,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        Outcome run = settings({"set", "[TITLE1]=工事場所", "[ADDRESS2]=本町ビル", "header=QW"});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find(std::string("環境設定を ") + name + " に書き込めませんでした。"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(stores(), before) << name;
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    }
}

// The files are written; the row that could not be is said once, and the run fails.
// The server's line is in Network_conf.conf only while one is set; a password is never taken.
TEST_F(SettingsCommandTest, TheDatabaseServerLineIsWrittenOnlyWhenSetAndNeverWithAPassword) {
    testing::SetEnvironmentValue("QUORVEL_DATABASE_SERVER", "");  // this run on the files
    const fs::path network = work / "conf" / "Network_conf.conf";
    const std::string server = "host=db.example dbname=quorvel user=estimator";
    ASSERT_EQ(settings({"set", "[Database_Server]=" + server}).status, 0);
    EXPECT_EQ(
        ReadTextLines(network).value(),
        (std::vector<std::string>{"[Network_Dir]=" + PathText(db), "[Database_Server]=" + server}));
    EXPECT_NE(settings({"show"}).out.find("\"[Database_Server]\": \"" + server + "\""),
              std::string::npos);
    for (const char* withPassword :
         {"host=db.example password=secret", "postgresql://estimator:secret@db.example/quorvel"}) {
        const Outcome refused = settings({"set", std::string("[Database_Server]=") + withPassword});
        EXPECT_EQ(refused.status, 2) << withPassword;
        EXPECT_NE(refused.err.find("~/.pgpass"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("pg_service.conf"), std::string::npos) << refused.err;
        EXPECT_EQ(ReadFileBytes(network).value().find("secret"), std::string::npos);
    }
    ASSERT_EQ(settings({"set", "[Database_Server]="}).status, 0);
    EXPECT_EQ(ReadTextLines(network).value(),
              std::vector<std::string>{"[Network_Dir]=" + PathText(db)});
}

TEST_F(SettingsCommandTest, ARowThatCannotBeWrittenIsSaidAndFails) {
    ASSERT_EQ(settings({"show"}).status, 0);
    ScriptedUser user;
    ASSERT_TRUE(Databases(DatabasePaths::In(db), user, "")
                    .ExecStatement(DatabasePaths::In(db).estimate,
                                   "CREATE TRIGGER refused BEFORE UPDATE ON estconf "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Outcome set = settings({"set", "[TITLE1]=納入場所"});
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.err.rfind("quorvel-cli settings: 設定をデータベースに保存できませんでした。", 0),
              0u)
        << set.err;
    EXPECT_NE(set.err.find("quorvelR7.db3"), std::string::npos) << set.err;
    EXPECT_EQ(ReadConfValue(work, "[TITLE1]").value(), "納入場所");
}

TEST_F(SettingsCommandTest, PasswordIsSetHashedAndTurnedOff) {
    Outcome on = settings({"password", "genba-2026"});
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(conf().find("genba-2026"), std::string::npos);
    EXPECT_EQ(ReadConfValue(work, "[EDIT_OPT4]").value(), "TRUE");
    EXPECT_TRUE(PasswordMatches(ReadConfValue(work, "[EDIT_OPT5]").value(), "genba-2026"));

    ASSERT_EQ(settings({"password", "--off"}).status, 0);
    EXPECT_EQ(ReadConfValue(work, "[EDIT_OPT4]").value(), "FALSE");
    EXPECT_EQ(ReadConfValue(work, "[EDIT_OPT5]").value(), "");
    EXPECT_EQ(settings({"password"}).status, 2);
}

// The checks of the settings window: what an input method types is taken, a refusal names the
// field, and a password the start could never take is refused with nothing written.
TEST_F(SettingsCommandTest, SetAndPasswordApplyTheWindowsChecks) {
    ASSERT_EQ(settings({"show"}).status, 0);
    Outcome wide = settings({"set", "[Tax_Value]=８％", "keta=６", "number=１，２００"});
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_EQ(ReadConfValue(work, "[Tax_Value]").value(), "8");
    EXPECT_EQ(row().width, "6");
    EXPECT_EQ(row().counter, "1200");

    Outcome refused = settings({"set", "[Tax_Value]=八"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quorvel-cli settings: 消費税率には数値を入力してください。\n");

    ASSERT_EQ(settings({"password", "genba-2026"}).status, 0);
    const std::string before = conf();
    for (const std::string& password :
         {std::string(), std::string(65, 'x'), std::string("a\tb"), std::string("\xff")}) {
        Outcome bad = settings({"password", password});
        EXPECT_EQ(bad.status, 2) << password;
        EXPECT_NE(bad.err.find("パスワード"), std::string::npos) << bad.err;
    }
    EXPECT_EQ(conf(), before);
    EXPECT_TRUE(PasswordMatches(ReadConfValue(work, "[EDIT_OPT5]").value(), "genba-2026"));
}

// A menu command that is refused or fails ends an unattended script with status 2, its line
// and the refusal's text; no output is written, even where the command itself went on.
TEST_F(SettingsCommandTest, ApplyEndsOnARefusedOrFailedMenuCommand) {
    EstimateImage unnumbered = testing::SampleEstimate();
    unnumbered.header.set(header::EstimateNumber, "");
    unnumbered.header.set(header::ClientId, "");
    WriteEstimateTextFile(folder / "unnumbered.est2", unnumbered);
    EstimateImage badNumber = testing::SampleEstimate();
    badNumber.header.set(header::EstimateNumber, "a/b");
    WriteEstimateTextFile(folder / "bad-number.est2", badNumber);
    WriteEstimateTextFile(folder / "sample.est2", testing::SampleEstimate());
    // Without the breakdown's tax row, a section may have a tax line of its own.
    EstimateImage untaxed = testing::SampleEstimate();
    for (SectionRecord& row : untaxed.sections) {
        if (row.get(section::Kind) == SectionKind::ConsumptionTax)
            row.set(section::Kind, SectionKind::Ordinary);
    }
    WriteEstimateTextFile(folder / "untaxed.est2", untaxed);
    ASSERT_EQ(settings({"show"}).status, 0);
    // A unit price of a kind a line entry never gives: a range sum without its range, as an older
    // database may hold it (the master itself refuses to store that kind).
    std::ostringstream added, ignored;
    ASSERT_EQ(cli::Database({"--folder", PathText(db), "tanka", "add", "--group", "1", "--category",
                             "範囲", "--name", "範囲計", "--kind", "10"},
                            added, ignored),
              0)
        << ignored.str();
    const std::size_t idAt = added.str().find("\"id\":\"") + 6;
    const std::string rangeSum = added.str().substr(idAt, added.str().find('"', idAt) - idAt);
    Connection(DatabasePaths::In(db).estimate)
        .execute("UPDATE tanka SET FLAG=93 WHERE ID=?", {rangeSum});

    const struct {
        const char* in;
        const char* automaticNumbers;  // [EDIT_OPT1]
        const char* perClient;         // [NUMBER_OPT4]
        const char* taxRate;           // [Tax_Value]
        std::string script;
        const char* line;
        const char* says;
    } cases[] = {
        {"unnumbered.est2", "FALSE", "FALSE", "10", "@sheet 1\n@ActionPrint1Execute\n", "2行目",
         "見積番号を入力してください"},
        {"unnumbered.est2", "TRUE", "TRUE", "10", "@sheet 1\n@answer yes\n@ActionPrint2Execute\n",
         "3行目", "宛先が選択されていません"},
        {"bad-number.est2", "TRUE", "FALSE", "10", "@sheet 1\n@ActionPrint1Execute\n", "2行目",
         "a/b"},
        {"untaxed.est2", "TRUE", "FALSE", "", "@sheet 2\n@select 2\n@ActionTax\n", "3行目",
         "正しい数値ではありません"},
        {"untaxed.est2", "TRUE", "FALSE", "99999999999999999999",
         "@sheet 2\n@select 2\n@answer no\n@ActionTax\n", "4行目", "99999999999999999999"},
        {"sample.est2", "TRUE", "FALSE", "10", "@sheet 0\n@select 1\n@register 1\n", "3行目",
         "内訳モード"},
        {"sample.est2", "TRUE", "FALSE", "10", "@sheet 2\n@select 1\n@tanka " + rangeSum + " 1\n",
         "3行目", "範囲計"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(settings({"set", std::string("[EDIT_OPT1]=") + c.automaticNumbers,
                            std::string("[NUMBER_OPT4]=") + c.perClient})
                      .status,
                  0);
        WriteConfFile(work / "conf" / "Quorvel.conf", {{"[Tax_Value]", c.taxRate}});
        std::istringstream script(c.script);
        std::ostringstream out, err;
        const int status = cli::Apply({PathText(folder / c.in), PathText(folder / "out.est2"),
                                       "--work", PathText(work), "--db", PathText(db)},
                                      script, out, err);
        EXPECT_EQ(status, 2) << err.str();
        EXPECT_NE(err.str().find(std::string("quorvel-cli apply: ") + c.line), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(fs::exists(folder / "out.est2"));
    }
}

TEST(CliApply, KeepsTheWorkFolderItWasGivenAndUsesTheDatabaseFolder) {
    testing::TempFolder dir;
    WriteEstimateTextFile(dir / "in.est2", testing::SampleEstimate());
    std::istringstream script("@sheet 1\n");
    std::ostringstream out, err;
    const fs::path work = dir / "kept", db = dir / "db";
    int status = cli::Apply({PathText(dir / "in.est2"), PathText(dir / "out.est2"), "--work",
                             PathText(work), "--db", PathText(db)},
                            script, out, err);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_TRUE(fs::exists(work / "temp" / "HEAD.WRK"));
    EXPECT_TRUE(fs::exists(work / "conf" / "Quorvel.conf"));
    EXPECT_TRUE(fs::exists(db));
    EXPECT_TRUE(fs::exists(dir / "out.est2"));

    std::istringstream none;
    EXPECT_EQ(
        cli::Apply({PathText(dir / "in.est2"), PathText(dir / "o.est2"), "--work"}, none, out, err),
        2);
    EXPECT_EQ(cli::Apply({PathText(dir / "in.est2"), PathText(dir / "o.est2"), "--frob", "x"}, none,
                         out, err),
              2);
}

}  // namespace
}  // namespace quorvel
