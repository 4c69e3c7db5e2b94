#include "command_line/terminal_text.h"

namespace quorlan {

// Keeps a listed value on its own line and in its own column, and a
// terminal from acting on what another program stored: control characters
// and the bidirectional overrides are written escaped, as is the backslash.
QString EscapedForTerminal(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == u'\\')
            out += QStringLiteral("\\\\");
        else if (unit == u'\t')
            out += QStringLiteral("\\t");
        else if (unit == u'\n')
            out += QStringLiteral("\\n");
        else if (unit == u'\r')
            out += QStringLiteral("\\r");
        else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            out += QStringLiteral("\\x%1").arg(int{unit}, 2, 16, QLatin1Char('0'));
        else if ((unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069))
            out += QStringLiteral("\\u%1").arg(int{unit}, 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}

} // namespace quorlan
