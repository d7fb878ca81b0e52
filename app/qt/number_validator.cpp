#include "qt/number_validator.h"

namespace quorvel {

QString HalfWidthNumber(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９') {
            c = QChar(u'0' + (u - u'０'));
        } else if (u == u'．') {
            c = QChar(u'.');
        } else if (u == u'－' || u == u'−' || u == u'ー') {
            c = QChar(u'-');
        }
    }
    return out;
}

NumberValidator::NumberValidator(int wholeDigits, bool allowSign, QObject* parent)
    : QRegularExpressionValidator(
          QRegularExpression(QStringLiteral("%1[0-9]{0,%2}(\\.[0-9]{0,4})?")
                                 .arg(allowSign ? QStringLiteral("-?") : QString())
                                 .arg(wholeDigits)),
          parent) {}

QValidator::State NumberValidator::validate(QString& input, int& pos) const {
    input = HalfWidthNumber(input);  // same length: the cursor stays where it was
    return QRegularExpressionValidator::validate(input, pos);
}

}  // namespace quorvel
