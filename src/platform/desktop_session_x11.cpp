/*
 * Judges by the environment alone: one of three variables being set and not empty is enough, and
 * no display is contacted.
 */
#include "platform/desktop_session.h"

#include <QtGlobal>

namespace quorlan {

bool HasDesktopSession()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace quorlan
