/*
 * Converts between amount text and Money. Parsing accepts empty text or a decimal with blanks
 * around it. Formatting rounds half away from zero, then either groups whole digits in threes or
 * pads to a fixed count of decimals.
 */
#include "common/amount_text.h"

#include "common/text.h"

namespace quorvel {

Money ParseAmount(std::string_view text) {
    // The test runs on the untrimmed text, so text made only of blanks is not caught here; it goes
    // through Trim and ParseDecimal like any other text.
    if (text.empty() || text == "\"\"") return Money();
    std::string trimmed = Trim(text);
    if (auto value = ParseDecimal(trimmed)) return *value;
    throw ConversionError("'" + std::string(text) + "' は正しい数値ではありません。");
}

std::string GroupThousands(std::string_view digits) {
    std::string_view sign;
    if (!digits.empty() && digits.front() == '-') {
        sign = digits.substr(0, 1);
        digits.remove_prefix(1);
    }
    std::string out(sign);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before index i when the count of digits from i to the end is a multiple of
        // three: "1234567" gets commas before indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string FormatAmount(Money amount) {
    Money whole = amount.rounded(0, Rounding::HalfAwayFromZero);
    return GroupThousands(std::to_string(whole.wholeUnits()));
}

std::optional<std::string> FormatQuantity(Money quantity, Money decimalsSetting) {
    int decimals = 0;
    std::size_t width = 0;
    if (decimalsSetting == Money::fromInteger(10)) {
        decimals = 1;
        width = 7;
    } else if (decimalsSetting == Money::fromInteger(100)) {
        decimals = 2;
        width = 6;
    } else if (decimalsSetting == Money::fromInteger(1000)) {
        decimals = 3;
        width = 5;
    } else {
        return std::nullopt;
    }
    std::string text = FormatFixed(quantity, decimals);
    // Only pads on the left. A longer text is kept whole, so 123456.7 with one decimal stays at 8
    // characters.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string FormatFixed(Money value, int decimals) {
    std::string text = value.rounded(decimals, Rounding::HalfAwayFromZero).toPlainText();
    if (decimals <= 0) return text;
    auto point = text.find('.');
    std::size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
    if (point == std::string::npos) text += '.';
    // Appends zeros up to the wanted count: "2.5" with three decimals has one after the point, so
    // two zeros are added, giving "2.500".
    text.append(static_cast<std::size_t>(decimals) - have, '0');
    return text;
}

}  // namespace quorvel
