/*
 * Records start and exit requests instead of carrying them out, so EndNow() returns to its caller.
 */
#include "platform/fake_process_control.h"

namespace quorlan {

bool FakeProcessControl::StartDetached(const QString& fullPath, QString* errorDescription)
{
    // While startFailure is set, a start is refused and its path is not recorded.
    if (startFailure) {
        if (errorDescription)
            *errorDescription = *startFailure;
        return false;
    }
    startedPaths.push_back(fullPath);
    return true;
}

void FakeProcessControl::EndNow(int exitCode)
{
    exitCodes.push_back(exitCode);
}

} // namespace quorlan
