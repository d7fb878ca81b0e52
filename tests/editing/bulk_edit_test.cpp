/*
 * Exercises the bulk edit commands at two levels: the rounding, significant-digit and name-field
 * helpers on their own, and the commands run through MainWindowActions on section lines the test
 * sets. The fixture starts a session on sheet 1. Each run sets the 1-based selection, queues the
 * scripted user's prompt answer if one is given, and invokes the command. The tests then compare
 * line columns, the write counter, the modified flag, prompts and messages, and what Undo
 * restores. The numeric commands pass over expense lines and kind 16. The name, unit and
 * amount-text commands cut text to its CP932 byte capacity without splitting a double-byte
 * character.
 */
#include "editing/bulk_edit.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "common/cp932.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/session.h"
#include "editing/actions.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;
using R = BulkRounding;
using Id = CommandId;

// The parse result is taken with value() unchecked, so every literal in the tables must be valid
// plain text.
Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// Used to reach exact CP932 byte lengths: each あ or い takes two bytes there, each ASCII letter
// one.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// ---------------------------------------------------------------------------------------------
// The arithmetic and text rules

TEST(BulkRules, WholeNumbersRoundTheMagnitudeAndKeepTheSign) {
    struct Case {
        const char* value;
        R rounding;
        const char* whole;
    };
    // The rounding acts on the magnitude and then puts the sign back: -10.5 rounds to -11 and
    // -10.9 cut down gives -10. As the cases show, Up looks at the first decimal digit only, so
    // 2.05 stays 2 while 2.1 goes to 3; -0.4 rounds to plain 0.
    const Case cases[] = {
        {"10.6", R::Round, "11"},   {"-10.6", R::Round, "-11"}, {"10.4", R::Round, "10"},
        {"-10.5", R::Round, "-11"}, {"1295.7", R::Up, "1296"},  {"-1295.7", R::Up, "-1296"},
        {"2.05", R::Up, "2"},       {"2.1", R::Up, "3"},        {"10.9", R::Down, "10"},
        {"-10.9", R::Down, "-10"},  {"7", R::Up, "7"},          {"-0.4", R::Round, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToWhole(M(c.value), c.rounding), M(c.whole));
    }
    // 1234 × 1.05 = 1295.7, which Up takes to 1296; 3 × 1.5 = 4.5 rounds away from zero to 5, and
    // -4.5 to -5.
    EXPECT_EQ(MultiplyToWhole(M("1234"), M("1.05"), R::Up), M("1296"));
    EXPECT_EQ(MultiplyToWhole(M("3"), M("1.5"), R::Round), M("5"));
    EXPECT_EQ(MultiplyToWhole(M("-3"), M("1.5"), R::Round), M("-5"));
    // 99999 × 1000000000000 is past what Money holds, so the product throws instead of being
    // rounded.
    EXPECT_THROW(MultiplyToWhole(M("99999"), M("1000000000000"), R::Down), MoneyOverflow);
}

TEST(BulkRules, SignificantDigitsCountTheWholeYenDigits) {
    struct Case {
        const char* price;
        int digits;
        R rounding;
        const char* result;
    };
    // Only whole-yen digits count: 1234.5 to three digits is 1230 with the fraction gone, while
    // 12.34 and 0.5 have no more whole digits than asked and stay. A carry adds a digit (99999 up
    // to four is 100000), and Up looks at the first dropped digit, so 123050 stays 123000 but
    // 123150 becomes 124000.
    const Case cases[] = {
        {"123456", 4, R::Round, "123500"}, {"123456", 2, R::Up, "130000"},
        {"123456", 2, R::Down, "120000"},  {"999", 4, R::Round, "999"},
        {"1234.5", 3, R::Round, "1230"},   {"-123456", 4, R::Round, "-123500"},
        {"-123456", 2, R::Up, "-130000"},  {"12.34", 2, R::Up, "12.34"},
        {"99999", 4, R::Up, "100000"},     {"123050", 3, R::Up, "123000"},
        {"123150", 3, R::Up, "124000"},    {"0.5", 2, R::Round, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " to " + std::to_string(c.digits));
        EXPECT_EQ(ToSignificantDigits(M(c.price), c.digits, c.rounding), M(c.result));
    }
}

TEST(BulkRules, NameFieldConversions) {
    // A name field at its capacity of 100 bytes whose 仕様 ends in a double-byte character.
    const std::string full = Repeat("あ", 40) + ";a" + Repeat("い", 9);
    // 40 あ make 80 bytes, the ';' and 'a' two more and 9 い another 18, exactly 100.
    ASSERT_EQ(EncodeCp932(full).size(), 100u);
    struct Case {
        std::string (*convert)(std::string_view);
        std::string field;
        std::string result;
    };
    // Trimming drops blanks at the name's end and at both ends of the specification, turns each
    // inner run of spaces into one full-width space, keeps the name's leading full-width space,
    // and adds a missing ';'. The two moves drop the ';' and join the parts; moving the full name
    // keeps it at 100 bytes because the ';' only changes place.
    const Case cases[] = {
        {TrimSpecificationSpaces, "バルブ ;  10K", "バルブ;10K"},
        {TrimSpecificationSpaces, "A;\u3000B", "A;B"},
        {TrimSpecificationSpaces, "A;x  y\u3000z ", "A;x\u3000y\u3000z"},
        {TrimSpecificationSpaces, "\u3000A\t;B", "\u3000A;B"},
        {TrimSpecificationSpaces, "配管", "配管;"},
        {TrimSpecificationSpaces, "A;B;  C", "A;B;\u3000C"},  // the text after a second ';' stays
        {NameIntoSpecification, "配管;SGP", ";配管SGP"},
        {NameIntoSpecification, "配管", ";配管"},
        {NameIntoSpecification, full, ";" + Repeat("あ", 40) + "a" + Repeat("い", 9)},
        {SpecificationIntoName, "配管;SGP", "配管SGP"},
        {SpecificationIntoName, ";SGP", "SGP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.convert(c.field), c.result);
    }
}

TEST(BulkRules, SplitAtTheFirstSpace) {
    struct Case {
        std::string field;
        std::optional<std::string> result;
    };
    // The split falls after the first space, which stays with the name, and the old ';' goes so
    // the rest joins the specification. In the last case, "a " plus 49 あ is 100 bytes and the
    // added ';' would make 101, so the last あ goes and 99 bytes remain.
    const Case cases[] = {
        {"配管 SGP;20A", "配管 ;SGP20A"},
        {"A\u3000B C", "A\u3000;B C"},
        {"A B\u3000C;D", "A B\u3000;CD"},  // a full-width space wins over an earlier one
        {"配管;SGP", std::nullopt},
        // 101 bytes joined: the last character goes whole, never half of it.
        {"a " + Repeat("あ", 49), "a ;" + Repeat("あ", 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(SplitAtFirstSpace(c.field), c.result);
    }
}

TEST(BulkRules, QuantitySumsMessage) {
    EXPECT_EQ(QuantitySumsMessage(M("12.5"), M("-3")),
              "■数量集計結果\r\n仕切数量:12.5\r\n提出数量:-3");
}

TEST(BulkRules, LabelsFindTheirCommands) {
    std::set<std::string> ids, labels;
    // Ids and labels must each be unique, and the lookup must hand back the very entry of
    // BulkCommands() being iterated, compared by address.
    for (const BulkCommand& command : BulkCommands()) {
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
        EXPECT_TRUE(labels.insert(command.label).second) << command.label;
        EXPECT_EQ(FindBulkCommand(command.label), &command);
    }
    const struct {
        const char* label;
        const char* id;
        const char* submenu;
    } cases[] = {
        {"単価を有効３桁にする(四捨五入)", Id::Digits3Round, "単価有効桁計算"},
        {"提出単価=原単価×入力値(切上げ)", Id::PriceFromCostUp, "単価計算"},
        {"数量を実数に変換する(切捨て)", Id::WholeQuantitiesDown, "数量計算"},
        {"選択中のデータを非掲載にしてまとめる", Id::HideAndGather, ""},
    };
    for (const auto& c : cases) {
        const BulkCommand* command = FindBulkCommand(c.label);
        ASSERT_NE(command, nullptr) << c.label;
        EXPECT_STREQ(command->id, c.id);
        EXPECT_EQ(command->submenu, c.submenu);
    }
    // The lookup needs the whole label: the same text without its (四捨五入) part finds nothing.
    // HideAndGather's empty submenu shows that a command can sit outside any submenu.
    EXPECT_EQ(FindBulkCommand("単価を有効３桁にする"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The commands on a sheet

struct Numbers {
    // The kind, then cost quantity, submitted quantity, cost price and submitted price as
    // plain-text Money, in the order Line stores them.
    int kind;
    const char *costQty, *qty, *costPrice, *price;
};

// Every line gets unit ｍ, which the unit checks in AmountTextsKindsAndUnits rely on for the lines
// a command leaves alone.
LineRecord Line(const std::string& name, const Numbers& n) {
    LineRecord line;
    line.set(line::Name, name);
    line.set(line::Kind, n.kind);
    line.set(line::Unit, "ｍ");
    line.set(line::CostQuantity, M(n.costQty));
    line.set(line::SubmittedQuantity, M(n.qty));
    line.set(line::CostUnitPrice, M(n.costPrice));
    line.set(line::SubmittedUnitPrice, M(n.price));
    return line;
}

// Priced lines with positive and negative prices and decimal quantities, and two lines the
// numeric commands skip: an expense line and a kind-16 amount text line.
std::vector<LineRecord> NumbersSheet() {
    return {
        Line("品1;", {10, "3", "10", "1000", "1234"}),
        Line("品2;", {20, "2.5", "2.4", "-400.3", "-123456"}),
        Line("品3;", {21, "1.2", "-1.7", "50.05", "1234.5"}),
        Line("品4;", {30, "1.5", "1.5", "20.2", "99999"}),
        Line("経費;", {81, "0", "1.5", "10", "12345"}),
        Line("品6;", {16, "3", "3", "55.5", "5555"}),
    };
}

// A name field at its capacity (100 bytes) ending in a double-byte character.
const std::string kFullName = Repeat("あ", 40) + ";a" + Repeat("い", 9);

// Rows 1 to 3 carry spaces in different places, row 4 is an empty record, row 5 an expense line
// and row 6 the 100-byte name.
std::vector<LineRecord> TextSheet() {
    return {
        Line("配管 SGP;20A", {10, "1", "1", "100", "100"}),
        Line("バルブ ;  10K", {12, "1", "1", "100", "100"}),
        Line("A\u3000B C", {11, "1", "1", "10", "10"}),
        LineRecord(),
        Line("諸経費;", {81, "0", "0", "0", "0"}),
        Line(kFullName, {20, "1", "1", "100", "100"}),
    };
}

// Starts a session in a fresh temporary folder with the scripted user and shows sheet 1, the sheet
// the commands act on.
class BulkEditTest : public ::testing::Test {
  protected:
    BulkEditTest() {
        session = testing::StartSession(root.path(), user);
        session->ShowSheet(1);
    }

    void setLines(const std::vector<LineRecord>& lines) {
        testing::SetSectionLines(*session, lines);
    }
    // top and bottom are 1-based document rows, both included. An answer is queued only when one
    // is given, so a command that prompts without one finds nothing queued.
    void run(const std::string& id, int top, int bottom,
             std::optional<std::string> answer = std::nullopt) {
        if (answer) user.queuePrompt(answer);
        session->selection() = {top, bottom};
        MainWindowActions().at(id)(*session);
    }
    // Drops doc().lines[0], so index i of the result is row i + 1, the numbering the selection
    // uses.
    std::vector<LineRecord> lines() const {
        return {session->document().lines.begin() + 1, session->document().lines.end()};
    }
    std::vector<std::string> column(MoneyField field) const {
        std::vector<std::string> out;
        for (const LineRecord& line : lines())
            out.push_back(line.get(field).toPlainText());
        return out;
    }
    std::vector<std::string> column(StrField field) const {
        std::vector<std::string> out;
        for (const LineRecord& line : lines())
            out.push_back(line.get(field));
        return out;
    }
    std::vector<int> column(IntegerField field) const {
        std::vector<int> out;
        for (const LineRecord& line : lines())
            out.push_back(line.get(field));
        return out;
    }
    int writes() const { return session->workspace().counters().count; }
    EstimateDocument& doc() { return session->document(); }

    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

TEST_F(BulkEditTest, PricesAndQuantitiesInEachRounding) {
    using V = std::vector<std::string>;
    struct Case {
        const char* id;
        const char* factor;  // the prompt's answer; nullptr for none
        MoneyField field;
        V values;  // of the six lines
    };
    const MoneyField price = line::SubmittedUnitPrice;
    const MoneyField qty = line::SubmittedQuantity;
    // The significant-digit commands leave rows 5 and 6 alone, though 12345 and 5555 would change
    // under three digits. Times 1.05, -123456 gives -129628.8, so Round and Up yield -129629 and
    // Down yields -129628. From cost at 1.5, 50.05 gives 75.075, which stays 75 even under Up,
    // while 20.2 gives 30.3, which goes up to 31.
    const Case cases[] = {
        {Id::Digits4Round,
         nullptr,
         price,
         {"1234", "-123500", "1234.5", "100000", "12345", "5555"}},
        {Id::Digits4Up, nullptr, price, {"1234", "-123500", "1234.5", "100000", "12345", "5555"}},
        {Id::Digits4Down, nullptr, price, {"1234", "-123400", "1234.5", "99990", "12345", "5555"}},
        {Id::Digits3Round, nullptr, price, {"1230", "-123000", "1230", "100000", "12345", "5555"}},
        {Id::Digits3Up, nullptr, price, {"1240", "-124000", "1240", "100000", "12345", "5555"}},
        {Id::Digits3Down, nullptr, price, {"1230", "-123000", "1230", "99900", "12345", "5555"}},
        {Id::Digits2Round, nullptr, price, {"1200", "-120000", "1200", "100000", "12345", "5555"}},
        {Id::Digits2Up, nullptr, price, {"1300", "-130000", "1300", "100000", "12345", "5555"}},
        {Id::Digits2Down, nullptr, price, {"1200", "-120000", "1200", "99000", "12345", "5555"}},
        {Id::PriceTimesRound,
         "1.05",
         price,
         {"1296", "-129629", "1296", "104999", "12345", "5555"}},
        {Id::PriceTimesUp, "1.05", price, {"1296", "-129629", "1297", "104999", "12345", "5555"}},
        {Id::PriceTimesDown, "1.05", price, {"1295", "-129628", "1296", "104998", "12345", "5555"}},
        {Id::PriceFromCostRound, "1.5", price, {"1500", "-600", "75", "30", "12345", "5555"}},
        {Id::PriceFromCostUp, "1.5", price, {"1500", "-601", "75", "31", "12345", "5555"}},
        {Id::PriceFromCostDown, "1.5", price, {"1500", "-600", "75", "30", "12345", "5555"}},
        {Id::QuantityTimesRound, "1.5", qty, {"15", "4", "-3", "2", "1.5", "3"}},
        {Id::QuantityTimesUp, "1.5", qty, {"15", "4", "-3", "3", "1.5", "3"}},
        {Id::QuantityTimesDown, "1.5", qty, {"15", "3", "-2", "2", "1.5", "3"}},
        {Id::QuantityFromCostRound, "1.5", qty, {"5", "4", "2", "2", "1.5", "3"}},
        {Id::QuantityFromCostUp, "1.5", qty, {"5", "4", "2", "3", "1.5", "3"}},
        {Id::QuantityFromCostDown, "1.5", qty, {"4", "3", "1", "2", "1.5", "3"}},
        // An empty entry counts as 0; the entry may be typed with full-width digits.
        {Id::PriceTimesRound, "", price, {"0", "0", "0", "0", "12345", "5555"}},
        {Id::QuantityTimesRound, "１．５", qty, {"15", "4", "-3", "2", "1.5", "3"}},
    };
    // Each case starts from a fresh NumbersSheet. For quantities, row 2's 2.4 × 1.5 = 3.6 gives 4
    // under Round and Up and 3 under Down, and from cost row 1's 3 × 1.5 = 4.5 gives 5, 5 and 4.
    // Row 6 would become 4.5 but, being kind 16, stays 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + (c.factor ? c.factor : ""));
        setLines(NumbersSheet());
        // The cost columns are read before the run, so the checks after it show that only
        // submitted fields change.
        const auto costQuantities = column(line::CostQuantity);
        const auto costPrices = column(line::CostUnitPrice);
        run(c.id, 1, 6, c.factor ? std::optional<std::string>(c.factor) : std::nullopt);
        EXPECT_TRUE(user.allAnswersUsed());
        EXPECT_EQ(column(c.field), c.values);
        EXPECT_EQ(column(line::CostQuantity), costQuantities);
        EXPECT_EQ(column(line::CostUnitPrice), costPrices);
        // The amounts follow the new numbers.
        EXPECT_EQ(doc().lines[1].get(line::SubmittedAmount),
                  doc().lines[1].get(line::SubmittedQuantity) *
                      doc().lines[1].get(line::SubmittedUnitPrice));
    }
}

// Besides rounding both quantity columns, these commands turn kind 20 into 10 and kind 21 into 11.
// Row 2's cost 2.5 gives 3, 3 and 2 and its 2.4 gives 2, 3 and 2; row 3's -1.7 gives -2, -2 and
// -1, rounded on the magnitude as RoundToWhole does.
TEST_F(BulkEditTest, WholeQuantitiesInEachRounding) {
    struct Case {
        const char* id;
        std::vector<int> kinds;
        std::vector<std::string> costQuantities, quantities;
    };
    // Text lines without quantity (30), expense lines and kind 16 stay.
    const Case cases[] = {
        {Id::WholeQuantitiesRound,
         {10, 10, 11, 30, 81, 16},
         {"3", "3", "1", "1.5", "0", "3"},
         {"10", "2", "-2", "1.5", "1.5", "3"}},
        {Id::WholeQuantitiesUp,
         {10, 10, 11, 30, 81, 16},
         {"3", "3", "2", "1.5", "0", "3"},
         {"10", "3", "-2", "1.5", "1.5", "3"}},
        {Id::WholeQuantitiesDown,
         {10, 10, 11, 30, 81, 16},
         {"3", "2", "1", "1.5", "0", "3"},
         {"10", "2", "-1", "1.5", "1.5", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        setLines(NumbersSheet());
        run(c.id, 1, 6);
        EXPECT_EQ(column(line::Kind), c.kinds);
        EXPECT_EQ(column(line::CostQuantity), c.costQuantities);
        EXPECT_EQ(column(line::SubmittedQuantity), c.quantities);
    }
}

TEST_F(BulkEditTest, NameCommandsOnTheSelectedLines) {
    using V = std::vector<std::string>;
    const std::string fullJoined = Repeat("あ", 40) + "a" + Repeat("い", 9);
    struct Case {
        const char* id;
        const char* answer;
        int top, bottom;
        V names;
    };
    // PrefixNames "X;" puts 3 bytes (X and the two-byte '；') before the 100-byte row 6, so two い
    // (4 bytes) go and 99 bytes remain; "X" alone adds 1 byte and drops one い. The empty row 4 is
    // left alone by the trims and moves but takes a prefix. The cursor commands change only the
    // selection's top row.
    const Case cases[] = {
        {Id::SplitAtSpace,
         nullptr,
         1,
         6,
         {"配管 ;SGP20A", "バルブ ;  10K", "A\u3000;B C", "", "諸経費;", kFullName}},
        {Id::TrimSpecification,
         nullptr,
         1,
         6,
         {"配管 SGP;20A", "バルブ;10K", "A\u3000B C;", "", "諸経費;", kFullName}},
        {Id::RemoveText,
         ";",
         1,
         6,
         {"配管 SGP20A", "バルブ   10K", "A\u3000B C", "", "諸経費", fullJoined}},
        {Id::RemoveText,
         "SGP",
         1,
         6,
         {"配管 ;20A", "バルブ ;  10K", "A\u3000B C", "", "諸経費;", kFullName}},
        // The prefix's ';' is turned into the full-width sign; past the capacity the last
        // double-byte character goes whole.
        {Id::PrefixNames,
         "X;",
         1,
         6,
         {"X；配管 SGP;20A", "X；バルブ ;  10K", "X；A\u3000B C", "X；", "X；諸経費;",
          "X；" + Repeat("あ", 40) + ";a" + Repeat("い", 7)}},
        {Id::PrefixNames,
         "X",
         6,
         6,
         {"配管 SGP;20A", "バルブ ;  10K", "A\u3000B C", "", "諸経費;",
          "X" + Repeat("あ", 40) + ";a" + Repeat("い", 8)}},
        {Id::SuffixSpecifications,
         "-S",
         1,
         3,
         {"配管 SGP;20A-S", "バルブ ;  10K-S", "A\u3000B C-S", "", "諸経費;", kFullName}},
        {Id::NamesToSpecifications,
         nullptr,
         1,
         6,
         {";配管 SGP20A", ";バルブ   10K", ";A\u3000B C", "", ";諸経費", ";" + fullJoined}},
        {Id::SpecificationsToNames,
         nullptr,
         1,
         6,
         {"配管 SGP20A", "バルブ   10K", "A\u3000B C", "", "諸経費", fullJoined}},
        {Id::CursorNameToSpecification,
         nullptr,
         2,
         3,
         {"配管 SGP;20A", ";バルブ   10K", "A\u3000B C", "", "諸経費;", kFullName}},
        {Id::CursorSpecificationToName,
         nullptr,
         1,
         6,
         {"配管 SGP20A", "バルブ ;  10K", "A\u3000B C", "", "諸経費;", kFullName}},
        // A selection past the last line changes the lines down to the last one.
        {Id::SpecificationsToNames,
         nullptr,
         5,
         12,
         {"配管 SGP;20A", "バルブ ;  10K", "A\u3000B C", "", "諸経費", fullJoined}},
    };
    // Each case starts from a fresh TextSheet, so no case's result depends on the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + (c.answer ? c.answer : ""));
        setLines(TextSheet());
        const int before = writes();
        run(c.id, c.top, c.bottom, c.answer ? std::optional<std::string>(c.answer) : std::nullopt);
        EXPECT_TRUE(user.allAnswersUsed());
        EXPECT_EQ(column(line::Name), c.names);
        // Each command makes one write and flags the document modified.
        EXPECT_EQ(writes(), before + 1);
        EXPECT_TRUE(doc().modified);
        // No half of a double-byte character is stored.
        for (const LineRecord& line : lines())
            EXPECT_NO_THROW(DecodeCp932(line.rawText(line::Name)));
    }
}

// Kinds 0, 10, 11, 12, 15, 16, 20, 21, 22, 25, 30, 40, 50 and 81, each named by its kind.
std::vector<LineRecord> KindsSheet() {
    // Fourteen lines, one per kind, each with quantity 2, price 10 and amount text 旧, so a text a
    // command leaves in place reads 旧.
    std::vector<LineRecord> lines;
    for (int kind : {0, 10, 11, 12, 15, 16, 20, 21, 22, 25, 30, 40, 50, 81}) {
        LineRecord line = Line("k" + std::to_string(kind) + ";", {kind, "2", "2", "10", "10"});
        line.set(line::AmountText, "旧");
        lines.push_back(line);
    }
    return lines;
}

TEST_F(BulkEditTest, AmountTextsKindsAndUnits) {
    using Kinds = std::vector<int>;
    using Texts = std::vector<std::string>;
    const std::string o = "旧";
    struct Case {
        const char* id;
        const char* answer;
        Kinds kinds;
        Texts amountTexts;
        Texts units;
    };
    const Texts m(14, "ｍ");
    // AmountAsText turns kinds 10 and 12 into 15 and 20 into 25, and writes its text on lines that
    // end up as kind 15, 25 or 30; the rest keep 旧. The two blanking commands make every kind but
    // 50 and 81 into 30. For SetUnits, 'm' plus the two-byte '；' is 3 bytes and 本 would make 5, so
    // 本 goes; that command reaches kinds 50 and 81 too.
    const Case cases[] = {
        // The text is cut to its 12 bytes whole: 別途見積り工 would be 13 with the 'a'.
        {Id::AmountAsText,
         "a別途見積り工事",
         {0, 15, 11, 15, 15, 16, 25, 21, 22, 25, 30, 40, 50, 81},
         {o, "a別途見積り", o, "a別途見積り", "a別途見積り", o, "a別途見積り", o, o, "a別途見積り",
          "a別途見積り", o, o, o},
         m},
        {Id::BlankAmounts,
         "",
         {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 50, 81},
         {"", "", "", "", "", "", "", "", "", "", "", "", o, o},
         m},
        {Id::BlankAmountsAndUnits,
         "別途",
         {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 50, 81},
         {"別途", "別途", "別途", "別途", "別途", "別途", "別途", "別途", "別途", "別途", "別途",
          "別途", o, o},
         {"", "", "", "", "", "", "", "", "", "", "", "", "ｍ", "ｍ"}},
        // The unit's ';' becomes '；' and the unit is cut to its 4 bytes whole.
        {Id::SetUnits,
         "m;本",
         {0, 10, 11, 12, 15, 16, 20, 21, 22, 25, 30, 40, 50, 81},
         Texts(14, o),
         Texts(14, "m；")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        setLines(KindsSheet());
        // The answer is queued even when it is empty, so BlankAmounts gets an empty entry rather
        // than a cancel.
        run(c.id, 1, 14, c.answer);
        EXPECT_EQ(column(line::Kind), c.kinds);
        EXPECT_EQ(column(line::AmountText), c.amountTexts);
        EXPECT_EQ(column(line::Unit), c.units);
    }
}

TEST_F(BulkEditTest, PromptsAndTheirCancel) {
    struct Case {
        const char* id;
        const char* title;  // nullptr: the application's title
        const char* caption;
        const char* initial;
    };
    // A nullptr title means the window shows session->title(). The numeric prompts open at "0",
    // and HideAndGather offers 配管 SGP, the name part of the top selected row's 配管 SGP;20A.
    const Case cases[] = {
        {Id::PriceTimesUp, nullptr, "提出単価=提出単価×入力値", "0"},
        {Id::PriceFromCostRound, nullptr, "提出単価=仕切単価×入力値", "0"},
        {Id::QuantityTimesDown, nullptr, "提出数量=提出数量×入力値", "0"},
        {Id::QuantityFromCostUp, nullptr, "提出数量=仕切数量×入力値", "0"},
        {Id::RemoveText, "特定文字除去", "削除文字指定", ""},
        {Id::AmountAsText, "金額欄文字列", "金額欄文字列入力", ""},
        {Id::BlankAmounts, "金額欄文字列", "金額欄文字列入力(空白可)", ""},
        {Id::BlankAmountsAndUnits, "金額欄文字列", "金額欄文字列入力(空白可)", ""},
        {Id::PrefixNames, "選択中の品名の前に同一文字を入力する", "追加する文字を入力して下さい",
         ""},
        {Id::SuffixSpecifications, "選択中の仕様の末尾に同一文字を入力",
         "追加する文字を入力して下さい", ""},
        {Id::SetUnits, "選択中の単位を同一単位に変更", "単位を入力して下さい", ""},
        {Id::HideAndGather, "見積・見積ソフト「Quorvel」", "名称を入力して下さい", "配管 SGP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        setLines(TextSheet());
        const auto before = lines();
        const int writesBefore = writes();
        doc().modified = false;
        // A queued nullopt stands for the user cancelling; modified was cleared just before, so
        // the check below shows the cancel did not set it.
        user.queuePrompt(std::nullopt);
        run(c.id, 1, 3);
        ASSERT_FALSE(user.promptsShown().empty());
        const PromptRequest& shown = user.promptsShown().back();
        EXPECT_EQ(shown.windowTitle, c.title ? c.title : session->title());
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.initialText, c.initial);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(writes(), writesBefore);
        EXPECT_FALSE(doc().modified);
    }
}

TEST_F(BulkEditTest, EachCommandIsOneUndoStep) {
    // An answer that every prompt takes and that changes something.
    const std::map<std::string, std::string> answers = {
        {Id::RemoveText, "SGP"}, {Id::PrefixNames, "新"},       {Id::SuffixSpecifications, "新"},
        {Id::SetUnits, "本"},    {Id::HideAndGather, "まとめ"},
    };
    for (const BulkCommand& command : BulkCommands()) {
        // QuantitySums changes nothing and so leaves no undo step to check.
        if (command.id == std::string_view(Id::QuantitySums)) continue;
        SCOPED_TRACE(command.label);
        std::vector<LineRecord> sheet = TextSheet();
        for (LineRecord& line : NumbersSheet())
            sheet.push_back(line);
        // Row 1 is marked hidden so that Unhide also has a change to make.
        sheet[0].set(line::RangeMarker, RangeMark::Hidden);
        setLines(sheet);
        const auto before = lines();
        const int writesBefore = writes();
        // The first run has no answer queued, so a command that prompts ends in std::logic_error.
        // It is then run again with the map's answer, or "1.5" for the numeric prompts.
        try {
            run(command.id, 1, 12);
        } catch (const std::logic_error&) {
            // It asks first: unanswered, it has changed nothing yet.
            EXPECT_EQ(lines(), before);
            const auto answer = answers.find(command.id);
            run(command.id, 1, 12, answer == answers.end() ? "1.5" : answer->second);
        }
        EXPECT_EQ(writes(), writesBefore + 1);
        EXPECT_NE(lines(), before);
        session->Undo();
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(BulkEditTest, AFactorThatIsNoNumberOrTooLargeChangesNothing) {
    // "abc" and "1.5x" do not parse. "1000000000000" parses, but its product with row 4's 99999 is
    // the one MultiplyToWhole throws on above. The refusal leaves the lines, the saved section
    // file and the write count as they were.
    for (const char* factor : {"abc", "1.5x", "1000000000000"}) {
        SCOPED_TRACE(factor);
        setLines(NumbersSheet());
        const auto before = lines();
        const auto written = session->workspace().LoadSectionLines(1);
        const int writesBefore = writes();
        run(Id::PriceTimesRound, 1, 6, factor);
        ASSERT_FALSE(user.shown().empty());
        EXPECT_TRUE(user.shown().back().request.refusal);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(session->workspace().LoadSectionLines(1), written);
        EXPECT_EQ(writes(), writesBefore);
    }
}

TEST_F(BulkEditTest, QuantitySumsChangeNothing) {
    setLines(NumbersSheet());
    const auto before = lines();
    const int writesBefore = writes();
    // Every selected line counts, whatever its kind; rows past the last line add nothing.
    run(Id::QuantitySums, 2, 9);
    // Rows 2 to 6 exist and rows 7 to 9 do not. Cost is 2.5 + 1.2 + 1.5 + 0 + 3 = 8.2 and
    // submitted is 2.4 - 1.7 + 1.5 + 1.5 + 3 = 6.7, the expense and kind-16 lines included.
    EXPECT_EQ(user.lastMessage(), "■数量集計結果\r\n仕切数量:8.2\r\n提出数量:6.7");
    EXPECT_EQ(user.shown().back().request.heading, "確認");
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(writes(), writesBefore);
}

// Items 1 to 8, item n at n × 100 yen.
std::vector<LineRecord> GatherSheet() {
    // Quantity 1 with cost price 80 and submitted price n × 100, so row n's submitted amount is n
    // × 100.
    std::vector<LineRecord> sheet;
    for (int i = 1; i <= 8; ++i) {
        const std::string price = std::to_string(i * 100);
        sheet.push_back(
            Line("品" + std::to_string(i) + ";仕様", {10, "1", "1", "80", price.c_str()}));
    }
    return sheet;
}

TEST_F(BulkEditTest, HideAndGatherPutsOneSummaryLineBelowTheHiddenLines) {
    struct Case {
        int top, bottom;
        std::vector<std::string> names;
        int summaryRow, first, last;
    };
    // summaryRow is the row below the last hidden one, and first and last are the range after
    // clipping: 7 to 12 on eight lines hides only 7 and 8. For 3 to 5 the summary's amount is 300
    // + 400 + 500 = 1200.
    const Case cases[] = {
        {3, 5, {"品1", "品2", "品3", "品4", "品5", "まとめ", "品6", "品7", "品8"}, 6, 3, 5},
        {6, 8, {"品1", "品2", "品3", "品4", "品5", "品6", "品7", "品8", "まとめ"}, 9, 6, 8},
        {7, 12, {"品1", "品2", "品3", "品4", "品5", "品6", "品7", "品8", "まとめ"}, 9, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        setLines(GatherSheet());
        // The totals and the hidden rows' amount sum are read before the run. Afterwards the
        // summary's amount must equal that sum and the section totals must be unchanged.
        const RunningTotals totals = doc().totals;
        Money hiddenSum;
        for (int row = c.first; row <= c.last; ++row)
            hiddenSum += doc().lines[row].get(line::SubmittedAmount);
        run(Id::HideAndGather, c.top, c.bottom, "まとめ");
        std::vector<std::string> names;
        for (const LineRecord& line : lines())
            names.push_back(GetField(line.get(line::Name), 1));
        EXPECT_EQ(names, c.names);
        for (int row = 1; row <= 8; ++row) {
            // Rows from the summary's place on have moved down one, so old row n sits at n + 1
            // there.
            const int at = row < c.summaryRow ? row : row + 1;
            EXPECT_EQ(doc().lines[at].get(line::RangeMarker),
                      row >= c.first && row <= c.last ? RangeMark::Hidden : RangeMark::None)
                << row;
        }
        // The summary is a percentage line at 100 over rows first to last, with unit 式 and the
        // answer as its name plus ';'.
        const LineRecord& summary = doc().lines[c.summaryRow];
        EXPECT_EQ(summary.get(line::Kind), LineKind::RatePercentage);
        EXPECT_EQ(summary.get(line::Name), "まとめ;");
        EXPECT_EQ(summary.get(line::Unit), "式");
        EXPECT_EQ(summary.get(line::CostUnitPrice), M("100"));
        EXPECT_EQ(summary.get(line::SubmittedUnitPrice), M("100"));
        EXPECT_EQ(summary.get(line::RangeFirst), Money::fromInteger(c.first));
        EXPECT_EQ(summary.get(line::RangeLast), Money::fromInteger(c.last));
        EXPECT_EQ(summary.get(line::SubmittedAmount), hiddenSum);
        EXPECT_EQ(doc().totals.sectionSubmitted, totals.sectionSubmitted);
        EXPECT_EQ(doc().totals.sectionCost, totals.sectionCost);
        // The selection ends on the summary line.
        EXPECT_EQ(session->selection().top, c.summaryRow);
    }

    // A selection whose top lies past the last line asks nothing and changes nothing.
    setLines(GatherSheet());
    const auto before = lines();
    const int writesBefore = writes();
    const std::size_t prompts = user.promptsShown().size();
    // With top 9 past the eight lines, neither HideAndGather nor Unhide prompts, changes lines or
    // writes.
    run(Id::HideAndGather, 9, 10);
    run(Id::Unhide, 9, 10);
    EXPECT_EQ(user.promptsShown().size(), prompts);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(writes(), writesBefore);
}

TEST_F(BulkEditTest, UnhideGivesBackTheLinesAndTheTotalsTheHideTook) {
    // Selecting a hidden line or the summary line unhides its whole range and takes the summary
    // line away; the totals stay what they were, before the hide as after it.
    struct Case {
        int top, bottom;
        std::vector<int> markers;  // after the unhide, rows 1 to 8
    };
    // Each case first hides rows 3 to 5, which puts the summary at row 6, then unhides from a
    // different selection.
    const Case cases[] = {
        {6, 6, {0, 0, 0, 0, 0, 0, 0, 0}},  // the summary line alone
        {4, 4, {0, 0, 0, 0, 0, 0, 0, 0}},  // one line of its range
        {1, 9, {0, 0, 0, 0, 0, 0, 0, 0}},  // the whole sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        setLines(GatherSheet());
        const auto before = lines();
        const RunningTotals totals = doc().totals;
        run(Id::HideAndGather, 3, 5, "まとめ");
        run(Id::Unhide, c.top, c.bottom);
        EXPECT_EQ(column(line::RangeMarker), c.markers);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(doc().totals.sectionSubmitted, totals.sectionSubmitted);
        EXPECT_EQ(doc().totals.sectionCost, totals.sectionCost);
        // Undo takes back only the unhide, so the summary is at row 6 again while the totals still
        // match.
        session->Undo();
        EXPECT_EQ(doc().lines[6].get(line::Name), "まとめ;");
        EXPECT_EQ(doc().totals.sectionSubmitted, totals.sectionSubmitted);
    }

    // Lines outside any gathered range only lose their marker; an ordinary percentage line at
    // 100 % over lines that count stays.
    std::vector<LineRecord> sheet = GatherSheet();
    // Row 2 is hidden with no summary over it; row 9 is a kind-50 line at 100 over rows 7 and 8,
    // which are not hidden.
    sheet[1].set(line::RangeMarker, RangeMark::Hidden);  // row 2, hidden by hand
    LineRecord rate = Line("率;", {50, "0", "0", "100", "100"});
    rate.set(line::RangeFirst, Money::fromInteger(7));
    rate.set(line::RangeLast, Money::fromInteger(8));
    sheet.push_back(rate);  // row 9
    setLines(sheet);
    run(Id::Unhide, 1, 9);
    EXPECT_EQ(column(line::RangeMarker), std::vector<int>(9, RangeMark::None));
    EXPECT_EQ(doc().lines[9].get(line::Name), "率;");
}

TEST_F(BulkEditTest, ExpenseLinesKeepTheirLevel) {
    std::vector<LineRecord> sheet = GatherSheet();
    LineRecord expense = Line("諸経費;", {81, "0", "0", "5", "5"});
    expense.set(line::ExpenseLevel, 3);
    // Inserted at index 3, the expense line becomes row 4, so the selection 3 to 5 spans it.
    sheet.insert(sheet.begin() + 3, expense);  // row 4
    setLines(sheet);

    run(Id::HideAndGather, 3, 5, "まとめ");
    // Rows 3 and 5 take marker 1, while the expense row shows its level 3 in the same column and
    // keeps it; the summary lands at row 6.
    EXPECT_EQ(column(line::RangeMarker), (std::vector<int>{0, 0, 1, 3, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(doc().lines[6].get(line::Kind), LineKind::RatePercentage);
    run(Id::Unhide, 1, 6);
    // The summary line at row 6 went with the unhide.
    EXPECT_EQ(column(line::RangeMarker), (std::vector<int>{0, 0, 0, 3, 0, 0, 0, 0, 0}));
    // Undo brings back the hide's markers and the summary, with the expense row's 3 untouched
    // throughout.
    session->Undo();
    EXPECT_EQ(column(line::RangeMarker), (std::vector<int>{0, 0, 1, 3, 1, 0, 0, 0, 0, 0}));
}

TEST_F(BulkEditTest, TheCommandsLeaveTheBreakdownSheetAlone) {
    setLines(NumbersSheet());
    // Sheet 0 is the breakdown sheet; every command runs on it with only row 1 selected.
    session->ShowSheet(0);
    const auto rows = doc().sections;
    const int writesBefore = writes();
    for (const BulkCommand& command : BulkCommands())
        run(command.id, 1, 1);
    EXPECT_EQ(doc().sections, rows);
    EXPECT_TRUE(user.promptsShown().empty());
    EXPECT_TRUE(user.shown().empty());
    EXPECT_EQ(writes(), writesBefore);
}

}  // namespace
}  // namespace quorvel
