#pragma once

#include <QString>
#include <QtGlobal>

namespace quorlan {

// A field or control value: empty, Null, integer or text. The table holds
// a flag as a number, so true and false come to a Variant as numbers
// (ToBoolean reads them back, and "True" and "False" too).
class Variant {
public:
    enum class Kind { Empty, Null, Integer, Text };

    // Each kind is asked for by name: a number or a text never becomes a
    // Variant unseen.
    Variant() = default;
    explicit Variant(qint64 value) : kind_(Kind::Integer), integer_(value) {}
    explicit Variant(int value) : kind_(Kind::Integer), integer_(value) {}
    explicit Variant(QString value) : kind_(Kind::Text), text_(std::move(value)) {}
    Variant(const char*) = delete; // say QStringLiteral, so the encoding is never guessed
    Variant(bool) = delete; // would be the Integer 1 or 0 unseen: say which on purpose

    static Variant Null()
    {
        Variant v;
        v.kind_ = Kind::Null;
        return v;
    }

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNull() const { return kind_ == Kind::Null; }
    qint64 integer() const { return integer_; }
    const QString& text() const { return text_; }

    bool operator==(const Variant& other) const = default;

private:
    Kind kind_ = Kind::Empty;
    qint64 integer_ = 0;
    QString text_;
};

// Conversions with the rules the window's code relies on; each raises an
// AppError (type mismatch, invalid use of Null, overflow) where those rules do.
QString ToText(const Variant& value);
bool ToBoolean(const Variant& value);
qint32 ToInt32(const Variant& value);

// The number at the start of a text (blanks skipped, 0 when there is none).
double LeadingNumber(const QString& text);
// Rounds halves to the even neighbour; a number outside 32 bits is an overflow.
qint32 RoundToInt32(double value);

} // namespace quorlan
