#include "store/deployment_settings.h"

#include "store/app_error.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

namespace quorlan {

namespace {

[[noreturn]] void ThrowMalformed(const char* variable, const QString& why)
{
    // Names the setting and what is wrong with it; never echoes the value.
    throw AppError(ErrorNumber::InvalidArgument,
                   QStringLiteral("The setting %1 %2.").arg(QLatin1String(variable), why));
}

quint8 ParseKey(const QString& text)
{
    // Only plain ASCII digits: toUInt alone would let signs, inner blanks
    // and other scripts' digits through.
    static const QRegularExpression kByte(QStringLiteral("^(0[xX][0-9A-Fa-f]{1,2}|[0-9]{1,3})$"));
    const QString trimmed = text.trimmed();
    bool ok = false;
    uint value = 0;
    if (kByte.match(trimmed).hasMatch())
        value = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? trimmed.mid(2).toUInt(&ok, 16)
                                                                             : trimmed.toUInt(&ok, 10);
    if (!ok || value > 255)
        ThrowMalformed("QUORLAN_PASSWORD_KEY", QStringLiteral("must be a byte: 0 to 255, or 0x00 to 0xFF"));
    return static_cast<quint8>(value);
}

int ParseBusyTimeout(const QString& text)
{
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,6}$"));
    const QString trimmed = text.trimmed();
    const int value = kDigits.match(trimmed).hasMatch() ? trimmed.toInt() : -1;
    if (value < 0 || value > DeploymentSettings::kLongestBusyTimeoutMs)
        ThrowMalformed("QUORLAN_BUSY_TIMEOUT_MS", QStringLiteral("must be a whole number of milliseconds from 0 to %1")
                                                      .arg(DeploymentSettings::kLongestBusyTimeoutMs));
    return value;
}

QStringList ParseFolders(const QString& text)
{
    QStringList folders;
    for (const QString& folder : text.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        // Resolved against the current folder, a relative one would receive
        // copies wherever the program happened to be started.
        if (!QDir::isAbsolutePath(folder))
            ThrowMalformed("QUORLAN_DEVELOPMENT_FOLDERS",
                           QStringLiteral("must list absolute folders only; \"%1\" is relative").arg(folder));
        folders << folder;
    }
    return folders;
}

QStringList DefaultDevelopmentFolders()
{
    // Drive letters name folders on Windows alone.
#ifdef Q_OS_WIN
    return {QStringLiteral("D:/Projekta/Harnwick/Data"), QStringLiteral("D:/Projekta/TORVEX/Data"),
            QStringLiteral("D:/Projekta/Bin/Data")};
#else
    return {};
#endif
}

} // namespace

DeploymentSettings DeploymentSettings::Defaults()
{
    return {QStringLiteral("Vq7#Lm2x!T9pZ4@kW1eR"), 0xA7, QStringLiteral("@Qrl-Plc#12!"), DefaultDevelopmentFolders()};
}

DeploymentSettings DeploymentSettings::FromEnvironment()
{
    DeploymentSettings settings = Defaults();
    if (qEnvironmentVariableIsSet("QUORLAN_DB_PASSWORD")) {
#ifndef Q_OS_WIN
        // The key is the password's UTF-8; bytes that are none would be
        // replaced on the way in, and the stock tool could not open the file.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(qgetenv("QUORLAN_DB_PASSWORD"));
        if (utf8.hasError())
            ThrowMalformed("QUORLAN_DB_PASSWORD", QStringLiteral("must be valid UTF-8"));
        settings.DatabasePassword = decoded;
#else
        settings.DatabasePassword = qEnvironmentVariable("QUORLAN_DB_PASSWORD");
#endif
        if (settings.DatabasePassword.isEmpty())
            ThrowMalformed("QUORLAN_DB_PASSWORD", QStringLiteral("must not be empty"));
    }
    if (qEnvironmentVariableIsSet("QUORLAN_PASSWORD_KEY"))
        settings.PasswordKey = ParseKey(qEnvironmentVariable("QUORLAN_PASSWORD_KEY"));
    if (qEnvironmentVariableIsSet("QUORLAN_PASSWORD_PLACEHOLDER")) {
        settings.PasswordPlaceholder = qEnvironmentVariable("QUORLAN_PASSWORD_PLACEHOLDER");
        // Characters, not UTF-16 units: a character outside the first plane is one.
        if (settings.PasswordPlaceholder.toUcs4().size() != kPlaceholderLength)
            ThrowMalformed("QUORLAN_PASSWORD_PLACEHOLDER",
                           QStringLiteral("must be exactly %1 characters long").arg(kPlaceholderLength));
        // The check before a save trims spaces and would take a placeholder of
        // spaces for an empty box, refusing every save whose password was not
        // typed again.
        if (settings.PasswordPlaceholder.count(u' ') == settings.PasswordPlaceholder.size())
            ThrowMalformed("QUORLAN_PASSWORD_PLACEHOLDER", QStringLiteral("must not be blank"));
    }
    if (qEnvironmentVariableIsSet("QUORLAN_DEVELOPMENT_FOLDERS"))
        settings.DevelopmentFolders = ParseFolders(qEnvironmentVariable("QUORLAN_DEVELOPMENT_FOLDERS"));
    if (qEnvironmentVariableIsSet("QUORLAN_BUSY_TIMEOUT_MS"))
        settings.BusyTimeoutMs = ParseBusyTimeout(qEnvironmentVariable("QUORLAN_BUSY_TIMEOUT_MS"));
    return settings;
}

} // namespace quorlan
