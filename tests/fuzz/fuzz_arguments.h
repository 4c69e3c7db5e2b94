#pragma once

// What the command-line targets share: the input as a program's arguments,
// split at NUL bytes (a NUL cannot be inside one), after a fixed argv[0].
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace quorlan::fuzz {

inline void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// The program's QCoreApplication for the whole run, named as its main()
// names it before it reads the command line.
inline void StartCoreApplication(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    QCoreApplication::setApplicationVersion(QStringLiteral("0"));
}

// Read as QCoreApplication reads argv on Unix.
inline QStringList ArgumentsOf(const char* program, const uint8_t* data, size_t size)
{
    QStringList arguments{QString::fromLocal8Bit(program)};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\0');
        const std::string_view argument = rest.substr(0, end);
        arguments << QString::fromLocal8Bit(argument.data(), static_cast<qsizetype>(argument.size()));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return arguments;
}

} // namespace quorlan::fuzz
