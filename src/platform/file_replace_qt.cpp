#include "platform/file_replace.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorlan {

bool ReplaceFileWhole(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const bool existed = QFileInfo::exists(target);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The settings file holds the suite's logins.
    if (!existed && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.cancelWriting();
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0 || (read > 0 && out.write(buffer, read) != read)) {
            out.cancelWriting();
            return false;
        }
        if (read == 0)
            break;
    }
    // A buffered write can still fail on the way to the disk: commit() renames
    // only after every byte was flushed and synced without an error.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace quorlan
