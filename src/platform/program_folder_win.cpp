/*
 * Asks Windows for the running executable's path and drops the file name.
 */
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace quorlan {

QString RunningProgramFolder()
{
    wchar_t name[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, name, static_cast<DWORD>(std::size(name)));
    // A path cut short gives the buffer's size, 1040, not its length.
    if (length == 0 || length >= std::size(name))
        return QString();
    return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(name, static_cast<int>(length))))
        .absolutePath();
}

} // namespace quorlan
