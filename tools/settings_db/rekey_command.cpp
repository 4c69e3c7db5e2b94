#include "commands.h"

#include "store/app_error.h"
#include "store/connection.h"

#include <QStringDecoder>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace quorlan {

namespace {

// One line of standard input; on a terminal asked for on standard error and
// read without echo.
std::optional<std::string> ReadSecretLine(const char* prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The new password from standard input, never from the command line; on a
// terminal asked twice.
std::optional<QString> NewPassword()
{
    const auto first = ReadSecretLine("New password of the settings file: ");
    if (!first) {
        PrintError(QStringLiteral("no new password on standard input; nothing was changed"));
        return std::nullopt;
    }
    if (::isatty(STDIN_FILENO)) {
        const auto again = ReadSecretLine("The same password again: ");
        if (!again || *again != *first) {
            PrintError(QStringLiteral("the two passwords differ; nothing was changed"));
            return std::nullopt;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString password = utf8(QByteArray::fromStdString(*first));
    if (utf8.hasError() || password.isEmpty()) {
        PrintError(QStringLiteral("the new password must be UTF-8 and not empty; nothing was changed"));
        return std::nullopt;
    }
    return password;
}

} // namespace

int RekeyCommand(const QString& path, const DeploymentSettings& settings)
{
    try {
        Connection connection;
        // The current password is proven before a new one is asked for.
        OpenSettingsFile(connection, path, settings);
        const auto password = NewPassword();
        if (!password)
            return kCommandFailed;
        connection.Rekey(*password);
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
