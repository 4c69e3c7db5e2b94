#pragma once

#include <QStringList>
#include <QtGlobal>

#include <variant>

namespace quorlan {

// Harnwick.exe's command line read, before anything runs: the read-only
// window, --list, or --check-password with its row's Id. Reading it touches
// no file and no setting.
struct HarnwickChoice {
    enum class Run { Window, List, CheckPassword };
    Run run = Run::Window;
    qint64 id = 0; // --check-password's
};

// What the arguments (argv[0] first) choose, or the status to end with: 0
// after --help or --version (1 when standard output fails), 2 for a wrong
// command line, told on standard error.
std::variant<int, HarnwickChoice> ReadHarnwickCommandLine(const QStringList& arguments);

} // namespace quorlan
