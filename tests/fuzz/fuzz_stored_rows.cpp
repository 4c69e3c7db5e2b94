// The rows a foreign program may have put in a settings file (any SQLite
// type in any column), read through the store as the tools read them: a
// file that the check passes is listed, and its export, read back by
// apply, is no change; a refusal is allowed, a silent change is not.
#include "command_line/listed_rows.h"
#include "settings_db/apply_input.h"
#include "settings_db/apply_plan.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/row_view.h"
#include "store/settings_check.h"
#include "store/settings_file.h"
#include "store/statements.h"
#include "store/variant.h"

#include <QBuffer>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quorlan;

constexpr int kColumns = 8; // Id, the texts, User_Password, DefaultDb

// One file for the whole run: opening one derives its key, which takes long.
Connection& Settings()
{
    static QTemporaryDir folder;
    static Connection connection = [] {
        const QString path = folder.filePath(QStringLiteral("settings.db"));
        CreateSettingsDatabase(path, QStringLiteral("fuzz"));
        Connection opened;
        opened.Open(path, QStringLiteral("fuzz"), DeploymentSettings::kDefaultBusyTimeoutMs);
        opened.RunWithValues("PRAGMA synchronous = OFF", {});
        return opened;
    }();
    return connection;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool AtEnd() const { return p_ == end_; }
    uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
    QByteArray Bytes()
    {
        const size_t length = std::min<size_t>(Byte() % 64, static_cast<size_t>(end_ - p_));
        QByteArray bytes(reinterpret_cast<const char*>(p_), static_cast<qsizetype>(length));
        p_ += length;
        return bytes;
    }
    qint64 Word()
    {
        quint64 word = 0;
        for (int i = 0; i < 8; ++i)
            word = (word << 8) | Byte();
        return static_cast<qint64>(word);
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// A value of any type by a bound parameter: the statement's text is made of
// these fragments alone.
void AddValue(Input& input, int index, std::string& sql, std::vector<Variant>& values)
{
    const std::string parameter = "?" + std::to_string(index);
    switch (input.Byte() % 7) {
    case 0:
        sql += parameter;
        values.push_back(Variant::Null());
        break;
    case 1:
        sql += parameter;
        values.push_back(Variant(input.Word() % 16));
        break;
    case 2:
        sql += parameter;
        values.push_back(Variant(input.Word()));
        break;
    case 3:
        sql += "(" + parameter + " / 8.0)";
        values.push_back(Variant(input.Word()));
        break;
    case 4: {
        // UTF-16 as a Windows program stores it, surrogates halved or not.
        const QByteArray bytes = input.Bytes();
        sql += parameter;
        values.push_back(
            Variant(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)));
        break;
    }
    case 5:
        sql += "CAST(" + parameter + " AS BLOB)";
        values.push_back(Variant(QString::fromLatin1(input.Bytes())));
        break;
    default:
        sql += parameter;
        values.push_back(Variant(QString::fromUtf8(input.Bytes())));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Connection& connection = Settings();
    Input input(data, size);
    try {
        connection.RunWithValues("DELETE FROM Config", {});
        for (int row = 0; row < 3 && !input.AtEnd(); ++row) {
            std::string sql =
                "INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name,"
                " User_Password, DefaultDb) VALUES (";
            std::vector<Variant> values;
            for (int column = 1; column <= kColumns; ++column) {
                if (column > 1)
                    sql += ", ";
                AddValue(input, column, sql, values);
            }
            sql += ")";
            connection.RunWithValues(sql.c_str(), values);
        }
    } catch (const AppError&) {
        return 0; // a value the table does not take (an Id that is no number)
    }
    try {
        CheckSettingsTable(connection);
    } catch (const AppError&) {
        return 0;
    }

    // The export, as export writes it.
    std::string json = "[";
    bool first = true;
    connection.ForEachRowView(ListedRowsQuery(), [&](const RowView& row) {
        json += first ? "\n" : ",\n";
        first = false;
        AppendJsonObject(row, json);
    });
    json += first ? "]\n" : "\n]\n";

    QByteArray bytes = QByteArray::fromStdString(json);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QStringList refusals;
    const std::vector<InputRow> rows = ReadInputRows(device, QStringLiteral("export.json"), refusals);
    if (!refusals.isEmpty())
        return 0;
    const std::map<qint64, QString> passwords;
    const ApplyRequest request{rows, passwords, QStringLiteral("export.json"), 0x2D, true};
    const ApplyPlan plan = MakeApplyPlan(ReadStoredRows(connection), request);
    if (plan.Refusals.isEmpty() && !plan.Rows.empty())
        std::abort();
    return 0;
}
