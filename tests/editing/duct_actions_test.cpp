/*
 * Exercises the duct aggregation command, run through the main window's action table on detail
 * sheet 1. Each test writes the section's take-off file and settings file first, calls run(), and
 * then compares the sheet's line names and fields, the workspace write counter and the files left
 * on disk. Lines left by an earlier aggregation carry a data-group key (see Produced) and are
 * replaced, while typed lines stay. The duct settings share one file with the piping settings, so
 * each write must leave the other kind readable.
 */
#include <gtest/gtest.h>

#include "common/files.h"
#include "core/session.h"
#include "core/work_files.h"
#include "editing/actions.h"
#include "editing/command_ids.h"
#include "support/detail_lines.h"
#include "support/duct_rows.h"
#include "support/started_session.h"
#include "support/temp_folder.h"
#include "takeoff/duct_aggregation.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

using testing::M;
using Names = std::vector<std::string>;

class DuctActionTest : public ::testing::Test {
  protected:
    DuctActionTest() : session(testing::StartSession(root.path(), user)) { session->ShowSheet(1); }

    // Looks the command up by its id in the same action table the menu uses.
    void run() { MainWindowActions().at(CommandId::DuctDataSortSet)(*session); }
    const WorkFiles& files() { return session->workspace().files(); }
    // Counts workspace writes; a difference of one between before and after means the whole
    // aggregation became a single undo step.
    int writes() const { return session->workspace().counters().count; }
    EstimateDocument& doc() { return session->document(); }
    Names names() const { return testing::LineNames(session->document().lines); }

    // A decimal take-off item tagged with a data group, standing for a line left by an earlier
    // aggregation; a run drops it, as the second test shows.
    static LineRecord Produced(const char* name, const char* key) {
        LineRecord line = testing::Line(LineKind::TakeoffItemDecimal, "1", "100", name);
        line.set(line::DataGroup, M(key));
        return line;
    }
    // Every duct row in these tests gets the same base costs: 50 for cost and 60 for submitted.
    static TakeoffRecord Duct(const char* name, const char* quantity) {
        TakeoffRecord row = testing::DuctRow(1, name, quantity);
        row.set(takeoff::CostBaseCost, M("50"));
        row.set(takeoff::SubmittedBaseCost, M("60"));
        return row;
    }

    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

TEST_F(DuctActionTest, WritesTheAggregationAsOneUndoStepAndKeepsThePipingSettings) {
    testing::SetSectionLines(*session, {testing::Line(LineKind::ItemDecimal, "1", "10", "手入力;"),
                                        Produced("前回;", "1000301")});
    WriteTakeoffFile(files().takeoff(1), {Duct("角ダクト;300", "2"), Duct("角ダクト;300", "3"),
                                          Duct("角ダクト;200", "1")});
    // The section's file holds the piping settings and the duct settings side by side.
    TakeoffSettings piping;
    piping.pipeLabour.name = "配管工費";
    WriteSettingsFile(files().settings(1), piping);
    DuctSettings duct;
    duct.category(1).consumablesName = "雑材消耗品";
    WriteDuctSettingsFile(files().settings(1), duct);
    const auto before = doc().lines;
    const int writesBefore = writes();

    run();
    // The two rows named "角ダクト;300" merge into one line of quantity 5 (2 + 3), sorted after
    // "角ダクト;200"; the typed line stays first and the produced "前回;" line is gone.
    EXPECT_EQ(names(), (Names{"手入力;", "角ダクト;200", "角ダクト;300", "雑材消耗品;"}));
    EXPECT_EQ(doc().lines[3].get(line::CostQuantity), M("5"));
    EXPECT_EQ(doc().lines[3].get(line::SubmittedAmount), M("5000"));  // calculated
    EXPECT_EQ(doc().lines[4].get(line::SubmittedUnitPrice), M("360"));
    EXPECT_EQ(writes(), writesBefore + 1);
    EXPECT_TRUE(doc().modified);
    // The settings it ran with go back to the section's file, the piping ones still there.
    DuctSettings storedDuct;
    ASSERT_EQ(ReadDuctSettingsFile(files().settings(1), storedDuct), std::optional<bool>(true));
    EXPECT_EQ(storedDuct, duct);
    TakeoffSettings storedPiping;
    ASSERT_TRUE(ReadSettingsFile(files().settings(1), storedPiping));
    EXPECT_EQ(storedPiping.pipeLabour.name, "配管工費");

    // The same take-off again is no edit.
    run();
    EXPECT_EQ(writes(), writesBefore + 1);
    // The repeat run wrote nothing, so one Undo goes back past the first run to the lines before
    // it.
    session->Undo();
    EXPECT_EQ(doc().lines, before);
}

TEST_F(DuctActionTest, WithoutTakeoffItTellsAndRemovesTheProducedLines) {
    testing::SetSectionLines(*session, {Produced("前回;", "1000301"),
                                        testing::Line(LineKind::ItemDecimal, "1", "10", "a;"),
                                        testing::Line(LineKind::ItemDecimal, "1", "10", "b;")});
    // No take-off file was written, so the command only tells the user and clears the produced
    // line.
    run();
    EXPECT_EQ(user.lastMessage(), kNoDuctTakeoff);
    EXPECT_EQ(names(), (Names{"a;", "b;"}));
    // With the produced line gone, the typed lines now on rows 1 and 2 are expected to carry the
    // keys 1000302 and 1000303.
    EXPECT_EQ(doc().lines[1].get(line::DataGroup), M("1000302"));
    EXPECT_EQ(doc().lines[2].get(line::DataGroup), M("1000303"));
    // Without a settings file of its own the section ran with the defaults and keeps them.
    DuctSettings stored;
    // Even with no take-off and no settings file of its own, a file holding the default duct
    // settings is written back.
    EXPECT_EQ(ReadDuctSettingsFile(files().settings(1), stored), std::optional<bool>(true));
    EXPECT_EQ(stored, DuctSettings());
}

TEST_F(DuctActionTest, ASettingsFileThatDoesNotConvertIsRefusedAndNothingRuns) {
    testing::SetSectionLines(*session, {Produced("前回;", "1000301")});
    WriteTakeoffFile(files().takeoff(1), {Duct("角ダクト;300", "2")});
    // The second entry's value does not convert, so the command must refuse before it touches
    // anything.
    WriteTextLines(files().settings(1), {"[dact_opt_01]=1", "[dact_cutcb_4]=たぶん"});
    const auto fileBefore = ReadFileBytes(files().settings(1));
    const auto before = doc().lines;
    const int writesBefore = writes();
    run();
    ASSERT_FALSE(user.shown().empty());
    EXPECT_TRUE(user.shown().back().request.refusal);
    // The refusal text has to name the offending key; the streamed message is printed if it does
    // not.
    EXPECT_NE(user.lastMessage().find("[dact_cutcb_4]"), std::string::npos) << user.lastMessage();
    EXPECT_EQ(doc().lines, before);
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_EQ(ReadFileBytes(files().settings(1)), fileBefore);
}

}  // namespace
}  // namespace quorvel
