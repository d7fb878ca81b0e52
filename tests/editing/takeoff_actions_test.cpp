/*
 * Tests the take-off commands of the main window against a session started on sheet 1. The data
 * sort-and-set command merges the take-off file's rows into the sheet, applies the section's
 * settings and replaces lines an earlier run produced. Pipe class names are looked up in the
 * piping price database. The collator tool is run, and the sheet stays locked until the tool's
 * completion callback fires and its output is loaded. The fixture owns a temp folder, a scripted
 * user and the session, and start() rebuilds the session when a test needs hooks. The workspace
 * write counter shows whether a command recorded exactly one undo step.
 */
#include "editing/takeoff_actions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/conf_file.h"
#include "core/calculation.h"
#include "core/session.h"
#include "core/work_files.h"
#include "database/databases.h"
#include "editing/actions.h"
#include "support/detail_lines.h"
#include "support/started_session.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_run.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

using testing::M;
using testing::TempFolder;

class TakeoffActionsTest : public ::testing::Test {
  protected:
    // Every test begins with a hook-less session; tests that need databases or a program runner
    // call start() again.
    TakeoffActionsTest() { start({}); }

    void start(SessionHooks hooks) {
        // The old session is destroyed before the new one opens the same root folder.
        session.reset();
        session = testing::StartSession(root.path(), user, std::move(hooks));
        // Sheet 1 is shown so that section 1's lines and work files are the ones under test.
        session->ShowSheet(1);
    }
    void setLines(const std::vector<LineRecord>& lines) {
        testing::SetSectionLines(*session, lines);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (std::size_t i = 1; i < session->document().lines.size(); ++i)
            out.push_back(session->document().lines[i].get(line::Name));
        return out;
    }
    void run(const char* id) { MainWindowActions().at(id)(*session); }
    const WorkFiles& files() { return session->workspace().files(); }
    // The tests compare this count before and after a command to see whether it recorded a write.
    int writes() const { return session->workspace().counters().count; }
    EstimateDocument& doc() { return session->document(); }

    static LineRecord Produced(const char* name, const char* key) {
        // A decimal take-off item whose data group holds the given key, standing for a line an
        // earlier take-off produced; DataSortSet replaces or removes such lines.
        LineRecord line = testing::Line(LineKind::TakeoffItemDecimal, "1", "100", name);
        line.set(line::DataGroup, M(key));
        return line;
    }
    // Quantities are in metres, cost and submitted quantity are equal, and the unit prices are
    // 1000 cost and 1200 submitted, so the submitted amount is quantity × 1200.
    static TakeoffRecord PipeRow(const char* name, const char* key, const char* quantity) {
        TakeoffRecord row;
        row.set(takeoff::Name, name);
        row.set(takeoff::SortKey, M(key));
        row.set(takeoff::LineKind, LineKind::TakeoffItem);
        row.set(takeoff::Unit, "ｍ");
        row.set(takeoff::CostQuantity, M(quantity));
        row.set(takeoff::SubmittedQuantity, M(quantity));
        row.set(takeoff::CostUnitPrice, M("1000"));
        row.set(takeoff::SubmittedUnitPrice, M("1200"));
        return row;
    }

    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

TEST_F(TakeoffActionsTest, DataSortSetWritesTheAggregationAsOneUndoStep) {
    setLines(
        {testing::Line(LineKind::ItemDecimal, "1", "10", "手入力;"), Produced("前回;", "100.1")});
    // Equal rows merge; the section's settings add a 10 % surcharge on class 1, system 1.
    WriteTakeoffFile(files().takeoff(1),
                     {PipeRow("配管;SGP 20A", "3", "4"), PipeRow("配管;SGP 20A", "3", "6")});
    // Traced: the rows merge to 4 + 6 = 10. The cost quantity gets the 10 % surcharge, 10 × 1.1 =
    // 11, while the submitted quantity stays 10. The submitted amount is 10 × 1200 = 12000. The
    // fittings setting adds the 同上継手類 line after the pipe.
    TakeoffSettings settings;
    settings.pipe(1, 1).costSurcharge = M("10");
    settings.pipe(1, 1).costFittings = M("15");
    WriteSettingsFile(files().settings(1), settings);
    const auto before = doc().lines;
    const int writesBefore = writes();

    run(CommandId::DataSortSet);
    // The hand-typed line keeps its place, and the earlier produced line 前回 is gone.
    EXPECT_EQ(names(), (std::vector<std::string>{"手入力;", "配管;SGP 20A", "同上継手類;"}));
    const LineRecord& pipe = doc().lines[2];
    EXPECT_EQ(pipe.get(line::CostQuantity), M("11"));
    EXPECT_EQ(pipe.get(line::SubmittedQuantity), M("10"));
    // Calculated: the amounts are there.
    EXPECT_EQ(pipe.get(line::SubmittedAmount), M("12000"));
    // The whole aggregation, removal included, counts as one write.
    EXPECT_EQ(writes(), writesBefore + 1);
    EXPECT_TRUE(doc().modified);
    // The settings it ran with stay with the section.
    TakeoffSettings stored;
    ASSERT_TRUE(ReadSettingsFile(files().settings(1), stored));
    EXPECT_EQ(stored.pipe(1, 1).costSurcharge, M("10"));
    // The same take-off again changes nothing and takes no step.
    run(CommandId::DataSortSet);
    EXPECT_EQ(writes(), writesBefore + 1);

    // A single undo brings back the original lines, the removed produced line among them.
    session->Undo();
    EXPECT_EQ(doc().lines, before);
}

TEST_F(TakeoffActionsTest, DataSortSetWithoutTakeoffRemovesTheProducedLines) {
    setLines({Produced("前回;", "100.1"), testing::Line(LineKind::ItemDecimal, "1", "10", "a;"),
              Produced("前回;", "200.1"), testing::Line(LineKind::ItemDecimal, "1", "10", "b;")});
    run(CommandId::DataSortSet);
    EXPECT_EQ(names(), (std::vector<std::string>{"a;", "b;"}));
    // The remaining hand-typed lines carry data groups 100.6 and 200.6 under the removed lines'
    // keys 100.1 and 200.1.
    EXPECT_EQ(doc().lines[1].get(line::DataGroup), M("100.6"));
    EXPECT_EQ(doc().lines[2].get(line::DataGroup), M("200.6"));
}

TEST_F(TakeoffActionsTest, DataSortSetHeadsEachSystemWithItsStoredName) {
    // The system names are read from ex_data/keito_name.conf in the work folder.
    std::filesystem::create_directories(session->folders().work / "ex_data");
    WriteConfFile(session->folders().work / "ex_data" / "keito_name.conf",
                  {{"[KEITO_NAME1]", "給水"}, {"[KEITO_NAME2]", "給湯"}});
    TakeoffRecord hot = PipeRow("配管;SGP 20A", "3.1", "1");
    // SystemIndex 1 takes the name of [KEITO_NAME2]; the row left at the default takes
    // [KEITO_NAME1].
    hot.set(takeoff::SystemIndex, 1);
    WriteTakeoffFile(files().takeoff(1), {hot, PipeRow("配管;SGP 25A", "5", "1")});
    TakeoffSettings settings;
    // System-first order puts the default system's 25A row before system 1's 20A row, although its
    // sort key 5 is higher than 3.1.
    settings.sort = SortOrder::SystemFirst;
    settings.systemHeadings = true;
    WriteSettingsFile(files().settings(1), settings);
    run(CommandId::DataSortSet);
    // 系統分け+系統優先: each system's heading stands before its items.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"■給水;", "配管;SGP 25A", "■給湯;", "配管;SGP 20A"}));
}

TEST_F(TakeoffActionsTest, PipeClassNamesComeFromThePipingPriceDatabase) {
    const auto folder = root / "db";
    std::filesystem::create_directories(folder);
    Databases databases(DatabasePaths::In(folder), user, "Quorvel");
    SessionHooks hooks;
    // The session reaches the databases only through this hook, so the session is restarted with
    // it.
    hooks.databases = [&databases] { return &databases; };
    start(std::move(hooks));
    const auto& file = databases.paths().piping;
    // Without the piping edition's file there are no names, and no empty file is left behind.
    EXPECT_EQ(OpenSectionTakeoffSettings(*session).classNames[0], "");
    EXPECT_FALSE(std::filesystem::exists(file));
    // A file without the table, then with the row: only the names the row's text holds.
    ASSERT_TRUE(databases.ExecStatement(file, "CREATE TABLE other (x)"));
    EXPECT_EQ(OpenSectionTakeoffSettings(*session).classNames[0], "");
    ASSERT_TRUE(databases.ExecStatement(file, "CREATE TABLE exconf (conf TEXT, notes TEXT)"));
    // The conf text of the kanzai row holds CRLF-separated entries. Only the part before ';'
    // becomes the name, so 鋼管;SGP gives 鋼管, and the missing GROUP_NAME2 leaves classNames[1]
    // empty.
    ASSERT_TRUE(
        databases.ExecStatement(file, "INSERT INTO exconf VALUES (?, ?)",
                                {"kanzai", "[GROUP_NAME1]=鋼管;SGP\r\n[GROUP_NAME3]=銅管\r\n"}));
    const TakeoffSettings settings = OpenSectionTakeoffSettings(*session);
    EXPECT_EQ(settings.classNames[0], "鋼管");
    EXPECT_EQ(settings.classNames[1], "");
    EXPECT_EQ(settings.classNames[2], "銅管");
    // None of these lookups, failed or not, showed the user a message.
    EXPECT_TRUE(user.shown().empty());
}

TEST_F(TakeoffActionsTest, RunCollatorWithoutTheToolOnlyTellsSo) {
    setLines({Produced("前回;", "100.1")});
    const auto before = doc().lines;
    const int writesBefore = writes();
    // No collator file exists under program, so the command only reports kCollatorMissing.
    run(CommandId::RunCollator);
    EXPECT_EQ(user.lastMessage(), kCollatorMissing);
    EXPECT_EQ(doc().lines, before);
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_FALSE(session->sheetLocked());
}

TEST_F(TakeoffActionsTest, RunCollatorLocksTheSheetUntilTheToolHasEndedAndLoadsWhatItWrote) {
    std::function<void()> ended;
    std::vector<std::string> arguments;
    SessionHooks hooks;
    // The hook runs nothing. It keeps the arguments and the completion callback, and returning
    // true reports the start as successful.
    hooks.runProgram = [&](const std::filesystem::path& program,
                           const std::vector<std::string>& args, std::function<void()> done) {
        EXPECT_EQ(program.stem(), "collator");
        arguments = args;
        ended = std::move(done);
        return true;
    };
    start(std::move(hooks));
    // A one-byte file named collator is enough for the command to find the tool.
    std::ofstream(root.path() / "program" / "collator").put('x');
    setLines({testing::Line(LineKind::ItemDecimal, "1", "10", "前;")});
    const auto before = doc().lines;

    run(CommandId::RunCollator);
    // The tool gets the sheet number as its only argument.
    EXPECT_EQ(arguments, (std::vector<std::string>{"1"}));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(session->sheetLocked());
    // No edit while it runs: not a typed command, not an action, not an undo.
    EXPECT_EQ(session->Intake("WM_DATAWRITE;x;;式;1;1;1;1;20;"),
              std::string("ERROR;") + Session::kSheetLockedMessage + ";");
    session->selection() = {1, 1};
    run(CommandId::Delete);
    EXPECT_EQ(doc().lines, before);
    EXPECT_EQ(user.lastMessage(), Session::kSheetLockedMessage);

    // The tool rewrites the sheet's work file and ends.
    WriteSheetFile(files().sheet(1), {testing::Line(LineKind::ItemDecimal, "2", "10", "集計後;")},
                   1);
    // Calling the kept callback stands for the tool ending. The session then unlocks and reads the
    // sheet file written just above.
    ended();
    EXPECT_FALSE(session->sheetLocked());
    EXPECT_EQ(names(), (std::vector<std::string>{"集計後;"}));
    // The loaded line is recalculated: 2 × 10 = 20.
    EXPECT_EQ(doc().lines[1].get(line::SubmittedAmount), M("20"));
    // What it wrote is one undo step.
    session->Undo();
    // Undo restores the lines from before the run, and Redo puts the tool's lines back.
    EXPECT_EQ(doc().lines, before);
    session->Redo();
    EXPECT_EQ(names(), (std::vector<std::string>{"集計後;"}));
}

}  // namespace
}  // namespace quorvel
