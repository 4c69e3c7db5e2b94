#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace quorlan {

// Starting another program and ending this one, kept behind a seam so that
// tests can watch both without anything being started or ended.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Starts the program at its full path, detached, with a normal activated
    // window and its own folder as working folder; never searches PATH or the
    // current folder. Returns why it could not start; nothing once started.
    virtual std::optional<QString> StartDetached(const QString& fullPath) = 0;
    // Ends this process at once: no event loop, no window shut-down.
    virtual void EndNow(int exitCode) = 0;
};

std::unique_ptr<ProcessControl> MakeSystemProcessControl();

} // namespace quorlan
