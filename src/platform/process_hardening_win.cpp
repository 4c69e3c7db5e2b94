#include "platform/process_hardening.h"

#include <windows.h>

namespace quorlan {

void ProtectProcessSecrets()
{
    // Windows writes no core files of its own; what remains is the crash
    // dialog that offers to send a dump, which is turned off for this process.
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    // A library asked for by name comes from the program's folder or the
    // system's, never from the current folder or PATH: a document's folder
    // is anyone's to put a DLL into. Data execution prevention and address
    // randomisation are the executable's own (the linker's defaults for x64).
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

} // namespace quorlan
