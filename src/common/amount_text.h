#pragma once

// Amounts and quantities as the user reads and types them.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/money.h"

namespace quorvel {

// A text that should have been a number and is not.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Empty text and the two-character text "" count as zero; otherwise a decimal number (blanks
// around it allowed, '.' as the point) rounded to four decimals half to even. Throws
// ConversionError for anything else.
Money ParseAmount(std::string_view text);

// Whole yen with thousands separators, as the Japanese currency format shows them without its
// yen sign: 1234567 → "1,234,567", -5000 → "-5,000". Fractions of a yen are rounded half away
// from zero, as the currency format does.
std::string FormatAmount(Money amount);

// Thousands separators for the plain digits of a whole number ("-1234" → "-1,234").
std::string GroupThousands(std::string_view digits);

// Exactly `decimals` decimals (0 to 4), rounded half away from zero as the fixed formats of
// the grid round: 2.5 with three → "2.500", 0.1235 → "0.124".
std::string FormatFixed(Money value, int decimals);

// A quantity in the fixed form of a quantity-decimals setting: 10 → one decimal right-aligned in
// 7 characters, 100 → two in 6, 1000 → three in 5. Any other setting gives nullopt, and the caller
// keeps the text it had.
std::optional<std::string> FormatQuantity(Money quantity, Money decimalsSetting);

}  // namespace quorvel
