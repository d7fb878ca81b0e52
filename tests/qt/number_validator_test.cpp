#include "qt/number_validator.h"

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace quorvel {
namespace {

// What a Japanese input method types in full width arrives as the half-width number.
TEST(NumberValidator, TakesFullWidthNumbersAndKeepsThePattern) {
    struct Case {
        const char16_t* typed;
        bool allowSign;
        QValidator::State state;
        const char16_t* shown;
    } cases[] = {
        {u"１２．５", true, QValidator::Acceptable, u"12.5"},
        {u"ー３", true, QValidator::Acceptable, u"-3"},
        {u"－１", false, QValidator::Invalid, u"-1"},
        {u"1.23456", true, QValidator::Invalid, u"1.23456"},
        {u"１,０００", true, QValidator::Invalid, u"1,000"},
    };
    for (const Case& c : cases) {
        NumberValidator validator(12, c.allowSign, nullptr);
        QString text = QString::fromUtf16(c.typed);
        int pos = static_cast<int>(text.size());
        EXPECT_EQ(validator.validate(text, pos), c.state)
            << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(text, QString::fromUtf16(c.shown));
    }
}

}  // namespace
}  // namespace quorvel
