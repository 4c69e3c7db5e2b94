// Harnwick.exe's command line as the settings window, a script or a person
// may pass it: it ends with status 0 (--help, --version) or 2 (refused), or
// chooses the window (no argument but a "--"), --list, or --check-password
// with the Id it was given. Nothing runs: the choice is only read.
#include "fuzz_arguments.h"

#include "harnwick/invocation.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace {

// The options as a reader who knows only that --check-password takes a
// value (after "=" or as the next argument, the last one given counting).
struct Given {
    bool list = false;
    std::optional<QString> checkValue;
};

Given Read(const QStringList& arguments)
{
    const QString withValue = QStringLiteral("--check-password=");
    Given given;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--")
            break;
        if (argument == u"--list")
            given.list = true;
        else if (argument.startsWith(withValue))
            given.checkValue = argument.mid(withValue.size());
        else if (argument == u"--check-password" && i + 1 < arguments.size())
            given.checkValue = arguments[++i];
    }
    return given;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quorlan::fuzz::StartCoreApplication("Harnwick.exe");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quorlan;
    using fuzz::Check;
    const QStringList arguments = fuzz::ArgumentsOf("Harnwick.exe", data, size);
    const auto read = ReadHarnwickCommandLine(arguments);
    if (const int* status = std::get_if<int>(&read)) {
        Check(*status == 0 || *status == 2);
        if (*status == 0)
            Check(std::any_of(arguments.begin() + 1, arguments.end(),
                              [](const QString& argument) { return argument.startsWith(u'-'); }));
        return 0;
    }
    const HarnwickChoice& choice = std::get<HarnwickChoice>(read);
    const Given given = Read(arguments);
    switch (choice.run) {
    case HarnwickChoice::Run::Window:
        Check(arguments.size() == 1 || (arguments.size() == 2 && arguments[1] == u"--"));
        Check(choice.id == 0);
        break;
    case HarnwickChoice::Run::List: Check(given.list && !given.checkValue && choice.id == 0); break;
    case HarnwickChoice::Run::CheckPassword: {
        Check(!given.list && given.checkValue);
        bool ok = false;
        Check(given.checkValue->toLongLong(&ok) == choice.id && ok);
        break;
    }
    }
    return 0;
}
