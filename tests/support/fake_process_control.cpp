/*
 * Appends accepted requests to lists in call order; a start that startFailure refuses leaves no
 * entry.
 */
#include "support/fake_process_control.h"

namespace quorlan {

std::optional<QString> FakeProcessControl::StartDetached(const QString& fullPath)
{
    if (startFailure)
        return startFailure;
    startedPaths.push_back(fullPath);
    return std::nullopt;
}

void FakeProcessControl::EndNow(int exitCode)
{
    exitCodes.push_back(exitCode);
}

} // namespace quorlan
