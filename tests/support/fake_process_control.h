#pragma once

#include "platform/process_control.h"

#include <optional>
#include <vector>

namespace quorlan {

// Records what the program asks to start and how it asks to end, and does
// neither; after EndNow the caller simply carries on.
class FakeProcessControl final : public ProcessControl {
public:
    std::optional<QString> StartDetached(const QString& fullPath) override;
    void EndNow(int exitCode) override;

    // When set, every start fails with this description and starts nothing.
    std::optional<QString> startFailure;
    std::vector<QString> startedPaths;
    std::vector<int> exitCodes;
};

} // namespace quorlan
