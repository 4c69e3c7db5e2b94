#include "commands.h"
#include "rows_output.h"

#include "command_line/listed_rows.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/row_view.h"

#include <functional>
#include <string>

namespace quorlan {

namespace {

// Rows are gathered into writes of about this size: one write a row would
// cost more than the row.
constexpr size_t kWriteSize = 64 * 1024;

// Each row written as SQLCipher reads it, so that a listing of any size
// takes the same memory.
void WriteRows(Connection& connection, RowsOutput& out,
               const std::function<void(const RowView&, std::string&)>& appendRow)
{
    std::string pending;
    pending.reserve(kWriteSize + 4096);
    connection.ForEachRowView(ListedRowsQuery(), [&](const RowView& row) {
        appendRow(row, pending);
        if (pending.size() >= kWriteSize) {
            out.Write(pending);
            pending.clear();
        }
    });
    out.Write(pending);
}

// A JSON array with one row object per line, keys in a fixed order: a change
// to one row is a change to one line.
void WriteRowsAsJson(Connection& connection, RowsOutput& out)
{
    out.Write("[");
    bool first = true;
    WriteRows(connection, out, [&first](const RowView& row, std::string& pending) {
        pending += first ? "\n" : ",\n";
        AppendJsonObject(row, pending);
        first = false;
    });
    out.Write(first ? "]\n" : "\n]\n");
}

void WriteRowsAsTsv(Connection& connection, RowsOutput& out)
{
    WriteRows(connection, out, AppendTsvLine);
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
