#include "platform/program_folder.h"

#include <QFile>
#include <QFileInfo>

namespace quorlan {

QString RunningProgramFolder()
{
    // Where the system has no /proc, Qt's answer serves later.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

} // namespace quorlan
