#pragma once

#include <QString>
#include <QtGlobal>

namespace quorlan {

// What a deployment may choose: the database password, the key of the
// stored-password scrambling and the text the password box shows instead of
// a password. Read once at start-up.
struct DeploymentSettings {
    QString DatabasePassword;
    quint8 PasswordKey = 0;
    QString PasswordPlaceholder;

    static constexpr int kPlaceholderLength = 12;

    static DeploymentSettings Defaults();
    // QUORLAN_DB_PASSWORD, QUORLAN_PASSWORD_KEY (decimal or 0xHH) and
    // QUORLAN_PASSWORD_PLACEHOLDER, each falling back to its default when
    // unset; a malformed value is an AppError, never a silent fallback.
    static DeploymentSettings FromEnvironment();
};

} // namespace quorlan
