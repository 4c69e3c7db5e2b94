#include "commands.h"

#include "app/terminal_text.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/recordset.h"
#include "store/statements.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace quorlan {

namespace {

// Never User_Password.
constexpr const char* kListedColumns[] = {"Id", "Company_name", "Server_Name", "DataBase_Name", "User_Name",
                                          "DataBase_Type", "DefaultDb"};

SqlStatement ListedRowsQuery()
{
    return {"AdminListedRowsQuery",
            "SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DataBase_Type, DefaultDb FROM Config"
            " ORDER BY Id",
            {}};
}

QJsonValue ToJson(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return QJsonValue(value.integer());
    case Variant::Kind::Boolean: return QJsonValue(value.boolean());
    case Variant::Kind::Text: return QJsonValue(value.text());
    default: return QJsonValue(QJsonValue::Null);
    }
}

QString ToTsv(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return QString::number(value.integer());
    case Variant::Kind::Boolean: return value.boolean() ? QStringLiteral("-1") : QStringLiteral("0");
    case Variant::Kind::Text: return EscapedForTerminal(value.text());
    default: return {};
    }
}

// A JSON array with one row object per line, keys in a fixed order: a change
// to one row is a change to one line.
QByteArray RowsAsJson(Connection& connection)
{
    QByteArray json = "[";
    bool first = true;
    for (auto rows = connection.Execute(ListedRowsQuery()); !rows->Eof(); rows->MoveNext()) {
        QJsonObject row;
        for (const char* column : kListedColumns)
            row.insert(QLatin1String(column), ToJson(rows->Fields(QString::fromLatin1(column)).Value()));
        json += first ? "\n" : ",\n";
        json += QJsonDocument(row).toJson(QJsonDocument::Compact);
        first = false;
    }
    json += first ? "]\n" : "\n]\n";
    return json;
}

bool WriteOut(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
               == static_cast<size_t>(bytes.size())
           && std::fflush(stdout) == 0;
}

} // namespace

int ListCommand(const QString& path, bool json, const DeploymentSettings& settings)
{
    QByteArray out;
    try {
        Connection connection;
        OpenSettingsFileReadOnly(connection, path, settings);
        if (json) {
            out = RowsAsJson(connection);
        } else {
            for (auto rows = connection.Execute(ListedRowsQuery()); !rows->Eof(); rows->MoveNext()) {
                QStringList fields;
                for (const char* column : kListedColumns)
                    fields << ToTsv(rows->Fields(QString::fromLatin1(column)).Value());
                out += fields.join(u'\t').toUtf8() + '\n';
            }
        }
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return WriteOut(out) ? 0 : kCommandFailed;
}

int ExportCommand(const QString& path, const QString& out, const DeploymentSettings& settings)
{
    QByteArray json;
    try {
        Connection connection;
        OpenSettingsFileReadOnly(connection, path, settings);
        json = RowsAsJson(connection);
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    // Whole or not at all, over an earlier export.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        PrintError(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
