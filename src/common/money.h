#pragma once

// The one exact number type of the system: amounts, prices, quantities, factors and
// percentages, held as a signed 64-bit count of ten-thousandths.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

class MoneyOverflow : public std::overflow_error {
  public:
    using std::overflow_error::overflow_error;
};

enum class Rounding {
    HalfEven,          // banker's rounding: the exact arithmetic of the system
    HalfAwayFromZero,  // how amounts are rounded for display
    TowardZero,        // truncation
};

class Money {
  public:
    static constexpr std::int64_t kScale = 10000;
    static constexpr int kDecimals = 4;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { return Money(raw); }
    // A whole number of units; throws MoneyOverflow when out of range.
    static Money fromInteger(std::int64_t units);
    // Parses plain decimal text: optional sign, digits, optional point and up to four decimals
    // ("1234.5", "-0.5", "100"). Anything else gives nullopt.
    static std::optional<Money> fromPlainText(std::string_view text);

    constexpr std::int64_t raw() const { return raw_; }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }

    // Plain decimal text: no grouping, '.' as the point, no trailing zeros ("1234.5", "100").
    std::string toPlainText() const;

    // Whole units, truncated toward zero (the Int of the calculation).
    std::int64_t wholeUnits() const { return raw_ / kScale; }
    Money truncated() const { return Money(raw_ - raw_ % kScale); }
    // Rounds to the given number of decimals (0 to 4).
    Money rounded(int decimals, Rounding mode) const;

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    // Products and quotients are exact in 128 bits, then rounded to four decimals half to even.
    friend Money operator*(Money a, Money b);
    friend Money operator/(Money a, Money b);  // throws std::domain_error on division by zero
    Money times(std::int64_t factor) const;    // exact multiple

    friend constexpr auto operator<=>(Money a, Money b) = default;
    friend constexpr bool operator==(Money a, Money b) = default;

  private:
    constexpr explicit Money(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

// Parses decimal text with any number of decimals, rounding to four half to even. Accepts an
// optional sign, digits with an optional point (".5" and "5." too). nullopt when the text is not
// such a number or the value is out of range.
std::optional<Money> ParseDecimal(std::string_view text);

}  // namespace quorvel
