#include "platform/process_hardening.h"

#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace quorlan {

void ProtectProcessSecrets()
{
    // No core file, whatever the shell's limit; on Linux also not dumpable,
    // which keeps other processes of the same user from attaching as well.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#ifdef __linux__
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace quorlan
