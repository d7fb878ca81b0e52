/*
 * Tests ParseCommand and FormatCommand, which turn the ';'-separated commands exchanged with other
 * tools into a Command and back again. The first field names the command. The remaining fields
 * fill a LineInput, a TakeoffRowInput when parsed in the Takeoff context, or a text field, and
 * formatting must reproduce the received text exactly. A malformed number or a file name split by
 * ';' raises CommandError carrying the message the user sees, while a loose whole number reads as
 * 0. The last test pins down which commands replace the estimate and which write a line.
 */
#include "core/command.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// Every field of a write lands in its own member, and writing it again gives the same text.
TEST(Commands, AWriteIsReadFieldByFieldAndWrittenBackAsItCame) {
    // The remark keeps its full-width semicolon because only ';' separates fields.
    const std::string text =
        "WM_DATAWRITE;配管;SGP 20A;ｍ;520;690.5;10;12;12.5;13;100;200;20;17999;屋内；北側;30000;"
        "0.15;3;7;1;別途;K-1;";
    const Command c = ParseCommand(text);
    ASSERT_EQ(c.name, CommandName::DataWrite);
    const LineInput& l = c.line;
    EXPECT_EQ(l.name, "配管");
    EXPECT_EQ(l.specification, "SGP 20A");
    EXPECT_EQ(l.unit, "ｍ");
    EXPECT_EQ(l.costUnitPrice, M("520"));
    EXPECT_EQ(l.submittedUnitPrice, M("690.5"));
    EXPECT_EQ(l.costExtraPrice, M("10"));
    EXPECT_EQ(l.submittedExtraPrice, M("12"));
    EXPECT_EQ(l.costQuantity, M("12.5"));
    EXPECT_EQ(l.submittedQuantity, M("13"));
    EXPECT_EQ(l.costAmount, M("100"));
    EXPECT_EQ(l.submittedAmount, M("200"));
    EXPECT_EQ(l.kind, 20);
    EXPECT_EQ(l.dataGroup, M("17999"));
    EXPECT_EQ(l.remark, "屋内；北側");
    EXPECT_EQ(l.origin, 30000);
    EXPECT_EQ(l.labourFactor, M("0.15"));
    EXPECT_EQ(l.sectionNumber, 3);
    EXPECT_EQ(l.rangeMarker, 7);
    EXPECT_EQ(l.priceCategory, M("1"));
    EXPECT_EQ(l.amountText, "別途");
    EXPECT_EQ(l.breakdownKey, "K-1");
    // Formatting reproduces the received text byte for byte, trailing ';' included.
    EXPECT_EQ(FormatCommand(c), text);
}

TEST(Commands, EveryCommandSurvivesARoundTrip) {
    const char* texts[] = {
        "WM_DATAWRITE_DISP;a;;式;0;1;0;0;1;1;0;0;10;11999;;0;0;1;0;0;;",
        "WM_MULTIWRITE;【合　　計】;;;0;0;0;0;0;0;0;0;99;99999;;0;0;0;0;0;;",
        "WM_CALCDATA;雑材料費;配管;%;5;6.5;0;0;1;3;0;0;50;11999;;0;2;0;0;1;;",
        "WM_ITEMNOTE;夜間作業;;;0;0;0;0;0;0;0;0;15;0;;0;0;0;0;0;御支給品;",
        "WM_FILESELECT;/tmp/見積 1.est2;",
        "WM_FILEADD;/tmp/a.est2;3;",
        "WM_FILEADD;/tmp/a.est2;",
        "WM_KEITO;B.空調設備;",
        "WM_SAVECOMP;",
        "WM_SAVECOMP;/tmp/a.est2;",
        "[code];仕切弁;10K 20A;個;2450.5;3260;0;0;600;800.25;0.15;6;御支給品;",
        "WM_DATADISP;",
        "WM_UNDOWRITE;",
        "WM_UNDORECORD;",
        "WM_SAVERECORD;",
        "WM_ITEM_UNDO_SAVE;",
        "WM_AUTOUP;",
        "WM_AUTODOWN;",
        "WM_CLOSE;",
        "WM_INITIALIZE;",
        "WM_ITEM_DATADISP;",
        "WM_NOSUCHCOMMAND;",
    };
    // Each text must format back to itself, and reparsing that output must give an equal Command,
    // so no field is lost in either direction. An unknown command word is also kept and
    // reproduced.
    for (const char* text : texts) {
        const Command c = ParseCommand(text);
        EXPECT_EQ(FormatCommand(c), text);
        EXPECT_EQ(ParseCommand(FormatCommand(c)), c) << text;
    }
    EXPECT_EQ(ParseCommand("WM_NOSUCHCOMMAND;").name, CommandName::Unknown);
    // An empty text parses to Unknown instead of throwing.
    EXPECT_EQ(ParseCommand("").name, CommandName::Unknown);
}

// Short writes leave the missing fields empty or 0, as a sender that stops early means them;
// words that are not numbers in a kind or code count as 0.
TEST(Commands, MissingFieldsAreEmptyAndLooseWholeNumbersZero) {
    // The write stops at the kind field, which holds x, so the kind is 0 and every field after it
    // is empty or zero.
    const Command c = ParseCommand("WM_DATAWRITE;a;;式;0;1;0;0;1;1;0;0;x");
    EXPECT_EQ(c.line.kind, 0);
    EXPECT_EQ(c.line.submittedUnitPrice, M("1"));
    EXPECT_EQ(c.line.dataGroup, Money());
    EXPECT_EQ(c.line.remark, "");
    EXPECT_EQ(c.line.origin, 0);
    // A note reads only what it uses: a note row is no line.
    const Command note = ParseCommand("WM_ITEMNOTE;特記;;;x;x;x;x;x;x;x;x;15;;;;;;;;別途;");
    EXPECT_EQ(note.line.name, "特記");
    EXPECT_EQ(note.line.kind, 15);
    EXPECT_EQ(note.line.amountText, "別途");
}

TEST(Commands, MalformedCommandsAreRefusedWhole) {
    const std::string split =
        "ファイル名に「;」を含むファイルは受け取れません。ファイル名を変えてから送ってください。";
    // A WM_FILEADD count that is not a number is refused with the same message as a path split by
    // ';'.
    const std::pair<const char*, std::string> cases[] = {
        {"WM_DATAWRITE;a;;式;0;abc;0;0;1;1;0;0;10;", "'abc' は正しい数値ではありません。"},
        {"WM_CALCDATA;a;;式;0;0;0;0;1;1;0;0;50;11999;;0;0;0;0;x;;",
         "'x' は正しい数値ではありません。"},
        {"WM_FILESELECT;/tmp/a;b.est2;", split},
        {"WM_FILEADD;/tmp/a;b.est2;1;", split},
        {"WM_FILEADD;/tmp/a.est2;one;", split},
    };
    for (const auto& [text, message] : cases) {
        // ParseCommand must throw here; reaching ADD_FAILURE means a malformed text was accepted.
        try {
            ParseCommand(text);
            ADD_FAILURE() << text;
        } catch (const CommandError& e) {
            EXPECT_EQ(e.what(), message) << text;
        }
    }
}

// A take-off row as a take-off tool sends it: 42 fields, seven unused ones, then the breakdown.
std::string TakeoffRowText() {
    // Field 1 is the command word, so the 42 fields end at 0.3. The kind, 120, is field 13.
    std::string text =
        "WM_DATAWRITE;白ガス管;SGP 20A;ｍ;520;690.5;7;8;12.5;13;1100;1250.25;120;1210.35;屋内;10;"
        "0.125;33;4;1;別途;1500;1800;24;25;300;200;100;1;2;1;3;0.5;0.25;1;0.75;"
        "1;0.1;0.05;0.2;0.15;0.3;";
    text += ";;;;;;;";  // 43 to 49
    // Fields 50 to 91 carry their own number, b50 to b91, so the breakdown's first and last
    // entries can be checked by name.
    for (int n = 50; n <= 91; ++n)
        text += "b" + std::to_string(n) + ";";
    return text;
}

TEST(Commands, ATakeoffRowIsReadFieldByFieldAndWrittenBackAsItCame) {
    const std::string text = TakeoffRowText();
    const Command c = ParseCommand(text, CommandContext::Takeoff);
    ASSERT_EQ(c.name, CommandName::DataWrite);
    const TakeoffRowInput& t = c.takeoffRow;
    EXPECT_EQ(t.name, "白ガス管");
    EXPECT_EQ(t.specification, "SGP 20A");
    EXPECT_EQ(t.unit, "ｍ");
    const std::pair<Money, const char*> money[] = {
        {t.costUnitPrice, "520"},       {t.submittedUnitPrice, "690.5"},
        {t.costExtraPrice, "7"},        {t.submittedExtraPrice, "8"},
        {t.costQuantity, "12.5"},       {t.submittedQuantity, "13"},
        {t.costComposite, "1100"},      {t.submittedComposite, "1250.25"},
        {t.sortKey, "1210.35"},         {t.labourFactor, "0.125"},
        {t.carriedValue, "33"},         {t.costBaseCost, "1500"},
        {t.submittedBaseCost, "1800"},  {t.wholeNumber1, "24"},
        {t.wholeNumber2, "25"},         {t.spare1, "0.5"},
        {t.spare2, "0.25"},             {t.spare3, "1"},
        {t.spare4, "0.75"},             {t.sharePipe, "1"},
        {t.shareFittings, "0.1"},       {t.shareJoining, "0.05"},
        {t.shareSupports, "0.2"},       {t.shareChipping, "0.15"},
        {t.shareOther, "0.3"},
    };
    for (const auto& [value, expected] : money)
        EXPECT_EQ(value, M(expected)) << expected;
    EXPECT_EQ((std::vector<int>{t.kind, t.category, t.system, t.rowMode, t.size1, t.size2, t.size3,
                                t.extraMode1, t.extraMode2, t.pipeMode, t.detail}),
              (std::vector<int>{120, 10, 4, 1, 300, 200, 100, 1, 2, 1, 3}));
    EXPECT_EQ(t.remark, "屋内");
    EXPECT_EQ(t.amountText, "別途");
    // The empty fields 43 to 49 are not part of the breakdown, which holds exactly the 42 fields
    // after them.
    ASSERT_EQ(t.breakdown.size(), 42u);
    EXPECT_EQ(t.breakdown.front(), "b50");
    EXPECT_EQ(t.breakdown.back(), "b91");
    EXPECT_EQ(FormatTakeoffRow(t), text);
}

TEST(Commands, ATakeoffRowWithANumberThatIsNotOneIsRefusedWhole) {
    // Field n of the row replaced by the text.
    auto with = [](int n, const std::string& value) {
        std::string text = TakeoffRowText();
        std::size_t start = 0;
        for (int i = 1; i < n; ++i)
            start = text.find(';', start) + 1;
        return text.replace(start, text.find(';', start) - start, value);
    };
    // Each replacement puts a text the parser does not accept into a numeric field, including
    // 1500.5 in field 22, and the whole row must be refused.
    for (const auto& [n, value] : {std::pair{9, "12,5"}, std::pair{14, "x"}, std::pair{17, "abc"},
                                   std::pair{18, "1e3"}, std::pair{22, "1500.5"},
                                   std::pair{25, "-"}, std::pair{37, "?"}, std::pair{42, "0..3"}}) {
        EXPECT_THROW(ParseCommand(with(n, value), CommandContext::Takeoff), CommandError)
            << n << " " << value;
    }
    // Whole numbers that are not one count as 0, as in every write.
    const Command kinds = ParseCommand(with(13, "x"), CommandContext::Takeoff);
    EXPECT_EQ(kinds.takeoffRow.kind, 0);
    // A row cut short of its breakdown fields still reads; the fields it has are kept.
    const Command shortRow =
        ParseCommand("WM_DATAWRITE;管;20A;ｍ;1;1;0;0;2;2;", CommandContext::Takeoff);
    EXPECT_EQ(shortRow.takeoffRow.costQuantity, M("2"));
    EXPECT_TRUE(shortRow.takeoffRow.breakdown.empty());
}

TEST(Commands, OnTheTakeoffPageOnlyTheWordOfOtherCommandsIsRead) {
    // A file name cut at a ';' is refused where it would be opened, not where it is ignored.
    const Command c = ParseCommand("WM_FILESELECT;/tmp/a;b.est2;", CommandContext::Takeoff);
    EXPECT_EQ(c.name, CommandName::FileSelect);
    // In the Takeoff context the file name is dropped instead of being checked.
    EXPECT_EQ(c.text, "");
    const Command write = ParseCommand("WM_MULTIWRITE;a;;式;x;", CommandContext::Takeoff);
    EXPECT_EQ(write.name, CommandName::MultiWrite);
    EXPECT_EQ(write.line, LineInput{});
}

TEST(Commands, WhichCommandsReplaceTheEstimateOrWriteALine) {
    // Opening, initializing, adding a file and closing replace the estimate. The four write
    // commands write a line, and a note and WM_KEITO do neither.
    for (const auto& [text, replaces, writes] :
         {std::tuple{"WM_FILESELECT;a;", true, false}, std::tuple{"WM_INITIALIZE;", true, false},
          std::tuple{"WM_FILEADD;a;1;", true, false}, std::tuple{"WM_CLOSE;", true, false},
          std::tuple{"WM_DATAWRITE;x;", false, true}, std::tuple{"WM_MULTIWRITE;x;", false, true},
          std::tuple{"WM_DATAWRITE_DISP;x;", false, true},
          std::tuple{"WM_CALCDATA;x;", false, true}, std::tuple{"WM_ITEMNOTE;x;", false, false},
          std::tuple{"WM_KEITO;x;", false, false}}) {
        const Command c = ParseCommand(text);
        EXPECT_EQ(c.replacesEstimate(), replaces) << text;
        EXPECT_EQ(c.writesLine(), writes) << text;
    }
}

}  // namespace
}  // namespace quorvel
