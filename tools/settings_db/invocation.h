#pragma once

#include "settings_db/commands.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <variant>

namespace quorlan {

// quorlan-settings-db's command line read, before anything runs: which
// command, with exactly the operands it needs and the values of only the
// options it takes. Reading it touches no file and no setting.
enum class SettingsDbCommand { Create, List, Export, Check, SetDefault, Rekey, Apply };

struct ChosenCommand {
    SettingsDbCommand command = SettingsDbCommand::Check;
    QString name; // "create" and so on, for the messages
    QStringList operands; // PATH and the rest, none empty
    qint64 sampleRows = 0; // create --sample N
    bool json = false; // list --format json
    qint64 id = 0; // set-default's ID
    ApplyOptions apply; // apply's --passwords, --dry-run and --prune
};

// The command the arguments (argv[0] first) choose, or the status to end
// with: 0 after --help or --version (1 when standard output fails), 2 for a
// wrong command line, told on standard error.
std::variant<int, ChosenCommand> ReadSettingsDbCommandLine(const QStringList& arguments);

} // namespace quorlan
