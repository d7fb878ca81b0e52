#include "core/session.h"

#include <gtest/gtest.h>

#include <map>

#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/estimate_text.h"
#include "support/legacy_builder.h"
#include "support/overflowing_estimate.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

Money M(long long whole) {
    return Money::fromInteger(whole);
}

// An estimate file with the given section names; section n has one line of 1 x 1000n yen.
void writeEstimate(const fs::path& file, std::vector<std::string> names) {
    EstimateImage image;
    int n = 0;
    for (const std::string& name : names) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, name);
        row.set(section::TotalCost, M(800 * (n + 1)));  // as the program saved them
        row.set(section::TotalSubmitted, M(1000 * (n + 1)));
        image.sections.push_back(row);
        LineRecord line;
        line.set(line::Name, name + "の品;仕様");
        line.set(line::Kind, 10);
        line.set(line::CostQuantity, M(1));
        line.set(line::SubmittedQuantity, M(1));
        line.set(line::CostUnitPrice, M(800 * (n + 1)));
        line.set(line::SubmittedUnitPrice, M(1000 * (n + 1)));
        image.sheets[++n] = {line};
    }
    WriteEstimateTextFile(file, image);
}

class SessionTest : public ::testing::Test {
  protected:
    SessionTest() {
        fs::create_directories(root / "program");
        folders = {root / "work", root / "db", root / "program"};
    }

    Session& start(const std::string& commandLine = "", UndoBudget budget = {}) {
        SessionHooks hooks;
        hooks.saveThroughDialog = [this] {
            ++dialogs;
            return dialogAnswer;
        };
        hooks.today = [] { return EstimateDate{2026, 12, 12}; };
        hooks.commitPendingInput = [this] {
            if (pendingInput) pendingInput();
        };
        session = std::make_unique<Session>(folders, user, hooks, budget);
        session->PrepareMainWindow(commandLine);
        session->FirstShow();
        return *session;
    }

    std::string line(const std::string& name, int price) {
        return "WM_DATAWRITE;" + name + ";仕様;m;" + std::to_string(price - 100) + ";" +
               std::to_string(price) + ";0;0;2;2;0;0;10;11999;;30000;;;;;;;";
    }

    TempFolder root;
    Folders folders;
    ScriptedUser user;
    std::unique_ptr<Session> session;
    bool dialogAnswer = false;  // whether the save dialog saved
    int dialogs = 0;
    // What the window commits when asked (a cover field typed and not confirmed).
    std::function<void()> pendingInput;
};

TEST_F(SessionTest, FirstStartGivesAnEmptyEstimateAndItsFolders) {
    // The factory settings are copied on a first start, although the session's workspace
    // already made its folder inside the work folder.
    fs::create_directories(root / "program" / "conf");
    WriteFileAtomically(root / "program" / "conf" / "Quorvel.conf", "[Tax_Value]=10\r\n");
    Session& s = start();
    EXPECT_EQ(ConfFile::read(root / "work" / "conf" / "Quorvel.conf")->first("[Tax_Value]"), "10");
    EXPECT_TRUE(fs::is_directory(root / "work" / "temp"));
    EXPECT_TRUE(fs::is_directory(root / "work" / "quorvel_data"));
    EXPECT_EQ(s.title(), "積算・見積ソフト「Quorvel」");
    EXPECT_EQ(s.sheet(), 1);
    EXPECT_FALSE(s.document().modified);
    EXPECT_EQ(s.document().header.get(header::DateYear), 2026 - 1988);
    EXPECT_EQ(s.document().header.get(header::Status), -1);
    EXPECT_EQ(s.document().header.get(header::DataLevel), 0);
    EXPECT_EQ(s.document().header.get(header::Honorific), "御中");
    EXPECT_EQ(s.statusText(3), PathText(root / "work" / "quorvel_data"));
    EXPECT_EQ(s.statusText(5), "1/1");  // the new sheet is the first undo step
    EXPECT_TRUE(fs::exists(root / "work" / "temp" / "HEAD.WRK"));
    EXPECT_TRUE(user.shown().empty());
}

TEST(SessionEditions, DetectedByTheTakeoffPrograms) {
    struct Case {
        std::vector<const char*> files;
        bool piping, duct;
        const char* title;
    };
    for (const Case& c :
         {Case{{}, false, false, "積算・見積ソフト「Quorvel」"},
          Case{{"tubekit.exe"}, true, false, "Quorvel・配管工事版"},
          Case{{"tubekit"}, true, false, "Quorvel・配管工事版"},
          Case{{"ventkit"}, false, true, "Quorvel・ダクト工事版"},
          Case{{"tubekit.exe", "ventkit.exe"}, true, true, "Quorvel・ダクト工事版"}}) {
        TempFolder root;
        fs::create_directories(root / "program");
        for (const char* file : c.files)
            WriteFileAtomically(root / "program" / file, "");
        ScriptedUser user;
        Session s({root / "work", root / "db", root / "program"}, user);
        s.PrepareMainWindow("");
        EXPECT_EQ(s.editions().piping, c.piping);
        EXPECT_EQ(s.editions().duct, c.duct);
        EXPECT_EQ(s.title(), c.title);
        EXPECT_EQ(fs::is_directory(root / "work" / "ex_data"), c.piping);
    }
}

TEST_F(SessionTest, StartingWithAFileOpensItUnchanged) {
    writeEstimate(root / "one.est2", {"給水設備"});
    writeEstimate(root / "two.est2", {"給水設備", "排水設備"});
    Session& one = start(PathText(root / "one.est2"));
    EXPECT_EQ(one.sheet(), 1);                 // one section: its detail sheet
    ASSERT_EQ(one.document().lineCount(), 2);  // the section name comes first by default
    EXPECT_EQ(one.document().lines[1].get(line::Kind), LineKind::Title);
    EXPECT_FALSE(one.document().modified);
    EXPECT_EQ(one.document().totals.grandSubmitted, M(1000));

    Session& two = start(PathText(root / "two.est2"));
    EXPECT_EQ(two.sheet(), 0);  // several: the breakdown sheet
    EXPECT_EQ(two.document().totals.grandSubmitted, M(3000));
}

TEST_F(SessionTest, TheBackupOfTheLastRunSurvivesTheNextStart) {
    Session& s = start();
    s.Intake(line("配管", 1000));
    auto backup = ReadFileBytes(root / "work" / "backup" / "backup.est2");
    ASSERT_TRUE(backup);
    Session& next = start();
    EXPECT_EQ(ReadFileBytes(root / "work" / "backup" / "backup.est2"), backup);
    user.queueAnswer(Answer::No);
    ASSERT_TRUE(next.OpenBackup());
    EXPECT_EQ(next.document().lineCount(), 1);
    EXPECT_EQ(next.document().lines[1].get(line::Name), "配管;仕様");
}

TEST_F(SessionTest, LegacyFilesByTheirExactExtension) {
    testing::LegacyFile file;
    file.sections.push_back(testing::LegacyRecord(testing::kLegacySectionSize).setInt(0, 10));
    file.add(testing::LegacyLine(1, 10)).add(testing::LegacyLinesEnd());
    std::string legacy = file.bytes();
    WriteFileAtomically(root / "old.EST", legacy);
    WriteFileAtomically(root / "old.Est", legacy);
    Session& s = start();
    EXPECT_TRUE(s.OpenEstimateFile(root / "old.EST"));
    EXPECT_EQ(s.document().lineCount(), 1);
    EXPECT_FALSE(s.OpenEstimateFile(root / "old.Est"));  // read as estimate text: not one
    EXPECT_NE(user.lastMessage().find("old.Est"), std::string::npos);
    EXPECT_EQ(s.document().lineCount(), 1);  // the open estimate stays as it was
}

TEST_F(SessionTest, TheSaveQuestionOfNewAndClose) {
    Session& s = start();
    s.Intake(line("配管", 1000));
    ASSERT_TRUE(s.document().modified);

    user.queueAnswer(Answer::Cancel);
    EXPECT_FALSE(s.NewEstimate());
    EXPECT_EQ(s.document().lineCount(), 1);
    EXPECT_EQ(user.lastMessage(), "編集中のデータを保存しますか？");
    EXPECT_EQ(user.shown().back().request.buttons, Buttons::YesNoCancel);

    user.queueAnswer(Answer::Yes);  // the save dialog is cancelled: the estimate stays
    EXPECT_FALSE(s.CloseQuery());
    EXPECT_EQ(dialogs, 1);

    dialogAnswer = true;
    user.queueAnswer(Answer::Yes);
    EXPECT_TRUE(s.CloseQuery());
    EXPECT_FALSE(s.document().modified);

    s.Intake(line("配管", 1000));
    user.queueAnswer(Answer::No);
    EXPECT_TRUE(s.NewEstimate());
    EXPECT_EQ(s.document().lineCount(), 0);
    EXPECT_FALSE(s.document().modified);
    EXPECT_TRUE(s.CloseQuery());  // nothing changed: no question
    EXPECT_EQ(dialogs, 2);
}

TEST_F(SessionTest, SaveToFileAndOpenAgain) {
    Session& s = start();
    s.Intake(line("配管用炭素鋼鋼管", 1500));
    s.Intake(line("仕切弁", 3000));
    user.queueFile(PathText(root / "saved.est2"));
    ASSERT_TRUE(s.SaveToFile());
    EXPECT_EQ(user.lastMessage(), "データを保存しました。");
    EXPECT_FALSE(s.document().modified);
    EXPECT_EQ(user.filesShown().back().filter, "Quorvelデータファイル|*.est2");
    EXPECT_TRUE(s.NewEstimate());
    user.queueFile(PathText(root / "saved.est2"));
    ASSERT_TRUE(s.OpenFileDialog());
    EXPECT_EQ(s.document().lineCount(), 2);
    EXPECT_EQ(s.document().totals.grandSubmitted, M(9000));
    EXPECT_EQ(s.lastFileName(), PathText(root / "saved.est2"));
}

TEST_F(SessionTest, WriteLineAppendsPastTheEndAndMovesDown) {
    Session& s = start();
    s.Intake(line("一", 100));
    s.Intake(line("二", 200));
    s.selection() = {5, 5};
    EXPECT_EQ(s.Intake(line("五", 500)), "OK;");
    auto& lines = s.document().lines;
    ASSERT_EQ(s.document().lineCount(), 5);
    EXPECT_EQ(lines[3].get(line::Kind), 0);
    EXPECT_EQ(lines[4].get(line::Kind), 0);
    EXPECT_EQ(lines[5].get(line::Name), "五;仕様");
    EXPECT_EQ(lines[5].get(line::SubmittedAmount), M(1000));
    EXPECT_EQ(lines[5].get(line::Origin), 30000);
    EXPECT_EQ(s.selection().top, 6);
    EXPECT_EQ(ReadSheetFile(root / "work" / "temp" / "WITEM1.WRK").size(), 5u);

    s.selection() = {1, 1};
    s.Intake("WM_AUTOUP;");
    EXPECT_EQ(s.selection().top, 1);
    s.Intake("WM_AUTODOWN;");
    EXPECT_EQ(s.selection().top, 2);

    // Insert at the selection: the line goes in, the rest moves down.
    s.Intake("WM_CALCDATA;挿入;;式;0;50;0;0;1;1;0;0;10;11999;;;;;;;;;");
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(lines[2].get(line::Name), "挿入;");
    EXPECT_EQ(lines[3].get(line::Name), "二;仕様");
}

TEST_F(SessionTest, WritesWithAndWithoutCheckpoints) {
    Session& s = start();
    int before = s.workspace().counters().count;
    s.Intake("WM_MULTIWRITE;a;;式;0;1;0;0;1;1;0;0;10;11999;;;;;;;;;");
    s.Intake("WM_MULTIWRITE;b;;式;0;1;0;0;1;1;0;0;10;11999;;;;;;;;;");
    EXPECT_EQ(s.workspace().counters().count, before);
    s.Intake("WM_SAVERECORD;");
    EXPECT_EQ(s.workspace().counters().count, before + 1);
    EXPECT_EQ(s.document().lineCount(), 2);

    // A number that is not a number changes nothing and says so.
    user.setDefaultAnswer(Answer::Ok);
    std::string reply = s.Intake("WM_DATAWRITE;x;;式;abc;1;0;0;1;1;0;0;10;;;;;;;;;;");
    EXPECT_EQ(reply.rfind("ERROR;", 0), 0u);
    EXPECT_EQ(s.document().lineCount(), 2);

    // On the breakdown sheet writes are ignored.
    s.ShowSheet(0);
    EXPECT_EQ(s.Intake(line("無視", 100)), "IGNORED;");
    s.ShowSheet(1);
    EXPECT_EQ(s.document().lineCount(), 2);
    EXPECT_EQ(s.Intake("WM_NOTHING;"), "IGNORED;");
}

TEST_F(SessionTest, SectionCommands) {
    Session& s = start();
    s.Intake("WM_KEITO;給水設備;");
    EXPECT_EQ(s.document().sections[1].get(section::Name), "給水設備");
    s.ShowSheet(0);
    s.selection() = {3, 3};
    s.Intake("WM_KEITO;空調設備;");
    EXPECT_EQ(s.document().sectionCount(), 3);
    EXPECT_EQ(s.document().sections[3].get(section::Name), "空調設備");

    // The second section of a three-section file into the selected row 2.
    writeEstimate(root / "three.est2", {"甲", "乙", "丙"});
    s.selection() = {2, 2};
    s.Intake("WM_FILEADD;" + PathText(root / "three.est2") + ";2;");
    EXPECT_EQ(s.sheet(), 0);
    EXPECT_EQ(s.document().sections[2].get(section::Name), "乙");
    auto imported = ReadSheetFile(root / "work" / "temp" / "WITEM2.WRK");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].get(line::Name), "乙の品;仕様");
    EXPECT_EQ(s.document().totals.grandSubmitted, M(2000));

    s.selection() = {4, 4};
    s.Intake("WM_ITEMNOTE;本見積に電気工事は含みません;;;;;;;;;;;3;;;;;;;;備考;");
    const SectionRecord& note = s.document().sections[4];
    EXPECT_EQ(note.get(section::Kind), SectionKind::SpecialNote);
    EXPECT_EQ(note.get(section::Option), 3);
    EXPECT_EQ(note.get(section::Note), "備考");
    EXPECT_EQ(s.selection().top, 5);

    s.Intake("WM_CLOSE;");
    EXPECT_TRUE(s.closeRequested());
    EXPECT_FALSE(s.document().modified);
}

TEST_F(SessionTest, FileCommands) {
    Session& s = start();
    s.Intake(line("配管", 1000));
    s.Intake("WM_SAVECOMP;" + PathText(root / "by-command.est2") + ";");
    EXPECT_FALSE(s.document().modified);
    EXPECT_EQ(ReadEstimateTextFile(root / "by-command.est2").sheets.at(1).size(), 1u);
    s.Intake(line("配管", 1000));
    s.Intake("WM_INITIALIZE;");
    EXPECT_EQ(s.document().lineCount(), 0);

    // A file handed over while there are changes: the user is asked first.
    s.Intake(line("配管", 1000));
    user.queueAnswer(Answer::Cancel);
    s.Intake("WM_FILESELECT;" + PathText(root / "by-command.est2") + ";");
    EXPECT_EQ(s.document().lineCount(), 1);
    EXPECT_TRUE(s.document().modified);
    user.queueAnswer(Answer::No);
    s.Intake("WM_FILESELECT;" + PathText(root / "by-command.est2") + ";");
    EXPECT_EQ(s.statusText(4), PathText(root / "by-command.est2"));

    // The take-off page takes only take-off rows.
    std::vector<std::string> rows;
    SessionHooks hooks;
    hooks.takeoffRow = [&](const TakeoffRowInput& row) { rows.push_back(row.name); };
    Session other(folders, user, hooks);
    other.PrepareMainWindow("");
    other.FirstShow();
    other.SetPage(Page::Takeoff);
    // A take-off row carries its 歩掛 and 引継値 (fields 17 and 18).
    other.Intake("WM_DATAWRITE;管;仕様;m;0;100;0;0;2;2;0;0;110;1210;;0;0.1;0;");
    other.Intake("WM_KEITO;x;");
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(other.document().lineCount(), 0);
    EXPECT_EQ(other.document().sections[1].get(section::Name), "");
}

TEST_F(SessionTest, UndoRedoThroughTheSession) {
    Session& s = start();
    s.Intake(line("一", 100));
    s.Intake(line("二", 200));
    s.Undo();
    EXPECT_EQ(s.document().lineCount(), 1);
    s.Redo();
    EXPECT_EQ(s.document().lineCount(), 2);
    EXPECT_EQ(s.statusText(5), "3/3");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST_F(SessionTest, CheckpointAndDisplayCommands) {
    Session& s = start();
    s.Intake(line("一", 100));
    const int count = s.workspace().counters().count;
    fs::path temp = root / "work" / "temp";

    s.Intake("WM_DATAWRITE_DISP;二;;式;0;300;0;0;1;1;0;0;10;11999;;;;;;;;;");
    EXPECT_EQ(s.document().lineCount(), 2);
    EXPECT_EQ(s.workspace().counters().count, count);  // no closing checkpoint

    // A change made in memory shows after WM_DATADISP recalculates.
    s.document().lines[2].set(line::SubmittedUnitPrice, M(500));
    s.Intake("WM_DATADISP;");
    EXPECT_EQ(s.document().totals.sectionSubmitted, M(700));

    for (const char* command : {"WM_UNDOWRITE;", "WM_UNDORECORD;"}) {
        fs::remove(temp / (std::to_string(count) + "WITEM1.UND"));
        s.Intake(command);
        EXPECT_TRUE(fs::exists(temp / (std::to_string(count) + "WITEM1.UND"))) << command;
        EXPECT_EQ(s.workspace().counters().count, count) << command;
    }
    fs::remove(temp / "HEAD.UND");
    s.Intake("WM_ITEM_UNDO_SAVE;");
    EXPECT_TRUE(fs::exists(temp / "HEAD.UND"));

    s.Intake("WM_ITEM_DATADISP;");
    EXPECT_EQ(s.sheet(), 0);
    EXPECT_EQ(ReadHeadFile(temp / "HEAD.WRK")->header.get(header::GrandTotalSubmitted), M(700));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Found by building the sample estimate: the title line the calculation puts in front of a named
// section's first line moved that line down, and the next line written overwrote it.
TEST_F(SessionTest, LinesTypedIntoANamedSectionAllStay) {
    Session& s = start();
    s.Intake("WM_KEITO;給水設備;");
    s.document().options.addSectionTitleLine = true;
    s.selection() = {1, 1};
    s.Intake(line("一", 100));
    s.Intake(line("二", 200));
    s.Intake(line("三", 300));
    ASSERT_EQ(s.document().lineCount(), 4);
    EXPECT_EQ(s.document().lines[1].get(line::Kind), LineKind::Title);
    EXPECT_EQ(s.document().lines[2].get(line::Name), "一;仕様");
    EXPECT_EQ(s.document().lines[4].get(line::Name), "三;仕様");
}

// A cover field typed into and not confirmed is committed before every question that could
// lose it: the close question, new, open, the backup read and a hand-over.
TEST_F(SessionTest, TypedInputIsCommittedBeforeTheEstimateIsAskedAboutOrReplaced) {
    writeEstimate(root / "other.est2", {"別工事"});
    const std::vector<std::pair<const char*, std::function<bool(Session&)>>> cases = {
        {"close", [](Session& s) { return s.CloseQuery(); }},
        {"new", [](Session& s) { return s.NewEstimate(); }},
        {"open", [](Session& s) { return s.OpenFileDialog(); }},
        {"backup", [](Session& s) { return s.OpenBackup(); }},
        {"hand-over",
         [this](Session& s) {
             s.Intake("WM_FILESELECT;" + PathText(root / "other.est2") + ";");
             return s.document().header.get(header::ConstructionName) != "みなとビル";
         }},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        Session& s = start();
        int commits = 0;
        pendingInput = [&] {
            ++commits;
            s.document().header.set(header::ConstructionName, "みなとビル");
            s.document().modified = true;
        };
        user.queueAnswer(Answer::Cancel);
        EXPECT_FALSE(run(s));
        EXPECT_GE(commits, 1);
        EXPECT_EQ(user.lastMessage(), "編集中のデータを保存しますか？");
        EXPECT_EQ(s.document().header.get(header::ConstructionName), "みなとビル");
        pendingInput = nullptr;
    }
}

TEST_F(SessionTest, LookingAtSheetsLeavesTheEstimateUnchangedAndTheFirstEditUndoable) {
    writeEstimate(root / "two.est2", {"A工事", "B工事"});
    Session& s = start();
    ASSERT_TRUE(s.OpenEstimateFile(root / "two.est2"));
    s.ShowSheet(2);
    s.ShowSheet(0);
    s.ShowSheet(1);
    EXPECT_FALSE(s.document().modified);
    EXPECT_TRUE(s.CloseQuery());
    EXPECT_TRUE(user.shown().empty());

    // The first edit after entering a section is taken back by the first undo.
    const int entered = s.document().lineCount();
    s.selection() = {entered + 1, entered + 1};
    s.Intake(line("追加", 500));
    ASSERT_EQ(s.document().lineCount(), entered + 1);
    s.Undo();
    EXPECT_EQ(s.document().lineCount(), entered);
    EXPECT_EQ(s.document().totals.sectionSubmitted, M(1000));
    EXPECT_TRUE(user.shown().empty());
    s.Undo();  // and no further
    EXPECT_EQ(user.lastMessage(), "これ以上は戻れません");
    EXPECT_EQ(s.document().lineCount(), entered);

    // An edit keeps the estimate changed when its sheet is left.
    s.Intake(line("追加", 500));
    s.ShowSheet(0);
    EXPECT_TRUE(s.document().modified);

    // So does the first edit of a new estimate.
    user.queueAnswer(Answer::No);
    ASSERT_TRUE(s.NewEstimate());
    s.Intake(line("最初", 700));
    s.Undo();
    EXPECT_EQ(s.document().lineCount(), 0);
}

TEST_F(SessionTest, SaveToFileProposesTheOpenedFileAndTheCaptionNamesIt) {
    fs::create_directories(root / "jobs");
    writeEstimate(root / "jobs" / "港ビル.est2", {"A工事"});
    Session& s = start(PathText(root / "jobs" / "港ビル.est2"));
    EXPECT_EQ(s.windowCaption(), "積算・見積ソフト「Quorvel」 - 港ビル.est2");
    s.Intake(line("追加", 500));
    EXPECT_EQ(s.windowCaption(), "積算・見積ソフト「Quorvel」 - 港ビル.est2 *");

    user.queueFile(std::nullopt);
    EXPECT_FALSE(s.SaveToFile());
    EXPECT_EQ(user.filesShown().back().folder, PathText(root / "jobs"));
    EXPECT_EQ(user.filesShown().back().proposedName, "港ビル.est2");

    // A new estimate has no name yet; the chooser still opens in the same folder.
    s.document().header.set(header::Honorific, "様");
    user.queueAnswer(Answer::No);
    ASSERT_TRUE(s.NewEstimate());
    EXPECT_EQ(s.document().header.get(header::Honorific), "御中");
    EXPECT_EQ(s.windowCaption(), "積算・見積ソフト「Quorvel」");
    s.document().header.set(header::ConstructionName, "駅前ビル改修");
    EXPECT_EQ(s.windowCaption(), "積算・見積ソフト「Quorvel」 - 駅前ビル改修");
    user.queueFile(std::nullopt);
    EXPECT_FALSE(s.SaveToFile());
    EXPECT_EQ(user.filesShown().back().folder, PathText(root / "jobs"));
    EXPECT_EQ(user.filesShown().back().proposedName, "");

    // The backup read proposes the backup's own name.
    user.queueAnswer(Answer::No);
    ASSERT_TRUE(s.OpenBackup());
    user.queueFile(std::nullopt);
    s.SaveToFile();
    EXPECT_EQ(user.filesShown().back().proposedName, "backup.est2");
}

TEST_F(SessionTest, TheBackupQuestionCanBeCancelledAndDefaultsToTheSafeAnswer) {
    Session& s = start();
    s.Intake(line("配管", 1000));
    for (int answer : {Answer::Cancel, Answer::Close}) {
        user.queueAnswer(answer);
        EXPECT_FALSE(s.OpenBackup());
        EXPECT_EQ(s.document().lineCount(), 1);
    }
    EXPECT_EQ(user.shown().back().request.buttons, Buttons::YesNoCancel | Buttons::SafeDefault);
    EXPECT_EQ(dialogs, 0);
}

TEST(SessionCommands, WhichCommandsReplaceTheEstimate) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"WM_FILESELECT;a.est2;", true}, {"WM_INITIALIZE;", true},
        {"WM_FILEADD;a.est2;1;", true},  {"WM_CLOSE;", true},
        {"WM_DATAWRITE;x;;", false},     {"WM_KEITO;名前;", false},
        {"WM_SAVECOMP;", false},         {"", false},
    };
    for (const auto& [command, replaces] : cases)
        EXPECT_EQ(ParseCommand(command).replacesEstimate(), replaces) << command;
}

// A line whose amounts do not fit the money range is refused, from the line entry dialog and
// from the channel alike: the sheet, its work files and the backup stay as they were, and the
// next command works.
TEST_F(SessionTest, AnOverflowingLineIsRefusedAndChangesNothing) {
    Session& s = start();
    s.Intake(line("配管", 1000));
    const auto sheet = ReadFileBytes(root / "work" / "temp" / "WITEM1.WRK");
    const auto backup = ReadFileBytes(root / "work" / "backup" / "backup.est2");
    const Money total = s.document().totals.grandSubmitted;
    const std::string huge =
        "WM_DATAWRITE;巨大;;式;1000000000;1000000000;0;0;1000000;1000000;0;0;10;11999;;30000;;;;;;"
        ";";
    user.setDefaultAnswer(Answer::Ok);
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path == 0 ? "channel" : "line entry");
        s.selection() = {2, 2};
        if (path == 0) {
            EXPECT_EQ(s.Intake(huge), "ERROR;金額が扱える範囲を超えました。;");
        } else {
            EXPECT_FALSE(s.WriteLine(ParseCommand(huge).line, true, true));
        }
        EXPECT_EQ(user.lastMessage(), "金額が扱える範囲を超えました。");
        EXPECT_EQ(s.document().lineCount(), 1);
        EXPECT_EQ(s.document().totals.grandSubmitted, total);
        EXPECT_EQ(ReadFileBytes(root / "work" / "temp" / "WITEM1.WRK"), sheet);
        EXPECT_EQ(ReadFileBytes(root / "work" / "backup" / "backup.est2"), backup);
    }
    EXPECT_EQ(s.Intake(line("継手", 500)), "OK;");
    EXPECT_EQ(s.document().lineCount(), 2);
}

// A file whose amounts overflow when calculated is refused before anything of the open
// estimate is touched, also at start.
TEST_F(SessionTest, AFileThatOverflowsIsRefusedWholeAndTheOpenEstimateStays) {
    const EstimateImage image = testing::OverflowingEstimate();
    WriteEstimateTextFile(root / "overflow.est2", image);

    user.setDefaultAnswer(Answer::Ok);
    Session& s = start(PathText(root / "overflow.est2"));  // no crash: a new estimate
    EXPECT_EQ(s.document().lineCount(), 0);
    EXPECT_NE(user.lastMessage().find("金額が扱える範囲を超えました。"), std::string::npos);

    s.Intake(line("配管", 1000));
    const auto sheet = ReadFileBytes(root / "work" / "temp" / "WITEM1.WRK");
    const auto head = ReadFileBytes(root / "work" / "temp" / "HEAD.WRK");
    EXPECT_FALSE(s.OpenEstimateFile(root / "overflow.est2"));
    const std::string handOver = "WM_FILESELECT;" + PathText(root / "overflow.est2") + ";";
    user.queueAnswer(Answer::No);  // the save question of the hand-over
    EXPECT_EQ(s.Intake(handOver).rfind("ERROR;", 0), 0u);
    EXPECT_EQ(s.document().lineCount(), 1);
    EXPECT_EQ(ReadFileBytes(root / "work" / "temp" / "WITEM1.WRK"), sheet);
    EXPECT_EQ(ReadFileBytes(root / "work" / "temp" / "HEAD.WRK"), head);
}

// Commands from outside that would lose data are refused with a message and change nothing;
// replies say when a command did not take effect.
TEST_F(SessionTest, OutsideCommandsThatWouldLoseDataAreRefused) {
    writeEstimate(root / "two.est2", {"A工事", "B工事"});
    writeEstimate(root / "two", {"別の見積"});
    Session& s = start();
    s.Intake(line("配管", 1000));
    s.ShowSheet(0);
    s.selection() = {1, 1};
    user.setDefaultAnswer(Answer::Ok);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"WM_FILEADD;" + PathText(root / "two.est2") + ";3;", "内訳 3 がありません。"},
        {"WM_FILEADD;" + PathText(root / "two.est2") + ";-1;", "内訳 -1 がありません。"},
        {"WM_ITEMNOTE;注記;;;;;;;;;;;15;;;;;;;;金額欄;",
         "明細のある内訳行は特記事項にできません。"},
        {"WM_FILESELECT;" + PathText(root / "none.est2") + ";", "none.est2"},
        // A file name with a ';' arrives split: neither the file before it nor a section after
        // it may be taken.
        {"WM_FILESELECT;" + PathText(root / "two") + ";x.est2;", "「;」"},
        {"WM_FILEADD;" + PathText(root / "two") + ";x.est2;1;", "「;」"},
        {"WM_FILEADD;" + PathText(root / "two.est2") + ";2;x;", "「;」"},
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(command);
        const std::string reply = s.Intake(command);
        EXPECT_EQ(reply.rfind("ERROR;", 0), 0u) << reply;
        EXPECT_NE(reply.find(message), std::string::npos) << reply;
        EXPECT_NE(user.lastMessage().find(message), std::string::npos);
        EXPECT_EQ(s.document().sections[1].get(section::Kind), SectionKind::Ordinary);
        EXPECT_EQ(s.workspace().LoadSectionLines(1).size(), 1u);
    }
    // An existing section imports as before.
    EXPECT_EQ(s.Intake("WM_FILEADD;" + PathText(root / "two.est2") + ";2;"), "OK;");
    EXPECT_EQ(s.document().sections[1].get(section::Name), "B工事");
}

// A section whose amounts overflow, by themselves or added to the estimate's other sections, is
// refused before anything changes: the work files and the backup keep an estimate that calculates,
// a save of it opens again, and the next commands are answered.
TEST_F(SessionTest, AnImportedSectionThatOverflowsIsRefusedAndTheEstimateStays) {
    WriteEstimateTextFile(root / "overflow.est2", testing::OverflowingEstimate());
    // Half the money range: one such section fits, two do not.
    EstimateImage half;
    half.sections.push_back(SectionRecord::NewSection());
    LineRecord big;
    big.set(line::Name, "大口;");
    big.set(line::Kind, 10);
    for (MoneyField f : {line::CostQuantity, line::SubmittedQuantity})
        big.set(f, M(10000000));
    for (MoneyField f : {line::CostUnitPrice, line::SubmittedUnitPrice})
        big.set(f, M(50000000));
    half.sheets[1] = {big};
    WriteEstimateTextFile(root / "half.est2", half);

    auto workFiles = [this] {
        std::map<std::string, std::string> bytes;
        for (const fs::path folder : {root / "work" / "temp", root / "work" / "backup"}) {
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file())
                    bytes[PathText(entry.path())] = ReadFileBytes(entry.path()).value_or("");
        }
        return bytes;
    };
    user.setDefaultAnswer(Answer::Ok);
    for (const char* opened : {"", "half.est2"}) {
        SCOPED_TRACE(opened);
        Session& s = start(*opened ? PathText(root / opened) : "");
        if (!*opened) s.Intake(line("配管", 1000));
        s.ShowSheet(0);
        s.selection() = {2, 2};
        const auto before = workFiles();
        const Money total = s.document().totals.grandSubmitted;
        const std::string file = *opened ? "half.est2" : "overflow.est2";

        const std::string reply = s.Intake("WM_FILEADD;" + PathText(root / file) + ";1;");
        EXPECT_EQ(reply.rfind("ERROR;", 0), 0u) << reply;
        EXPECT_NE(reply.find("金額が扱える範囲を超えました。"), std::string::npos) << reply;
        EXPECT_EQ(s.document().sectionCount(), 1);
        EXPECT_EQ(s.document().totals.grandSubmitted, total);
        EXPECT_EQ(workFiles(), before);

        EXPECT_EQ(s.Intake("WM_DATADISP;"), "OK;");
        user.queueFile(PathText(root / "saved.est2"));
        ASSERT_TRUE(s.SaveToFile());
        EXPECT_TRUE(s.OpenEstimateFile(root / "saved.est2"));
        EXPECT_EQ(s.document().totals.grandSubmitted, total);
        session.reset();
    }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The lines' names of the open sheet.
std::string Names(const EstimateDocument& doc) {
    std::string names;
    for (int i = 1; i <= doc.lineCount(); ++i)
        names += GetField(doc.lines[i].get(line::Name), 1);
    return names;
}

std::string Names(const std::vector<LineRecord>& lines) {
    std::string names;
    for (const LineRecord& l : lines)
        names += GetField(l.get(line::Name), 1);
    return names;
}

// Everything an edit leaves behind: the open sheet, its totals, the breakdown rows and the
// header as held in memory, and the bytes of every file of the work folder (the work files,
// each undo snapshot) and of the backup, by name. Read without settling anything held back.
std::map<std::string, std::string> Leaves(Session& s, const fs::path& work) {
    std::map<std::string, std::string> left;
    const EstimateDocument& d = s.document();
    auto bytes = [](const auto& record) {
        return std::string(reinterpret_cast<const char*>(record.bytes().data()),
                           record.bytes().size());
    };
    for (const LineRecord& l : d.lines)
        left["lines"] += bytes(l);
    for (const SectionRecord& row : d.sections)
        left["rows"] += bytes(row);
    left["header"] = bytes(d.header);
    const RunningTotals& t = d.totals;
    for (Money m : {t.sectionCost, t.sectionSubmitted, t.grandCost, t.grandSubmitted, t.labourCost,
                    t.labourSubmitted, t.breakdownLabour, t.detailTaxCost, t.detailTaxSubmitted})
        left["totals"] += m.toPlainText() + ";";
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = PathText(fs::relative(entry.path(), work));
        if (name.ends_with(".UND") || name.ends_with(".WRK") || name.ends_with(".est2"))
            left[name] = ReadFileBytes(entry.path()).value_or("");
    }
    return left;
}

// A series of WM_MULTIWRITE lines holds its before-checkpoints back, yet undo and redo step
// through the states the checkpoints of each line would have left: the series' last
// before-checkpoint (all its lines but the last) and the state its closing checkpoint writes.
// Its lines are calculated alone and its held checkpoint takes only the lines they change; a
// second session calculates every line whole and holds the whole sheet (as every line did
// before), and after every command, undo and redo both leave the same sheet, totals, work files
// and undo snapshots.
TEST_F(SessionTest, AMultiwriteSeriesUndoesThroughTheSameStates) {
    struct Case {
        // "A": WM_DATAWRITE; "m:B": WM_MULTIWRITE; "d:B": a discount line of labour in a
        // series; "s:S": a subtotal line (WM_DATAWRITE); "x:B": a series line whose amount is
        // out of range (refused); "up", "down": the selection moved; "save": WM_SAVERECORD
        std::vector<std::string> commands;
        std::string shown;
        std::vector<std::string> undone;  // after each undo, until refused
        std::vector<std::string> redone;  // after each redo from there
    };
    const Case cases[] = {
        {{"A", "m:B", "m:C", "m:D", "save"}, "ABCD", {"ABC", ""}, {"ABC", "ABCD"}},
        {{"A", "m:B", "m:C"}, "ABC", {""}, {"AB"}},
        {{"A", "m:B", "save", "E"}, "ABE", {"AB", "A", ""}, {"A", "AB", "ABE"}},
        {{"A", "m:B", "m:C", "E"}, "ABCE", {"ABC", ""}, {"ABC", "ABCE"}},
        // Lines of a series overwriting the sheet.
        {{"A", "m:B", "m:C", "up", "up", "m:X", "m:Y", "save"}, "AXY", {"AXC", ""}, {"AXC", "AXY"}},
        // A sheet whose subtotal reads the lines above it: every line calculated whole.
        {{"A", "s:S", "m:B", "m:C", "save"}, "ASBC", {"ASB", "A", ""}, {"A", "ASB", "ASBC"}},
        // Lines appended below an empty row, a discount among them.
        {{"A", "m:B", "down", "m:C", "d:D", "save"}, "ABCD", {"ABC", ""}, {"ABC", "ABCD"}},
        // A line out of range is refused; the series goes on from the state before it.
        {{"A", "m:B", "x:C", "m:D", "save"}, "ABD", {"AB", ""}, {"AB", "ABD"}},
    };
    auto send = [this](Session& s, const std::string& command) {
        if (command == "save") return s.Intake("WM_SAVERECORD;");
        if (command == "up") return s.Intake("WM_AUTOUP;");
        if (command == "down") return s.Intake("WM_AUTODOWN;");
        if (command.size() < 3) return s.Intake(line(command, 100));
        const std::string name = command.substr(2);
        if (command.starts_with("m:"))
            return s.Intake("WM_MULTIWRITE;" + name + ";;式;0;1;0;0;1;1;0;0;10;11999;;;;;;;;;");
        if (command.starts_with("d:"))
            return s.Intake("WM_MULTIWRITE;" + name + ";;式;0;30;0;0;1;1;0;0;11;11999;;;;;;1;;;");
        if (command.starts_with("x:")) {
            return s.Intake("WM_MULTIWRITE;" + name +
                            ";;式;0;900000000;0;0;9000000;9000000;0;0;10;11999;;;;;;;;;");
        }
        if (command.starts_with("s:"))
            return s.Intake("WM_DATAWRITE;" + name + ";;;0;0;0;0;0;0;0;0;95;0;;;;;;;;;");
        return s.Intake(line(command, 100));
    };
    int run = 0;
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& command : c.commands)
            trace += command + " ";
        SCOPED_TRACE(trace);
        // The reference first: it stays alive beside the session under test.
        std::unique_ptr<Session> reference;
        fs::path works[2];
        for (std::unique_ptr<Session>* each : {&reference, &session}) {
            session.reset();
            const fs::path own = root / ("run" + std::to_string(++run));
            folders = {own / "work", own / "db", root / "program"};
            works[each == &session] = own / "work";
            start();
            if (each == &reference) reference = std::move(session);
        }
        Session& s = *session;
        Session& whole = *reference;
        ASSERT_TRUE(s.lineMode());
        const fs::path sheet = works[1] / "temp" / "WITEM1.WRK";
        auto sameAsWhole = [&](const std::string& step) {
            SCOPED_TRACE(step);
            const auto left = Leaves(s, works[1]);
            const auto expected = Leaves(whole, works[0]);
            ASSERT_EQ(left.size(), expected.size());
            for (const auto& [name, bytes] : expected) {
                ASSERT_TRUE(left.count(name)) << name;
                EXPECT_TRUE(left.at(name) == bytes) << name;
            }
        };
        for (const std::string& command : c.commands) {
            // Without what the last calculation found, every line is calculated whole.
            whole.document().sheetSummary.valid = false;
            const std::string reply = send(s, command);
            EXPECT_EQ(send(whole, command), reply);
            if (command.starts_with("x:")) {
                EXPECT_TRUE(reply.starts_with("ERROR;")) << reply;
            } else {
                ASSERT_EQ(reply, "OK;");
            }
            // An acknowledged write is on disk.
            if (command.size() == 1) {
                EXPECT_EQ(Names(ReadSheetFile(sheet)), Names(s.document()));
            }
            sameAsWhole(command);
        }
        EXPECT_EQ(Names(s.document()), c.shown);
        user.setDefaultAnswer(Answer::Ok);
        for (const std::string& expected : c.undone) {
            s.Undo();
            whole.Undo();
            EXPECT_EQ(Names(s.document()), expected);
            EXPECT_EQ(Names(ReadSheetFile(sheet)), expected);
            sameAsWhole("undo");
        }
        const int position = s.workspace().counters().position;
        s.Undo();  // refused: the first step
        EXPECT_EQ(s.workspace().counters().position, position);
        EXPECT_EQ(user.lastMessage(), "これ以上は戻れません");
        for (const std::string& expected : c.redone) {
            s.Redo();
            whole.Redo();
            EXPECT_EQ(Names(s.document()), expected);
            sameAsWhole("redo");
        }
        reference.reset();
    }
}

// Undo keeps the newest snapshots within its budget, of steps or of bytes: the older ones are
// deleted from the work folder, undo goes back exactly as far as the oldest kept and is then
// refused as at the start of the history, redo still works, and the counters say how far back
// undo reaches.
TEST_F(SessionTest, UndoKeepsTheNewestSnapshotsWithinItsBudget) {
    // Snapshot k holds the breakdown file (one row) and k - 1 lines.
    auto snapshotBytes = [](int k) {
        return std::uint64_t{HeaderBlock::kSize + 4 + SectionRecord::kSize} +
               std::uint64_t{LineRecord::kSize} * static_cast<std::uint64_t>(k - 1);
    };
    const UndoBudget budgets[] = {
        {3, std::uint64_t{1} << 30},
        {1000, snapshotBytes(5) + snapshotBytes(6) + snapshotBytes(7)},
    };
    int run = 0;
    for (const UndoBudget& budget : budgets) {
        SCOPED_TRACE(budget.steps);
        session.reset();
        const fs::path own = root / ("budget" + std::to_string(++run));
        folders = {own / "work", own / "db", root / "program"};
        Session& s = start("", budget);
        ASSERT_TRUE(s.lineMode());
        for (const char* name : {"A", "B", "C", "D", "E", "F"})
            ASSERT_EQ(s.Intake(line(name, 100)), "OK;");
        // The sheet as entered is snapshot 1, each line one more: 7 taken, the last 3 kept.
        const fs::path temp = own / "work" / "temp";
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE(k);
            const std::string prefix = std::to_string(k);
            EXPECT_EQ(FileExists(temp / (prefix + "HEAD.UND")), k >= 5);
            EXPECT_EQ(FileExists(temp / (prefix + "WITEM1.UND")), k >= 5);
        }
        EXPECT_EQ(s.statusText(5), "7/7 (最古 5)");
        user.setDefaultAnswer(Answer::Ok);
        for (const char* expected : {"ABCDE", "ABCD"}) {
            s.Undo();
            EXPECT_EQ(Names(s.document()), expected);
        }
        EXPECT_EQ(s.statusText(5), "5/7 (最古 5)");
        const std::size_t shown = user.shown().size();
        s.Undo();  // refused: the oldest step kept
        EXPECT_EQ(user.shown().size(), shown + 1);
        EXPECT_EQ(user.lastMessage(), "これ以上は戻れません");
        EXPECT_EQ(Names(s.document()), "ABCD");
        EXPECT_EQ(s.workspace().counters().position, 5);
        for (const char* expected : {"ABCDE", "ABCDEF"}) {
            s.Redo();
            EXPECT_EQ(Names(s.document()), expected);
        }
        EXPECT_EQ(s.statusText(5), "7/7 (最古 5)");
        // Entering a section starts a fresh history within the same budget.
        s.ShowSheet(1);
        EXPECT_EQ(s.statusText(5), "1/1");
    }
}

// Until the series ends the work file keeps the state before it; a pause (Settle) or the end
// writes what the line checkpoints would have written, and the backup with it.
TEST_F(SessionTest, ASeriesIsWrittenWhenItEndsOrPauses) {
    Session& s = start();
    const fs::path sheet = s.workspace().files().sheet(1);
    const fs::path backup = s.workspace().files().backup();
    ASSERT_EQ(s.Intake(line("A", 100)), "OK;");
    for (const char* name : {"B", "C", "D"}) {
        ASSERT_EQ(s.Intake(std::string("WM_MULTIWRITE;") + name +
                           ";;式;0;1;0;0;1;1;0;0;10;11999;;;;;;;;;"),
                  "OK;");
    }
    EXPECT_EQ(Names(ReadSheetFile(sheet)), "A");
    EXPECT_EQ(ReadEstimateTextFile(backup).sheets.at(1).size(), 1u);
    s.workspace().Settle();
    EXPECT_EQ(Names(ReadSheetFile(sheet)), "ABC");
    EXPECT_EQ(ReadEstimateTextFile(backup).sheets.at(1).size(), 3u);
    ASSERT_EQ(s.Intake("WM_SAVERECORD;"), "OK;");
    EXPECT_EQ(Names(ReadSheetFile(sheet)), "ABCD");
    EXPECT_EQ(ReadEstimateTextFile(backup).sheets.at(1).size(), 4u);
    EXPECT_FALSE(s.workspace().holdsWrites());
}

}  // namespace
}  // namespace quorvel
