#include "commands.h"
#include "rows_output.h"

#include "command_line/terminal_text.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/statements.h"
#include "store/variant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <iterator>
#include <vector>

namespace quorlan {

namespace {

// Never User_Password.
constexpr const char* kListedColumns[] = {"Id", "Company_name", "Server_Name", "DataBase_Name", "User_Name",
                                          "DataBase_Type", "DefaultDb"};

SqlStatement ListedRowsQuery()
{
    return {"SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DataBase_Type, DefaultDb FROM Config"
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
// to one row is a change to one line. Each row is written as the engine
// reads it, so that a listing of any size takes the same memory.
void WriteRowsAsJson(Connection& connection, RowsOutput& out)
{
    out.Write("[");
    bool first = true;
    connection.ForEachRow(ListedRowsQuery(), [&](const std::vector<Variant>& values) {
        QJsonObject row;
        for (size_t i = 0; i < std::size(kListedColumns); ++i)
            row.insert(QLatin1String(kListedColumns[i]), ToJson(values[i]));
        out.Write((first ? "\n" : ",\n") + QJsonDocument(row).toJson(QJsonDocument::Compact));
        first = false;
    });
    out.Write(first ? "]\n" : "\n]\n");
}

void WriteRowsAsTsv(Connection& connection, RowsOutput& out)
{
    connection.ForEachRow(ListedRowsQuery(), [&](const std::vector<Variant>& values) {
        QStringList fields;
        for (const Variant& value : values)
            fields << ToTsv(value);
        out.Write(fields.join(u'\t').toUtf8() + '\n');
    });
}

} // namespace

int ListCommand(const QString& path, bool json, const DeploymentSettings& settings)
{
    try {
        Connection connection;
        OpenSettingsFileReadOnly(connection, path, settings);
        RowsOutput out = RowsOutput::StandardOutput();
        out.Open();
        if (json)
            WriteRowsAsJson(connection, out);
        else
            WriteRowsAsTsv(connection, out);
        out.Finish();
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return 0;
}

int ExportCommand(const QString& path, const QString& out, const DeploymentSettings& settings)
{
    try {
        // Refused before the settings file is even opened.
        RowsOutput output = RowsOutput::ForExport(out, path);
        Connection connection;
        OpenSettingsFileReadOnly(connection, path, settings);
        output.Open();
        WriteRowsAsJson(connection, output);
        output.Finish();
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
