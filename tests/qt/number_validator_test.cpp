/*
 * Checks NumberValidator against a table of typed strings. Each case builds a validator with its
 * own sign permission and kind, then validates the whole text with the cursor at its end. It
 * compares both the returned state and the text as validate leaves it, so full-width digits, signs
 * and commas are expected back in half width even when the state is Invalid.
 */
#include "qt/number_validator.h"

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace quorvel {
namespace {

// What a Japanese input method types in full width arrives as the half-width number; the box
// takes what its kind reads, half-typed numbers on the way to one included.
TEST(NumberValidator, TakesFullWidthNumbersAndKeepsThePattern) {
    using K = NumberKind;
    // One row of the table: what is typed, whether a leading minus is allowed, the expected state,
    // and the text expected after validate.
    struct Case {
        const char16_t* typed;
        bool allowSign;
        QValidator::State state;
        const char16_t* shown;
        // Defaults to Decimal, so only the Money, Rate and Integer rows name a kind.
        NumberKind kind = K::Decimal;
    } cases[] = {
        {u"１２．５", true, QValidator::Acceptable, u"12.5"},
        {u"ー３", true, QValidator::Acceptable, u"-3"},
        {u"－１", false, QValidator::Invalid, u"-1"},
        {u"1.23456", true, QValidator::Invalid, u"1.23456"},
        {u"１，０００", true, QValidator::Acceptable, u"1,000"},
        {u"１，０", true, QValidator::Intermediate, u"1,0"},
        {u"1,0000", true, QValidator::Invalid, u"1,0000"},
        {u"－", true, QValidator::Intermediate, u"-"},
        {u"１２０円", false, QValidator::Acceptable, u"120円", K::Money},
        {u"１２０円", false, QValidator::Invalid, u"120円", K::Rate},
        {u"８％", false, QValidator::Acceptable, u"8％", K::Rate},
        {u"８％", false, QValidator::Invalid, u"8％", K::Money},
        {u"1.", false, QValidator::Invalid, u"1.", K::Integer},
        {u"1234567890123", true, QValidator::Invalid, u"1234567890123"},
    };
    for (const Case& c : cases) {
        // The 12 and the parent pointer are the same for every row; only sign permission and kind
        // vary.
        NumberValidator validator(12, c.allowSign, nullptr, c.kind);
        QString text = QString::fromUtf16(c.typed);
        // The cursor sits after the last character, as it would after typing the whole string.
        int pos = static_cast<int>(text.size());
        EXPECT_EQ(validator.validate(text, pos), c.state)
            << QString::fromUtf16(c.typed).toStdString();
        // Checked even for Invalid rows: "－１" without a sign allowed is refused, yet the text
        // still reads "-1".
        EXPECT_EQ(text, QString::fromUtf16(c.shown));
    }
}

}  // namespace
}  // namespace quorvel
