#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace quorlan {

// What a deployment may choose: the database password, the key of the
// stored-password scrambling, the text the password box shows instead of a
// password and the developers' folders that receive a copy of the settings
// file at shut-down, and how long a file in use by another program is waited
// for. Read once at start-up.
struct DeploymentSettings {
    QString DatabasePassword;
    quint8 PasswordKey = 0;
    QString PasswordPlaceholder;
    QStringList DevelopmentFolders;
    int BusyTimeoutMs = kDefaultBusyTimeoutMs;

    static constexpr int kPlaceholderLength = 12;
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    static constexpr int kLongestBusyTimeoutMs = 600000;
    // Every variable FromEnvironment reads: what each program that reads them
    // names in its --help and manual page.
    static constexpr std::array<const char*, 5> kVariables = {"QUORLAN_DB_PASSWORD", "QUORLAN_PASSWORD_KEY",
                                                              "QUORLAN_PASSWORD_PLACEHOLDER",
                                                              "QUORLAN_DEVELOPMENT_FOLDERS", "QUORLAN_BUSY_TIMEOUT_MS"};

    static DeploymentSettings Defaults();
    // QUORLAN_DB_PASSWORD, QUORLAN_PASSWORD_KEY (decimal or 0xHH),
    // QUORLAN_PASSWORD_PLACEHOLDER, QUORLAN_DEVELOPMENT_FOLDERS (absolute
    // folders separated by the platform's path-list separator; empty for
    // none) and QUORLAN_BUSY_TIMEOUT_MS (milliseconds), each falling back to its default when unset; a malformed value
    // is an AppError, never a silent fallback.
    static DeploymentSettings FromEnvironment();
};

} // namespace quorlan
