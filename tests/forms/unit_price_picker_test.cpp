/*
 * Tests the unit price picker and its files under the UnitPriceTest fixture. Picker cases add a
 * Valve row to the master, open the picker with a search text, pick that row by id, and then call
 * Change, AddNew, Transfer or Choose. They check the return value, the user stub's last message,
 * the master and the session's input lists. One case covers PickerHistory and the grid width file
 * in the work/conf folder.
 */
#include "forms/unit_price_picker.h"

#include <gtest/gtest.h>

#include "common/compiler.h"
#include "common/files.h"
#include "database/sqlite.h"
#include "database/unit_price_fixture.h"
#include "forms/unit_price_files.h"

namespace quorvel {
namespace {

using testing::UnitPriceTest;
using testing::Valve;

TEST_F(UnitPriceTest, PickerChangesOnlyAVisiblePickedRowAndKeepsItsNotesInTheSessionList) {
    const std::string valve = add(Valve());
    UnitPricePickerLogic picker(*session, databases, kRegisteredPrices);
    // A note equal to one of these names is kept out of the session's amount text list, as the
    // AddNew below shows.
    picker.amountNames = {"御支給品", "別途工事"};
    picker.Open("弁");
    ASSERT_EQ(picker.rows().size(), 1u);
    EXPECT_FALSE(picker.Change("2026/12/13"));  // nothing picked yet
    EXPECT_EQ(user.lastMessage(), kNoRowPicked);
    picker.Pick(valve);
    // Once a row is picked, Change accepts the edited fields and puts the new amount text at the
    // front of the session list.
    picker.fields.amountText = "自社支給";
    ASSERT_TRUE(picker.Change("2026/12/13"));
    EXPECT_EQ(session->inputLists().amountTexts().front(), "自社支給");
    // A search that hides the picked row leaves nothing for 修正登録 to change.
    picker.Search("ない");
    EXPECT_FALSE(picker.Change("2026/12/13"));
    // A note that is one of the amount-column names stays out of the user's own notes; the new
    // row, shown, is the picked one.
    picker.Search("弁");
    picker.fields.name = "新しい弁";
    picker.fields.amountText = "別途工事";
    ASSERT_TRUE(picker.AddNew("2026/12/13"));
    EXPECT_EQ(session->inputLists().amountTexts().front(), "自社支給");
    // Choose returns the preset of the new row, which matches the parsed command with the typed
    // name and amount text. The name history saved to conf lists the new name first.
    EXPECT_EQ(picker.Choose().value(),
              ParseCommand("[code];新しい弁;10K 20A;個;2450.5;3260;0;0;600;800.25;0.15;6;別途工事;")
                  .preset);
    PickerHistory saved(folder / "work" / "conf", "CD_");
    saved.Load();
    EXPECT_EQ(saved.entries(PickerHistory::Name), (std::vector<std::string>{"新しい弁", "仕切弁"}));
}

TEST_F(UnitPriceTest, HistoriesAndColumnWidthsInTheConfFolder) {
    const auto conf = folder / "work" / "conf";
    PickerHistory history(conf, "CD_");
    history.Load();
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    for (int i = 0; i < 35; ++i)
        history.Push("c" + std::to_string(i), "", "s");
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    history.Push("c3", "名称", "");
    history.Save();
    PickerHistory again(conf, "CD_");
    again.Load();
    ASSERT_EQ(again.entries(PickerHistory::Category).size(), kPickerHistoryLength);
    EXPECT_EQ(again.entries(PickerHistory::Category)[0], "c3");
    EXPECT_EQ(again.entries(PickerHistory::Category)[1], "c34");
    EXPECT_EQ(again.entries(PickerHistory::Name), (std::vector<std::string>{"名称"}));
    EXPECT_EQ(again.entries(PickerHistory::Specification), (std::vector<std::string>{"s"}));
    EXPECT_TRUE(FileExists(conf / "CD_ITEMSIZE.lst"));

    // Widths are written as a version line and then one key per column, with CRLF line ends.
    SaveGridWidths(conf, {40, 260});
    EXPECT_EQ(*ReadFileBytes(conf / "grid_code.ini"),
              "[Version]=2.00\r\n[StrColGrid1_Colwidths[0]]=40\r\n"
              "[StrColGrid1_Colwidths[1]]=260\r\n");
    WriteFileAtomically(conf / "grid_code.ini",
                        "[StrColGrid1_Colwidths[0]]=x\r\n[StrColGrid1_Colwidths[1]]=70\r\n");
    // Loading starts from the given defaults: the readable 70 replaces its default, the unreadable
    // x gives 50 rather than 40, and a column missing from the file keeps its default 102.
    EXPECT_EQ(LoadGridWidths(conf, {40, 260, 102}), (std::vector<int>{50, 70, 102}));
}

// What the master refuses reaches the user from the picker, and a row of another kind stored by
// an older program goes neither into the sheet nor into the line entry.
TEST_F(UnitPriceTest, APickerShowsWhatTheMasterRefuses) {
    const std::string valve = add(Valve());
    UnitPricePickerLogic picker(*session, databases, kRegisteredPrices);
    picker.Open("");
    picker.Pick(valve);
    // A cost price beyond what the master can store exactly is refused by AddNew and Change alike,
    // with the value quoted in the message, and the master keeps the old price.
    picker.fields.costPrice = *Money::fromPlainText("922337203685477.5807");
    EXPECT_FALSE(picker.AddNew("2026/12/13"));
    EXPECT_NE(user.lastMessage().find("仕切(原価) 922337203685477.5807 は正確に保存できません"),
              std::string::npos)
        << user.lastMessage();
    EXPECT_FALSE(picker.Change("2026/12/13"));
    EXPECT_EQ(picker.rows().size(), 1u);
    EXPECT_EQ(master.Find(kRegisteredPrices, valve)->costPrice, Valve().costPrice);

    // Setting FLAG to 93 on the stored row makes both Transfer and Choose refuse it, and the
    // document's line count and the transfer count stay unchanged.
    Connection(databases.paths().estimate).execute("UPDATE tanka SET FLAG=93 WHERE ID=?", {valve});
    picker.Pick(valve);
    const int lines = session->document().lineCount();
    EXPECT_FALSE(picker.Transfer(1));
    EXPECT_NE(user.lastMessage().find("種類 93 は単価に使えません"), std::string::npos);
    EXPECT_FALSE(picker.Choose());
    EXPECT_NE(user.lastMessage().find("種類 93 は単価に使えません"), std::string::npos);
    EXPECT_EQ(session->document().lineCount(), lines);
    EXPECT_EQ(picker.transfers(), 0);
}

// A write the database refuses leaves the master as it was and says what failed.
TEST_F(UnitPriceTest, APickerWriteThatFailsShowsError) {
    const std::string valve = add(Valve());
    // The trigger aborts every insert into tanka. AddNew then fails with a message that starts
    // with the failure text, while the listed rows and the picked id stay as they were.
    databases.ExecStatement(databases.paths().estimate,
                            "CREATE TRIGGER full BEFORE INSERT ON tanka "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    UnitPricePickerLogic picker(*session, databases, kRegisteredPrices);
    picker.Open("");
    picker.Pick(valve);
    picker.fields.name = "新しい弁";
    EXPECT_FALSE(picker.AddNew("2026/12/13"));
    EXPECT_EQ(user.lastMessage().rfind("単価を登録できませんでした。", 0), 0u)
        << user.lastMessage();
    EXPECT_EQ(picker.rows().size(), 1u);
    EXPECT_EQ(picker.pickedId(), valve);
}

}  // namespace
}  // namespace quorvel
