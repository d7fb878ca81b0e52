/*
 * Tests text-to-Money parsing and the two formatters. ParseAmount accepts plain decimals with
 * surrounding blanks and rounds to four places. FormatAmount gives whole yen with thousands
 * commas, and FormatQuantity pads to a fixed count of decimals picked by a setting.
 */
#include "common/amount_text.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ParseAmount, EmptyAndQuotedEmptyAreZero) {
    EXPECT_EQ(ParseAmount(""), Money());
    EXPECT_EQ(ParseAmount("\"\""), Money());
}

// 0.123456 rounds to 0.1235, and signs and leading zeros are normalised, as -0 to 0 and 007 to 7.
TEST(ParseAmount, NumbersRoundToFourDecimals) {
    struct Case {
        const char* text;
        const char* plain;
    };
    for (const Case& c : {Case{"1234.5", "1234.5"}, Case{"-5000", "-5000"}, Case{" 12 ", "12"},
                          Case{"0.123456", "0.1235"}, Case{"-0", "0"}, Case{"007", "7"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseAmount(c.text).toPlainText(), c.plain);
    }
}

TEST(ParseAmount, NonNumbersThrow) {
    // Grouping commas, a unit, a doubled or trailing minus, a lone quote and full-width digits all
    // throw.
    for (const char* text : {"abc", "1,234", "12円", "--1", "1-", "\"", "１２"}) {
        EXPECT_THROW(ParseAmount(text), ConversionError) << text;
    }
}

TEST(FormatAmount, JapaneseCurrencyWithoutSign) {
    struct Case {
        const char* value;
        const char* text;
    };
    // Halves round away from zero: 1234.5 gives 1,235 and -1234.5 gives -1,235, while 0.4 gives 0.
    for (const Case& c :
         {Case{"1234567", "1,234,567"}, Case{"-5000", "-5,000"}, Case{"0", "0"}, Case{"999", "999"},
          Case{"1000", "1,000"}, Case{"-999999", "-999,999"}, Case{"100000", "100,000"},
          Case{"1234.5", "1,235"}, Case{"-1234.5", "-1,235"}, Case{"0.4", "0"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatAmount(ParseAmount(c.value)), c.text);
    }
}

TEST(FormatQuantity, FixedDecimalsPerSetting) {
    struct Case {
        const char* quantity;
        int setting;
        const char* text;
    };
    // Setting 10 keeps one decimal, 100 keeps two and 1000 keeps three. Short results are padded
    // with leading blanks, and long ones such as 1234567.3 are kept whole. 1.005 becomes 1.01
    // because the parsed value holds exactly 1.005.
    for (const Case& c :
         {Case{"12.34", 10, "   12.3"}, Case{"12.35", 10, "   12.4"}, Case{"5", 100, "  5.00"},
          Case{"1.005", 100, "  1.01"}, Case{"-2.5", 1000, "-2.500"},
          Case{"123456.7", 10, "123456.7"}, Case{"1234567.25", 10, "1234567.3"}}) {
        SCOPED_TRACE(c.quantity);
        auto text = FormatQuantity(ParseAmount(c.quantity), Money::fromInteger(c.setting));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
    // A setting of 0.5 or 1 gives no text.
    EXPECT_FALSE(FormatQuantity(ParseAmount("1"), ParseAmount("0.5")).has_value());
    EXPECT_FALSE(FormatQuantity(ParseAmount("1"), Money::fromInteger(1)).has_value());
}

}  // namespace
}  // namespace quorvel
