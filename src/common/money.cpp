/*
 * Implements fixed-point arithmetic on a signed 64-bit count of ten-thousandths. Every sum,
 * difference, negation and product is first formed in 128 bits, then narrowed through checked,
 * which throws MoneyOverflow when the result does not fit. Multiplication, division and rounded
 * hand their exact 128-bit value to divideRounded, which applies half-even, half-away-from-zero or
 * truncation. Text comes in through fromPlainText, which enforces a stricter shape and then defers
 * to ParseDecimal, and goes out through toPlainText.
 */
#include "common/money.h"

#include <limits>

namespace quorvel {

#if !defined(__SIZEOF_INT128__)
#error "Money needs a compiler with a 128-bit integer type"
#endif

__extension__ using Int128 = __int128;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The one place where 128-bit intermediates are narrowed back to the stored width; every
// arithmetic path except ParseDecimal, which returns nullopt instead, funnels through here.
std::int64_t checked(Int128 value) {
    if (value > kMax || value < kMin) throw MoneyOverflow("金額が扱える範囲を超えました。");
    return static_cast<std::int64_t>(value);
}

// Divides exactly and rounds the quotient as asked.
Int128 divideRounded(Int128 numerator, Int128 denominator, Rounding mode) {
    // Moving the sign onto the numerator keeps the denominator positive. That makes the comparison
    // of twice the remainder against it meaningful, and lets the numerator's sign alone give the
    // rounding direction.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Int128 quotient = numerator / denominator;  // truncated toward zero
    Int128 remainder = numerator % denominator;
    if (remainder == 0 || mode == Rounding::TowardZero) return quotient;
    // Doubling avoids a fractional half: for 35 / 10, quotient 3, remainder 5, twice 10 equals the
    // denominator, so it is a tie.
    Int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    int direction = numerator < 0 ? -1 : 1;
    bool away = false;
    if (twice > denominator) {
        away = true;
    } else if (twice == denominator) {
        // On a tie, half-even moves only an odd quotient. 25 / 10 stays 2 and 35 / 10 becomes 4;
        // -25 / 10 stays -2.
        away = mode == Rounding::HalfAwayFromZero || (quotient % 2 != 0);
    }
    return away ? quotient + direction : quotient;
}

}  // namespace

Money Money::fromInteger(std::int64_t units) {
    return Money(checked(static_cast<Int128>(units) * kScale));
}

std::optional<Money> Money::fromPlainText(std::string_view text) {
    auto point = text.find('.');
    // More than four decimals is refused here rather than rounded as ParseDecimal would, and so is
    // a trailing point such as "5.".
    if (point != std::string_view::npos && text.size() - point - 1 > kDecimals) return std::nullopt;
    if (point != std::string_view::npos && (point + 1 == text.size())) return std::nullopt;
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    // A point with no digit before it, as in ".5" or "-.5", is refused.
    if (digits.empty() || digits[0] == '.') return std::nullopt;
    return ParseDecimal(text);
}

std::optional<Money> ParseDecimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    Int128 integerPart = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        integerPart = integerPart * 10 + (text[i] - '0');
        anyDigit = true;
        // The whole part alone must fit in 64 bits. Checking each digit also keeps the 128-bit
        // accumulator from growing without bound; the scaled value is checked again below.
        if (integerPart > kMax) return std::nullopt;
    }
    // Decimals: the first four exactly, then whether the rest is below, at or above one half.
    Int128 fraction = 0;
    int fractionDigits = 0;
    int restFirst = -1;        // first dropped digit
    bool restNonZero = false;  // any non-zero digit after the first dropped one
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            anyDigit = true;
            int d = text[i] - '0';
            if (fractionDigits < Money::kDecimals) {
                fraction = fraction * 10 + d;
                ++fractionDigits;
            } else if (restFirst < 0) {
                restFirst = d;
            } else if (d != 0) {
                restNonZero = true;
            }
        }
    }
    if (!anyDigit || i != text.size()) return std::nullopt;
    for (; fractionDigits < Money::kDecimals; ++fractionDigits)
        fraction *= 10;
    Int128 raw = integerPart * Money::kScale + fraction;
    // Half-even on the dropped digits. "0.12355" keeps 1235 with a dropped 5 and nothing after it;
    // 1235 is odd, so it becomes 1236. "0.12345" keeps 1234, which is even, so it stays.
    if (restFirst > 5 || (restFirst == 5 && restNonZero) || (restFirst == 5 && raw % 2 != 0)) {
        raw += 1;
    }
    if (negative) raw = -raw;
    if (raw > kMax || raw < kMin) return std::nullopt;
    return Money::fromRaw(static_cast<std::int64_t>(raw));
}

std::string Money::toPlainText() const {
    Int128 value = raw_;
    bool negative = value < 0;
    // Negating in 128 bits gives the most negative raw value a positive magnitude too.
    if (negative) value = -value;
    auto whole = static_cast<unsigned long long>(value / kScale);
    auto fraction = static_cast<unsigned>(value % kScale);
    std::string text = negative ? "-" : "";
    text += std::to_string(whole);
    if (fraction != 0) {
        std::string decimals = std::to_string(fraction);
        // Pads to four digits, then drops trailing zeros: raw 10500 has fraction 500, giving
        // "0500", then "05", so the text is "1.05".
        decimals.insert(0, kDecimals - decimals.size(), '0');
        while (decimals.back() == '0')
            decimals.pop_back();
        text += '.';
        text += decimals;
    }
    return text;
}

Money Money::rounded(int decimals, Rounding mode) const {
    // Four or more decimals returns the value unchanged, and a negative count is treated as zero.
    if (decimals >= kDecimals) return *this;
    if (decimals < 0) decimals = 0;
    std::int64_t unit = 1;
    for (int i = decimals; i < kDecimals; ++i)
        unit *= 10;
    // For two decimals unit is 100: raw 12345 divided half-even gives 123, and 123 × 100 is 12300,
    // that is 1.23.
    return Money(checked(divideRounded(raw_, unit, mode) * unit));
}

Money Money::operator-() const {
    return Money(checked(-static_cast<Int128>(raw_)));
}

Money& Money::operator+=(Money other) {
    raw_ = checked(static_cast<Int128>(raw_) + other.raw_);
    return *this;
}

Money& Money::operator-=(Money other) {
    raw_ = checked(static_cast<Int128>(raw_) - other.raw_);
    return *this;
}

Money operator*(Money a, Money b) {
    Int128 product = static_cast<Int128>(a.raw_) * b.raw_;
    // The product carries eight decimals, so one division by the scale is needed: 1.5 × 2.5 is
    // 15000 × 25000 = 375000000, divided by 10000 gives 37500, that is 3.75.
    return Money(checked(divideRounded(product, Money::kScale, Rounding::HalfEven)));
}

Money operator/(Money a, Money b) {
    if (b.raw_ == 0) throw std::domain_error("0 で割ることはできません。");
    Int128 numerator = static_cast<Int128>(a.raw_) * Money::kScale;
    // The numerator is scaled up first so the quotient keeps four decimals: 1 / 3 is 100000000 /
    // 30000, which is 3333 after rounding, that is 0.3333.
    return Money(checked(divideRounded(numerator, b.raw_, Rounding::HalfEven)));
}

Money Money::times(std::int64_t factor) const {
    return Money(checked(static_cast<Int128>(raw_) * factor));
}

}  // namespace quorvel
