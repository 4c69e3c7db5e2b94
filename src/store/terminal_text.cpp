#include "store/terminal_text.h"

#include <QStringDecoder>

namespace quorlan {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits)
{
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHexDigits[(value >> shift) & 0xF];
}

// The bidirectional controls above, by their UTF-8 bytes: U+202A to U+202E
// are E2 80 AA to E2 80 AE, U+2066 to U+2069 are E2 81 A6 to E2 81 A9.
bool IsBidiControl(const unsigned char* p, const unsigned char* end)
{
    if (end - p < 3 || p[0] != 0xE2)
        return false;
    return (p[1] == 0x80 && p[2] >= 0xAA && p[2] <= 0xAE) || (p[1] == 0x81 && p[2] >= 0xA6 && p[2] <= 0xA9);
}

// The first byte of what may need an escape: an ASCII control or DEL, the
// backslash, and the lead bytes of the C1 controls (C2) and of the
// bidirectional controls (E2).
bool MayNeedEscape(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || byte == '\\' || byte == 0xC2 || byte == 0xE2;
}

} // namespace

// Keeps a listed value on its own line and in its own column, and a
// terminal from acting on what another program stored: control characters
// and the bidirectional overrides are written escaped, as is the backslash.
void AppendEscapedForTerminal(std::string_view plainUtf8, std::string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(plainUtf8.data());
    const auto* const end = p + plainUtf8.size();
    while (p != end) {
        const auto* run = p;
        while (p != end && !MayNeedEscape(*p))
            ++p;
        out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p == end)
            break;
        const unsigned char byte = *p;
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHex(out, "\\x", byte, 2);
        } else if (byte == 0xC2 && end - p >= 2 && p[1] <= 0x9F) {
            // U+0080 to U+009F: the second byte is the character.
            AppendHex(out, "\\x", p[1], 2);
            p += 2;
            continue;
        } else if (IsBidiControl(p, end)) {
            AppendHex(out, "\\u", 0x2000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu), 4);
            p += 3;
            continue;
        } else {
            out += static_cast<char>(byte);
        }
        ++p;
    }
}

QString EscapedForTerminal(const QString& text)
{
    // One rule for both: every escape stands for an ASCII or a whole
    // character, so the text's UTF-8 is escaped as the text itself would be.
    std::string out;
    AppendEscapedForTerminal(text.toStdString(), out);
    // Every character back, a leading U+FEFF too, which fromStdString
    // would take for a byte order mark and drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(out.data(), static_cast<qsizetype>(out.size())));
}

QString QuotedFromFile(const QString& text)
{
    QString quoted = EscapedForTerminal(text);
    if (quoted.size() <= kLongestQuote)
        return quoted;
    // Whole characters only: an escape or a surrogate pair is never split.
    quoted.clear();
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const QString piece = EscapedForTerminal(text.mid(i, length));
        if (quoted.size() + piece.size() > kLongestQuote)
            break;
        quoted += piece;
        i += length;
    }
    return QStringLiteral("%1... (%2 characters)").arg(quoted).arg(text.size());
}

} // namespace quorlan
