#pragma once

// Amount boxes take what a Japanese input method types: full-width digits, point and minus are
// turned into their half-width forms as they are typed, then the usual pattern applies.

#include <QRegularExpressionValidator>

namespace quorvel {

// The text with full-width digits, full-width point and the minus forms made half-width.
QString HalfWidthNumber(const QString& text);

class NumberValidator : public QRegularExpressionValidator {
  public:
    // Up to wholeDigits digits before the point and four after it (what Money keeps exactly);
    // a leading minus only when signed.
    NumberValidator(int wholeDigits, bool allowSign, QObject* parent);

    State validate(QString& input, int& pos) const override;
};

}  // namespace quorvel
