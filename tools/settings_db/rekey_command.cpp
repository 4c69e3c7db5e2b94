#include "commands.h"

#include "platform/terminal.h"
#include "store/app_error.h"
#include "store/connection.h"

#include <QStringDecoder>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace quorlan {

namespace {

// One line of standard input without its end; nothing at the end of the
// input. A line of any length is read to its end, but only as much of it is
// kept as tells a password that is too long.
std::optional<std::string> ReadLine()
{
    std::string line;
    bool any = false;
    char ch = 0;
    while (std::cin.get(ch)) {
        any = true;
        if (ch == '\n')
            break;
        if (line.size() <= static_cast<size_t>(kLongestDatabasePassword) + 1)
            line.push_back(ch);
    }
    if (!any)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// A line asked for on standard error when standard input is a terminal.
std::optional<std::string> Ask(const char* prompt, bool terminal)
{
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
    }
    const auto line = ReadLine();
    // The Enter that ended the line was not shown either.
    if (terminal)
        std::fputc('\n', stderr);
    return line;
}

// What a deployment can carry as QUORLAN_DB_PASSWORD: no NUL (an environment
// string ends there), not empty, UTF-8, at most kLongestDatabasePassword bytes.
std::optional<QString> Checked(const std::string& line)
{
    if (line.find('\0') != std::string::npos) {
        PrintError(QStringLiteral("the new password holds a NUL byte, which no deployment setting can carry; "
                                  "nothing was changed"));
        return std::nullopt;
    }
    if (line.size() > static_cast<size_t>(kLongestDatabasePassword)) {
        PrintError(QStringLiteral("the new password is longer than %1 bytes; nothing was changed")
                       .arg(kLongestDatabasePassword));
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString password = utf8(QByteArray::fromStdString(line));
    if (utf8.hasError() || password.isEmpty()) {
        PrintError(QStringLiteral("the new password must be UTF-8 and not empty; nothing was changed"));
        return std::nullopt;
    }
    return password;
}

// The new password from standard input, never from the command line; on a
// terminal asked twice, with the typing hidden from the first prompt to the
// end of the second line, whatever ends the program meanwhile.
std::optional<QString> NewPassword()
{
    const bool terminal = IsTerminal(StandardStream::Input);
    std::optional<HiddenTyping> hidden;
    if (terminal)
        hidden.emplace();
    const auto first = Ask("New password of the settings file: ", terminal);
    if (!first) {
        PrintError(QStringLiteral("no new password on standard input; nothing was changed"));
        return std::nullopt;
    }
    if (terminal) {
        const auto again = Ask("The same password again: ", terminal);
        if (!again || *again != *first) {
            PrintError(QStringLiteral("the two passwords differ; nothing was changed"));
            return std::nullopt;
        }
    }
    hidden.reset();
    return Checked(*first);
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
        if (*password == settings.DatabasePassword) {
            PrintError(QStringLiteral("the new password is the current one; nothing was changed"));
            return kCommandFailed;
        }
        connection.Rekey(settings.DatabasePassword, *password);
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
