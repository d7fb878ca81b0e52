#include "forms/estimate_list_form.h"

#include <gtest/gtest.h>

#include "common/compiler.h"
#include "common/cp932.h"
#include "common/files.h"
#include "core/outside_tools.h"
#include "database/database_fixture.h"
#include "editing/storage_notices.h"
#include "forms/duplicate_dialog.h"
#include "support/started_session.h"

namespace quorvel {
namespace {

using testing::DatabaseTest;

// Rows P001 to Pn: amount i × 1000, status i mod 7, client 宛先(i mod 3).
void InsertRows(Databases& databases, int n) {
    databases.ExecStatement(
        databases.paths().estimate,
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<CAST(? AS INTEGER)) "
        "INSERT INTO estimate(estnumber,NUMBER,ALLGTOTAL,status,ATESAKI_1,NWHERE,CONSTRACT_1,"
        "OUTTANTO,created,modified,data) SELECT printf('P%03d',i),printf('P%03d',i),i*1000,i%7,"
        "'宛先'||(i%3),'物件'||i,'場所'||i,'依頼'||i,'2026-12-01 00:00:00',"
        "printf('2026-12-01 00:00:%02d',i%60),'' FROM k",
        {std::to_string(n)});
}

TEST(EstimateListModel, HeaderClicksSortPerMode) {
    struct Case {
        bool showClient;
        std::vector<int> clicks;
        int sort;
        int column;  // whose header carries the arrow
        std::string header;
    };
    const std::vector<Case> cases{
        {true, {6}, 8, 6, "金    額↓"},
        {true, {6, 6}, 9, 6, "金    額↑"},
        {true, {6, 6, 6}, 8, 6, "金    額↓"},
        {true, {3}, 2, 3, "宛  先  名  称↓"},
        {true, {4, 5}, 6, 5, "受渡場所↓"},
        {true, {4}, 4, 4, "物件名称↓"},
        {true, {2, 2}, 21, 2, "ステータス↑"},
        {true, {1}, 1, 1, "見積番号↑"},  // the list starts sorted by number, descending
        {true, {8, 8}, 13, 8, "日  付↑"},
        {true, {7, 0, 9, -1}, 10, 7, "御依頼者↓"},  // column 0 and beyond the last: no change
        {false, {3}, 4, 3, "物件名称↓"},
        {false, {4}, 6, 4, "受渡場所↓"},
        {false, {5, 5}, 9, 5, "金    額↑"},
        {false, {7}, 12, 7, "日  付↓"},
        {false, {6, 8}, 10, 6, "御依頼者↓"},
    };
    for (const Case& c : cases) {
        EstimateListModel model(c.showClient, "受渡場所", "物件名称");
        for (int column : c.clicks)
            model.clickHeader(column);
        EXPECT_EQ(model.sort(), c.sort) << c.showClient << " " << c.clicks.front();
        EXPECT_EQ(model.headerText(c.column), c.header);
        // No other header carries an arrow.
        for (int i = 0; i < static_cast<int>(model.columns().size()); ++i) {
            if (i != c.column) {
                EXPECT_EQ(model.headerText(i), model.columns()[static_cast<std::size_t>(i)].header);
            }
        }
    }
}

TEST_F(DatabaseTest, ListPagesTheirRowsAndButtons) {
    InsertRows(databases, 250);
    EstimateListModel model(true, "受渡場所", "物件名称");
    model.setSort(1);
    model.setPageSize(1);  // 100
    struct Step {
        void (EstimateListModel::*move)();
        int page;
        std::string first;
        std::size_t rows;
        std::array<bool, 4> buttons;  // Page -1, Page+1, Top Page, LastPage
    };
    const std::vector<Step> steps{
        {&EstimateListModel::firstPage, 1, "P001", 100, {false, true, false, true}},
        {&EstimateListModel::nextPage, 2, "P101", 100, {true, true, true, true}},
        {&EstimateListModel::lastPage, 3, "P201", 50, {true, false, true, false}},
        {&EstimateListModel::nextPage, 3, "P201", 50, {true, false, true, false}},
        {&EstimateListModel::previousPage, 2, "P101", 100, {true, true, true, true}},
        {&EstimateListModel::firstPage, 1, "P001", 100, {false, true, false, true}},
    };
    for (const Step& step : steps) {
        (model.*step.move)();
        model.refresh(databases, false, 0);
        EXPECT_EQ(model.page(), step.page);
        ASSERT_EQ(model.rows().size(), step.rows);
        EXPECT_EQ(model.rows().front().number, step.first);
        EXPECT_EQ(model.pageButtons(), step.buttons) << step.page;
    }
    model.lastPage();
    model.refresh(databases, false, 0);
    EXPECT_EQ(model.pageText(), "250件 3/3");
    // 201 + ... + 250 thousand yen, the exact sum of the page.
    EXPECT_EQ(model.totalText(), "￥11,275,000");
    EXPECT_EQ(model.cellText(0, 6), "201,000");

    // 200 rows: the third page no longer exists and the last one is shown.
    databases.ExecStatement(databases.paths().estimate, "DELETE FROM estimate WHERE estnumber > ?",
                            {"P200"});
    model.refresh(databases, false, 0);
    EXPECT_EQ(model.pageText(), "200件 2/2");
    EXPECT_EQ(model.rows().front().number, "P101");

    // すべて: one page whatever was asked; 見えている行数 takes the rows the grid shows.
    model.setPageSize(kListPageSizeAll);
    model.lastPage();
    model.refresh(databases, false, 30);
    EXPECT_EQ(model.rows().size(), 200u);
    EXPECT_EQ(model.pageButtons(), (std::array<bool, 4>{false, false, false, false}));
    model.setPageSize(kListPageSizeVisible);
    model.lastPage();
    model.refresh(databases, false, 30);
    EXPECT_EQ(model.pageText(), "200件 7/7");
    EXPECT_EQ(model.rows().front().number, "P181");
}

TEST_F(DatabaseTest, EmptyListHasNoPages) {
    EstimateListModel model(true, "受渡場所", "物件名称");
    model.lastPage();
    model.refresh(databases, true, 0);
    EXPECT_TRUE(model.rows().empty());
    EXPECT_EQ(model.pageText(), "0件 0/0");
    EXPECT_EQ(model.totalText(), "￥0");
    EXPECT_EQ(model.pageButtons(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(model.deleteRefusal(), "削除するデータが選択されていません。");
    EXPECT_EQ(model.duplicateRefusal(), "複製するデータが選択されていません。");
    EXPECT_TRUE(model.statusRefusal().has_value());
}

TEST_F(DatabaseTest, ListCellsFiltersMarksAndOperations) {
    InsertRows(databases, 9);
    EstimateListModel model(false, "受渡場所", "物件名称");
    model.setPageSize(kListPageSizeAll);
    model.setSort(1);
    model.refresh(databases, true, 0);
    EXPECT_EQ(model.clients(), (std::vector<std::string>{"宛先0", "宛先2", "宛先1"}));
    // Client hidden: 8 columns, the site name follows the status.
    const std::vector<std::string> row{"2",     "P002",  "成約",  "物件2",
                                       "場所2", "2,000", "依頼2", "2026-12-01 00:00:00"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(model.cellText(1, c), row[static_cast<std::size_t>(c)]) << c;
    model.setShowClient(true);
    EXPECT_EQ(model.cellText(1, 3), "宛先2");
    EXPECT_EQ(model.cellText(1, 4), "物件2");

    // Marks toggle over a selection; the operations take the marked rows only.
    EXPECT_EQ(model.toggleMarks({0, 1, 2}), 2);
    EXPECT_EQ(model.toggleMarks({1}), 1);
    EXPECT_EQ(model.markedNumbers(), (std::vector<std::string>{"P001", "P003"}));
    EXPECT_EQ(model.deleteQuestion(), "2件、削除していいですか？\r\nP001　物件1\r\nP003　物件3");
    EXPECT_FALSE(model.deleteRefusal());
    model.setMarkedStatus(store, 5);
    EXPECT_TRUE(model.markedNumbers().empty());
    model.setStatusChoice(6);  // 発行済
    model.refresh(databases, false, 0);
    std::vector<std::string> issued;
    for (const ListRow& r : model.rows())
        issued.push_back(r.number);
    EXPECT_EQ(issued, (std::vector<std::string>{"P001", "P003", "P005"}));

    model.toggleMarks({0, 2});
    model.refresh(databases, false, 0);  // a refresh rebuilds the rows without marks
    EXPECT_TRUE(model.markedNumbers().empty());
    model.toggleMarks({0, 2});
    model.deleteMarked(store);
    model.refresh(databases, true, 0);
    ASSERT_EQ(model.rows().size(), 1u);
    EXPECT_EQ(model.rows()[0].number, "P003");

    model.setStatusChoice(0);
    model.setClient("宛先1");
    model.setTag("");
    model.refresh(databases, false, 0);
    EXPECT_EQ(model.pageText(), "2件 1/1");  // P004, P007
}

// An estimate opened from the list is known by its number, never by the transfer file the next
// open from the list rewrites: the caption and the status bar name the number, ファイルに保存
// proposes the data folder and a name from the number and 物件名称, and the status bar follows
// every save.
TEST(OpenListedEstimate, TheEstimateIsKnownByItsNumberNotByTheTransferFile) {
    testing::TempFolder root;
    ScriptedUser user;
    SessionHooks hooks;
    bool storedByDialog = false;
    Session* running = nullptr;
    hooks.saveThroughDialog = [&] {
        // What the save dialog does: the number into the header, the estimate into the row.
        running->document().header.set(header::EstimateNumber, "K-8");
        running->workspace().SaveItems(Checkpoint::Work);
        storedByDialog = EstimateStore(*running->databases()).Save(running->workspace());
        return storedByDialog;
    };
    auto session = testing::StartSession(root.path(), user, hooks);
    running = session.get();
    const Databases* databases = ReadyDatabases(*session);
    ASSERT_NE(databases, nullptr);
    session->document().header.set(header::EstimateNumber, "K-7");
    session->document().header.set(header::ConstructionName, " 駅前ビル/改修:2期* ");
    session->workspace().SaveItems(Checkpoint::Work);
    ASSERT_TRUE(EstimateStore(*databases).Save(session->workspace()));
    ASSERT_TRUE(session->NewEstimate(false));

    ASSERT_TRUE(OpenListedEstimate(*session, *databases, "K-7"));
    const std::string title = Session::kBaseTitle;
    EXPECT_EQ(session->windowCaption(), title + " - K-7");
    EXPECT_EQ(session->statusText(4), "見積番号 K-7");
    // The price programs are still handed the file the estimate was read from.
    EXPECT_EQ(OutsideToolArgument(*session, OutsideTool::StandardPrices, 0),
              ";" + PathText(session->folders().database) + ";" +
                  PathText(session->folders().work / "temp" / "dbsavefile.est2") + ";0;" +
                  PathText(session->folders().work) + ";");
    user.queueFile(std::nullopt);
    EXPECT_FALSE(session->SaveToFile());
    EXPECT_EQ(user.filesShown().back().folder, PathText(session->estimateDataFolder()));
    EXPECT_EQ(user.filesShown().back().proposedName, "K-7_駅前ビル_改修_2期_.est2");

    // Saved to a file: the file from now on.
    const auto file = root / "港ビル.est2";
    user.queueFile(PathText(file));
    ASSERT_TRUE(session->SaveToFile());
    EXPECT_EQ(session->statusText(4), PathText(file));
    EXPECT_EQ(session->windowCaption(), title + " - 港ビル.est2");
    // Saved to the database under another number: that number.
    ASSERT_TRUE(session->SaveThroughDialog());
    ASSERT_TRUE(storedByDialog);
    EXPECT_EQ(session->statusText(4), "見積番号 K-8");
    EXPECT_EQ(session->windowCaption(), title + " - K-8");

    // Another estimate from the list leaves the saved file as it was.
    const auto saved = ReadFileBytes(file);
    ASSERT_TRUE(OpenListedEstimate(*session, *databases, "K-8"));
    EXPECT_EQ(ReadFileBytes(file), saved);
    user.queueFile(std::nullopt);
    session->SaveToFile();
    EXPECT_EQ(user.filesShown().back().proposedName, "K-8_駅前ビル_改修_2期_.est2");
    // A new estimate is known by nothing again.
    ASSERT_TRUE(session->NewEstimate(false));
    EXPECT_EQ(session->windowCaption(), title);
    EXPECT_EQ(session->statusText(4), PathText(session->folders().database / "quorvelR7.db3"));
}

// The delete question names what it deletes: number and 物件名称 of the first five marked rows,
// then how many more.
TEST_F(DatabaseTest, TheDeleteQuestionNamesTheEstimates) {
    InsertRows(databases, 9);
    ASSERT_TRUE(databases.ExecStatement(
        databases.paths().estimate, "UPDATE estimate SET NWHERE='' WHERE estnumber=?", {"P004"}));
    struct Case {
        std::vector<int> rows;
        std::string question;
    };
    const std::vector<Case> cases{
        {{3}, "1件、削除していいですか？\r\nP004"},
        {{0, 2, 4, 6, 8},
         "5件、削除していいですか？\r\nP001　物件1\r\nP003　物件3\r\nP005　物件5\r\n"
         "P007　物件7\r\nP009　物件9"},
        {{0, 1, 2, 3, 4, 5, 6},
         "7件、削除していいですか？\r\nP001　物件1\r\nP002　物件2\r\nP003　物件3\r\n"
         "P004\r\nP005　物件5\r\n他 2件"},
    };
    EstimateListModel model(true, "受渡場所", "物件名称");
    model.setPageSize(kListPageSizeAll);
    model.setSort(1);
    model.refresh(databases, false, 0);
    for (const Case& c : cases) {
        model.clearMarks();
        model.toggleMarks(c.rows);
        EXPECT_EQ(model.deleteQuestion(), c.question) << c.rows.size();
    }
}

TEST(ListSettingsFile, DefaultsAreWrittenAtOnceAndReadBack) {
    testing::TempFolder work;
    for (bool showClient : {true, false}) {
        ListSettings loaded = LoadListSettings(work.path(), showClient);
        const auto file = ListSettingsPath(work.path(), showClient);
        EXPECT_EQ(file.filename(), showClient ? "filesel_Dlg2.conf" : "filesel_Dlg1.conf");
        auto lines = ReadTextLines(file);
        ASSERT_TRUE(lines);
        std::vector<std::string> expected;
        const std::vector<int> widths =
            showClient ? std::vector<int>{15, 100, 70, 190, 220, 160, 110, 90, 140}
                       : std::vector<int>{15, 100, 70, 290, 240, 110, 90, 140};
        for (std::size_t i = 0; i < widths.size(); ++i)
            expected.push_back("[Grid_Colwidths[" + std::to_string(i) +
                               "]]=" + std::to_string(widths[i]));
        for (const char* line :
             {"[File_Sort]=0", "[Row_Num]=0", "[Splitter2]=0", "[Atesaki_List]=1"})
            expected.push_back(line);
        EXPECT_EQ(*lines, expected);
        EXPECT_EQ(loaded.widths[0], 0);  // column 0 is never shown
        EXPECT_EQ(loaded.widths[3], showClient ? 190 : 290);
    }

    // Written values come back; unreadable ones give 50 for a width and 0 otherwise.
    const auto file = ListSettingsPath(work.path(), true);
    ListSettings written = DefaultListSettings(true);
    written.widths[2] = 77;
    written.sort = 9;
    written.pageSize = 4;
    written.splitter = 180;
    written.clientListFlag = false;
    WriteListSettings(file, written);
    ListSettings read = *ReadListSettings(file, true);
    EXPECT_EQ(read.widths[2], 77);
    EXPECT_EQ(read.widths[0], 0);
    EXPECT_EQ(read.sort, 9);
    EXPECT_EQ(read.pageSize, 4);
    EXPECT_EQ(read.splitter, 180);
    EXPECT_FALSE(read.clientListFlag);

    WriteTextLines(file, {"[Grid_Colwidths[1]]=abc", "[Grid_Colwidths[0]]=40", "[File_Sort]=x",
                          "[Row_Num]=", "[Splitter2]=12px", "[Grid_Colwidths[4]]=-"});
    read = *ReadListSettings(file, true);
    EXPECT_EQ(read.widths, (std::vector<int>{0, 50, 70, 190, 50, 160, 110, 90, 140}));
    EXPECT_EQ(read.sort, 0);
    EXPECT_EQ(read.pageSize, 0);
    EXPECT_EQ(read.splitter, 0);
    EXPECT_FALSE(read.clientListFlag);
    // An existing file is not replaced by the defaults.
    LoadListSettings(work.path(), true);
    EXPECT_EQ((*ReadTextLines(file))[0], "[Grid_Colwidths[1]]=abc");
}

TEST_F(DatabaseTest, DuplicateWindowHistoriesAndRequest) {
    const auto temp = folder / "work" / "temp";
    std::filesystem::create_directories(temp);
    std::vector<std::string> affixes;
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    for (int i = 1; i <= 30; ++i)
        affixes.push_back("R" + std::to_string(i) + "-");
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    WriteTextLines(temp / "copy1.lst", affixes);
    WriteTextLines(temp / "copy4.lst", {"改修", "新築"});

    DuplicateDialogLogic logic(folder / "work");
    logic.Open(store, {2026, 12, 12});
    EXPECT_EQ(logic.list(0).size(), 30u);
    EXPECT_EQ(logic.list(3), (std::vector<std::string>{"改修", "新築"}));
    EXPECT_EQ(logic.header, "MA");  // the copy series is made on first use
    EXPECT_EQ(logic.width, "7");
    EXPECT_EQ(logic.start, "1");

    logic.numbering = DuplicateRequest::Numbering::Prefix;
    logic.texts = {"新-", "", "", "新築"};
    logic.rewrites = {false, false, true, true};
    logic.date = {2027, 1, 5};
    auto outcome = logic.Request();
    ASSERT_TRUE(outcome.request);
    EXPECT_EQ(outcome.request->affix, "新-");
    EXPECT_FALSE(outcome.request->deliveryDate);
    EXPECT_EQ(outcome.request->tag, "新築");
    ASSERT_TRUE(outcome.request->date);
    EXPECT_EQ(outcome.request->date->year, 2027);
    logic.Close();
    // A new text goes on top and pushes the oldest out; a known one moves up.
    auto first = *ReadTextLines(temp / "copy1.lst");
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(first.front(), "新-");
    EXPECT_EQ(first.back(), "R29-");
    EXPECT_EQ(*ReadTextLines(temp / "copy4.lst"), (std::vector<std::string>{"新築", "改修"}));
    EXPECT_FALSE(FileExists(temp / "copy2.lst"));  // an empty history is not written
    EXPECT_EQ(*ReadFileBytes(temp / "copy4.lst"), EncodeCp932("新築\r\n改修\r\n"));

    logic.width = "x";
    EXPECT_FALSE(logic.Request().request);
    logic.width = "7";
    logic.start = "";
    EXPECT_FALSE(logic.Request().request);
}

TEST_F(DatabaseTest, DuplicateWindowSeriesMakesNumberedCopies) {
    InsertRows(databases, 3);
    DuplicateDialogLogic logic(folder / "work");
    logic.Open(store, {2026, 12, 12});
    logic.numbering = DuplicateRequest::Numbering::Series;
    logic.header = "CP";
    logic.width = "6";
    logic.start = "8";
    auto request = logic.Request().request;
    ASSERT_TRUE(request);
    auto made = store.Duplicate({"P001", "P003"}, *request, {}, "").value();
    EXPECT_EQ(made, (std::vector<std::string>{"CP0008", "CP0009"}));
    logic.Open(store, {2026, 12, 12});
    EXPECT_EQ(logic.header, "CP");
    EXPECT_EQ(logic.start, "10");
    EXPECT_EQ(logic.numbering, DuplicateRequest::Numbering::Automatic);
}

// The window's width is bounded as the series is: what the number field holds.
TEST_F(DatabaseTest, DuplicateWindowRefusesAWidthTheNumberFieldCannotHold) {
    DuplicateDialogLogic logic(folder / "work");
    logic.Open(store, {2026, 12, 12});
    logic.numbering = DuplicateRequest::Numbering::Series;
    for (const char* width : {"13", "99", "2000000000"}) {
        logic.width = width;
        const auto outcome = logic.Request();
        EXPECT_FALSE(outcome.request) << width;
        EXPECT_EQ(outcome.refusal, "桁数には0から12までの数字を入力してください。");
    }
    logic.width = "12";
    ASSERT_TRUE(logic.Request().request);
    EXPECT_EQ(logic.Request().request->width, 12);
}

}  // namespace
}  // namespace quorvel
