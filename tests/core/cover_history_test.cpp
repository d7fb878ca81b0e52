/*
 * Tests the cover history: PushRecentEntry's most-recent-first list capped at thirty, the
 * per-field .lst files Workspace writes under temp at each checkpoint, and saving and loading the
 * cover template. History lists are CP932 text with CR LF line ends. They are rewritten only when
 * their content changes and survive when an estimate's work files are cleared. A cover template
 * holds ten cover texts plus a [TANKALEVEL] line, and loading it sets only the keys its file
 * contains.
 */
#include "core/cover_history.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/files.h"
#include "core/cover_template.h"
#include "core/workspace.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Builds 工事from through 工事to, with both ends included.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> list;
    for (int n = from; n <= to; ++n)
        list.push_back("工事" + std::to_string(n));
    return list;
}

TEST(PushRecentEntry, NewFirstRepeatedMovesUpAndTheListStopsAtThirty) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string text;
        std::vector<std::string> after;
        bool changed;
    };
    std::vector<std::string> thirty = Numbered(1, 30);
    std::vector<std::string> pushed = Numbered(1, 29);
    pushed.insert(pushed.begin(), "新しい工事");
    std::vector<std::string> moved = thirty;
    // Rotating the last element to the front gives the expected list when 工事30 is pushed onto a
    // full list.
    std::rotate(moved.begin(), moved.begin() + 29, moved.end());  // 工事30 first
    // A push returns false only when the text is already first. Otherwise it moves or inserts the
    // text at the front and drops whatever falls past the thirtieth entry.
    for (const Case& c : {
             Case{"empty list", {}, "A", {"A"}, true},
             Case{"new text first", {"A", "B"}, "C", {"C", "A", "B"}, true},
             Case{"repeated text moves up", {"A", "B", "C"}, "C", {"C", "A", "B"}, true},
             Case{"already on top", {"A", "B"}, "A", {"A", "B"}, false},
             Case{"the 31st falls off", thirty, "新しい工事", pushed, true},
             Case{"the last moves up in a full list", thirty, "工事30", moved, true},
         }) {
        std::vector<std::string> list = c.before;
        EXPECT_EQ(PushRecentEntry(list, c.text), c.changed) << c.what;
        EXPECT_EQ(list, c.after) << c.what;
    }
}

class CoverHistoryTest : public ::testing::Test {
  protected:
    // work and doc are declared before space, so both are constructed before the Workspace that is
    // given them.
    CoverHistoryTest() : space(doc, work.path()) {}

    // History lists sit in the temp folder under the work path.
    fs::path list(const char* name) const { return work / "temp" / name; }
    std::vector<std::string> lines(const char* name) const {
        // A missing list reads as empty.
        return ReadTextLines(list(name)).value_or(std::vector<std::string>{});
    }

    TempFolder work;
    EstimateDocument doc;
    Workspace space;
};

TEST_F(CoverHistoryTest, EveryCheckpointPutsTheCoverTextsFirstAndWritesOnlyChangedLists) {
    doc.header.set(header::Addressee1, "株式会社髙橋設備");
    doc.header.set(header::ConstructionName, "みなとビル改修");
    space.SaveRecord(Checkpoint::Undo);
    EXPECT_EQ(lines("atesaki_1.lst"), std::vector<std::string>{"株式会社髙橋設備"});
    EXPECT_EQ(lines("WHERE.lst"), std::vector<std::string>{"みなとビル改修"});
    // Empty fields leave their lists alone.
    EXPECT_FALSE(fs::exists(list("atesaki_2.lst")));
    // CP932 text with CR LF.
    EXPECT_EQ(*ReadFileBytes(list("WHERE.lst")), EncodeCp932("みなとビル改修") + "\r\n");

    // The file stamps let the test see that an unchanged list is not rewritten.
    const FileStamp client = StampOf(list("atesaki_1.lst"));
    const FileStamp where = StampOf(list("WHERE.lst"));
    space.SaveRecord(Checkpoint::Work);  // nothing changed on the cover
    EXPECT_EQ(StampOf(list("WHERE.lst")), where);

    doc.header.set(header::ConstructionName, "青葉台クリニック");
    space.HoldUndoCheckpoint();  // a series' checkpoint starts the same way
    // The new name goes first and the earlier one moves down.
    EXPECT_EQ(lines("WHERE.lst"), (std::vector<std::string>{"青葉台クリニック", "みなとビル改修"}));
    EXPECT_EQ(StampOf(list("atesaki_1.lst")), client);

    doc.header.set(header::ConstructionName, "みなとビル改修");
    // Pushing the earlier name again moves it back to the top instead of adding a duplicate.
    space.SaveRecord(Checkpoint::RedoNothing);
    EXPECT_EQ(lines("WHERE.lst"), (std::vector<std::string>{"みなとビル改修", "青葉台クリニック"}));
    EXPECT_EQ(StampOf(list("atesaki_1.lst")), client);

    // The lists outlive the estimate: a new or opened estimate clears the work files only.
    space.RetireWorkFiles();
    space.DeleteWorkFiles();
    space.ResetUndo();
    EXPECT_EQ(lines("WHERE.lst"), (std::vector<std::string>{"みなとビル改修", "青葉台クリニック"}));
}

TEST_F(CoverHistoryTest, ListsContinueFromTheirFilesAndStopAtThirty) {
    fs::create_directories(work / "temp");
    WriteTextLines(list("tag1.lst"), Numbered(1, 30));
    CoverHistory history(work / "temp");
    // Field index 10 reads tag1.lst, and the file's existing lines become the list.
    EXPECT_EQ(history.entries(10), Numbered(1, 30));  // tag1.lst is the eleventh field

    doc.header.set(header::Tag, "工事31");
    // The 31st name pushes the oldest entry, 工事30, off the end.
    space.SaveRecord(Checkpoint::Work);
    std::vector<std::string> expected = Numbered(1, 29);
    expected.insert(expected.begin(), "工事31");
    EXPECT_EQ(lines("tag1.lst"), expected);
    // Load rereads the files, so the object agrees with what the checkpoint wrote.
    history.Load();
    EXPECT_EQ(history.entries(10), expected);
}

TEST(CoverTemplate, SavedFieldsReadBackAndAFileWithOneKeyChangesOneField) {
    TempFolder work;
    HeaderBlock saved;
    const std::vector<std::pair<StrField, std::string>> texts = {
        {header::Addressee1, "株式会社髙橋設備"},
        {header::Addressee2, "工事部"},
        {header::Site1, "港区芝浦"},
        {header::Site2, "3-4-1"},
        {header::ConstructionName, "改修工事"},
        {header::ValidUntil, "3ヶ月"},
        {header::DeliveryDate, "別途協議"},
        {header::TermsOfTrade, "従来通り"},
        {header::Estimator, "鈴木"},
        {header::Requester, "田中様"}};
    for (const auto& [field, text] : texts)
        saved.set(field, text);
    saved.set(header::EstimateNumber, "KT00042");
    saved.set(header::Honorific, "御中");
    // The template is written in a fixed key order with [TANKALEVEL]=0 last; the estimate number
    // and honorific are not written.
    SaveCoverTemplate(work.path(), saved);
    EXPECT_EQ(*ReadTextLines(CoverTemplatePath(work.path())),
              (std::vector<std::string>{
                  "[ATESAKI_1]=株式会社髙橋設備", "[ATESAKI_2]=工事部", "[CONSTRACT_1]=港区芝浦",
                  "[CONSTRACT_2]=3-4-1", "[WHERE]=改修工事", "[MLIMIT]=3ヶ月", "[ULIMIT]=別途協議",
                  "[TRADE]=従来通り", "[INTANTO]=鈴木", "[OUTTANTO]=田中様", "[TANKALEVEL]=0"}));

    HeaderBlock read;
    read.set(header::EstimateNumber, "KT00099");
    // Loading returns true and sets the ten cover texts, while the estimate number set beforehand
    // stays.
    ASSERT_TRUE(LoadCoverTemplate(work.path(), read));
    for (const auto& [field, text] : texts)
        EXPECT_EQ(read.get(field), text);
    EXPECT_EQ(read.get(header::EstimateNumber), "KT00099");  // not part of a template
    EXPECT_EQ(read.get(header::Honorific), "");

    // Only [WHERE] changes the header; [NUMBER] and [TANKALEVEL]=5 leave every other field as it
    // was saved.
    WriteTextLines(CoverTemplatePath(work.path()), {"[WHERE]=A", "[NUMBER]=X", "[TANKALEVEL]=5"});
    HeaderBlock one = saved;
    ASSERT_TRUE(LoadCoverTemplate(work.path(), one));
    HeaderBlock expected = saved;
    expected.set(header::ConstructionName, "A");
    EXPECT_EQ(one, expected);

    fs::remove(CoverTemplatePath(work.path()));
    // Without a file, loading returns false and leaves the header unchanged.
    EXPECT_FALSE(LoadCoverTemplate(work.path(), one));
    EXPECT_EQ(one, expected);
}

}  // namespace
}  // namespace quorvel
