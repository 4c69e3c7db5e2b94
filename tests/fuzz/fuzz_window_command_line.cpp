// The settings window's command line as a shortcut, a script or a person
// may pass it: it ends with status 0 (--help, --version) or 2 (refused), and
// the window starts only on no argument but a "--": Qt's own options never
// get through.
#include "fuzz_arguments.h"

#include "app/window_command_line.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quorlan::fuzz::StartCoreApplication("quorlan-settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using quorlan::fuzz::Check;
    const QStringList arguments = quorlan::fuzz::ArgumentsOf("quorlan-settings", data, size);
    if (const auto status = quorlan::ReadWindowCommandLine(arguments)) {
        Check(*status == 0 || *status == 2);
        if (*status == 0)
            Check(std::any_of(arguments.begin() + 1, arguments.end(),
                              [](const QString& argument) { return argument.startsWith(u'-'); }));
    } else {
        Check(arguments.size() == 1 || (arguments.size() == 2 && arguments[1] == u"--"));
    }
    return 0;
}
