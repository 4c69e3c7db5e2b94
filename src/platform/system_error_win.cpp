/*
 * Lets FormatMessageW allocate the message, copies it without its trailing line break, then frees
 * it.
 */
#include "platform/system_error_win.h"

namespace quorlan {

QString SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    // Inserts are ignored because no arguments are passed to fill a message's %1.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const QString text = length ? QString::fromWCharArray(buffer, static_cast<int>(length)).trimmed()
                                : QStringLiteral("Error %1").arg(code);
    if (buffer)
        LocalFree(buffer);
    return text;
}

} // namespace quorlan
