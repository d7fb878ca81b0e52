/*
 * Tests Money, a fixed-point amount held as a 64-bit raw count of ten-thousandths, so raw 12345000
 * is 1234.5. It covers the strict plain-text form in both directions, the lenient ParseDecimal,
 * half-to-even rounding of products and quotients, explicit rounding modes and truncation, and
 * overflow, which throws MoneyOverflow rather than wrapping.
 */
#include "common/money.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

Money M(const char* text) {
    // Dereferences without a check, so it is only given text that ParseDecimal accepts.
    return *ParseDecimal(text);
}

TEST(Money, PlainTextBothWays) {
    struct Case {
        std::int64_t raw;
        const char* text;
    };
    // Trailing zeros are dropped when printing: raw 1000000 is 100.0000 and prints as "100".
    for (const Case& c :
         {Case{12345000, "1234.5"}, Case{1000000, "100"}, Case{-5000, "-0.5"}, Case{0, "0"},
          Case{1, "0.0001"}, Case{-12340001, "-1234.0001"},
          Case{std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
          Case{std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Money::fromRaw(c.raw).toPlainText(), c.text);
        ASSERT_TRUE(Money::fromPlainText(c.text).has_value());
        EXPECT_EQ(Money::fromPlainText(c.text)->raw(), c.raw);
    }
}

TEST(Money, PlainTextRejectsWhatIsNotPlain) {
    // The plain form needs digits on both sides of a point and at most four decimals, with no
    // spaces, grouping or exponent; the value just above the maximum is refused rather than
    // wrapped.
    for (const char* text : {"", "-", "1.", ".5", "1.23456", "1,000", "1e3", " 1", "abc", "1.2.3",
                             "922337203685477.5808"}) {
        EXPECT_FALSE(Money::fromPlainText(text).has_value()) << text;
    }
}

TEST(Money, ParseRoundsExtraDecimalsHalfToEven) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // ParseDecimal accepts a bare point or sign that the plain form refuses, and rounds a fifth
    // decimal half to even: 0.00015 becomes 0.0002 because 1 is odd, 0.00025 stays 0.0002 because
    // 2 is even, and anything above half rounds up.
    for (const Case& c :
         {Case{"0.00005", "0"}, Case{"0.00015", "0.0002"}, Case{"0.00025", "0.0002"},
          Case{"0.000250001", "0.0003"}, Case{"-0.00015", "-0.0002"}, Case{"-0.00025", "-0.0002"},
          Case{"1.99995", "2"}, Case{".5", "0.5"}, Case{"5.", "5"}, Case{"+3", "3"}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(ParseDecimal(c.text).has_value());
        EXPECT_EQ(ParseDecimal(c.text)->toPlainText(), c.expected);
    }
}

// Products are exact, then rounded half to even at the fourth decimal: walk the halves.
TEST(Money, ProductRoundsHalfToEven) {
    struct Case {
        const char* a;
        const char* b;
        const char* product;
    };
    for (const Case& c : {
             Case{"0.0005", "0.1", "0"},         // 0.00005 → 0
             Case{"0.0015", "0.1", "0.0002"},    // 0.00015 → 0.0002
             Case{"0.0025", "0.1", "0.0002"},    // 0.00025 → 0.0002
             Case{"-0.0015", "0.1", "-0.0002"},  // symmetric
             Case{"-0.0025", "0.1", "-0.0002"},
             Case{"0.0025", "0.1001", "0.0003"},  // just above half
             Case{"1234.5", "3", "3703.5"},
             Case{"333.3333", "3", "999.9999"},
             Case{"-2.5", "-2.5", "6.25"},
             Case{"12345678.9", "1000", "12345678900"},
         }) {
        SCOPED_TRACE(std::string(c.a) + " x " + c.b);
        // Both operand orders are checked, so the product does not depend on which side is
        // rounded.
        EXPECT_EQ((M(c.a) * M(c.b)).toPlainText(), c.product);
        EXPECT_EQ((M(c.b) * M(c.a)).toPlainText(), c.product);
    }
}

TEST(Money, QuotientRoundsHalfToEven) {
    struct Case {
        const char* a;
        const char* b;
        const char* quotient;
    };
    // 2 / 3 is 0.66666…, which rounds to 0.6667; 0.0003 / 2 is 0.00015, a half, which rounds to
    // the even 0.0002.
    for (const Case& c :
         {Case{"1", "3", "0.3333"}, Case{"2", "3", "0.6667"}, Case{"0.0001", "2", "0"},
          Case{"0.0003", "2", "0.0002"}, Case{"-0.0003", "2", "-0.0002"},
          Case{"0.0003", "-2", "-0.0002"}, Case{"100", "0.5", "200"}, Case{"-7", "-2", "3.5"}}) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ((M(c.a) / M(c.b)).toPlainText(), c.quotient);
    }
    // A default-constructed Money divides as zero here and throws std::domain_error rather than
    // MoneyOverflow.
    EXPECT_THROW(M("1") / Money(), std::domain_error);
}

TEST(Money, RoundingModesAtTheHalves) {
    struct Case {
        const char* value;
        const char* halfEven;
        const char* halfAway;
        const char* towardZero;
    };
    for (const Case& c : {Case{"0.5", "0", "1", "0"}, Case{"1.5", "2", "2", "1"},
                          Case{"2.5", "2", "3", "2"}, Case{"-0.5", "0", "-1", "0"},
                          Case{"-1.5", "-2", "-2", "-1"}, Case{"-2.5", "-2", "-3", "-2"},
                          Case{"2.4999", "2", "2", "2"}, Case{"-2.5001", "-3", "-3", "-2"}}) {
        SCOPED_TRACE(c.value);
        // Rounding to 0 decimals gives whole units; the rows differ only at exact halves, except
        // toward-zero, which also cuts -2.5001 to -2.
        EXPECT_EQ(M(c.value).rounded(0, Rounding::HalfEven).toPlainText(), c.halfEven);
        EXPECT_EQ(M(c.value).rounded(0, Rounding::HalfAwayFromZero).toPlainText(), c.halfAway);
        EXPECT_EQ(M(c.value).rounded(0, Rounding::TowardZero).toPlainText(), c.towardZero);
    }
    // At one decimal, half to even gives 1.25 → 1.2 and 1.35 → 1.4, following the parity of the
    // kept digit.
    EXPECT_EQ(M("1.25").rounded(1, Rounding::HalfEven).toPlainText(), "1.2");
    EXPECT_EQ(M("1.35").rounded(1, Rounding::HalfEven).toPlainText(), "1.4");
}

TEST(Money, TruncationIsTowardZero) {
    EXPECT_EQ(M("1234.9999").truncated().toPlainText(), "1234");
    EXPECT_EQ(M("-1234.9999").truncated().toPlainText(), "-1234");
    // wholeUnits drops the fraction toward zero, so -0.5 gives 0, not -1.
    EXPECT_EQ(M("-0.5").wholeUnits(), 0);
    EXPECT_EQ(M("99.5").wholeUnits(), 99);
}

TEST(Money, OverflowIsReportedNeverWrapped) {
    const Money max = Money::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Money min = Money::fromRaw(std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(max + M("0.0001"), MoneyOverflow);
    EXPECT_THROW(min - M("0.0001"), MoneyOverflow);
    // Negating the minimum overflows because its magnitude is one raw unit more than the maximum.
    EXPECT_THROW(-min, MoneyOverflow);
    EXPECT_THROW(max * M("2"), MoneyOverflow);
    EXPECT_THROW(max / M("0.5"), MoneyOverflow);
    EXPECT_THROW(max.times(2), MoneyOverflow);
    // A whole-unit count this large needs 10000 raw units each, which exceeds int64.
    EXPECT_THROW(Money::fromInteger(std::numeric_limits<std::int64_t>::max() / 1000),
                 MoneyOverflow);
    // Large operands whose product fits are exact thanks to the wide intermediate.
    EXPECT_EQ((M("900000000000") * M("1000")).toPlainText(), "900000000000000");
    EXPECT_EQ((M("1000000000").times(3)).toPlainText(), "3000000000");
}

}  // namespace
}  // namespace quorvel
