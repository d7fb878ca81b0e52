/*
 * Tests the print commands: getting or asking for an estimate number before printing, writing the
 * print data file named after that number in the work folder's printdata folder, and starting the
 * print program with one argument string. The fixture opens estimates written from TwoSections in
 * a session whose root folder name holds a blank and a semicolon, which tests the quoting of paths
 * in the launch argument. Its hooks record each launch instead of starting a program, answer with
 * startWorks, and give the run runDatabases when a test sets it, otherwise the fixture's own
 * databases. Numbering settings are written to the estimate database's estconf row and only take
 * effect after ReloadSettings.
 */
#include "editing/print_commands.h"

#include <gtest/gtest.h>

#include "common/compiler.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/cover_template.h"
#include "core/estimate_text.h"
#include "core/memory_estimate.h"
#include "core/print_launch.h"
#include "core/session.h"
#include "core/work_files.h"
#include "database/databases.h"
#include "database/estimate_store.h"
#include "editing/actions.h"
#include "forms/list_print.h"
#include "quorvel_version.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

Money M(long long whole) {
    return Money::fromInteger(whole);
}

// Two sections of one line each and a consumption tax row: 給水設備 10 m at 1,000 (cost 800),
// 排水設備 3 at 5,000 (cost 4,000); 10 % tax on the submitted amounts.
EstimateImage TwoSections(const std::string& number, const std::string& client) {
    // Submitted totals: 10 × 1,000 = 10,000 and 3 × 5,000 = 15,000, so 25,000 before tax, 2,500
    // tax and 27,500 in all; cost totals 8,000 + 12,000 = 20,000.
    EstimateImage image;
    image.header.set(header::EstimateNumber, number);
    image.header.set(header::ClientId, client);
    image.header.set(header::ConstructionName, "本社ビル改修工事");
    image.header.set(header::AdjustmentUnit, 1);
    struct Sheet {
        const char* section;
        const char* line;
        long long quantity, cost, submitted;
    };
    const Sheet sheets[] = {{"給水設備", "配管;SGP 20A", 10, 800, 1000},
                            {"排水設備", "排水桝;300角", 3, 4000, 5000}};
    int n = 0;
    for (const Sheet& s : sheets) {
        ++n;
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, s.section);
        row.set(section::TotalCost, M(s.quantity * s.cost));
        row.set(section::TotalSubmitted, M(s.quantity * s.submitted));
        image.sections.push_back(row);
        LineRecord line;
        // Sections are numbered from 1 in the order they are added to the image.
        line.set(line::SectionNumber, n);
        line.set(line::Name, s.line);
        line.set(line::Kind, LineKind::Item);
        line.set(line::Unit, "ｍ");
        line.set(line::CostQuantity, M(s.quantity));
        line.set(line::SubmittedQuantity, M(s.quantity));
        line.set(line::CostUnitPrice, M(s.cost));
        line.set(line::SubmittedUnitPrice, M(s.submitted));
        // Each sheet holds just its one line, with no placeholder row before it.
        image.sheets[n] = {line};
    }
    // The tax row is added last, after both sections.
    SectionRecord tax = SectionRecord::NewSection();
    tax.set(section::Kind, SectionKind::ConsumptionTax);
    tax.set(section::TaxRate, M(10));
    image.sections.push_back(tax);
    return image;
}

struct Launch {
    fs::path program;
    std::vector<std::string> arguments;
};

// A started session in a folder whose name holds a blank and a semicolon, whose launches are
// recorded (and answered by `startWorks`), and its databases.
class PrintTest : public ::testing::Test {
  protected:
    // The hooks only read members when they are called, so building the session before databases
    // and runDatabases does no harm.
    PrintTest()
        : root(folder / "印刷 a;b"),
          session(testing::StartSession(root, user, recording())),
          databases(DatabasePaths::In(root / "db"), user, "Quorvel") {
        fs::create_directories(root / "db");
        databases.Prepare(root / "program", {});
    }

    SessionHooks recording() {
        SessionHooks hooks;
        hooks.startProgram = [this](const fs::path& program,
                                    const std::vector<std::string>& arguments) {
            launches.push_back({program, arguments});
            // A test sets startWorks to false to act out a print program that fails to start.
            return startWorks;
        };
        // The databases the run works with: runDatabases when a test sets it, otherwise the
        // fixture's own.
        hooks.databases = [this] { return runDatabases ? runDatabases : &databases; };
        return hooks;
    }

    fs::path work() const { return root / "work"; }
    fs::path printData(const std::string& name) const {
        // PathFromText keeps non-ASCII estimate numbers intact in the file name.
        return work() / "printdata" / PathFromText(name);
    }
    std::vector<std::string> printDataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work() / "printdata"))
            names.push_back(PathText(entry.path().filename()));
        // Sorted, so lists compare the same whatever order the folder is read in.
        std::sort(names.begin(), names.end());
        return names;
    }

    void open(const std::string& number, const std::string& client = "") {
        WriteEstimateTextFile(folder / "in.est2", TwoSections(number, client));
        ASSERT_TRUE(session->OpenEstimateFile(folder / "in.est2"));
    }
    void numbering(const std::string& settingsText) {
        // The settings text goes into the notes of the QUORVEL row; the session reads it only
        // after ReloadSettings.
        ASSERT_TRUE(databases.ExecStatement(databases.paths().estimate,
                                            "UPDATE estconf SET notes=? WHERE conf=?",
                                            {settingsText, "QUORVEL"}));
    }
    void run(const char* action) { MainWindowActions().at(action)(*session); }

    TempFolder folder;
    fs::path root;
    ScriptedUser user;
    std::vector<Launch> launches;
    bool startWorks = true;
    std::unique_ptr<Session> session;
    Databases databases;
    // The run's owner when a test gives another than `databases`.
    Databases* runDatabases = nullptr;
};

// The number is drawn through the run's owner of the databases; when its files cannot be made
// ready the user is told and nothing is printed.
TEST_F(PrintTest, TheNumberComesFromTheRunsDatabases) {
    numbering("[EDIT_OPT1]=TRUE");
    session->ReloadSettings();
    const fs::path blocked = folder / "blocked";
    // A folder with the database file's name means the database can never be made ready there.
    fs::create_directories(blocked / "quorvelR7.db3");  // a folder where the file should be
    Databases unusable(DatabasePaths::In(blocked), user, "Quorvel");
    runDatabases = &unusable;
    open("");
    user.queueAnswer(Answer::Yes);
    run("ActionPrint2Execute");
    // Two messages in all: the question about drawing a number, and the failure.
    ASSERT_EQ(user.shown().size(), 2u);
    // rfind at position 0 checks that the message begins with this text.
    EXPECT_EQ(user.lastMessage().rfind("見積データベースを確認できませんでした。", 0), 0u)
        << user.lastMessage();
    EXPECT_NE(user.lastMessage().find("quorvelR7.db3"), std::string::npos);
    EXPECT_EQ(session->document().header.get(header::EstimateNumber), "");
    EXPECT_TRUE(launches.empty());

    // Another installation's databases as the run's owner: its series draws the number.
    testing::TempFolder other;
    Databases elsewhere(DatabasePaths::In(other.path()), user, "Quorvel");
    ASSERT_TRUE(elsewhere.Prepare(root / "program", {}));
    ASSERT_TRUE(elsewhere.ExecStatement(elsewhere.paths().estimate,
                                        "UPDATE estconf SET header='OT',number='41' "
                                        "WHERE conf='QUORVEL'"));
    runDatabases = &elsewhere;
    user.queueAnswer(Answer::Yes);
    run("ActionPrint2Execute");
    EXPECT_EQ(session->document().header.get(header::EstimateNumber).substr(0, 2), "OT");
    EXPECT_EQ(launches.size(), 1u);
    // The fixture's own series was not used, so its counter is still 0.
    EXPECT_EQ(databases.QueryRows(databases.paths().estimate,
                                  "SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0],
              "0");
}

TEST_F(PrintTest, AnEstimateWithoutNumberAsksForOneFirst) {
    // Client 7's row provides what per-client numbering uses: T0004 is drawn from club 'T', and
    // sex moves from 3 to 4.
    databases.ExecStatement(databases.paths().address,
                            "INSERT INTO address(ID,KIND,NAMAE1,club,class,sex) "
                            "VALUES(7,2,'株式会社テスト','T','5','3')");
    // Only the case where numbers are typed reads this cover template; it replaces the
    // construction name.
    WriteTextLines(CoverTemplatePath(work()), {"[WHERE]=テンプレート工事"});
    const std::string numbered = "[EDIT_OPT1]=TRUE";
    const std::string perClient = "[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT4]=TRUE";
    const std::string typed = "[EDIT_OPT1]=FALSE";
    const std::string draw = "印刷には見積番号が必要です。見積番号を取得しますか？";
    const std::string enter = "印刷には見積番号が必要です。見積番号を入力してください。";
    struct Case {
        std::string settings;
        std::string client;
        int answer;  // to the first question; 0: none queued
        std::vector<std::string> shown;
        std::string number;        // the estimate's number afterwards
        std::string construction;  // its 工事名 afterwards
        bool changed;              // an unsaved change of the estimate
    };
    // Answering No, or having per-client numbering with no client chosen, leaves the estimate
    // unnumbered and unchanged, and nothing is printed. Drawing a number changes the estimate;
    // typed numbers show one information box and apply the template without printing.
    const std::vector<Case> cases{
        {numbered, "", Answer::No, {draw}, "", "本社ビル改修工事", false},
        {perClient,
         "",
         Answer::Yes,
         {draw, "宛先が選択されていません。"},
         "",
         "本社ビル改修工事",
         false},
        {numbered, "", Answer::Yes, {draw}, "KT00001", "本社ビル改修工事", true},
        {perClient, "7", Answer::Yes, {draw}, "T0004", "本社ビル改修工事", true},
        // Numbers are typed: the one button answers はい and the cover template is read.
        {typed, "", 0, {enter}, "", "テンプレート工事", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings + " / " + c.client);
        open("", c.client);
        numbering(c.settings);
        session->ReloadSettings();
        // A new user for each case, so the messages compared belong to this case alone.
        user = ScriptedUser();
        if (c.answer) user.queueAnswer(c.answer);
        launches.clear();
        run("ActionPrint2Execute");

        std::vector<std::string> shown;
        for (const ScriptedUser::Shown& s : user.shown())
            shown.push_back(s.request.message);
        EXPECT_EQ(shown, c.shown);
        const MessageRequest& first = user.shown().front().request;
        EXPECT_EQ(first.icon,
                  c.settings == typed ? MessageIcon::Information : MessageIcon::Question);
        EXPECT_EQ(first.buttons, c.settings == typed ? Buttons::Yes : Buttons::YesNo);

        const HeaderBlock& h = session->document().header;
        EXPECT_EQ(h.get(header::EstimateNumber), c.number);
        EXPECT_EQ(h.get(header::ConstructionName), c.construction);
        EXPECT_EQ(session->document().modified, c.changed);
        // What the question changed is in the header work file.
        const HeaderBlock written = ReadHeadFile(session->workspace().files().head())->header;
        EXPECT_EQ(written.get(header::EstimateNumber), c.number);
        EXPECT_EQ(written.get(header::ConstructionName), c.construction);
        // Printing, and writing the print data, happen only when the estimate ends up with a
        // number.
        EXPECT_EQ(launches.size(), c.number.empty() ? 0u : 1u);
        EXPECT_EQ(FileExists(printData(c.number + ".dat")), !c.number.empty());
    }
    // The series counted the two numbers drawn.
    EXPECT_EQ(databases.QueryRows(databases.paths().estimate,
                                  "SELECT number FROM estconf WHERE conf='QUORVEL'")[0][0],
              "1");
    EXPECT_EQ(databases.QueryRows(databases.paths().address, "SELECT sex FROM address")[0][0], "4");
}

// The print data: the title, item and data blocks of the sections printed.
TEST_F(PrintTest, OneSectionOrTheWholeEstimateWithItsTotals) {
    struct Case {
        const char* action;
        int sheet;  // shown when printing
        std::vector<std::string> items;
        std::vector<std::string> dataSections;  // the sections of the data lines, in order
        const char* allTotal;                   // [ALLGTOTAL]
    };
    // A section print uses the sheet shown (15,000 for section 2 and 10,000 for section 1). The
    // whole-estimate print lists both sections plus an item with an empty name, totals 25,000 +
    // 2,500 = 27,500, and gives the same result from the breakdown sheet.
    const Case cases[] = {
        {"ActionPrint1Execute", 2, {"排水設備"}, {"2"}, "15000"},
        {"PopupPrint", 1, {"給水設備"}, {"1"}, "10000"},
        {"ActionPrint2Execute", 2, {"給水設備", "排水設備", ""}, {"1", "2"}, "27500"},
        {"ActionPrint2Execute", 0, {"給水設備", "排水設備", ""}, {"1", "2"}, "27500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.sheet));
        open("P-7");
        session->ShowSheet(c.sheet);
        const bool modified = session->document().modified;
        launches.clear();
        run(c.action);
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(session->document().modified, modified);  // printing changes nothing

        const auto lines = ReadTextLines(printData("P-7.dat")).value();
        // The lines strictly between the first open marker and the close marker after it.
        auto block = [&](const char* open, const char* close) {
            auto from = std::find(lines.begin(), lines.end(), open);
            auto to = std::find(from, lines.end(), close);
            return std::vector<std::string>(from + 1, to);
        };
        std::vector<std::string> items, sections;
        for (const std::string& item : block("<ITEM>", "</ITEM>"))
            items.push_back(GetField(item, 2));
        for (const std::string& line : block("<DATA>", "</DATA>")) {
            // Runs of data lines from the same section count once, which leaves the order of the
            // sections.
            if (sections.empty() || sections.back() != GetField(line, 1))
                sections.push_back(GetField(line, 1));
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(sections, c.dataSections);
        const auto title = block("<TITLE>", "</TITLE>");
        auto value = [&](const std::string& key) {
            auto found = std::find_if(title.begin(), title.end(), [&](const std::string& t) {
                return t.starts_with(key + "=");
            });
            return found == title.end() ? std::string("?") : found->substr(key.size() + 1);
        };
        EXPECT_EQ(value("[ItemMax]"), std::to_string(c.items.size()));
        EXPECT_EQ(value("[ALLGTOTAL]"), c.allTotal);
        EXPECT_EQ(value("[NUMBER]"), "P-7");
        // Afterwards the header holds the estimate's grand totals, tax included.
        const HeaderBlock& h = session->document().header;
        // Even a one-section print leaves the whole estimate's totals, tax included, in the
        // header.
        EXPECT_EQ(h.get(header::GrandTotalSubmitted), M(27500));
        EXPECT_EQ(h.get(header::GrandTotalCost), M(20000));
        EXPECT_EQ(h.get(header::TaxSubmitted), M(2500));
    }
}

// The whole estimate is calculated before it is printed, as `quorvel-cli pdf` calculates it: a
// section that is not open and stores stale amounts prints what the command prints, byte for
// byte. The user's sheet and its lines stay, and so does the changed mark; a print from a
// section's sheet is one undo step, as before.
TEST_F(PrintTest, TheWholeEstimatePrintsWhatTheCommandLinePrints) {
    EstimateImage image = TwoSections("P-9", "");
    // The stored totals are deliberately wrong, so they only print correctly if the whole estimate
    // is calculated before printing.
    image.sections[1].set(section::TotalSubmitted, M(1));
    image.sections[1].set(section::TotalCost, M(2));
    image.header.set(header::GrandTotalSubmitted, M(3));
    // A section with no lines has no sheet in the file.
    image.sections.insert(image.sections.end() - 1, SectionRecord::NewSection());
    WriteEstimateTextFile(folder / "stale.est2", image);
    // The expected bytes come from the command line's in-memory calculation of the same file.
    MemoryEstimate command(folder / "stale.est2");
    // The sheets' title lines as the program's settings ask for them.
    command.document().options = session->document().options;
    ASSERT_TRUE(command.Calculate().ok);
    TextWriteOptions options;
    // The option that gives the estimate's bytes in print-data form.
    options.printData = true;
    const std::string printed = command.EstimateBytes(options);

    const struct {
        const char* action;
        int sheet;
    } cases[] = {{"ActionPrint2Execute", 1}, {"ActionPrint2Execute", 0}, {"PopupPrint", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.sheet));
        ASSERT_TRUE(session->OpenEstimateFile(folder / "stale.est2"));
        session->ShowSheet(c.sheet);
        const EstimateDocument& doc = session->document();
        // The state before the print; every part of it must be the same afterwards.
        const int open = doc.openSection;
        const std::vector<LineRecord> lines = doc.lines;
        const bool modified = doc.modified;
        const int position = session->workspace().counters().position;
        run(c.action);
        EXPECT_EQ(ReadFileBytes(printData("P-9.dat")), printed);
        EXPECT_EQ(session->sheet(), c.sheet);
        EXPECT_EQ(doc.openSection, open);
        EXPECT_EQ(doc.lines, lines);
        EXPECT_EQ(doc.modified, modified);
        // A print from a section's sheet adds one undo step; a print from the breakdown sheet adds
        // none.
        EXPECT_EQ(session->workspace().counters().position, position + (c.sheet > 0 ? 1 : 0));
    }
    // Printed again, the sheets hold their calculated amounts already and are not written again.
    const fs::path sheet = session->workspace().files().sheet(2);
    // The second print must leave section 2's sheet file untouched.
    const FileStamp calculated = StampOf(sheet);
    run("PopupPrint");
    EXPECT_EQ(ReadFileBytes(printData("P-9.dat")), printed);
    EXPECT_EQ(StampOf(sheet), calculated);
}

// From the breakdown sheet the whole estimate is printed under its number, even an empty one.
TEST_F(PrintTest, TheBreakdownSheetPrintsTheWholeEstimateWithoutAskingForANumber) {
    for (const std::string number : {"", "P-8"}) {
        open(number);
        session->ShowSheet(0);
        // A fresh user with nothing queued: a question would find no answer.
        user = ScriptedUser();  // any question would throw
        launches.clear();
        run("PopupPrint");
        EXPECT_TRUE(user.shown().empty());
        ASSERT_EQ(launches.size(), 1u);
        const auto lines = ReadTextLines(printData(number + ".dat")).value();
        // Three items: the two sections and the tax row.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "[ItemMax]=3"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "[NUMBER]=" + number), lines.end());
    }
    // The empty number still gives a file, named just ".dat".
    EXPECT_EQ(printDataFiles(), (std::vector<std::string>{".dat", "P-8.dat"}));
}

TEST_F(PrintTest, TheLaunchArgumentNamesTheWorkFolderTwiceTheStyleAndTheVersion) {
    open("P-1");
    const std::string w = PathText(work());
    const std::string version = "Release Version " + std::string(QUORVEL_VERSION);
    const fs::path factoryStyle = work() / "style" / PathFromText("A4縦STYLE01blue.sle");
    struct Case {
        std::vector<std::string> settings;  // Quorvel.conf; empty: no file
        bool factoryStyle;
        std::string argument;
    };
    // The first field is the GENGAKU mark, △ when none is set. The style is Print_Dir when it is
    // given, otherwise the factory style if that file exists, otherwise empty. Each field after
    // the first is quoted and ends with ';'.
    const std::vector<Case> cases{
        {{"[GENGAKU]=▲", "[Print_Dir]=/スタイル/A4 横.sle"},
         true,
         "▲;\"" + w + "\";\"" + w + "\";\"/スタイル/A4 横.sle\";\"" + version + "\";"},
        {{"[Print_Dir]="},
         true,
         "△;\"" + w + "\";\"" + w + "\";\"" + PathText(factoryStyle) + "\";\"" + version + "\";"},
        {{}, false, "△;\"" + w + "\";\"" + w + "\";\"\";\"" + version + "\";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // The settings file and the factory style are removed first so that every case sets up
        // only its own.
        fs::remove(work() / "conf" / "Quorvel.conf");
        if (!c.settings.empty()) WriteTextLines(work() / "conf" / "Quorvel.conf", c.settings);
        fs::remove(factoryStyle);
        if (c.factoryStyle) {
            fs::create_directories(factoryStyle.parent_path());
            WriteFileAtomically(factoryStyle, "");
        }
        session->ReloadSettings();
        launches.clear();
        run("ActionPrint2Execute");
        ASSERT_EQ(launches.size(), 1u);
        // The print program is looked for in the program folder beside the work folder.
        EXPECT_EQ(launches[0].program, root / "program" / kPrintProgram);
        ASSERT_EQ(launches[0].arguments, std::vector<std::string>{c.argument});
        // The print program reads the folders back whole, blank and semicolon included.
        const LaunchParameters read = LaunchParameters::parse(c.argument);
        EXPECT_EQ(read.dataFolder, w);
        EXPECT_EQ(read.sharedFolder, w);
        EXPECT_EQ(read.versionLabel, version);
    }
}

TEST_F(PrintTest, ANumberThatCannotNameAFileInThePrintDataFolderIsRefused) {
    for (const char* number : {"../P-1", "A/B", "A\\B", "..", "A:B", "A*B", "A?", "A\"B", "A<B",
                               "A|B", "A\tB", "CON", "nul", "com1", "LPT9", "COM0", "LPT²"}) {
        SCOPED_TRACE(number);
        open(number);
        user = ScriptedUser();
        launches.clear();
        for (const char* action : {"ActionPrint1Execute", "ActionPrint2Execute"}) {
            run(action);
            EXPECT_NE(user.lastMessage().find("見積番号をファイル名に使えません。"),
                      std::string::npos);
            EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
        }
        session->ShowSheet(0);
        run("PopupPrint");
        // Three error boxes for three print attempts: two from the section sheet and the
        // PopupPrint from the breakdown sheet.
        EXPECT_EQ(user.shown().size(), 3u);
        EXPECT_TRUE(launches.empty());
        EXPECT_TRUE(printDataFiles().empty());
        // A path out of the printdata folder must not leave a file in the work folder either.
        EXPECT_FALSE(FileExists(work() / "P-1.dat"));  // nor beside the folder
    }
    // Blanks, commas, dots and device-like names that are longer than a device name can all name a
    // file.
    for (const char* number : {"見積-001", "A.B", "A B", "comma,1", "CON1", "COM10"}) {
        open(number);
        run("ActionPrint2Execute");
        EXPECT_TRUE(FileExists(printData(std::string(number) + ".dat"))) << number;
    }
}

TEST_F(PrintTest, APrintProgramThatDoesNotStartIsNamed) {
    open("P-2");
    startWorks = false;
    run("ActionPrint2Execute");
    EXPECT_EQ(launches.size(), 1u);
    // The message names the print program that failed to start.
    EXPECT_EQ(user.lastMessage(), "folioscope を起動できませんでした。");
    EXPECT_TRUE(FileExists(printData("P-2.dat")));  // left for the next print program
}

TEST_F(PrintTest, TheListPrintsEachStoredEstimateOnceWithFourFields) {
    const EstimateStore store(databases);
    for (const char* number : {"L-1", "L-2"}) {
        open(number);
        ASSERT_TRUE(store.Save(session->workspace()));
    }
    auto stored = [&](const char* number) {
        return SplitLines(databases.QueryRows(databases.paths().estimate,
                                              "SELECT data FROM estimate WHERE estnumber=?",
                                              {number})[0][0]);
    };
    const std::string w = PathText(work());

    // An empty selection is refused with a message.
    EXPECT_FALSE(PrintListedEstimates(*session, databases, {}));
    EXPECT_EQ(user.lastMessage(), "印刷するデータが選択されていません。");
    // One number that cannot name a file refuses the whole list before anything is written or
    // started.
    EXPECT_FALSE(PrintListedEstimates(*session, databases, {"L-1", "../L-2"}));
    EXPECT_NE(user.lastMessage().find("見積番号をファイル名に使えません。"), std::string::npos);
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(printDataFiles().empty());

    // An old print data file is overwritten with the stored data.
    WriteTextLines(printData("L-2.dat"), {"古い印刷データ"});
    // NONE is not stored, so it gives no file, and the list still prints.
    ASSERT_TRUE(PrintListedEstimates(*session, databases, {"L-2", "NONE", "L-1"}));
    EXPECT_EQ(printDataFiles(), (std::vector<std::string>{"L-1.dat", "L-2.dat"}));
    // Each print data file holds the stored estimate's data lines as they are.
    EXPECT_EQ(ReadTextLines(printData("L-1.dat")), stored("L-1"));
    EXPECT_EQ(ReadTextLines(printData("L-2.dat")), stored("L-2"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, root / "program" / kPrintProgram);
    // Unlike a single print, this argument has no version field.
    EXPECT_EQ(launches[0].arguments,
              std::vector<std::string>{"△;\"" + w + "\";\"" + w + "\";\"\";"});
}

TEST_F(PrintTest, TheBreakdownTablesGoToTheirOwnProgram) {
    // The breakdown table print is offered only when its program file exists.
    EXPECT_FALSE(BreakdownTablePrintAvailable(root / "program"));
    WriteFileAtomically(root / "program" / kBreakdownPrintProgram, "");
    EXPECT_TRUE(BreakdownTablePrintAvailable(root / "program"));

    std::string full = "複合単価:0000001;";
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    for (int field = 2; field <= 43; ++field)
        full += "f" + std::to_string(field) + ";";
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    session->document().breakdownTables = {full, "複合単価:0000002;排水管;VP 50A;"};
    run("ActionEXdaikaprintExecute");

    const std::string w = PathText(work());
    // Print.conf is written in CP932 with the version, the title, the work folder's style file,
    // the program folder's icon and the file mask.
    EXPECT_EQ(ReadFileBytes(printData("Print.conf")),
              EncodeCp932("[Version]=Release Version " + std::string(QUORVEL_VERSION) +
                          "\r\n[Application_Title]=代価表印刷\r\n[STYLE_FILE]=" + w +
                          "/style/ex_data/A4横_代価表.dkp\r\n[Icon_File]=" +
                          PathText(root / "program") + "/Application.ico\r\n[File_Mask]=dkp\r\n"));
    // The prefix and leading zeros of "複合単価:0000001" become "1", and only fields up to 29 are
    // kept.
    std::string first = "1;";
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    for (int field = 2; field <= 29; ++field)
        first += "f" + std::to_string(field) + ";";
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    EXPECT_EQ(ReadFileBytes(printData("print_Data.dat")),
              EncodeCp932(first + "\r\n2;排水管;VP 50A;" + std::string(26, ';') + "\r\n"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, root / "program" / kBreakdownPrintProgram);
    // The breakdown print program's only argument is the work folder followed by ';'.
    EXPECT_EQ(launches[0].arguments, std::vector<std::string>{w + ";"});
}

}  // namespace
}  // namespace quorvel
