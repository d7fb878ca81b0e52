// What the take-off page's grid shows: the layouts, the formats, the titles, the row count, the
// column widths, and the CSV written from the same texts.

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/files.h"
#include "common/user_interaction.h"
#include "core/work_files.h"
#include "support/started_session.h"
#include "support/takeoff_page_session.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_grid.h"
#include "takeoff/takeoff_parts.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Cells = std::vector<std::string>;

// Parses plain decimal text into Money; value() assumes every literal in these tests parses.
Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// A received row with every field set (system 4, row mode 1, pipe material, detail 3).
TakeoffRecord FullRow() {
    // A WM_DATAWRITE command parsed in take-off context supplies a row with every field set, so
    // the piping layout has something to show in each column.
    return TakeoffRecordFrom(
        ParseCommand("WM_DATAWRITE;白ガス管;SGP 20A;ｍ;520;690.5;7;8;12.5;13;1100;1250.25;120;"
                     "1210.35;屋内;10;0.125;33;4;1;別途;1500;1800;24;25;300;200;100;1;2;1;3;0.5;"
                     "0.25;1;0.75;1;0.1;0.05;0.2;0.15;0.3;",
                     CommandContext::Takeoff)
            .takeoffRow);
}

// A duct-mode row on system 1 with two sizes, an area of 2.5 and submitted prices but no cost-side
// prices, which the CSV test shows as zeros.
TakeoffRecord DuctRow() {
    using namespace takeoff;
    TakeoffRecord r;
    r.set(Mode, TakeoffMode::Duct);
    r.set(SystemIndex, 1);
    r.set(Name, "角ダクト;0.5t");
    r.set(Unit, "ｍ2");
    r.set(takeoff::LineKind, 110);
    r.set(Category, 20);
    r.set(Detail, 5);
    r.set(Size1, 300);
    r.set(Size2, 200);
    r.set(Spare1, M("2.5"));
    r.set(Spare3, M("1"));
    r.set(ShareSupports, M("1"));
    r.set(ShareChipping, M("2"));
    r.set(SubmittedQuantity, M("4"));
    r.set(SubmittedUnitPrice, M("3000"));
    r.set(SubmittedBaseCost, M("150"));
    r.set(WholeNumber2, M("200"));
    r.set(SubmittedCompositePrice, M("3350"));
    r.set(SortKey, M("20000"));
    return r;
}

// A generated piping row with both sides priced; its remark holds a comma, so the CSV must quote
// it.
TakeoffRecord PipingRow(int system) {
    using namespace takeoff;
    TakeoffRecord r;
    r.set(Mode, TakeoffMode::Generated);
    r.set(SystemIndex, system);
    r.set(Name, "管;20A");
    r.set(Unit, "ｍ");
    r.set(takeoff::LineKind, 110);
    r.set(Detail, 1);
    r.set(Remark, "a,b");
    r.set(LabourFactor, M("0.1"));
    r.set(CostQuantity, M("1"));
    r.set(SubmittedQuantity, M("1.5"));
    r.set(CostUnitPrice, M("800"));
    r.set(SubmittedUnitPrice, M("1000"));
    r.set(CostCompositePrice, M("1200"));
    r.set(SubmittedCompositePrice, M("1500"));
    r.set(SharePipe, M("1"));
    r.set(SortKey, M("100"));
    return r;
}

// Whole numbers get thousands separators and no padding, while fractions are rounded to three
// places and right-aligned to seven characters: 12.1255 becomes " 12.126", and 12345.5 already
// fills the width.
TEST(TakeoffGrid, QuantitiesShowAsManyDecimalsAsTheyHaveUpToThree) {
    for (const auto& [quantity, text] : {
             std::pair{"12", "12"},
             std::pair{"1234", "1,234"},
             std::pair{"-3000", "-3,000"},
             std::pair{"12.5", "   12.5"},
             std::pair{"0.05", "   0.05"},
             std::pair{"12.125", " 12.125"},
             std::pair{"12.1255", " 12.126"},
             std::pair{"12345.5", "12345.5"},
         }) {
        EXPECT_EQ(TakeoffQuantityText(M(quantity)), text) << quantity;
    }
}

TEST(TakeoffGrid, APipingRowShowsItsColumnsForTheChosenSide) {
    const Cells submitted{"1",
                          "白ガス管",
                          "SGP 20A",
                          "ｍ",
                          "13",
                          "691",
                          "  0.125",
                          "地中配管",
                          "系統5",
                          "1,250",
                          "屋内",
                          "1",
                          "0.1",
                          "0.05",
                          "0.2",
                          "0.15",
                          "0.3",
                          "1,800",
                          "0",
                          "1210.35",
                          "冷媒モード",
                          "その他1",
                          "複合単価:0001210"};
    // The third argument is the number shown in the first cell, and the last one is the name shown
    // in the system cell.
    EXPECT_EQ(
        TakeoffRowCells(FullRow(), TakeoffLayout::Piping, 1, 0, TakeoffSide::Submitted, "系統5"),
        submitted);
    // The cost side changes only quantity, unit price, composite price and one price column; 12.5
    // is padded as a fraction, while the submitted 690.5 shows rounded to 691.
    Cells cost = submitted;
    cost[4] = "   12.5";
    cost[5] = "520";
    cost[9] = "1,100";
    cost[17] = "1,500";
    EXPECT_EQ(TakeoffRowCells(FullRow(), TakeoffLayout::Piping, 1, 0, TakeoffSide::Cost, "系統5"),
              cost);
}

TEST(TakeoffGrid, ModesAndAmountTextsFollowTheRowsKindSortKeyAndCategory) {
    struct Case {
        const char* sortKey;
        int category, extra1, extra2, pipeMode, kind;
        const char *unitPrice, *mode1, *mode2;
    };
    // Kind 110 with sort key 12000 shows the cost unit price 800, the other kinds here show the
    // amount text instead, and both rows with sort key 100 show no mode text whatever their extra
    // and pipe modes.
    for (const Case& c : {
             Case{"12000", 0, 1, 0, 0, 110, "800", "資材乗算", "単価加算"},
             // The sort key decides before the pipe material does.
             Case{"15000", 10, 0, 2, 1, 115, "一式", "単価加算", "（資材＋付帯１）乗算"},
             Case{"11999.5", 10, 0, 1, 0, 15, "一式", "配管モード", "その他2"},
             Case{"100", 0, 1, 1, 1, 125, "一式", "", ""},
             Case{"100", 0, 0, 0, 0, 25, "一式", "", ""},
         }) {
        SCOPED_TRACE(c.sortKey);
        TakeoffRecord row = PipingRow(0);
        row.set(takeoff::SortKey, M(c.sortKey));
        row.set(takeoff::Category, c.category);
        row.set(takeoff::ExtraMode1, c.extra1);
        row.set(takeoff::ExtraMode2, c.extra2);
        row.set(takeoff::PipeMode, c.pipeMode);
        row.set(takeoff::LineKind, c.kind);
        row.set(takeoff::AmountText, "一式");
        const Cells cells =
            TakeoffRowCells(row, TakeoffLayout::Piping, 1, 0, TakeoffSide::Cost, "");
        EXPECT_EQ(cells[takeoff_columns::kUnitPrice], c.unitPrice);
        EXPECT_EQ(cells[takeoff_columns::kMode1], c.mode1);
        EXPECT_EQ(cells[takeoff_columns::kMode2], c.mode2);
    }
}

TEST(TakeoffGrid, ADuctRowShowsItsSizeAreaAndCodesByName) {
    // Sizes join with '×', the 2.5 area is padded like any fraction, and the sort key 20000 closes
    // the row.
    EXPECT_EQ(TakeoffRowCells(DuctRow(), TakeoffLayout::Duct, 2, 1, TakeoffSide::Submitted, ""),
              (Cells{"2", "角ダクト", "0.5t", "300×200", "    2.5", "4", "ｍ2", "3,000", "150",
                     "200", "3,350", "排煙ダクト", "((W+H) × 2 × L)  + (W×H × 2)", "20", "5",
                     "補正", "1", "20000"}));
    struct Case {
        const char* what;
        void (*change)(TakeoffRecord&);
        int column;
        const char* text;
    };
    using namespace takeoff_columns;
    // Each case changes one field of a fresh duct row and checks one column: a third size is
    // appended, zero sizes, a -1 area or group 999 blank their columns, and kind 115 shows the
    // amount text as quantity.
    for (const Case& c : {
             Case{"three sizes", [](TakeoffRecord& r) { r.set(takeoff::Size3, 100); }, kDuctSize,
                  "300×200×100"},
             Case{"no size",
                  [](TakeoffRecord& r) {
                      r.set(takeoff::Size1, 0);
                      r.set(takeoff::Size2, 0);
                  },
                  kDuctSize, ""},
             Case{"no area", [](TakeoffRecord& r) { r.set(takeoff::ShareSupports, M("-1")); },
                  kDuctArea, ""},
             Case{"group 999", [](TakeoffRecord& r) { r.set(takeoff::Detail, 999); }, kDuctArea,
                  ""},
             Case{"kind 115",
                  [](TakeoffRecord& r) {
                      r.set(takeoff::LineKind, 115);
                      r.set(takeoff::AmountText, "一式");
                  },
                  kDuctQuantity, "一式"},
             Case{"no formula", [](TakeoffRecord& r) { r.set(takeoff::ShareChipping, M("-1")); },
                  kDuctAreaFormula, ""},
             Case{"no correction", [](TakeoffRecord& r) { r.set(takeoff::Spare3, M("0")); },
                  kDuctCorrection, ""},
             Case{"the submitted side's installation cost",
                  [](TakeoffRecord& r) {
                      // The installation column reads the submitted side's WholeNumber2, so its 0
                      // shows even though WholeNumber1 holds 1234.
                      r.set(takeoff::WholeNumber2, M("0"));
                      r.set(takeoff::WholeNumber1, M("1234"));
                  },
                  kDuctInstallation, "0"},
         }) {
        TakeoffRecord row = DuctRow();
        c.change(row);
        EXPECT_EQ(
            TakeoffRowCells(row, TakeoffLayout::Duct, 2, 1, TakeoffSide::Submitted, "")[c.column],
            c.text)
            << c.what;
    }
}

TEST(TakeoffGrid, TitlesFollowTheLastRowDrawnAndEachRowKeepsItsOwnLayout) {
    TakeoffGrid grid;
    EXPECT_EQ(grid.titleLayout(), TakeoffLayout::Piping);
    TakeoffRecord duct = DuctRow();
    duct.set(takeoff::SystemIndex, 0);
    const std::vector<TakeoffRecord> list{PipingRow(0), PipingRow(2), duct};
    // Tab 0 holds the two system 0 rows; the system 2 row is left out, and the duct row, drawn
    // last, sets the titles.
    grid.Draw(list, 0, {});
    EXPECT_EQ(grid.titleLayout(), TakeoffLayout::Duct);
    EXPECT_EQ(grid.titles()[2], "板  厚 ＆ 型  番 ＆ 口  径");
    ASSERT_EQ(grid.rows().size(), 2u);
    // Each row keeps the cell count of its own layout, 23 for piping and 18 for duct, and its
    // input cell holds its index in the list, 0 and 2.
    EXPECT_EQ(grid.rows()[0].size(), 23u);
    EXPECT_EQ(grid.rows()[0][takeoff_columns::kInput], "0");
    EXPECT_EQ(grid.rows()[1].size(), 18u);
    EXPECT_EQ(grid.rows()[1][takeoff_columns::kDuctInput], "2");
    // A tab without rows leaves the titles as they were.
    grid.Draw(list, 5, {});
    EXPECT_TRUE(grid.rows().empty());
    EXPECT_EQ(grid.titleLayout(), TakeoffLayout::Duct);
    // Tab 2 holds only the piping row, so the third title returns to the piping text.
    grid.Draw(list, 2, {});
    EXPECT_EQ(grid.titles()[2], "型  番 ＆ 口  径");
}

TEST(TakeoffGrid, TheGridGrowsByFiftyRowsWhenTheListFillsIt) {
    // The grid starts at 100 rows and adds 50 whenever the list reaches the count: 99 rows stay at
    // 100, 100 gives 150, and 160 passes 150 and gives 200.
    for (const auto& [rows, count] :
         {std::pair{0, 100}, std::pair{99, 100}, std::pair{100, 150}, std::pair{160, 200}}) {
        TakeoffGrid grid;
        grid.Draw(std::vector<TakeoffRecord>(rows), 0, {});
        EXPECT_EQ(grid.rowCount(), count) << rows;
    }
}

TEST(TakeoffGrid, ColumnWidthsComeFromTheDisplayFileOrTheOneForTheScreen) {
    testing::TempFolder work;
    fs::create_directories(work.path() / "conf");
    // Writes a display file whose entries under 0 and 15 take the given width, plus a non-number
    // under 3 and 99 under 16.
    auto widths = [&](const char* file, const char* first) {
        WriteFileAtomically(work.path() / "conf" / file,
                            std::string("[StrColGrid1_Colwidths[0]]=") + first +
                                "\r\n[StrColGrid1_Colwidths[3]]=x\r\n[StrColGrid1_Colwidths[15]]=" +
                                first + "\r\n[StrColGrid1_Colwidths[16]]=99\r\n");
    };
    // With no display files each of the 23 columns is 64 wide except the first at 30.
    std::vector<int> expected(23, 64);
    expected[0] = 30;
    EXPECT_EQ(LoadTakeoffColumnWidths(work.path(), 1366), expected);
    widths("Pickup_display_1024.dat", "41");
    widths("Pickup_display_1280.dat", "42");
    // Only the entry under 15 changes a width here; a screen 1024 wide uses the _1024 file, and
    // 1025 already picks the _1280 one.
    expected[15] = 41;
    EXPECT_EQ(LoadTakeoffColumnWidths(work.path(), 1024), expected);
    expected[15] = 42;
    EXPECT_EQ(LoadTakeoffColumnWidths(work.path(), 1025), expected);
    // Once the plain Pickup_display.dat exists it wins even on a 1024-wide screen.
    widths("Pickup_display.dat", "43");
    expected[15] = 43;
    EXPECT_EQ(LoadTakeoffColumnWidths(work.path(), 1024), expected);
}

TEST(TakeoffGrid, TheCsvHoldsEveryRowButRowModeOneAsTheGridShowsIt) {
    SystemNames names;
    names[0] = "系統A";
    const std::vector<TakeoffRecord> list{FullRow(), PipingRow(0), DuctRow()};
    // Titles end in a comma, as every data row does, and lines end in CR LF before the whole text
    // is encoded as CP932.
    const std::string titles =
        "No,系　統,名    称  ＆  仕    様,型  番 ＆ 口  径,単位,数  量,単　価,"
        "複合単価,歩掛,細　目,備　考,管,継手,接合材,支持金物,はつり補修,"
        "その他,基礎工費,モード1,モード2,\r\n";
    // The row-mode-one FullRow is left out and numbering starts at 1; the duct row's system 1 has
    // no name, so its system cell is empty, and fields with commas are quoted.
    EXPECT_EQ(TakeoffCsv(list, names, TakeoffSide::Submitted),
              EncodeCp932(titles +
                          "1,系統A,管,20A,ｍ,1.5,\"1,000\",\"1,500\",0.100,機械室,\"a,b\",1,0,0,0,"
                          "0,0,0,,,\r\n"
                          "2,,角ダクト,0.5t,ｍ2,4,\"3,000\",\"3,350\",0.000,,,0,0,0,1,2,0,150,"
                          "単価加算,単価加算,\r\n"));
    // On the cost side the duct row shows zeros, since it sets only submitted prices.
    EXPECT_EQ(TakeoffCsv(list, names, TakeoffSide::Cost),
              EncodeCp932(titles +
                          "1,系統A,管,20A,ｍ,1,800,\"1,200\",0.100,機械室,\"a,b\",1,0,0,0,0,0,0,,,"
                          "\r\n"
                          "2,,角ダクト,0.5t,ｍ2,0,0,0,0.000,,,0,0,0,1,2,0,0,単価加算,単価加算,"
                          "\r\n"));
}

TEST(TakeoffGrid, ARowOfAnotherSystemSwitchesTheSheetToItsTabAndDrawsIt) {
    testing::TakeoffPageSession page;
    auto& [root, user, session, sheet] = page;
    sheet->SetTrade(TakeoffTrade::None);
    ASSERT_TRUE(sheet->Show());
    sheet->NameSystem(3, "冷温水");
    ASSERT_EQ(sheet->tab(), 0);
    // Intake answers OK; and, because the row belongs to system 3, the sheet moves from tab 0 to
    // tab 3 and draws it.
    ASSERT_EQ(session->Intake("WM_DATAWRITE;管;20A;ｍ;100;120;0;0;2.25;2.5;0;0;110;1210;;0;0.1;0;"
                              "3;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;;;;;;"),
              "OK;");
    EXPECT_EQ(sheet->tab(), 3);
    ASSERT_EQ(sheet->grid().rows().size(), 1u);
    const Cells& cells = sheet->grid().rows()[0];
    // The system cell takes the name given to system 3 before the row arrived.
    EXPECT_EQ(cells[takeoff_columns::kSystem], "冷温水");
    EXPECT_EQ(cells[takeoff_columns::kQuantity], "    2.5");
    // Switching sides redraws the row with the cost quantity 2.25 in place of the submitted 2.5.
    sheet->SetSide(TakeoffSide::Cost);
    EXPECT_EQ(sheet->grid().rows()[0][takeoff_columns::kQuantity], "   2.25");
    // The sheet's CSV writes the same bytes to its file.
    const fs::path csv = root.path() / "out.csv";
    sheet->WriteCsv(csv, TakeoffSide::Cost);
    EXPECT_EQ(ReadFileBytes(csv).value(),
              TakeoffCsv(session->document().takeoff, sheet->systemNames(), TakeoffSide::Cost));
    // The row appears in the file with the cost-side quantity and unit price that were asked for.
    EXPECT_NE(ReadFileBytes(csv)->find(EncodeCp932("0,冷温水,管,20A,ｍ,2.25,100,")),
              std::string::npos);
}

}  // namespace
}  // namespace quorvel
