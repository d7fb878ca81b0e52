/*
 * Drives the calculated-price dialog logic against a started session and a freshly prepared
 * estimate database. The tests cover which selections it opens on and the range it proposes, the
 * command record each transfer sends, the rate limit, and reopening an existing calculated line.
 * They also cover the stored catalogue with its categories and the unit and amount-text lists it
 * shares with the line entry dialog. Each test works as a user would: set the selection, call
 * OpenNew or OpenLine, fill fields(), then call Transfer or a catalogue action. ScriptedUser
 * supplies queued prompt texts and Yes/No answers and records the messages and beeps the tests
 * check.
 */
#include "editing/calc_price_dialog.h"

#include <gtest/gtest.h>

#include "common/compiler.h"
#include "common/files.h"
#include "common/text.h"
#include "editing/line_entry.h"
#include "support/line_fields.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// Tests pass only well-formed literals here, so the parse result is unwrapped directly.
Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// A started session on its first section, an estimate database with empty tables and the
// calculated-price dialog over both.
class CalcPriceDialogTest : public ::testing::Test {
  protected:
    // The initializers depend on member declaration order: root and user must exist before the
    // session, and the dialog takes the session and databases, so reordering the fields below
    // would hand it unconstructed objects.
    CalcPriceDialogTest()
        : session(testing::StartSession(root.path(), user)),
          databases(DatabasePaths::In(root / "db"), user, "Quorvel"),
          dialog(*session, databases, [] { return std::string("2026/12/12"); }) {
        // Prepare is given an empty second argument, and the catalogue test relies on the tables
        // starting with no rows.
        databases.Prepare(root / "program", {});
    }

    // Lines named 1 to n, each an ordinary item.
    void writeLines(int n) {
        // Selecting row i alone before each write puts line i at row i, so after writeLines(n)
        // rows 1 to n hold lines named "1" to "n".
        for (int i = 1; i <= n; ++i) {
            session->selection() = {i, i};
            session->Intake("WM_DATAWRITE;" + std::to_string(i) +
                            ";;m;800;1000;0;0;2;2;0;0;10;11999;;;;;;;;;");
        }
    }
    // Joins the first subfield of each line's Name with single spaces, giving text such as "1 2 3
    // 雑材料費"; the Name field also carries the specification after a ';'.
    std::string names() {
        std::string text;
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
        for (int i = 1; i <= doc().lineCount(); ++i)
            text += (i > 1 ? " " : "") + GetField(doc().lines[i].get(line::Name), 1);
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        return text;
    }
    EstimateDocument& doc() { return session->document(); }

    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
    Databases databases;
    CalcPriceDialogLogic dialog;
};

TEST_F(CalcPriceDialogTest, TheOpenerRefusesAndProposesTheRangeAfterTheLastCalculatedLine) {
    writeLines(8);
    doc().lines[5].set(line::Kind, 52);
    struct Case {
        int top, bottom;
        const char* refusal;  // nullptr: opened
        int from, to;
    };
    // from and to are the range the opener proposes: the rows after the last calculated line above
    // the selection's bottom row, up to the row just above it. For example, a bottom of 12 gives 6
    // to 11 even though only 8 lines exist.
    const Case cases[] = {
        {1, 1, "計算単価は先頭行に入力することはできません。", 0, 0},
        {9, 9, nullptr, 6, 8},  // after the kind-52 line on line 5
        {3, 9, nullptr, 6, 8},  // the bottom row of the selection counts
        {4, 4, nullptr, 1, 3},  // no calculated line above
        {12, 12, nullptr, 6, 11},
        // Right below the calculated line the range would be empty: the rows that line stands
        // on instead.
        {6, 6, nullptr, 1, 4},
        {2, 6, nullptr, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + "-" + std::to_string(c.bottom));
        // A fresh ScriptedUser per case keeps lastMessage and the beep count from carrying over
        // between cases.
        user = ScriptedUser();
        session->selection() = {c.top, c.bottom};
        EXPECT_EQ(dialog.OpenNew(2), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(user.lastMessage(), c.refusal);
            EXPECT_EQ(user.beeps(), 1);
            continue;
        }
        EXPECT_EQ(dialog.fields().from, c.from);
        EXPECT_EQ(dialog.fields().to, c.to);
        // Each opened case is closed so the next OpenNew starts from a closed dialog.
        dialog.Close();
    }
    // Nothing but calculated lines above the selection: nothing to propose, and the user is told.
    doc().lines[1].set(line::Kind, 62);
    doc().lines[2].set(line::Kind, 50);
    for (int mode : {1, 2, 3}) {
        user = ScriptedUser();
        session->selection() = {3, 3};
        EXPECT_FALSE(dialog.OpenNew(mode));
        EXPECT_EQ(user.lastMessage(), kNoRowsToCalculate);
        EXPECT_EQ(user.beeps(), 1);
    }
    // Mode 4 writes an ordinary line and needs no range, so the same selection still opens.
    ASSERT_TRUE(dialog.OpenNew(4));  // an ordinary line works on no range
    dialog.Close();
    // The rows between two calculated lines.
    session->selection() = {5, 5};
    ASSERT_TRUE(dialog.OpenNew(2));
    EXPECT_EQ(dialog.fields().from, 3);
    EXPECT_EQ(dialog.fields().to, 4);
    dialog.Close();

    // With sheet 0 shown, OpenNew refuses whatever the selection and reports the message below.
    session->ShowSheet(0);
    user = ScriptedUser();
    EXPECT_FALSE(dialog.OpenNew(1));
    EXPECT_EQ(user.lastMessage(), "現在は内訳モードです。");
    EXPECT_EQ(user.beeps(), 1);
}

// Every field of the record each mode and button sends, and where the line lands.
TEST_F(CalcPriceDialogTest, TheRecordsTheDialogSends) {
    struct Case {
        int mode;
        bool allGroups;
        int group;                  // 0 to 5 when not all groups
        std::optional<int> button;  // a group button, or 積算転記
        const char* cost;
        const char* record;
    };
    // The expected records differ in the command and in the kind field, which varies with mode,
    // group and button (50, 63, 70 and 56 here). Modes 1 to 3 send a cost quantity of 1 whatever
    // was typed, while mode 4 keeps the typed 2.5 and sends WM_DATAWRITE instead.
    const Case cases[] = {
        {1, true, 0, std::nullopt, "5",
         "WM_CALCDATA;雑材料費;配管;%;5;6.5;0;0;1;3;0;0;50;11999;材料費の;0;2;0;0;1;;"},
        {2, false, 2, std::nullopt, "600",
         "WM_CALCDATA;雑材料費;配管;%;600;6.5;0;0;1;3;0;0;63;11999;材料費の;0;2;0;0;1;;"},
        {3, true, 0, 3, "5",
         "WM_CALCDATA;雑材料費;配管;%;5;6.5;0;0;1;3;0;0;70;20999;材料費の;0;2;0;0;1;;"},
        {1, false, 5, 5, "700",  // a group button does not check the rate
         "WM_CALCDATA;雑材料費;配管;%;700;6.5;0;0;1;3;0;0;56;26999;材料費の;0;2;0;0;1;;"},
        {4, true, 0, std::nullopt, "5",
         "WM_DATAWRITE;雑材料費;配管;%;5;6.5;0;0;2.5;3;0;0;25;11999;材料費の;0;2;0;0;1;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Each case starts from a new estimate with four ordinary lines and row 4 selected, so
        // every case sees the same document.
        session->NewEstimate(false);
        writeLines(4);
        session->selection() = {4, 4};
        ASSERT_TRUE(dialog.OpenNew(c.mode));
        CalcPriceFields& f = dialog.fields();
        f.name = "雑材料費";
        f.specification = "配管";
        f.unit = "%";
        f.cost = M(c.cost);
        f.submitted = M("6.5");
        f.remark = "材料費の";
        f.rounding = 2;
        f.priceKind = 1;
        f.allGroups = c.allGroups;
        f.group = c.group;
        f.costQuantity = M("2.5");
        f.quantity = M("3");
        f.kindChoice = 5;
        // A null button means the plain transfer; a value picks a group button, which skips the
        // rate check, so 700 passes in the fourth case.
        ASSERT_TRUE(dialog.Transfer(c.button));
        EXPECT_EQ(FormatCommand(dialog.transferred()), c.record);
        // A successful transfer closes the dialog and clears its fields.
        EXPECT_FALSE(dialog.open());
        EXPECT_TRUE(dialog.fields().name.empty());
        // Mode 4 overwrites row 4, whereas the calculated modes insert at row 4 and push line "4"
        // down.
        if (c.mode == 4) {
            EXPECT_EQ(names(), "1 2 3 雑材料費");  // an ordinary line takes the row's place
        } else {
            EXPECT_EQ(names(), "1 2 3 雑材料費 4");  // a new calculated line is added
            const LineRecord& line = doc().lines[4];
            // The stored calculated line has cost quantity 1 and takes its submitted quantity from
            // the quantity field (3).
            EXPECT_EQ(line.get(line::CostQuantity), M("1"));
            EXPECT_EQ(line.get(line::SubmittedQuantity), M("3"));
            EXPECT_EQ(line.get(line::Remark), "材料費の");
        }
    }
}

// A ';' typed into a text box becomes the full-width one in that field alone, where the line
// would otherwise have been refused.
TEST_F(CalcPriceDialogTest, ASemicolonTypedInAnyBoxStaysInItsField) {
    writeLines(4);
    // Fills every text box with fixed values, optionally overrides one box through the member
    // pointer, and transfers in mode 4 on row 4. Since mode 4 replaces that row, each call returns
    // the same row's line and the line count stays at 4.
    auto transfer = [&](std::string CalcPriceFields::*box, const char* typed) {
        session->selection() = {4, 4};
        EXPECT_TRUE(dialog.OpenNew(4));
        CalcPriceFields& f = dialog.fields();
        f.name = "雑材料費";
        f.specification = "配管";
        f.unit = "%";
        f.remark = "材料費の";
        f.cost = f.submitted = M("5");
        f.costQuantity = f.quantity = M("1");
        if (box) f.*box = typed;
        EXPECT_TRUE(dialog.Transfer());
        return doc().lines[4];
    };
    // The baseline line, with no box overridden, against which each single-field change is
    // compared.
    const LineRecord base = transfer(nullptr, "");
    struct Box {
        std::string CalcPriceFields::*field;
        StrField stored;
        const char* typed;
        const char* expected;
    };
    // Name and specification are stored together in the Name field, separated by ';'. Only the
    // typed ';' turns full-width there, and the separator between the two stays half-width.
    const Box boxes[] = {
        {&CalcPriceFields::name, line::Name, "雑;材料費", "雑；材料費;配管"},
        {&CalcPriceFields::specification, line::Name, "配;管", "雑材料費;配；管"},
        {&CalcPriceFields::unit, line::Unit, "%;", "%；"},
        {&CalcPriceFields::remark, line::Remark, "材料;費の", "材料；費の"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.typed);
        LineRecord expected = base;
        expected.set(b.stored, b.expected);
        // Comparing every field shows that the replacement touched only the field fed by the
        // overridden box.
        EXPECT_EQ(testing::LineFields(transfer(b.field, b.typed)), testing::LineFields(expected));
    }
    EXPECT_EQ(doc().lineCount(), 4);
}

TEST_F(CalcPriceDialogTest, RatesAbove500AreRefusedByTheTransferButtonInRateModes) {
    writeLines(2);
    struct Case {
        int mode;
        const char* cost;
        const char* submitted;
        bool refused;
    };
    // Modes 1 and 3 treat cost and submitted as rates, refusing either one above 500 (500.0001
    // fails, 500 passes). Mode 2 treats them as yen amounts and accepts 600.
    const Case cases[] = {
        {1, "600", "5", true},
        {3, "5", "500.0001", true},
        {1, "500", "500", false},
        {2, "600", "600", false},  // yen, not a rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.cost + " " + c.submitted);
        user = ScriptedUser();
        const int before = doc().lineCount();
        // Selecting the row just below the last line makes each accepted transfer append, so the
        // count grows by one.
        session->selection() = {before + 1, before + 1};
        ASSERT_TRUE(dialog.OpenNew(c.mode));
        dialog.fields().name = "率";
        dialog.fields().cost = M(c.cost);
        dialog.fields().submitted = M(c.submitted);
        EXPECT_EQ(dialog.Transfer(), !c.refused);
        // A refused transfer leaves the dialog open, which is why Close follows in every case.
        EXPECT_EQ(dialog.open(), c.refused);
        EXPECT_EQ(doc().lineCount(), before + (c.refused ? 0 : 1));
        if (c.refused) {
            EXPECT_EQ(user.lastMessage(), "%の値が大きすぎます。");
        }
        dialog.Close();
    }
}

TEST_F(CalcPriceDialogTest, EditingACalculatedLineFillsTheDialogAndReplacesTheLine) {
    writeLines(3);
    session->selection() = {4, 4};
    // Mode 2 with group 4 stores the line with kind 65, as checked below.
    ASSERT_TRUE(dialog.OpenNew(2));
    CalcPriceFields& f = dialog.fields();
    f.name = "配管工";
    f.specification = "労務";
    f.unit = "人";
    f.remark = "歩掛";
    f.cost = M("24000");
    f.submitted = M("30000");
    f.priceKind = 1;
    f.from = 2;
    f.to = 3;
    f.allGroups = false;
    f.group = 4;
    f.rounding = 3;
    ASSERT_TRUE(dialog.Transfer());
    ASSERT_EQ(names(), "1 2 3 配管工");
    ASSERT_EQ(doc().lines[4].get(line::Kind), 65);

    // OpenLine declines ordinary lines and opens only calculated ones.
    EXPECT_FALSE(dialog.OpenLine(2));  // an ordinary line
    // Reopening recovers the mode from the line and reloads every field, including range, group
    // and rounding.
    ASSERT_TRUE(dialog.OpenLine(4));
    EXPECT_EQ(dialog.mode(), 2);
    EXPECT_EQ(dialog.heading(), "選択範囲に対して歩掛計算");
    EXPECT_EQ(dialog.costCaption(), "歩掛単価仕切(\\)");
    const CalcPriceFields& loaded = dialog.fields();
    EXPECT_EQ(loaded.name, "配管工");
    EXPECT_EQ(loaded.specification, "労務");
    EXPECT_EQ(loaded.unit, "人");
    EXPECT_EQ(loaded.remark, "歩掛");
    EXPECT_EQ(loaded.cost, M("24000"));
    EXPECT_EQ(loaded.submitted, M("30000"));
    EXPECT_EQ(loaded.priceKind, 1);
    EXPECT_EQ(loaded.from, 2);
    EXPECT_EQ(loaded.to, 3);
    EXPECT_FALSE(loaded.allGroups);
    EXPECT_EQ(loaded.group, 4);
    EXPECT_EQ(loaded.rounding, 3);

    dialog.fields().cost = M("25000");
    dialog.fields().from = 1;
    // Transferring from an opened line replaces it in place and keeps its kind.
    ASSERT_TRUE(dialog.Transfer());
    EXPECT_EQ(names(), "1 2 3 配管工");  // replaced, not added
    EXPECT_EQ(doc().lines[4].get(line::CostUnitPrice), M("25000"));
    EXPECT_EQ(doc().lines[4].get(line::CostQuantity), M("1"));
    EXPECT_EQ(doc().lines[4].get(line::Kind), 65);
}

TEST_F(CalcPriceDialogTest, TheCatalogueIsListedSearchedAndKept) {
    writeLines(1);
    session->selection() = {2, 2};
    ASSERT_TRUE(dialog.OpenNew(1));
    // With empty tables there are no categories, and 修正登録 stays disabled until an entry exists.
    EXPECT_TRUE(dialog.categories().empty());
    EXPECT_FALSE(dialog.updateEnabled());

    // 新規追加 needs a name, then asks for the category.
    dialog.AddEntry();
    EXPECT_EQ(user.lastMessage(), "名称を入力してください");
    // Each AddEntry prompts for a category, answered here from the queue.
    for (auto [name, spec, category] : {std::tuple{"雑材料費", "5%", "諸経費"},
                                        {"運搬費", "100%_", "諸経費"},
                                        {"配管工", "", "労務"}}) {
        dialog.fields().name = name;
        dialog.fields().specification = spec;
        dialog.fields().unit = "%";
        dialog.fields().cost = M("5");
        user.queuePrompt(category);
        dialog.AddEntry();
    }
    EXPECT_EQ(user.promptsShown().back().caption, "カテゴリー名を入力してください。");
    // The prompt opens with the first existing category, which is 諸経費 by the third add.
    EXPECT_EQ(user.promptsShown().back().initialText, "諸経費");  // the first category
    // In CP932 order, as the user looks for them.
    EXPECT_EQ(dialog.categories(), (std::vector<std::string>{"諸経費", "労務"}));
    EXPECT_TRUE(dialog.updateEnabled());

    struct Case {
        const char* category;
        const char* search;
        std::vector<std::string> names;
    };
    // Category and search narrow the list together. The search matches % and _ literally rather
    // than as wildcards, so "0%_" finds only 運搬費, whose specification is "100%_".
    const std::vector<Case> cases{
        {"", "", {"雑材料費", "運搬費", "配管工"}},
        {"諸経費", "", {"雑材料費", "運搬費"}},
        {"", "%", {"雑材料費", "運搬費"}},  // the % typed, not any text
        {"", "0%_", {"運搬費"}},
        {"", "_", {"運搬費"}},
        {"労務", "材料", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.search);
        dialog.search = c.search;
        dialog.SelectCategory(c.category);
        std::vector<std::string> shown;
        for (const CalcPriceEntry& e : dialog.entries())
            shown.push_back(e.name);
        EXPECT_EQ(shown, c.names);
    }

    // A click loads the stored entry; 修正登録 changes it, and needs a chosen row.
    dialog.search.clear();
    // Clearing the search and category lists all three entries again, so index 1 below is 運搬費.
    dialog.ClearCategory();
    // UpdateEntry needs a chosen row and reports this message otherwise.
    dialog.UpdateEntry();
    EXPECT_EQ(user.lastMessage(), "修正するデータを選択してください。");
    dialog.ChooseEntry(1);
    EXPECT_EQ(dialog.fields().name, "運搬費");
    EXPECT_EQ(dialog.fields().specification, "100%_");
    dialog.fields().submitted = M("7.25");
    dialog.fields().priceKind = 1;
    // A remark containing a quote checks that the stored text reads back unchanged.
    dialog.fields().remark = "O'Brien";
    user.queuePrompt("諸経費");
    dialog.UpdateEntry();
    // Reads the entry back from the database by id rather than trusting the dialog's list.
    auto stored = FindCalcPrice(databases, dialog.entries()[1].id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->submitted, M("7.25"));
    EXPECT_EQ(stored->priceKind, 1);
    EXPECT_EQ(stored->remark, "O'Brien");

    // A category renamed in every group of the table.
    databases.ExecStatement(databases.paths().estimate,
                            "INSERT INTO tanka(GROUPID,CATEGORY,ITEMNAME) VALUES(1,'諸経費','x')");
    dialog.SelectCategory("諸経費");
    user.queuePrompt("経費");
    user.queueAnswer(Answer::Yes);
    // The rename prompts for the new name, then asks for confirmation, and updates both the
    // category list and the selected category.
    dialog.RenameCategory();
    EXPECT_EQ(user.lastMessage(), "「経費」に変更していいですか");
    EXPECT_EQ(dialog.categories(), (std::vector<std::string>{"経費", "労務"}));
    EXPECT_EQ(dialog.category(), "経費");
    EXPECT_EQ(databases
                  .QueryRows(databases.paths().estimate,
                             "SELECT COUNT(*) FROM tanka WHERE CATEGORY='経費'")
                  .front()
                  .front(),
              "3");

    // 削除 asks first.
    dialog.ChooseEntry(0);
    user.queueAnswer(Answer::No);
    // Answering No keeps the entry; the Yes below deletes it.
    dialog.DeleteEntry();
    EXPECT_EQ(dialog.entries().size(), 2u);
    dialog.ChooseEntry(0);
    user.queueAnswer(Answer::Yes);
    dialog.DeleteEntry();
    ASSERT_EQ(dialog.entries().size(), 1u);
    EXPECT_EQ(dialog.entries()[0].name, "運搬費");
}

// The line entry dialog and the calculated-price dialog change one unit list and one
// amount-text list: what one adds survives the other's save.
TEST_F(CalcPriceDialogTest, TheUnitAndAmountTextListsHaveOneOwner) {
    // The line entry dialog writes a line with unit ｍｍ and amount text 別途 first, seeding both
    // shared lists.
    LineEntryLogic entry(*session);
    entry.Create();
    entry.Show(1);
    entry.continuous = false;
    entry.fields().name = "支給品";
    entry.fields().unit = "ｍｍ";
    entry.fields().amountText = "別途";
    entry.fields().choice = 4;
    ASSERT_TRUE(entry.Write());

    session->selection() = {2, 2};
    ASSERT_TRUE(dialog.OpenNew(2));
    dialog.fields().name = "配管工";
    dialog.fields().unit = "人工";
    ASSERT_TRUE(dialog.Transfer());
    // A unit added by the calculated-price transfer goes to the front of the list the line entry
    // dialog reads, without waiting for a save.
    EXPECT_EQ(entry.units().front(), "人工");  // the line entry dialog sees it at once

    // Destroy writes the lists out, and the files keep both units, newest first, along with the
    // single amount text.
    entry.Destroy();
    auto units = ReadTextLines(root / "work" / "conf" / "cilist.lst");
    ASSERT_TRUE(units);
    EXPECT_EQ(units->at(0), "人工");
    EXPECT_EQ(units->at(1), "ｍｍ");
    EXPECT_EQ(ReadTextLines(root / "work" / "conf" / "comment.DAT"),
              std::vector<std::string>{"別途"});
}

}  // namespace
}  // namespace quorvel
