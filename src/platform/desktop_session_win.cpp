#include "platform/desktop_session.h"

namespace quorlan {

// Every Windows session that runs the program has a desktop to show it on.
bool HasDesktopSession()
{
    return true;
}

} // namespace quorlan
