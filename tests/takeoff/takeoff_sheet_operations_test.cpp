// The take-off page's operations as the main window's commands reach them: placement, the work
// file and one undo step each; the .epp parts files; the parts panel on the take-off page.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/cp932.h"
#include "common/files.h"
#include "common/platform.h"
#include "common/user_interaction.h"
#include "core/work_files.h"
#include "editing/actions.h"
#include "editing/parts_panel_model.h"
#include "editing/takeoff_sheet_actions.h"
#include "support/started_session.h"
#include "support/takeoff_page_session.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_parts.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// A row named `name` of a system, as the take-off tools leave them.
TakeoffRecord Stored(const std::string& name, int system) {
    TakeoffRecord row;
    row.set(takeoff::Name, name + ";20A");
    row.set(takeoff::SystemIndex, system);
    row.set(takeoff::Mode, TakeoffMode::Generated);
    row.set(takeoff::LineKind, 110);
    row.set(takeoff::SortKey, Money::fromInteger(1210));
    return row;
}

// "name@system", and ":cost/submitted" for a row with base costs.
std::string Describe(const TakeoffRecord& row) {
    std::string text = SplitLineName(row.get(takeoff::Name)).name + "@" +
                       std::to_string(row.get(takeoff::SystemIndex));
    const Money cost = row.get(takeoff::CostBaseCost);
    const Money submitted = row.get(takeoff::SubmittedBaseCost);
    if (!cost.isZero() || !submitted.isZero())
        text += ":" + cost.toPlainText() + "/" + submitted.toPlainText();
    return text;
}

Rows Describe(const std::vector<TakeoffRecord>& rows) {
    Rows out;
    for (const TakeoffRecord& row : rows)
        out.push_back(Describe(row));
    return out;
}

// A session on the take-off page of section 1, whose stored take-off is the given rows; the
// main window's commands run through the action table as the window runs them.
class TakeoffPage : public testing::TakeoffPageSession {
  public:
    explicit TakeoffPage(const std::vector<TakeoffRecord>& stored) {
        sheet->SetTrade(TakeoffTrade::None);
        WriteTakeoffFile(file(), stored);
        EXPECT_TRUE(sheet->Show());
    }

    void run(const char* command) { MainWindowActions().at(command)(*session); }
    Rows rows() const { return Describe(session->document().takeoff); }
    fs::path file() const { return session->workspace().files().takeoff(1); }
};

// Tab 0 shows A, B and C (grid rows 1 to 3); X belongs to tab 1.
std::vector<TakeoffRecord> FourRows() {
    return {Stored("A", 0), Stored("X", 1), Stored("B", 0), Stored("C", 0)};
}

TEST(TakeoffSheetOperations, EachCommandPlacesItsRowsWritesTheFileAndIsOneUndoStep) {
    const Rows before{"A@0", "X@1", "B@0", "C@0"};
    struct Case {
        const char* command;
        int top, bottom;  // the selected grid rows of tab 0
        Rows after;       // equal to `before` when the command does nothing
        int selected;     // the selected grid row afterwards
    };
    for (const Case& c : {
             // Two empty rows before the first selected one, taking the tab as their system.
             Case{CommandId::Insert, 2, 3, {"A@0", "X@1", "@0", "@0", "B@0", "C@0"}, 2},
             // Below the last row they are appended.
             Case{CommandId::Insert, 4, 4, {"A@0", "X@1", "B@0", "C@0", "@0"}, 4},
             // The rows of other systems stay; a selection beyond the rows adds nothing.
             Case{CommandId::Delete, 1, 2, {"X@1", "C@0"}, 2},
             Case{CommandId::PopupDelete, 3, 5, {"A@0", "X@1", "B@0"}, 3},
             // A row moves past the rows of other tabs to its grid neighbour's place.
             Case{CommandId::MoveUp, 2, 2, {"B@0", "X@1", "A@0", "C@0"}, 1},
             Case{CommandId::MoveDown, 1, 1, {"B@0", "X@1", "A@0", "C@0"}, 2},
             Case{CommandId::MoveDown, 2, 2, {"A@0", "X@1", "C@0", "B@0"}, 3},
             // Nothing moves past the ends, and nothing is deleted below the rows.
             Case{CommandId::MoveUp, 1, 1, before, 1},
             Case{CommandId::MoveDown, 3, 3, before, 3},
             Case{CommandId::MoveDown, 4, 4, before, 4},
             Case{CommandId::Delete, 4, 6, before, 4},
         }) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.top));
        TakeoffPage page(FourRows());
        page.sheet->Select(c.top, c.bottom);
        page.run(c.command);
        EXPECT_EQ(page.rows(), c.after);
        EXPECT_EQ(page.sheet->selectedRow(), c.selected);
        EXPECT_EQ(Describe(ReadTakeoffFile(page.file())), c.after);
        if (c.after == before) {
            // No step was taken: there is nothing to undo.
            EXPECT_FALSE(page.sheet->Undo());
            continue;
        }
        EXPECT_TRUE(page.session->document().modified);
        page.run(CommandId::Undo);
        EXPECT_EQ(page.rows(), before);
        EXPECT_EQ(Describe(ReadTakeoffFile(page.file())), before);
        EXPECT_FALSE(page.sheet->Undo());
        page.run(CommandId::Redo);
        EXPECT_EQ(page.rows(), c.after);
        EXPECT_FALSE(page.sheet->Redo());
        EXPECT_EQ(page.session->statusText(6), "2/2");
    }
}

TEST(TakeoffSheetOperations, InsertedRowsAreEmptyRowsOfTheSheetsRowModeAndTab) {
    std::vector<TakeoffRecord> stored = FourRows();
    stored[3].set(takeoff::Mode, 1);  // the last row of mode 1 or 2
    TakeoffPage page(stored);
    page.sheet->SetTab(1);
    page.sheet->Select(1);
    page.run(CommandId::Insert);
    TakeoffRecord expected;
    expected.set(takeoff::Mode, 1);
    expected.set(takeoff::SystemIndex, 1);
    expected.set(takeoff::SortKey, Money::fromInteger(30001));
    expected.set(takeoff::LineKind, 113);
    ASSERT_EQ(page.session->document().takeoff.size(), 5u);
    EXPECT_EQ(page.session->document().takeoff[1].bytes(), expected.bytes());
}

TEST(TakeoffSheetOperations, PasteAppendsOnAnEmptyRowAndInsertsBeforeAFilledOneInTheShownTab) {
    struct Case {
        int tab, select;
        Rows after;
    };
    for (const Case& c : {
             Case{0, 3, {"A@0", "X@1", "B@0", "A@0", "B@0", "C@0"}},
             Case{0, 4, {"A@0", "X@1", "B@0", "C@0", "A@0", "B@0"}},
             Case{1, 2, {"A@0", "X@1", "B@0", "C@0", "A@1", "B@1"}},
             Case{1, 1, {"A@0", "A@1", "B@1", "X@1", "B@0", "C@0"}},
         }) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + std::to_string(c.select));
        TakeoffPage page(FourRows());
        page.sheet->Select(1, 2);
        page.run(CommandId::Copy);
        // The copy changes nothing and is no step.
        EXPECT_EQ(page.session->workspace().counters().takeoffCount, 0);
        page.sheet->SetTab(c.tab);
        page.sheet->Select(c.select);
        page.run(CommandId::PasteInsert);
        EXPECT_EQ(page.rows(), c.after);
        for (const TakeoffRecord& row : page.session->document().takeoff)
            EXPECT_EQ(row.get(takeoff::SectionNumber), 1);
        page.run(CommandId::Undo);
        EXPECT_EQ(page.rows().size(), 4u);
    }
    // A copy buffer of another version is not pasted.
    TakeoffPage page(FourRows());
    WriteFileAtomically(page.sheet->copyBuffer(),
                        "[Version]=1.00\r\n" + TakeoffPartsBytes({Stored("Z", 0)}).substr(16));
    page.sheet->Select(4);
    page.run(CommandId::PasteInsert);
    EXPECT_EQ(page.rows(), (Rows{"A@0", "X@1", "B@0", "C@0"}));
}

TEST(TakeoffSheetOperations, TheBaseCostDialogSetsTheSelectedRowsAndAsksNothingBelowThem) {
    TakeoffPage page(FourRows());
    page.sheet->Select(2, 3);
    page.user.queuePrompt("1500");
    page.user.queuePrompt("1800");
    page.run(CommandId::TakeoffBaseCost);
    EXPECT_EQ(page.rows(), (Rows{"A@0", "X@1", "B@0:1500/1800", "C@0:1500/1800"}));
    // One form asks both values.
    ASSERT_EQ(page.user.formsShown().size(), 1u);
    const ValuesRequest& form = page.user.formsShown()[0];
    EXPECT_EQ(form.windowTitle, "基礎工費変更");
    ASSERT_EQ(form.fields.size(), 2u);
    EXPECT_EQ(form.fields[0].caption, "仕切");
    EXPECT_EQ(form.fields[1].caption, "提出");
    EXPECT_EQ(form.fields[0].initialText, "0");
    EXPECT_EQ(form.fields[1].initialText, "0");
    page.run(CommandId::Undo);
    EXPECT_EQ(page.rows(), (Rows{"A@0", "X@1", "B@0", "C@0"}));

    // An empty selected row, a cancel or a value that is no number: nothing changes.
    page.sheet->Select(4);
    page.run(CommandId::TakeoffBaseCost);
    page.sheet->Select(1);
    page.user.queuePrompt(std::nullopt);
    page.run(CommandId::TakeoffBaseCost);
    page.user.queuePrompt("10");
    page.user.queuePrompt("1,0,0");
    page.run(CommandId::TakeoffBaseCost);
    EXPECT_EQ(page.user.formsShown().size(), 3u);
    EXPECT_TRUE(page.user.allAnswersUsed());
    EXPECT_EQ(page.user.lastMessage(), "'1,0,0' は正しい数値ではありません。");
    EXPECT_EQ(page.rows(), (Rows{"A@0", "X@1", "B@0", "C@0"}));
}

TEST(TakeoffSheetOperations, OffTheTakeoffPageTheLineCommandsActOnTheDetailSheet) {
    TakeoffPage page(FourRows());
    page.sheet->Leave();
    page.sheet->Select(1, 3);
    page.run(CommandId::Delete);
    page.run(CommandId::TakeoffBaseCost);  // no dialog off the page
    EXPECT_EQ(page.rows(), (Rows{"A@0", "X@1", "B@0", "C@0"}));
    EXPECT_TRUE(page.user.formsShown().empty());
    EXPECT_EQ(page.session->workspace().counters().takeoffCount, 0);
}

// Every field of a received row, so the round trip covers the whole line.
constexpr const char* kFullRow =
    "WM_DATAWRITE;白ガス管;SGP 20A;ｍ;520;690.5;7;8;12.5;13;1100;1250.25;120;1210.35;屋内;10;"
    "0.125;33;4;1;別途;1500;1800;24;25;300;200;100;1;2;1;3;0.5;0.25;1;0.75;"
    "1;0.1;0.05;0.2;0.15;0.3;";

TEST(TakeoffSheetOperations, PartsSavedFromTheSelectionLoadAsTheSameRowsOfTheShownTab) {
    TakeoffPage page(FourRows());
    page.sheet->Select(4);
    ASSERT_EQ(page.session->Intake(kFullRow), "OK;");  // to tab 4, its first row
    page.sheet->Select(1);
    const fs::path epp = page.root.path() / "甲.epp";
    page.user.queueFile(PathText(epp));
    page.run(CommandId::TakeoffPartsSave);
    EXPECT_EQ(page.user.lastMessage(), kTakeoffPartsSaved);
    EXPECT_EQ(page.user.filesShown().back().filter, "Quorvelパ－ツファイル拾出|*.epp");
    const std::string bytes = ReadFileBytes(epp).value();
    // A received row carries section 0.
    EXPECT_TRUE(bytes.starts_with("[Version]=2.00\r\n0;1;4;" + EncodeCp932("白ガス管;SGP 20A;")));
    EXPECT_TRUE(bytes.ends_with(EncodeCp932(";複合単価:0001210;\r\n")));
    // The 41 fields of the estimate text's take-off line, each ended by ';'.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ';'), 41);

    const TakeoffRecord saved = page.session->document().takeoff.back();
    page.sheet->SetTab(7);
    page.user.queueFile(PathText(epp));
    page.run(CommandId::TakeoffPartsLoad);
    ASSERT_EQ(page.session->document().takeoff.size(), 6u);
    TakeoffRecord loaded = page.session->document().takeoff.back();
    EXPECT_EQ(loaded.get(takeoff::SystemIndex), 7);
    EXPECT_EQ(loaded.get(takeoff::SectionNumber), 1);
    loaded.set(takeoff::SystemIndex, 4);
    loaded.set(takeoff::SectionNumber, 0);
    EXPECT_EQ(loaded.bytes(), saved.bytes());

    // A file of another version is ignored; a malformed line is told and loads nothing.
    const std::string line = bytes.substr(bytes.find('\n') + 1);
    WriteFileAtomically(epp, "[Version]=1.00\r\n" + line);
    EXPECT_FALSE(LoadTakeoffParts(*page.session, PathText(epp)));
    WriteFileAtomically(epp, "[Version]=2.00\r\n" + line + "1;1;x;\r\n");
    EXPECT_FALSE(LoadTakeoffParts(*page.session, PathText(epp)));
    EXPECT_NE(page.user.lastMessage().find("'x' は整数ではありません。"), std::string::npos);
    EXPECT_EQ(page.session->document().takeoff.size(), 6u);
}

TEST(TakeoffSheetOperations, TheSystemNameAndCsvCommandsAskAndActOnTheShownTabAndSide) {
    TakeoffPage page(FourRows());
    page.sheet->SetTab(1);
    page.user.queuePrompt("冷温水");
    page.run(CommandId::TakeoffSystemName);
    EXPECT_EQ(page.user.promptsShown().back().caption, "系統名設定");
    EXPECT_EQ(page.sheet->systemNames()[1], "冷温水");
    EXPECT_EQ(page.sheet->grid().rows()[0][takeoff_columns::kSystem], "冷温水");
    // The next prompt starts from the stored name; a cancel keeps it.
    page.user.queuePrompt(std::nullopt);
    page.run(CommandId::TakeoffSystemName);
    EXPECT_EQ(page.user.promptsShown().back().initialText, "冷温水");
    EXPECT_EQ(page.sheet->systemNames()[1], "冷温水");

    page.sheet->SetSide(TakeoffSide::Cost);
    const fs::path csv = page.root.path() / "数量調書.csv";
    page.user.queueFile(PathText(csv));
    page.run(CommandId::TakeoffCsv);
    EXPECT_EQ(page.user.filesShown().back().filter, "csvファイル|*.csv");
    EXPECT_EQ(ReadFileBytes(csv).value(), TakeoffCsv(page.session->document().takeoff,
                                                     page.sheet->systemNames(), TakeoffSide::Cost));
    EXPECT_EQ(page.session->workspace().counters().takeoffCount, 0);
}

class NoTrash : public Trash {
  public:
    bool moveToTrash(const fs::path&) override { return false; }
};

TEST(TakeoffSheetOperations, ThePartsPanelSavesAndLoadsEppFilesOnTheTakeoffPage) {
    TakeoffPage page(FourRows());
    NoTrash trash;
    PartsPanelModel panel(*page.session, trash);
    panel.ListFolders();
    panel.SelectFolder("見積定型");
    page.sheet->Select(2, 3);
    page.user.queuePrompt("配管");
    ASSERT_TRUE(panel.Save());
    EXPECT_EQ(page.user.lastMessage(), kTakeoffPartsSaved);
    EXPECT_EQ(panel.files(), (std::vector<std::string>{"配管"}));
    page.sheet->Select(1);
    ASSERT_TRUE(panel.Load("配管"));
    EXPECT_EQ(page.rows(), (Rows{"B@0", "C@0", "A@0", "X@1", "B@0", "C@0"}));
    // The estimate page lists the .prt files, not these.
    page.sheet->Leave();
    panel.ListFiles();
    EXPECT_TRUE(panel.files().empty());
}

}  // namespace
}  // namespace quorvel
