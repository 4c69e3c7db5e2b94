// The terminal text of listings and messages, and the plain UTF-8 check:
// an escaped text holds nothing a terminal acts on, the UTF-8 and the
// UTF-16 escapes agree, and a text called plain UTF-8 reads back as its bytes.
#include "command_line/plain_utf8.h"
#include "store/terminal_text.h"

#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// Nothing below U+0020, no DEL, no C1 control, no bidirectional control.
void CheckHarmless(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        Check(unit >= 0x20 && !(unit >= 0x7F && unit <= 0x9F) && !(unit >= 0x202A && unit <= 0x202E)
              && !(unit >= 0x2066 && unit <= 0x2069));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quorlan;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as UTF-16, lone surrogates and all.
    const QString units = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), static_cast<qsizetype>(size / 2));
    CheckHarmless(EscapedForTerminal(units));

    if (IsPlainUtf8(bytes)) {
        // Every character kept, a leading U+FEFF too, as SQLCipher reads it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        Check(text.toUtf8() == QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        std::string escaped;
        AppendEscapedForTerminal(bytes, escaped);
        Check(escaped == EscapedForTerminal(text).toStdString());
        CheckHarmless(QString::fromStdString(escaped));
    }
    return 0;
}
