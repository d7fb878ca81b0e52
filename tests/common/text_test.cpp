/*
 * Tests the text helpers: numbered semicolon-separated fields and a reader that takes them from
 * the front, small string edits, CSV field quoting with a guard against cells a spreadsheet would
 * evaluate, line splitting, integer parsing, and ParseTypedNumber, which reads what was typed into
 * a number box of a given NumberKind into an optional Money.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(Fields, GetFieldAndGetFieldOrLast) {
    struct Case {
        const char* text;
        int n;
        const char* field;
        const char* fieldOrLast;
    };
    for (const Case& c : {
             // Fields are numbered from 1, and field 0 is empty. Past the last field, GetField
             // gives "" while GetFieldOrLast gives the last field, which is itself empty when the
             // text ends in ';'.
             Case{"WM_DATAWRITE;3;abc", 1, "WM_DATAWRITE", "WM_DATAWRITE"},
             Case{"WM_DATAWRITE;3;abc", 3, "abc", "abc"},
             Case{"WM_DATAWRITE;3;abc", 4, "", "abc"},
             Case{"a;;c", 2, "", ""},
             Case{"a;;c", 3, "c", "c"},
             Case{"whole text", 1, "whole text", "whole text"},
             Case{"whole text", 2, "", "whole text"},
             Case{"a;b;", 3, "", ""},  // the trailing ';' ends an empty last field
             Case{"a;b;", 9, "", ""},
             Case{"", 1, "", ""},
             Case{"a;b", 0, "", ""},
         }) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        EXPECT_EQ(GetField(c.text, c.n), c.field);
        EXPECT_EQ(GetFieldOrLast(c.text, c.n), c.fieldOrLast);
    }
}

TEST(Fields, ReaderTakesFieldsFromTheFront) {
    FieldReader reader("配管;SGP 20A;m;");
    EXPECT_EQ(reader.next(), "配管");
    EXPECT_EQ(reader.next(), "SGP 20A");
    // After two fields the remaining text is "m;", so the reader is not at the end; taking "m"
    // also takes the trailing ';'.
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.next(), "m");
    EXPECT_TRUE(reader.atEnd());
    // Reading past the end gives an empty field rather than failing.
    EXPECT_EQ(reader.next(), "");

    FieldReader single("no separator");
    EXPECT_EQ(single.next(), "no separator");
    EXPECT_TRUE(single.atEnd());
}

TEST(Text, SmallHelpers) {
    EXPECT_EQ(StripLineBreaks("a\r\nb\nc\r"), "abc");
    EXPECT_EQ(ReplaceAll("a;b;c", ";", ";;"), "a;;b;;c");  // inserted text is not rescanned
    // Matches are replaced left to right without overlap: "aaa" holds one "aa" then a lone "a".
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    // An empty pattern leaves the text unchanged rather than matching everywhere.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(DigitsOnly("TEL 03-1234-５６７８"), "031234");  // full-width digits are not kept
    // The ideographic space U+3000 is trimmed as well as ASCII spaces and tabs.
    EXPECT_EQ(Trim("\u3000 配管 \t"), "配管");
}

TEST(Text, CsvFieldQuotesOnlyWhenNeeded) {
    EXPECT_EQ(CsvField("配管 20A"), "配管 20A");
    EXPECT_EQ(CsvField(""), "");
    // A field is quoted when it holds a comma, a double quote, CR or LF; an inner quote is
    // doubled, so 15" becomes "15""".
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("15\""), "\"15\"\"\"");
    EXPECT_EQ(CsvField("a\r\nb"), "\"a\r\nb\"");
    EXPECT_EQ(CsvField("a\nb"), "\"a\nb\"");
}

// A text a spreadsheet program would evaluate opens as text; numbers stay numbers.
TEST(Text, CsvCellsThatCouldBeFormulasStayText) {
    // A leading =, +, -, @, tab or CR gets a ' mark, and the marked field is then quoted if it
    // still needs quoting. CsvNumberField leaves a plain number such as -123 unmarked, but "-1+1"
    // is not plain and is marked.
    const struct {
        const char* text;
        const char* asText;
        const char* asNumber;
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"A\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"A\"\")\"",
         "\"'=HYPERLINK(\"\"http://x\"\",\"\"A\"\")\""},
        {"+81 3 1234", "'+81 3 1234", "'+81 3 1234"},
        {"-配管", "'-配管", "'-配管"},
        {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\"", "\"'\r=1\""},
        {"-123", "'-123", "-123"},
        {"-0.25", "'-0.25", "-0.25"},
        {"1234.5", "1234.5", "1234.5"},
        {"-1+1", "'-1+1", "'-1+1"},
        {"1.", "1.", "1."},  // no plain number: a text cell, which needs no mark
        {"-", "'-", "'-"},
        {"a=1", "a=1", "a=1"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(c.text), c.asText);
        EXPECT_EQ(CsvNumberField(c.text), c.asNumber);
    }
}

TEST(Text, SplitLinesAcceptsCrLfAndLf) {
    // A final line break does not add an empty line, but an empty line before it is kept.
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(Text, ParseInteger) {
    int value = 99;
    EXPECT_TRUE(ParseInteger("-12", value));
    EXPECT_EQ(value, -12);
    // On failure the output is left unchanged; "99999999999" is refused because it does not fit in
    // an int.
    for (const char* bad : {"", "1.5", "12a", "+-1", "99999999999", " 1"}) {
        value = 7;
        EXPECT_FALSE(ParseInteger(bad, value)) << bad;
        EXPECT_EQ(value, 7);
    }
}

// What a Japanese input method types into each kind of number box. "—" marks a refusal.
TEST(Text, TypedNumbersPerBoxKind) {
    using K = NumberKind;
    struct Case {
        const char* typed;
        const char* integer;
        const char* decimal;
        const char* money;
        const char* rate;
    };
    for (const Case& c : {
             // Full-width digits, commas, points and signs are read like ASCII, and the long vowel
             // mark is taken as a minus, as the "ー0.25" row shows. Integer boxes refuse any point,
             // only Rate accepts %, and only Money accepts a single 円 at the end. Commas must
             // group digits in threes after a leading group, and empty input reads as 0.
             Case{"１２３", "123", "123", "123", "123"},
             Case{"１，２３４．５", "—", "1234.5", "1234.5", "1234.5"},
             Case{"12,345,678", "12345678", "12345678", "12345678", "12345678"},
             Case{"－５", "-5", "-5", "-5", "-5"},
             Case{"ー0.25", "—", "-0.25", "-0.25", "-0.25"},
             Case{"＋７", "7", "7", "7", "7"},
             Case{"８％", "—", "—", "—", "8"},
             Case{"8.5%", "—", "—", "—", "8.5"},
             Case{"１２０円", "—", "—", "120", "—"},
             Case{"\u3000９ ", "9", "9", "9", "9"},
             Case{"", "0", "0", "0", "0"},
             Case{"．５", "—", "0.5", "0.5", "0.5"},
             Case{"1.2.3", "—", "—", "—", "—"},
             Case{"％", "—", "—", "—", "—"},
             Case{"円", "—", "—", "—", "—"},
             Case{"円5", "—", "—", "—", "—"},
             Case{"5円円", "—", "—", "—", "—"},
             Case{"1,23", "—", "—", "—", "—"},
             Case{"1234,567", "—", "—", "—", "—"},
             Case{",123", "—", "—", "—", "—"},
             Case{"-", "—", "—", "—", "—"},
             Case{"--5", "—", "—", "—", "—"},
             Case{"5-", "—", "—", "—", "—"},
             Case{"1 2", "—", "—", "—", "—"},
             Case{"七", "—", "—", "—", "—"},
             Case{"1e3", "—", "—", "—", "—"},
             Case{"99999999999999999", "—", "—", "—", "—"},
         }) {
        const std::pair<K, const char*> kinds[] = {{K::Integer, c.integer},
                                                   {K::Decimal, c.decimal},
                                                   {K::Money, c.money},
                                                   {K::Rate, c.rate}};
        for (const auto& [kind, expected] : kinds) {
            SCOPED_TRACE(std::string(c.typed) + " as kind " +
                         std::to_string(static_cast<int>(kind)));
            const std::optional<Money> parsed = ParseTypedNumber(c.typed, kind);
            // A refusal is an empty optional, printed as "—" to compare with the table.
            EXPECT_EQ(parsed ? parsed->toPlainText() : "—", expected);
        }
    }
}

}  // namespace
}  // namespace quorvel
