#pragma once

// Number boxes take what a Japanese input method types: full-width digits, point, comma and
// minus are turned into their half-width forms as they are typed; what the box holds is then
// read by ParseTypedNumber, so a box accepts exactly what its number is read from.

#include <QValidator>

class QLineEdit;

#include "common/text.h"

namespace quorvel {

// The text with full-width digits, point, comma and the minus forms made half-width.
QString HalfWidthNumber(const QString& text);

// The number a box holds (ParseTypedNumber of its kind); nullopt when it holds none.
std::optional<Money> TypedNumber(const QString& text, NumberKind kind);

class NumberValidator : public QValidator {
  public:
    // Up to wholeDigits digits before the point and four after it (what Money keeps exactly);
    // a leading minus only when signed; thousands separators and the trailing 円 or ％ of its
    // kind.
    NumberValidator(int wholeDigits, bool allowSign, QObject* parent,
                    NumberKind kind = NumberKind::Decimal);

    State validate(QString& input, int& pos) const override;
    NumberKind kind() const { return kind_; }
    // A box whose number changes kind with the dialog's mode (a rate or a price).
    void setKind(NumberKind kind) { kind_ = kind; }

  private:
    bool fits(const QString& text) const;

    int wholeDigits_;
    bool allowSign_;
    NumberKind kind_;
};

// What a number box holds, read as its validator's kind (a decimal without one); an empty or
// half-typed box ("-", "1,2") counts as zero.
Money BoxNumber(const QLineEdit* box);

}  // namespace quorvel
