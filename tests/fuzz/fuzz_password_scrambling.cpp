// The code page conversion and the scrambling of stored passwords: every
// password the window may store comes back unchanged for every key, and
// any stored text, whatever it holds, is unscrambled without fault.
#include "platform/code_page.h"
#include "store/password_scrambling.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quorlan;
    if (size == 0)
        return 0;
    const quint8 key = data[0];
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data + 1), static_cast<qsizetype>((size - 1) / 2));
    const AnsiCodePage& codePage = SystemAnsiCodePage();
    for (const QChar ch : text) {
        if (codePage.CanRepresent(ch.unicode()) && codePage.FromCode(codePage.ToCode(ch.unicode())) != QString(ch))
            std::abort();
    }
    if (IsStorablePassword(text) && !(DecodePassword(EncodePassword(text, key), key) == text))
        std::abort();
    // A stored form another program wrote.
    DecodePassword(text, key);
    return 0;
}
