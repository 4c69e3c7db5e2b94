#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorlan {

// What every program's command line does alike: --help (and --help-all) on
// standard output with status 0, --version, and a wrong or missing argument
// named on standard error with status 2.
constexpr int kBadInvocation = 2;

// Parses the arguments; on --help or --version prints and gives the status
// to end with, on an error names it and gives kBadInvocation. Nothing when
// the program goes on.
std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments);

// Names what is wrong on standard error, with a pointer to --help.
int RefuseInvocation(const QString& what);

// A window asked for where there is no display: one line on standard error
// that says so and what works instead.
void SayWindowNeedsDisplay(const QString& instead);

} // namespace quorlan
