#include "store/variant.h"

#include "store/app_error.h"

#include <cmath>
#include <limits>

namespace quorlan {

namespace {

[[noreturn]] void ThrowTypeMismatch()
{
    throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}
[[noreturn]] void ThrowInvalidNull()
{
    throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}
[[noreturn]] void ThrowOverflow()
{
    throw AppError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
}

// A text that is a number as a whole (blanks around it allowed).
bool ParseWholeNumber(const QString& text, double* out)
{
    // "Whole" refers to the text, not the number: " 2.5 " passes, "2.5x" and blanks alone do not.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    *out = trimmed.toDouble(&ok);
    return ok && std::isfinite(*out);
}

} // namespace

QString ToText(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty: return QString();
    case Variant::Kind::Null: ThrowInvalidNull();
    case Variant::Kind::Integer: return QString::number(value.integer());
    case Variant::Kind::Text: return value.text();
    }
    ThrowTypeMismatch();
}

bool ToBoolean(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty: return false;
    case Variant::Kind::Null: ThrowInvalidNull();
    case Variant::Kind::Integer: return value.integer() != 0;
    case Variant::Kind::Text: {
        const QString trimmed = value.text().trimmed();
        if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return false;
        double number = 0;
        if (!ParseWholeNumber(trimmed, &number))
            ThrowTypeMismatch();
        return number != 0;
    }
    }
    ThrowTypeMismatch();
}

qint32 ToInt32(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty: return 0;
    case Variant::Kind::Null: ThrowInvalidNull();
    case Variant::Kind::Integer:
        if (value.integer() < std::numeric_limits<qint32>::min()
            || value.integer() > std::numeric_limits<qint32>::max())
            ThrowOverflow();
        return static_cast<qint32>(value.integer());
    case Variant::Kind::Text: {
        double number = 0;
        if (!ParseWholeNumber(value.text(), &number))
            ThrowTypeMismatch();
        return RoundToInt32(number);
    }
    }
    ThrowTypeMismatch();
}

// Collects the accepted characters without their blanks and converts them at the end: "1 2.5kg"
// gives 12.5, and a second point ends the number, so "1.2.3" gives 1.2.
double LeadingNumber(const QString& text)
{
    // Blanks, tabs and line ends may stand anywhere before and inside the number.
    QString digits;
    bool seenDigit = false, seenPoint = false, seenExponent = false;
    qsizetype i = 0;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        digits += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isBlank(c))
            continue;
        if (c >= u'0' && c <= u'9') {
            digits += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint && !seenExponent) {
            digits += c;
            seenPoint = true;
        } else if ((c == u'e' || c == u'E') && seenDigit && !seenExponent) {
            // An exponent counts only when digits follow it.
            qsizetype j = i + 1;
            QString exponent = QStringLiteral("e");
            if (j < text.size() && (text[j] == u'-' || text[j] == u'+'))
                exponent += text[j++];
            // The number ends before the "e", which has not been added to digits yet: "5em" gives
            // 5.
            if (j >= text.size() || text[j] < u'0' || text[j] > u'9')
                break;
            while (j < text.size() && text[j] >= u'0' && text[j] <= u'9')
                exponent += text[j++];
            digits += exponent;
            seenExponent = true;
            // The loop's own ++i then lands on the first character after the exponent.
            i = j - 1;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : (digits.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
}

qint32 RoundToInt32(double value)
{
    if (!std::isfinite(value))
        ThrowOverflow();
    const double rounded = std::nearbyint(value); // the default rounding mode: halves to even
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        ThrowOverflow();
    return static_cast<qint32>(rounded);
}

} // namespace quorlan
