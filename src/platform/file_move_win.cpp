#include "platform/file_move.h"
#include "platform/system_error_win.h"

#include <QDir>

#include <string>

namespace quorlan {

MoveOutcome MoveFileNoReplace(const QString& source, const QString& target, QString& error)
{
    const std::wstring from = QDir::toNativeSeparators(source).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    // Without MOVEFILE_REPLACE_EXISTING the move is refused over a file.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return MoveOutcome::Moved;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return MoveOutcome::TargetExists;
    error = SystemErrorText(code);
    return MoveOutcome::Failed;
}

} // namespace quorlan
