/*
 * Makes typed number text half-width and judges it against a box's digit limits and kind. The
 * validator rewrites the text in place, then accepts it, or calls it half typed if a few trailing
 * zeros would complete it. BoxNumber reads a box's value with the same parser, using its
 * validator's kind.
 */
#include "qt/number_validator.h"

#include <QLineEdit>

namespace quorvel {

QString HalfWidthNumber(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Full-width digits are contiguous, so the offset maps each one, e.g. '７' to '7'.
        if (u >= u'０' && u <= u'９') {
            c = QChar(u'0' + (u - u'０'));
        } else if (u == u'．') {
            c = QChar(u'.');
        } else if (u == u'，') {
            c = QChar(u',');
        } else if (u == u'－' || u == u'−' || u == u'ー') {
            c = QChar(u'-');
        }
    }
    return out;
}

std::optional<Money> TypedNumber(const QString& text, NumberKind kind) {
    return ParseTypedNumber(text.toStdString(), kind);
}

NumberValidator::NumberValidator(int wholeDigits, bool allowSign, QObject* parent, NumberKind kind)
    : QValidator(parent), wholeDigits_(wholeDigits), allowSign_(allowSign), kind_(kind) {}

// A number of the box's kind within its digits and sign.
bool NumberValidator::fits(const QString& text) const {
    if (!TypedNumber(text, kind_)) return false;
    if (!allowSign_ && text.contains(u'-')) return false;
    int whole = 0, decimals = 0;
    bool afterPoint = false;
    for (QChar c : text) {
        if (c == u'.') afterPoint = true;
        // Commas count on neither side, so "1,234.5" gives whole 4 and decimals 1.
        if (c.isDigit()) ++(afterPoint ? decimals : whole);
    }
    return whole <= wholeDigits_ && decimals <= 4;
}

QValidator::State NumberValidator::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    input = HalfWidthNumber(input);  // same length: the cursor stays where it was
    if (fits(input)) return Acceptable;
    // Half typed: "-", "1.", "1,2" on the way to a number the box takes.
    for (const char* rest : {"0", "00", "000"})
        if (fits(input + QLatin1String(rest))) return Intermediate;
    return Invalid;
}

}  // namespace quorvel

namespace quorvel {

Money BoxNumber(const QLineEdit* box) {
    // A box without a NumberValidator is read as Decimal.
    const auto* validator = dynamic_cast<const NumberValidator*>(box->validator());
    return TypedNumber(box->text(), validator ? validator->kind() : NumberKind::Decimal)
        .value_or(Money());
}

}  // namespace quorvel
