#include "platform/file_move.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace quorlan {

namespace {

MoveOutcome Failure(int number, QString& error)
{
    if (number == EEXIST)
        return MoveOutcome::TargetExists;
    error = QString::fromLocal8Bit(std::strerror(number));
    return MoveOutcome::Failed;
}

} // namespace

MoveOutcome MoveFileNoReplace(const QString& source, const QString& target, QString& error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
#ifdef __linux__
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return MoveOutcome::Moved;
    // Some file systems know no such rename; a second name made with link()
    // is refused over an existing file just the same.
    if (errno != EINVAL && errno != ENOSYS)
        return Failure(errno, error);
#endif
    if (::link(from.constData(), to.constData()) != 0)
        return Failure(errno, error);
    ::unlink(from.constData());
    return MoveOutcome::Moved;
}

} // namespace quorlan
