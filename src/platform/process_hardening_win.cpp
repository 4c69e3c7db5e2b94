#include "platform/process_hardening.h"

#include <windows.h>

namespace quorlan {

void KeepSecretsOutOfCoreDumps()
{
    // Windows writes no core files of its own; what remains is the crash
    // dialog that offers to send a dump, which is turned off for this process.
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
}

} // namespace quorlan
