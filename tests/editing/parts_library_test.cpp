/*
 * Tests the parts panel and the section CSV export against a started session whose detail sheet of
 * section 1 holds seven generated items. The fixture fills and recalculates the sheet and stores
 * the work checkpoint before it builds the PartsPanelModel, so the panel starts on a settled
 * sheet. A ScriptedUser gives back the prompt texts, answers and file names queued before each
 * call, and FakeTrash records the folders the model sends to the trash. Each test drives the panel
 * the way its buttons would and checks both the panel's lists and what ends up on disk or in the
 * sheet's lines. Free tests check name refusal and the CSV bytes on their own.
 */
#include "editing/parts_library.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/files.h"
#include "core/calculation.h"
#include "core/session.h"
#include "editing/parts_panel_model.h"
#include "editing/section_csv.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Names = std::vector<std::string>;

// Item n: "品n;仕様n", 1 x 100n yen.
LineRecord Item(int n) {
    LineRecord line;
    line.set(line::Name, "品" + std::to_string(n) + ";仕様" + std::to_string(n));
    line.set(line::Kind, LineKind::Item);
    line.set(line::Unit, "ｍ");
    line.set(line::DataGroup, Money::fromInteger(DataGroup::A));
    line.set(line::SubmittedQuantity, Money::fromInteger(1));
    // The price grows with n, so every item's amount differs and a total shows which items it
    // counted: items 1 to 7 come to 100 × 28 = 2,800.
    line.set(line::SubmittedUnitPrice, Money::fromInteger(100 * n));
    return line;
}

// Moves the folder away (as the desktop's trash would) and remembers it.
class FakeTrash : public Trash {
  public:
    // The folder is really removed, so the disk looks as it would after a real trash move, and the
    // true result lets the model go on as if the move worked.
    bool moveToTrash(const fs::path& path) override {
        moved.push_back(path);
        fs::remove_all(path);
        return true;
    }
    // Paths in call order; an empty list shows that the model deleted something directly instead
    // of going through the trash.
    std::vector<fs::path> moved;
};

// A started session on the detail sheet of section 1 holding items 1 to 7, and the parts panel
// on the work folder's library.
class PartsPanelTest : public ::testing::Test {
  protected:
    PartsPanelTest() {
        session = testing::StartSession(root.path(), user);
        session->ShowSheet(1);
        // The items go after the row already at index 0, so they sit at rows 1 to 7, the same
        // numbering the selection uses.
        for (int i = 1; i <= 7; ++i)
            session->document().lines.push_back(Item(i));
        Recalculate(session->document(), 0);
        session->workspace().SaveRecord(Checkpoint::Work);
        // The model is built after the sheet is filled and stored, so it works on the finished
        // sheet.
        model = std::make_unique<PartsPanelModel>(*session, trash);
        // The folder list is filled from the start; the standard folders 特記事項 and 見積定型 are
        // expected in it.
        model->ListFolders();
    }

    // Index 0 is skipped, so names()[0] is the name on row 1.
    Names names() const {
        Names out;
        for (std::size_t i = 1; i < session->document().lines.size(); ++i)
            out.push_back(session->document().lines[i].get(line::Name));
        return out;
    }
    fs::path folder(const std::string& name) const { return model->library().root() / name; }
    void put(const std::string& folderName, const std::string& file,
             const std::string& bytes = "[Version]=2.00\r\n") const {
        // The default content is just a version line, enough for the file to be listed.
        WriteFileAtomically(folder(folderName) / file, bytes);
    }
    // Saves lines top to bottom as a parts file of the chosen folder.
    void save(int top, int bottom, const std::string& name) {
        session->selection() = {top, bottom};
        user.queuePrompt(name);
        // ASSERT_TRUE in a void helper only ends the helper; the streamed message carries the
        // user's last message so a refused save explains itself.
        ASSERT_TRUE(model->Save()) << user.lastMessage();
    }

    TempFolder root;
    ScriptedUser user;
    FakeTrash trash;
    std::unique_ptr<Session> session;
    std::unique_ptr<PartsPanelModel> model;
};

TEST_F(PartsPanelTest, FoldersAndFilesAreListedByNameForThePageShown) {
    EXPECT_EQ(model->folders(), (Names{"特記事項", "見積定型"}));
    // Without a chosen folder the file list stays empty.
    EXPECT_TRUE(model->files().empty());
    // A subfolder inside the chosen folder must not show up as a file.
    fs::create_directories(folder("見積定型") / "深い");
    // Which extensions count depends on the page: on the page shown at start .prt in either case
    // is listed and .epp is not; .txt is never listed.
    for (const char* file : {"b.prt", "a.PRT", "c.epp", "d.txt"})
        put("見積定型", file);
    model->SelectFolder("見積定型");
    // Names are shown without their extension.
    EXPECT_EQ(model->files(), (Names{"a", "b"}));
    // On the take-off page only .epp files count; the list changes only after ListFiles runs
    // again.
    session->SetPage(Page::Takeoff);
    model->ListFiles();
    EXPECT_EQ(model->files(), (Names{"c"}));
    // A folder made elsewhere shows at the next listing; deeper folders never do.
    fs::create_directories(folder("空調"));
    model->ListFolders();
    EXPECT_EQ(model->folders(), (Names{"特記事項", "空調", "見積定型"}));
    // Listing the folders again keeps the chosen folder.
    EXPECT_EQ(model->folder(), "見積定型");
}

TEST_F(PartsPanelTest, SavedLinesLoadAtTheSelectionAsOneUndoStep) {
    model->SelectFolder("見積定型");
    // Rows 2 to 4 hold items 2, 3 and 4.
    save(2, 4, "配管セット");
    EXPECT_EQ(user.lastMessage(), "パーツファイルを保存しました。");
    EXPECT_EQ(user.promptsShown().back().windowTitle, "見積・見積ソフト「Quorvel」");
    // The prompt caption names the chosen folder, so the user sees where the file goes.
    EXPECT_EQ(user.promptsShown().back().caption,
              "場所:見積定型\r\nパ－ツファイル名を入力してください。");
    EXPECT_EQ(model->files(), (Names{"配管セット"}));
    // Saving again under the name replaces the file.
    save(1, 1, "単品");
    // The second save under 単品 replaces the one-row file from row 1 with rows 6 and 7; the load at
    // row 1 below proves it.
    save(6, 7, "単品");

    session->selection() = {5, 6};
    ASSERT_TRUE(model->Load("配管セット"));
    const Names original{"品1;仕様1", "品2;仕様2", "品3;仕様3", "品4;仕様4",
                         "品5;仕様5", "品6;仕様6", "品7;仕様7"};
    Names expected = original;
    // The three loaded lines (items 2 to 4) go in before the selection's top row 5, which is index
    // 4 of names().
    expected.insert(expected.begin() + 4, original.begin() + 1, original.begin() + 4);
    EXPECT_EQ(names(), expected);
    // The selection moves down with its lines: 5 + 3 loaded lines = 8.
    EXPECT_EQ(session->selection().top, 8);
    // Recalculated: the loaded lines have their amounts, and the section its total.
    EXPECT_EQ(session->document().lines[5].get(line::SubmittedAmount), Money::fromInteger(200));
    // 2,800 for items 1 to 7 plus 100 × (2 + 3 + 4) for the loaded copies gives 3,700.
    EXPECT_EQ(session->document().openRow().get(section::TotalSubmitted),
              Money::fromInteger(100 * (28 + 9)));

    session->selection() = {1, 1};
    ASSERT_TRUE(model->Load("単品"));
    EXPECT_EQ(names()[0], "品6;仕様6");
    EXPECT_EQ(names()[1], "品7;仕様7");
    // Each load is undone in one step, newest first.
    session->Undo();
    EXPECT_EQ(names(), expected);
    session->Undo();
    EXPECT_EQ(names(), original);
}

TEST_F(PartsPanelTest, SaveIsRefusedWithoutFolderOrWithANameThatIsNoPlainName) {
    // With no folder chosen the save is refused before any name is asked for.
    ASSERT_FALSE(model->Save());
    EXPECT_EQ(user.lastMessage(), "保存するフォルダーを選択してください");
    EXPECT_TRUE(user.promptsShown().empty());

    model->SelectFolder("見積定型");
    // Each name tries something different: leaving the folder, a backslash, an empty name and a
    // device name with a colon. Each is refused with an error box.
    for (const char* name : {"../外", "a\\b", "", "con:1"}) {
        user.queuePrompt(name);
        EXPECT_FALSE(model->Save()) << name;
        EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error) << name;
    }
    // A cancelled prompt refuses the save quietly and writes nothing.
    user.queuePrompt(std::nullopt);
    EXPECT_FALSE(model->Save());
    EXPECT_FALSE(fs::exists(model->library().root() / "外.prt"));
    EXPECT_TRUE(model->files().empty());
    // A folder removed behind the panel's back: the write fails and is shown.
    fs::remove_all(folder("見積定型"));
    user.queuePrompt("消えた");
    EXPECT_FALSE(model->Save());
    EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
}

TEST_F(PartsPanelTest, LoadNeedsASelectedRowOnADetailSheet) {
    model->SelectFolder("見積定型");
    save(1, 2, "二行");
    const Names before = names();
    struct Case {
        const char* what;
        int sheet;
        int top;
        std::string file;
    };
    // Each case breaks one condition: the breakdown sheet, row 0 as the top of the selection, a
    // file name that is not on disk, and an empty file name.
    for (const Case& c : {Case{"breakdown sheet", 0, 1, "二行"}, Case{"no row", 1, 0, "二行"},
                          Case{"missing file", 1, 3, "ない"}, Case{"no file", 1, 3, ""}}) {
        session->ShowSheet(c.sheet);
        session->selection() = {c.top, c.top};
        EXPECT_FALSE(model->Load(c.file)) << c.what;
        // names() reads the open sheet's lines, so every case is compared on sheet 1.
        session->ShowSheet(1);
        EXPECT_EQ(names(), before) << c.what;
    }
}

TEST_F(PartsPanelTest, FilesAreDeletedOnlyOnYes) {
    model->SelectFolder("見積定型");
    put("見積定型", "a.prt");
    put("見積定型", "b.prt");
    model->ListFiles();
    // Neither No nor Cancel removes anything.
    for (int answer : {Answer::No, Answer::Cancel}) {
        user.queueAnswer(answer);
        EXPECT_FALSE(model->DeleteFile("a"));
    }
    user.queueAnswer(Answer::Yes);
    EXPECT_TRUE(model->DeleteFile("a"));
    EXPECT_EQ(user.shown().back().request.message, "パーツファイルを削除しますか？\r\na");
    EXPECT_EQ(user.shown().back().request.buttons, Buttons::YesNoCancel);
    EXPECT_EQ(model->files(), (Names{"b"}));
    // Parts files are deleted directly; only folders go to the trash.
    EXPECT_TRUE(trash.moved.empty());
    // A file gone meanwhile: the system's reason is shown.
    fs::remove(folder("見積定型") / "b.prt");
    user.queueAnswer(Answer::Yes);
    EXPECT_FALSE(model->DeleteFile("b"));
    EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
    EXPECT_TRUE(model->files().empty());
}

TEST_F(PartsPanelTest, FilesMoveToAnotherFolderUpToTheFirstFailure) {
    struct Case {
        const char* what;
        Names move;
        std::string target;
        Names clash;  // already in the target
        Names leftInSource;
        bool error;
    };
    // In the clash case a moves, the move stops at b because 特記事項 already holds a b, and c is
    // never tried. In the missing-file case x fails first, so a stays.
    const Case cases[] = {
        {"two files", {"a", "b"}, "特記事項", {}, {"c"}, false},
        {"same folder", {"a", "b"}, "見積定型", {}, {"a", "b", "c"}, false},
        {"clash stops", {"a", "b", "c"}, "特記事項", {"b"}, {"b", "c"}, true},
        {"missing file stops", {"x", "a"}, "特記事項", {}, {"a", "b", "c"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an emptied library, so files left by an earlier case cannot
        // change the result.
        fs::remove_all(model->library().root());
        model->ListFolders();
        for (const char* name : {"a", "b", "c"})
            put("見積定型", std::string(name) + ".prt", std::string("[Version]=2.00\r\n") + name);
        for (const std::string& name : c.clash)
            put(c.target, name + ".prt", "先");
        model->SelectFolder("見積定型");
        // The count of messages before the move shows whether the move added an error box.
        const std::size_t shown = user.shown().size();
        model->MoveFiles(c.move, c.target);
        EXPECT_EQ(model->files(), c.leftInSource);
        EXPECT_EQ(user.shown().size() > shown, c.error);
        if (c.error) {
            EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
        }
        // Moving into the same folder leaves nothing new to check in the target.
        if (c.target == "見積定型") continue;
        model->SelectFolder(c.target);
        for (const std::string& name : model->files()) {
            const bool clashed = std::find(c.clash.begin(), c.clash.end(), name) != c.clash.end();
            // A file of the same name in the target is never replaced.
            EXPECT_EQ(*ReadFileBytes(folder(c.target) / (name + ".prt")),
                      clashed ? "先" : "[Version]=2.00\r\n" + name);
        }
    }
}

TEST_F(PartsPanelTest, FoldersAreCreatedFromCheckedNamesAndRemovedToTheTrash) {
    user.queuePrompt("空調");
    ASSERT_TRUE(model->NewFolder());
    EXPECT_EQ(user.promptsShown().back().caption, "フォルダー名を入力してください。");
    // A new folder appears in the list as soon as it is created.
    EXPECT_EQ(model->folders(), (Names{"特記事項", "空調", "見積定型"}));
    // A parent reference, a path out of the library and a character Windows refuses are all
    // rejected.
    for (const char* name : {"..", "../外", "a|b"}) {
        user.queuePrompt(name);
        EXPECT_FALSE(model->NewFolder()) << name;
    }
    // The parent of the library root must stay untouched by the rejected "../外".
    EXPECT_FALSE(fs::exists(model->library().root().parent_path() / "外"));

    // Nothing to delete without a chosen folder.
    EXPECT_FALSE(model->DeleteFolder());
    model->SelectFolder("空調");
    put("空調", "a.prt");
    // No keeps the folder even though it holds a file.
    user.queueAnswer(Answer::No);
    EXPECT_FALSE(model->DeleteFolder());
    user.queueAnswer(Answer::Yes);
    EXPECT_TRUE(model->DeleteFolder());
    EXPECT_EQ(user.shown().back().request.message,
              "パーツファイルフォルダーを削除しますか？\r\n空調");
    // Exactly one trash move, of the chosen folder's full path.
    EXPECT_EQ(trash.moved, (std::vector<fs::path>{folder("空調")}));
    EXPECT_EQ(model->folders(), (Names{"特記事項", "見積定型"}));
    // After the delete neither a folder nor its files stay chosen.
    EXPECT_TRUE(model->folder().empty());
    EXPECT_TRUE(model->files().empty());
    // The standard folders come back when they are deleted.
    model->SelectFolder("特記事項");
    user.queueAnswer(Answer::Yes);
    // Deleting a standard folder works, but it is listed again right away.
    model->DeleteFolder();
    EXPECT_EQ(model->folders(), (Names{"特記事項", "見積定型"}));
}

TEST(PartsNames, TypedNamesThatCouldLeaveTheFolderOrBreakOnWindowsAreRefused) {
    const struct {
        std::string name;
        bool refused;
    } cases[] = {
        {"", true},     {".", true},    {"..", true},        {"a/b", true},   {"a\\b", true},
        {"a:b", true},  {"a*b", true},  {"a?b", true},       {"a\"b", true},  {"a<b", true},
        {"a>b", true},  {"a|b", true},  {"a\tb", true},      {"a\x1f", true}, {"配管セット", false},
        {"a.b", false}, {"..a", false}, {"配管 20A", false},
    };
    // A value in the result means refused; the value is the message to show.
    for (const auto& c : cases)
        EXPECT_EQ(RefuseEntryName(c.name).has_value(), c.refused) << c.name;
    EXPECT_EQ(*RefuseEntryName(""), "名前が入力されていません。");
    // Windows devices, in any case and with any extension; names that only look alike pass.
    for (const char* device :
         {"CON", "prn", "Aux.prt", "nul.txt", "COM1", "com9.a.b", "LPT1", "lpt9", "CON .prt"})
        EXPECT_TRUE(RefuseEntryName(device).has_value()) << device;
    // Only COM1 to COM9 and LPT1 to LPT9 count as devices here, and only as the whole name before
    // an extension.
    for (const char* name : {"COM0", "COM10", "LPT", "CONSOLE", "配管CON", "a.CON"})
        EXPECT_FALSE(RefuseEntryName(name).has_value()) << name;
}

TEST(SectionCsv, RowsHoldNameSplitAtTheFirstSemicolonAndTheSubmittedValues) {
    // The row at index 0 is a placeholder and is never exported; the last check of this test shows
    // a sheet made only of that row gives empty output.
    std::vector<LineRecord> lines(1);
    auto line = [&](int kind, const char* name, const char* quantity, const char* price,
                    const char* amount) {
        LineRecord l;
        l.set(line::Kind, kind);
        l.set(line::Name, name);
        l.set(line::Unit, "ｍ");
        l.set(line::SubmittedQuantity, *Money::fromPlainText(quantity));
        l.set(line::SubmittedUnitPrice, *Money::fromPlainText(price));
        l.set(line::SubmittedAmount, *Money::fromPlainText(amount));
        // The cost amount is set on every line but appears in no row: only the submitted values
        // are exported.
        l.set(line::CostAmount, Money::fromInteger(1));
        lines.push_back(l);
    };
    line(LineKind::Item, "配管;20A", "2.5", "1000", "2500");
    line(LineKind::Empty, "", "0", "0", "0");
    line(LineKind::SumLine, "合計;", "0", "0", "2500");
    // The name is split only at its first ';': the comma forces quotes on the first part, and the
    // later ';' and the doubled quotes stay in the second.
    line(LineKind::Item, "継手,エルボ;20A;\"ねじ\"", "-1", "0.25", "-0.25");
    // A text line keeps its CRLF inside quotes and gets an empty second column because its name
    // has no ';'.
    line(LineKind::TextOnly, "備考行\r\n2行目", "0", "0", "0");
    const std::string bytes = SectionCsv(lines);
    // The output is CP932 bytes, not UTF-8; the empty line and the sum line give no row.
    EXPECT_EQ(bytes.substr(0, 4), "\x94\x7A\x8A\xC7");  // 配管 in CP932
    EXPECT_EQ(DecodeCp932(bytes),
              "配管,20A,ｍ,2.5,1000,2500\r\n"
              "\"継手,エルボ\",\"20A;\"\"ねじ\"\"\",ｍ,-1,0.25,-0.25\r\n"
              "\"備考行\r\n2行目\",,ｍ,0,0,0\r\n");
    EXPECT_EQ(SectionCsv({LineRecord()}), "");

    // Texts a spreadsheet would evaluate open as text; negative amounts stay numbers.
    lines.resize(1);
    // Texts beginning with = or @ get a leading apostrophe so a spreadsheet does not evaluate
    // them.
    line(LineKind::Item, "=HYPERLINK(\"http://x\");@SUM(A1)", "-2", "-0.5", "1");
    // A unit beginning with '-' is text too and is prefixed, while the negative numbers are
    // written as they are.
    lines.back().set(line::Unit, "-m");
    EXPECT_EQ(DecodeCp932(SectionCsv(lines)),
              "\"'=HYPERLINK(\"\"http://x\"\")\",'@SUM(A1),'-m,-2,-0.5,1\r\n");
}

TEST_F(PartsPanelTest, CsvExportAsksForAFileFromTheGivenFolder) {
    const fs::path file = root / "内訳.csv";
    user.queueFile(PathText(file));
    ASSERT_TRUE(ExportSectionCsv(*session, root / "Desktop"));
    const FileRequest& request = user.filesShown().back();
    EXPECT_EQ(request.mode, FileRequest::Mode::Save);
    EXPECT_EQ(request.folder, PathText(root / "Desktop"));
    EXPECT_EQ(request.filter, "csvファイル|*.csv");
    EXPECT_EQ(request.defaultExtension, "csv");
    EXPECT_EQ(user.lastMessage(), "CSVファイルへ出力しました。");
    EXPECT_EQ(*ReadFileBytes(file), SectionCsv(session->document().lines));
    // Item 1's name is split into two columns, followed by its unit, quantity 1, price 100 and
    // amount 100.
    EXPECT_TRUE(DecodeCp932(*ReadFileBytes(file)).starts_with("品1,仕様1,ｍ,1,100,100\r\n"));

    // A cancelled file dialog returns false.
    user.queueFile(std::nullopt);
    EXPECT_FALSE(ExportSectionCsv(*session, root.path()));
    // A file in a folder that does not exist cannot be written, and the failure is shown as an
    // error box.
    user.queueFile(PathText(root / "ない" / "x.csv"));
    EXPECT_FALSE(ExportSectionCsv(*session, root.path()));
    EXPECT_EQ(user.shown().back().request.icon, MessageIcon::Error);
}

}  // namespace
}  // namespace quorvel
