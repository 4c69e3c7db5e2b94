#include "platform/work_beside.h"

namespace quorlan {

std::thread StartBeside(std::function<void()> work)
{
    // Windows gives each new thread an ideal processor of its own, on which
    // it starts when that processor is idle.
    return std::thread(std::move(work));
}

} // namespace quorlan
