// quorlan-settings-db's command line as a script or a person may type it:
// it ends with status 0 (--help, --version) or 2 (refused), or chooses a
// command with exactly the operands it needs and only the options it takes.
// Nothing runs: the command is only read.
#include "fuzz_arguments.h"

#include "settings_db/invocation.h"
#include "settings_db/sample_rows.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <variant>

namespace {

using namespace quorlan;
using fuzz::Check;

struct Expected {
    const char* name;
    qsizetype operands;
    QStringList options; // the options it takes
};

const Expected kExpected[] = {
    {"create", 1, {"sample"}},
    {"list", 1, {"format"}},
    {"export", 2, {}},
    {"check", 1, {}},
    {"set-default", 2, {}},
    {"rekey", 1, {}},
    {"apply", 2, {"passwords", "dry-run", "prune"}},
};

const QStringList kValueOptions{"sample", "format", "passwords"};
const QStringList kFlagOptions{"dry-run", "prune"};

// The long options the arguments set, read as a reader who knows only
// which of them take a value: up to "--", a value's own argument skipped.
QStringList OptionsSet(const QStringList& arguments)
{
    QStringList set;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--")
            break;
        if (!argument.startsWith(u"--"))
            continue;
        const QString name = argument.mid(2).section(u'=', 0, 0);
        if (kValueOptions.contains(name)) {
            set << name;
            if (!argument.contains(u'='))
                ++i;
        } else if (kFlagOptions.contains(name) && !argument.contains(u'=')) {
            set << name;
        }
    }
    return set;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quorlan::fuzz::StartCoreApplication("quorlan-settings-db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList arguments = fuzz::ArgumentsOf("quorlan-settings-db", data, size);
    const auto read = ReadSettingsDbCommandLine(arguments);
    if (const int* status = std::get_if<int>(&read)) {
        Check(*status == 0 || *status == 2);
        // Only --help and --version end well without a command.
        if (*status == 0)
            Check(std::any_of(arguments.begin() + 1, arguments.end(),
                              [](const QString& argument) { return argument.startsWith(u'-'); }));
        return 0;
    }
    const ChosenCommand& chosen = std::get<ChosenCommand>(read);
    const Expected* expected = std::find_if(std::begin(kExpected), std::end(kExpected),
                                            [&](const Expected& e) { return chosen.name == QLatin1String(e.name); });
    Check(expected != std::end(kExpected));
    Check(arguments.contains(chosen.name));

    // Exactly its operands, none empty, each one of the arguments.
    Check(chosen.operands.size() == expected->operands);
    for (const QString& operand : chosen.operands)
        Check(!operand.isEmpty() && arguments.contains(operand));

    // Only the options it takes.
    for (const QString& option : OptionsSet(arguments))
        Check(expected->options.contains(option));

    // Each value checked, and none set for a command that does not take it.
    const bool create = chosen.command == SettingsDbCommand::Create;
    const bool apply = chosen.command == SettingsDbCommand::Apply;
    const bool setDefault = chosen.command == SettingsDbCommand::SetDefault;
    Check(create == (chosen.name == u"create") && apply == (chosen.name == u"apply")
          && setDefault == (chosen.name == u"set-default"));
    Check(chosen.sampleRows >= 0 && chosen.sampleRows <= kMostSampleRows && (create || chosen.sampleRows == 0));
    Check(!chosen.json || chosen.command == SettingsDbCommand::List);
    if (setDefault) {
        bool ok = false;
        Check(chosen.operands[1].toLongLong(&ok) == chosen.id && ok);
    } else {
        Check(chosen.id == 0);
    }
    if (!apply)
        Check(chosen.apply.PasswordsPath.isEmpty() && !chosen.apply.DryRun && !chosen.apply.Prune);
    return 0;
}
