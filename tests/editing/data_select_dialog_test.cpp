#include "editing/data_select_dialog.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "editing/actions.h"
#include "support/line_fields.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// A started session with three named sections, an estimate database whose section-name and
// note lists hold two texts each, and the selection list over both.
class DataSelectTest : public ::testing::Test {
  protected:
    DataSelectTest()
        : session(testing::StartSession(root.path(), user, runOwner())),
          databases(DatabasePaths::In(root / "db"), user, "Quorvel"),
          list(*session, databases, [] { return std::string("2026/12/12"); }) {
        databases.Prepare(root / "program", {});
        for (const char* name : {"空調設備", "衛生設備"})
            AddSelectionText(databases, kSectionNameGroup, name, "2026/12/01");
        for (const char* note : {"電気工事は別途", "夜間作業は別途"})
            AddSelectionText(databases, kNoteGroup, note, "2026/12/01");
        session->ShowSheet(0);
        for (int row = 1; row <= 3; ++row) {
            session->selection() = {row, row};
            session->Intake("WM_KEITO;工事" + std::to_string(row) + ";");
        }
    }

    SessionHooks runOwner() {
        SessionHooks hooks;
        hooks.databases = [this] { return &databases; };
        return hooks;
    }

    std::string sectionName(int row) {
        return session->document().sections[static_cast<std::size_t>(row)].get(section::Name);
    }

    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
    Databases databases;
    DataSelectLogic list;
};

TEST_F(DataSelectTest, SectionNamesTakeTheSectionNumberInFront) {
    const auto& numbers = DataSelectLogic::SectionNumbers();
    ASSERT_EQ(numbers.size(), 36u);
    EXPECT_EQ(numbers.front(), "1.");
    EXPECT_EQ(numbers[9], "10.");
    EXPECT_EQ(numbers[10], "A.");
    EXPECT_EQ(numbers[18], "I..");
    EXPECT_EQ(numbers.back(), "Z.");

    // On the breakdown: the selected row is named, the selection moves down and hand entry
    // starts from the next row's name.
    session->selection() = {2, 2};
    list.Open(kSectionNameGroup, sectionName(2));
    EXPECT_EQ(list.title(), "内訳名選択");
    ASSERT_EQ(list.rows().size(), 2u);
    list.sectionNumber = " B. ";
    list.Choose(0);
    EXPECT_EQ(FormatCommand(list.applied()), "WM_KEITO;B.空調設備;");
    EXPECT_EQ(sectionName(2), "B.空調設備");
    EXPECT_EQ(session->selection().top, 3);
    EXPECT_EQ(list.current(), "工事3");
    list.sectionNumber.clear();
    user.queuePrompt("給排水;設備");
    ASSERT_TRUE(list.HandEntry());
    EXPECT_EQ(user.promptsShown().back().windowTitle, "Harlowe");
    EXPECT_EQ(user.promptsShown().back().initialText, "工事3");
    EXPECT_EQ(sectionName(3), "給排水；設備");  // a ';' would split the record
    list.Choose(std::nullopt);                  // past the end, no row: an empty name
    EXPECT_EQ(session->document().sectionCount(), 4);

    // On a detail sheet the open section is renamed; a name shown keeps the box empty again.
    session->ShowSheet(1);
    list.sectionNumber = "3.";
    list.Open(kSectionNameGroup, sectionName(1));
    EXPECT_EQ(list.sectionNumber, "");
    list.sectionNumber = "3.";
    list.Choose(1);
    EXPECT_EQ(session->document().openRow().get(section::Name), "3.衛生設備");
}

TEST_F(DataSelectTest, NotesBecomeLinesOrSpecialNoteRows) {
    session->ShowSheet(1);
    struct Case {
        bool quantityOne;
        const char* unit;
        int kind;
        const char* record;
    };
    const Case cases[] = {
        {true, "式", 15,
         "WM_ITEMNOTE;夜間作業は別途;;式;0;0;0;0;1;1;0;0;15;99999;;30000;0;0;0;0;御支給品;"},
        {false, "", 30,
         "WM_ITEMNOTE;夜間作業は別途;;;0;0;0;0;1;1;0;0;30;99999;;30000;0;0;0;0;御支給品;"},
    };
    for (const Case& c : cases) {
        session->selection() = {1, 1};
        list.Open(kNoteGroup, "");
        EXPECT_EQ(list.title(), "特記事項選択");
        list.unit = "式";
        list.quantityOne = c.quantityOne;
        list.amountText = "御支給品";
        list.Choose(1);
        EXPECT_EQ(FormatCommand(list.applied()), c.record);
        // Below the section's title line, which the calculation puts in front.
        const LineRecord& line =
            session->document().lines[static_cast<std::size_t>(session->selection().top - 1)];
        EXPECT_EQ(line.get(line::Kind), c.kind);
        EXPECT_EQ(line.get(line::Unit), c.unit);
        EXPECT_EQ(line.get(line::AmountText), "御支給品");
    }
    // The amount text chosen with a row is at the top of the note list, kept in its file.
    EXPECT_EQ(list.notes().front(), "御支給品");
    EXPECT_EQ(list.notes().size(), 4u);
    list.SaveNotes();
    EXPECT_EQ(ReadTextLines(root / "work" / "conf" / "comment.lst")->front(), "御支給品");

    // On the breakdown, a special-note row.
    session->ShowSheet(0);
    session->selection() = {5, 5};
    list.Open(kNoteGroup, "");
    list.quantityOne = true;
    list.Choose(0);
    const SectionRecord& row = session->document().sections[5];
    EXPECT_EQ(row.get(section::Kind), SectionKind::SpecialNote);
    EXPECT_EQ(row.get(section::Name), "電気工事は別途");
    EXPECT_EQ(row.get(section::Option), 15);
}

// A ';' typed into the note, its unit or its amount text stays in that field as the full-width
// one; the note goes into the sheet as a ';'-separated line.
TEST_F(DataSelectTest, ASemicolonInANoteStaysInItsField) {
    session->ShowSheet(1);
    auto enter = [&](const char* text, const char* unit, const char* amount) {
        list.Open(kNoteGroup, "");
        list.quantityOne = true;
        list.unit = unit;
        list.amountText = amount;
        user.queuePrompt(text);
        EXPECT_TRUE(list.HandEntry());
        return session->document().lines[static_cast<std::size_t>(session->selection().top - 1)];
    };
    const LineRecord base = enter("夜間作業", "式", "御支給品");
    struct Case {
        const char* text;
        const char* unit;
        const char* amount;
        StrField stored;
        const char* expected;
    };
    const Case cases[] = {
        {"夜間;作業", "式", "御支給品", line::Name, "夜間；作業;"},
        {"夜間作業", "式;", "御支給品", line::Unit, "式；"},
        {"夜間作業", "式", "御;支給品", line::AmountText, "御；支給品"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        LineRecord expected = base;
        expected.set(c.stored, c.expected);
        EXPECT_EQ(testing::LineFields(enter(c.text, c.unit, c.amount)),
                  testing::LineFields(expected));
    }
}

TEST_F(DataSelectTest, TheListIsKept) {
    list.Open(kNoteGroup, "");
    user.queuePrompt("足場は含む");
    list.AddText();
    EXPECT_EQ(user.promptsShown().back().caption, "名称を入力してください。");
    ASSERT_EQ(list.rows().size(), 3u);
    EXPECT_EQ(list.rows()[2].text, "足場は含む");
    user.queuePrompt("足場は別途");
    list.UpdateText(2);
    EXPECT_EQ(user.promptsShown().back().initialText, "足場は含む");
    EXPECT_EQ(list.rows()[2].text, "足場は別途");
    user.queueAnswer(Answer::Yes);
    list.DeleteText(0);
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[0].text, "夜間作業は別途");
    // The other group is untouched.
    EXPECT_EQ(SelectionTexts(databases, kSectionNameGroup).size(), 2u);
}

// The menu commands without a window: the refusals of the breakdown's note, then the list's
// hand entry.
TEST_F(DataSelectTest, CommandsWithoutAWindowRunTheHandEntry) {
    session->selection() = {1, 1};
    MainWindowActions().at("ActionItemcomment")(*session);
    EXPECT_EQ(user.lastMessage(), "先頭行にコメントを入れる事はできません。");
    EXPECT_TRUE(user.promptsShown().empty());

    user.queuePrompt("給湯設備");
    session->selection() = {2, 2};
    MainWindowActions().at("ActionItemname")(*session);
    EXPECT_EQ(user.promptsShown().back().initialText, "工事2");
    EXPECT_EQ(sectionName(2), "給湯設備");
}

}  // namespace
}  // namespace quorvel
