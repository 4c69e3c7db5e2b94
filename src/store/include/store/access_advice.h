#pragma once

#include "platform/path_access.h"

#include <QStringList>

namespace quorlan {

// What an administrator types to let this account in where a group would:
// "adduser USER GROUP", then the same with usermod, USER standing in for an
// account without a name. Empty when no group would grant it. The tools'
// English message and the window's Persian one both quote these.
QStringList JoinGroupCommands(const AccessDenial& denial);

} // namespace quorlan
