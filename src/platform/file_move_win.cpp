/*
 * Renames through MoveFileExW and sorts failures into a taken target and the rest, which carry the
 * system's text.
 */
#include "platform/file_move.h"

#include <QDir>

#include <windows.h>

namespace quorlan {

MoveOutcome MoveFileNoReplace(const QString& source, const QString& target, QString& error)
{
    const std::wstring from = QDir::toNativeSeparators(source).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    // Without MOVEFILE_REPLACE_EXISTING the move is refused over a file.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return MoveOutcome::Moved;
    // Read at once, before another call can change the thread's last error.
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return MoveOutcome::TargetExists;
    // FormatMessageW allocates the text, hence LocalFree, which accepts null. If no text is found
    // the pointer stays null, and code 5 gives "system error 5".
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    error = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("system error %1").arg(code);
    LocalFree(text);
    return MoveOutcome::Failed;
}

} // namespace quorlan
