#pragma once

#include <QString>

namespace quorlan::test_support {

// A program of this build by its name, with the system's suffix for
// programs (quorlan-settings-db.exe on Windows); Harnwick.exe is so named on both.
inline QString BuiltProgram(const QString& name)
{
    return QStringLiteral(QUORLAN_BIN_DIR "/") + name + QStringLiteral(QUORLAN_EXE_SUFFIX);
}

} // namespace quorlan::test_support
