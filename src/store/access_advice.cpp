/*
 * Builds two alternative commands that add a denied user to a group.
 */
#include "store/access_advice.h"

namespace quorlan {

QStringList JoinGroupCommands(const AccessDenial& denial)
{
    if (denial.group.isEmpty())
        return {};
    const QString user = denial.user.isEmpty() ? QStringLiteral("USER") : denial.user;
    // PermissionDenied reads entries 0 and 1, so both must stay.
    return {QStringLiteral("adduser %1 %2").arg(user, denial.group),
            QStringLiteral("usermod -aG %1 %2").arg(denial.group, user)};
}

} // namespace quorlan
