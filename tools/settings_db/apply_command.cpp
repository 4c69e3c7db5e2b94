#include "commands.h"

#include "apply_input.h"
#include "apply_plan.h"

#include "store/terminal_text.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/recordset.h"
#include "store/settings_check.h"
#include "store/statements.h"
#include "store/transaction.h"

#include <QDir>
#include <QStringList>

#include <cstdio>

namespace quorlan {

namespace {

int Refuse(const QStringList& refusals)
{
    for (const QString& refusal : refusals)
        PrintError(refusal);
    PrintError(QStringLiteral("nothing was changed"));
    return kCommandFailed;
}

// A value on one line of the output; the company names are the rows'
// names an administrator knows them by.
QString Shown(const Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return QStringLiteral("null");
    if (value.kind() != Variant::Kind::Text)
        return ToText(value);
    return u'"' + QuotedFromFile(value.text()).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

// A line a change, then the counts. Passwords are named, never shown.
QByteArray Report(const ApplyPlan& plan)
{
    QStringList lines;
    int added = 0, changed = 0, removed = 0;
    for (const RowChange& row : plan.Rows) {
        switch (row.kind) {
        case RowChange::Kind::Add:
            lines << QStringLiteral("add %1").arg(row.Id);
            ++added;
            break;
        case RowChange::Kind::Remove:
            lines << QStringLiteral("remove %1").arg(row.Id);
            ++removed;
            break;
        case RowChange::Kind::Change:
            for (const FieldChange& field : row.Fields) {
                QString line = QStringLiteral("change %1: %2").arg(row.Id).arg(QLatin1String(field.Field));
                if (QLatin1String(field.Field) == QLatin1String(kCompanyNameField.name))
                    line += QStringLiteral(" %1 -> %2").arg(Shown(field.Old), Shown(field.Value));
                lines << line;
            }
            ++changed;
            break;
        }
    }
    if (lines.isEmpty())
        lines << QStringLiteral("nothing to change");
    lines << QStringLiteral("%1 added, %2 changed, %3 removed").arg(added).arg(changed).arg(removed);
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// Each row as the window's Save writes one: the row opened by its Id, the
// fields set, the batch sent; a new row carries its Id.
void Write(Connection& connection, const ApplyPlan& plan)
{
    for (const RowChange& row : plan.Rows) {
        if (row.kind == RowChange::Kind::Remove) {
            connection.Execute(DeleteRowStatement(row.Id));
            continue;
        }
        Recordset written;
        if (row.kind == RowChange::Kind::Add) {
            written.Open(RowQuery(row.Id), connection, adOpenStatic, adLockBatchOptimistic, adCmdText);
            written.AddNew();
            written.Fields(u"Id").SetValue(Variant(row.Id));
        } else {
            written.Open(RowQuery(row.Id), connection, adOpenDynamic, adLockBatchOptimistic, adCmdUnspecified);
        }
        for (const FieldChange& field : row.Fields)
            written.Fields(QString::fromLatin1(field.Field)).SetValue(field.Value);
        written.Update();
        written.UpdateBatch();
    }
}

bool WriteOut(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
               == static_cast<size_t>(bytes.size())
           && std::fflush(stdout) == 0;
}

} // namespace

int ApplyCommand(const QString& path, const QString& rowsPath, const ApplyOptions& options,
                 const DeploymentSettings& settings)
{
    QStringList refusals;
    const std::vector<InputRow> rows = ReadInputRows(rowsPath, refusals);
    std::map<qint64, QString> passwords;
    if (!options.PasswordsPath.isEmpty())
        passwords = ReadPasswords(options.PasswordsPath, refusals);
    if (!refusals.isEmpty())
        return Refuse(refusals);

    const ApplyRequest request{rows, passwords, QDir::toNativeSeparators(rowsPath), settings.PasswordKey,
                               options.Prune};
    QByteArray report;
    try {
        Connection connection;
        // A dry run can look at a file that it may not write.
        connection.Open(path, settings.DatabasePassword, settings.BusyTimeoutMs,
                        options.DryRun ? Connection::Access::ReadOnly : Connection::Access::ReadWrite);
        CheckSettingsTable(connection);
        // Read alone first: a file that already holds the rows is not
        // written at all, not even by an empty transaction.
        ApplyPlan plan = MakeApplyPlan(ReadStoredRows(connection), request);
        if (!plan.Refusals.isEmpty())
            return Refuse(plan.Refusals);
        if (!plan.Rows.empty() && !options.DryRun) {
            Transaction transaction(connection);
            // Again under the write lock: another program may have written since.
            plan = MakeApplyPlan(ReadStoredRows(connection), request);
            if (!plan.Refusals.isEmpty())
                return Refuse(plan.Refusals);
            Write(connection, plan);
            // Read back before it counts: the file must now hold the rows as listed.
            if (!MakeApplyPlan(ReadStoredRows(connection), request).Rows.empty())
                throw AppError(ErrorNumber::DatabaseFailure,
                               QStringLiteral("the rows written do not read back as %1 lists them; nothing was changed")
                                   .arg(request.RowsFileName));
            transaction.Commit();
        }
        report = Report(plan);
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return WriteOut(report) ? 0 : kCommandFailed;
}

} // namespace quorlan
