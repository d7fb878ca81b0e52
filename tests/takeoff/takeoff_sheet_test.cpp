#include "takeoff/takeoff_sheet.h"

#include <gtest/gtest.h>

#include "common/user_interaction.h"
#include "core/work_files.h"
#include "support/started_session.h"
#include "support/takeoff_page_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// A take-off row of a system with a sort key; the breakdown fields name the row.
std::string Row(const std::string& name, int system, const char* key = "1210",
                const char* breakdown = "") {
    return "WM_DATAWRITE;" + name + ";20A;ｍ;100;120;0;0;2;2;0;0;110;" + key + ";;0;0.1;0;" +
           std::to_string(system) + ";0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;;;;;" +
           breakdown + ";";
}

// A session whose take-off rows go to a take-off page, and the aggregations that page asks for.
class TakeoffSheetTest : public ::testing::Test, public testing::TakeoffPageSession {
  protected:
    TakeoffSheetTest() {
        sheet->aggregateOpenSection = [this](Session& s, TakeoffTrade trade) {
            EXPECT_EQ(&s, session.get());
            aggregations.push_back(trade);
        };
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const TakeoffRecord& row : session->document().takeoff)
            out.push_back(row.get(takeoff::Name));
        return out;
    }
    std::filesystem::path stored(int section = 1) const {
        return session->workspace().files().takeoff(section);
    }

    std::vector<TakeoffTrade> aggregations;
};

TEST_F(TakeoffSheetTest, RowsAreAppendedOrOverwriteTheSelectedRowAndTheSheetFollowsTheirSystem) {
    ASSERT_TRUE(sheet->Show());
    EXPECT_EQ(session->page(), Page::Takeoff);
    struct Step {
        int select;  // 0: as the last row left it
        std::string command;
        std::vector<std::string> names;
        int tab, selected;
    };
    for (const Step& step : {
             Step{0, Row("甲", 0), {"甲;20A"}, 0, 2},
             Step{0, Row("乙", 0), {"甲;20A", "乙;20A"}, 0, 3},
             // Another system: the sheet switches to its tab, below its rows.
             Step{0, Row("丙", 3), {"甲;20A", "乙;20A", "丙;20A"}, 3, 2},
             // The selected grid row of tab 3 shows 丙: it is overwritten, the selection moves on.
             Step{1, Row("丁", 3), {"甲;20A", "乙;20A", "丁;20A"}, 3, 2},
             // Overwriting with a row of another system moves it there.
             Step{1, Row("戊", 0), {"甲;20A", "乙;20A", "戊;20A"}, 0, 4},
         }) {
        SCOPED_TRACE(step.command);
        if (step.select) sheet->Select(step.select);
        EXPECT_EQ(session->Intake(step.command), "OK;");
        EXPECT_EQ(names(), step.names);
        EXPECT_EQ(sheet->tab(), step.tab);
        EXPECT_EQ(sheet->selectedRow(), step.selected);
    }
    EXPECT_EQ(sheet->RowsOfTab(0), (std::vector<int>{0, 1, 2}));
    // Every row is in the work file at once.
    const std::vector<TakeoffRecord> file = ReadTakeoffFile(stored());
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[2].bytes(), session->document().takeoff[2].bytes());
    EXPECT_TRUE(session->document().modified);
}

TEST_F(TakeoffSheetTest, AReceivedRowFillsEveryFieldOfItsRecord) {
    std::string text =
        "WM_DATAWRITE;白ガス管;SGP 20A;ｍ;520;690.5;7;8;12.5;13;1100;1250.25;120;1210.35;屋内;10;"
        "0.125;33;4;1;別途;1500;1800;24;25;300;200;100;1;2;1;3;0.5;0.25;1;0.75;"
        "1;0.1;0.05;0.2;0.15;0.3;";
    const TakeoffRecord r =
        TakeoffRecordFrom(ParseCommand(text, CommandContext::Takeoff).takeoffRow);
    using namespace takeoff;
    EXPECT_EQ(r.get(Name), "白ガス管;SGP 20A");
    EXPECT_EQ(r.get(Unit), "ｍ");
    EXPECT_EQ(r.get(Remark), "屋内");
    EXPECT_EQ(r.get(AmountText), "別途");
    EXPECT_EQ(r.get(BreakdownKey), "複合単価:0001210");
    // A received 120 is kept as 110.
    const std::pair<IntegerField, int> integers[] = {
        {SectionNumber, 0}, {takeoff::LineKind, 110},
        {Category, 10},     {SystemIndex, 4},
        {Mode, 1},          {Size1, 300},
        {Size2, 200},       {Size3, 100},
        {ExtraMode1, 1},    {ExtraMode2, 2},
        {PipeMode, 1},      {Detail, 3},
    };
    for (const auto& [field, value] : integers)
        EXPECT_EQ(r.get(field), value) << field.offset;
    const std::pair<MoneyField, const char*> money[] = {
        {CostUnitPrice, "520"},
        {SubmittedUnitPrice, "690.5"},
        {CostQuantity, "12.5"},
        {SubmittedQuantity, "13"},
        {CostCompositePrice, "1100"},
        {SubmittedCompositePrice, "1250.25"},
        {SortKey, "1210.35"},
        {LabourFactor, "0.125"},
        {CarriedValue, "33"},
        {CostBaseCost, "1500"},
        {SubmittedBaseCost, "1800"},
        {WholeNumber1, "24"},
        {WholeNumber2, "25"},
        {Spare1, "0.5"},
        {Spare2, "0.25"},
        {Spare3, "1"},
        {Spare4, "0.75"},
        {SharePipe, "1"},
        {ShareFittings, "0.1"},
        {ShareJoining, "0.05"},
        {ShareSupports, "0.2"},
        {ShareChipping, "0.15"},
        {ShareOther, "0.3"},
    };
    for (const auto& [field, value] : money)
        EXPECT_EQ(r.get(field), M(value)) << field.offset;
}

TEST_F(TakeoffSheetTest, EachRowAddsItsBreakdownEntryOnceInTextOrder) {
    ASSERT_TRUE(sheet->Show());
    // As an estimate file may hold them: out of order, twice.
    session->document().breakdownTables = {"複合単価:0005000;既存;", "複合単価:0000001;既存;",
                                           "複合単価:0005000;既存;"};
    for (const std::string& command : {
             Row("甲", 0, "1210.4", "管A"), Row("乙", 0, "30", "管B"),
             Row("甲", 0, "1210.4", "管A"),  // the same entry again
             Row("丙", 0, "30", "管C"),      // the same code, other fields: an entry of its own
         }) {
        ASSERT_EQ(session->Intake(command), "OK;");
    }
    const std::string rest(41, ';');
    EXPECT_EQ(session->document().breakdownTables,
              (std::vector<std::string>{"複合単価:0000001;既存;", "複合単価:0000030;管B;" + rest,
                                        "複合単価:0000030;管C;" + rest,
                                        "複合単価:0001210;管A;" + rest, "複合単価:0005000;既存;"}));
}

TEST_F(TakeoffSheetTest, TheAggregationRunsAfterEachRowForTheActiveTradeOnly) {
    ASSERT_TRUE(sheet->Show());
    sheet->SetTrade(TakeoffTrade::Piping);
    session->Intake(Row("甲", 0));
    sheet->SetTrade(TakeoffTrade::None);
    session->Intake(Row("乙", 0));
    sheet->SetTrade(TakeoffTrade::Duct);
    session->Intake(Row("丙", 0));
    // A refused row changes nothing and aggregates nothing.
    session->Intake("WM_DATAWRITE;丁;;ｍ;x;");
    EXPECT_EQ(aggregations, (std::vector<TakeoffTrade>{TakeoffTrade::Piping, TakeoffTrade::Duct}));
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(TakeoffSheetTest, WhatThePageDoesNotTakeIsToldOrIgnoredNeverDroppedSilently) {
    ASSERT_TRUE(sheet->Show());
    const std::string reply = session->Intake("WM_DATAWRITE;管;20A;ｍ;100;120;0;0;2,5;");
    EXPECT_EQ(reply, "ERROR;'2,5' は正しい数値ではありません。;");
    EXPECT_EQ(user.lastMessage(), "'2,5' は正しい数値ではありません。");
    EXPECT_TRUE(names().empty());
    // The estimate's commands are ignored on the take-off page.
    EXPECT_EQ(session->Intake("WM_KEITO;名前;"), "IGNORED;");
    EXPECT_EQ(session->Intake("WM_MULTIWRITE;a;;式;0;0;0;0;1;1;0;0;10;"), "IGNORED;");
    EXPECT_EQ(session->document().lineCount(), 0);

    // A run that set no take-off hook says so instead of losing the row.
    testing::TempFolder otherRoot;
    ScriptedUser otherUser;
    auto bare = testing::StartSession(otherRoot.path(), otherUser);
    bare->SetPage(Page::Takeoff);
    EXPECT_TRUE(bare->Intake(Row("甲", 0)).starts_with("ERROR;"));
    EXPECT_EQ(otherUser.lastMessage(), "この画面では数量調書の行を受け取れません。");
}

TEST_F(TakeoffSheetTest, ShowingThePageLoadsTheStoredRowsAndRewritesThem) {
    // Section mode has no take-off page.
    session->ShowSheet(0);
    EXPECT_FALSE(sheet->Show());
    EXPECT_EQ(user.lastMessage(), "現在は内訳モードです。");
    EXPECT_EQ(session->page(), Page::Estimate);

    session->ShowSheet(1);
    std::vector<TakeoffRecord> rows(4);
    const int kinds[] = {110, 999, 130, 901};
    const int modes[] = {2, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        rows[i].set(takeoff::SectionNumber, 7);
        rows[i].set(takeoff::LineKind, kinds[i]);
        rows[i].set(takeoff::Mode, modes[i]);
    }
    WriteTakeoffFile(stored(), rows);
    ASSERT_TRUE(sheet->Show());
    // End markers of old files are no rows; the rows carry the open section's number.
    const std::vector<TakeoffRecord>& list = session->document().takeoff;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].get(takeoff::LineKind), 130);
    EXPECT_EQ(list[0].get(takeoff::SectionNumber), 1);
    EXPECT_EQ(sheet->rowMode(), 1);
    EXPECT_EQ(ReadTakeoffFile(stored()).size(), 2u);
    EXPECT_FALSE(session->document().modified);

    // Entering another section leaves the page.
    session->ShowSheet(2);
    EXPECT_EQ(session->page(), Page::Estimate);
    EXPECT_TRUE(session->document().takeoff.empty());
    // A section without a take-off gets an empty file.
    ASSERT_TRUE(sheet->Show());
    EXPECT_TRUE(std::filesystem::exists(stored(2)));
}

TEST_F(TakeoffSheetTest, UndoAndRedoRestoreTheListAndItsFile) {
    ASSERT_TRUE(sheet->Show());
    session->Intake(Row("甲", 0));
    session->Intake(Row("乙", 0));
    using Names = std::vector<std::string>;
    EXPECT_TRUE(sheet->Undo());
    EXPECT_EQ(names(), (Names{"甲;20A"}));
    EXPECT_EQ(ReadTakeoffFile(stored()).size(), 1u);
    EXPECT_EQ(sheet->selectedRow(), 2);
    EXPECT_TRUE(sheet->Undo());
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(sheet->Undo());
    EXPECT_TRUE(sheet->Redo());
    EXPECT_TRUE(sheet->Redo());
    EXPECT_EQ(names(), (Names{"甲;20A", "乙;20A"}));
    EXPECT_FALSE(sheet->Redo());
    EXPECT_EQ(session->statusText(6), "3/3");
    // A row after an undo continues from there.
    sheet->Undo();
    session->Intake(Row("丙", 0));
    EXPECT_EQ(names(), (Names{"甲;20A", "丙;20A"}));
}

}  // namespace
}  // namespace quorvel
