#pragma once

#include <QString>

#include <windows.h>

namespace quorlan {

// The system's own sentence for a Win32 error code, as FormatMessage gives
// it; "Error N" when the system has none.
QString SystemErrorText(DWORD code);

} // namespace quorlan
