/*
 * Gives each store test a fresh settings database and two independent ways into it: the program's
 * Connection and Recordset, and RawDatabase, which goes through plain SQLite calls. SetUp makes
 * the folder, then the file, then opens the program's connection; Raw opens a further connection
 * with the same path and password. A test can therefore write through one way and check through
 * the other, seeing what the file holds rather than what the program's objects remember. Variant
 * carries cell values on both sides.
 */
#pragma once

#include "qt_print.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/recordset.h"
#include "store/settings_file.h"
#include "store/sqlite_handles.h"
#include "store/sqlite_values.h"
#include "store/statements.h"
#include "store/variant.h"
#include "support/other_program.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace quorlan {

// Readable failures for non-secret values; secrets are compared with EXPECT_TRUE.
inline void PrintTo(const Variant& value, std::ostream* out)
{
    switch (value.kind()) {
    case Variant::Kind::Empty: *out << "Empty"; break;
    case Variant::Kind::Null: *out << "Null"; break;
    case Variant::Kind::Integer: *out << "Integer " << value.integer(); break;
    case Variant::Kind::Text:
        *out << "Text ";
        PrintTo(value.text(), out);
        break;
    }
}

namespace test_support {

// The four Arabic letters take two bytes each in UTF-8, so this password has 15 characters but a
// key of 19 bytes; a key length taken from the character count would cut it short.
inline QString DatabasePassword()
{
    return QStringLiteral("Ts7!dB-key_\u0633\u0644\u0627\u0645");
}

// The AppError a call raises, or nothing; any other exception reaches GoogleTest.
template <class Action>
std::optional<AppError> CatchAppError(Action&& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error;
    }
    return std::nullopt;
}

// The column name is pasted into the SQL text as it stands, so it must be a real Config column;
// the value is bound as a parameter.
struct Cell {
    const char* column;
    Variant value;
};

// A second, plain SQLCipher connection: it sets rows up and shows what the
// file holds, independently of Connection and Recordset.
class RawDatabase : public test_support::OtherProgram {
public:
    using OtherProgram::OtherProgram;

    // Builds one numbered marker per cell: two cells give VALUES (?1,?2,?3), with ?1 for the Id. A
    // row that SQLite rejects becomes a test failure.
    void Insert(qint64 id, std::initializer_list<Cell> cells)
    {
        QStringList names{QStringLiteral("Id")}, markers{QStringLiteral("?1")};
        for (const Cell& cell : cells) {
            names << QString::fromLatin1(cell.column);
            // The list already holds ?1, so the first cell gets ?2, the same number at which
            // binding starts below.
            markers << QStringLiteral("?%1").arg(markers.size() + 1);
        }
        const QByteArray sql =
            QStringLiteral("INSERT INTO Config (%1) VALUES (%2)").arg(names.join(u','), markers.join(u',')).toUtf8();
        const SqliteStatement statement = Prepare(sql.constData());
        if (!statement)
            return;
        sqlite3_bind_int64(statement.get(), 1, id);
        int index = 2;
        for (const Cell& cell : cells)
            BindValue(statement.get(), index++, cell.value);
        if (sqlite3_step(statement.get()) != SQLITE_DONE)
            ADD_FAILURE() << sql.constData() << ": " << sqlite3_errmsg(Handle());
    }

    // The cell as stored, or nothing when there is no row with this Id.
    std::optional<Variant> Value(qint64 id, const char* column)
    {
        const QByteArray sql = QByteArray("SELECT ") + column + " FROM Config WHERE Id = ?1";
        const SqliteStatement statement = Prepare(sql.constData());
        if (!statement)
            return std::nullopt;
        sqlite3_bind_int64(statement.get(), 1, id);
        if (sqlite3_step(statement.get()) != SQLITE_ROW)
            return std::nullopt;
        switch (sqlite3_column_type(statement.get(), 0)) {
        case SQLITE_NULL: return Variant::Null();
        case SQLITE_INTEGER: return Variant(static_cast<qint64>(sqlite3_column_int64(statement.get(), 0)));
        default: {
            // The text call comes first because it converts the value to UTF-16; the byte count
            // then refers to that form. Ten bytes make five code units. Stored reals and blobs
            // take this branch too.
            const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement.get(), 0));
            return Variant(QString::fromUtf16(units, sqlite3_column_bytes16(statement.get(), 0) / 2));
        }
        }
    }

    // SQLite keeps a type with each value, and this returns its name, such as "integer" or "text",
    // which Value cannot show for types it reads as text. Empty when there is no such row.
    QString TypeOf(qint64 id, const char* column)
    {
        const QByteArray sql = QByteArray("SELECT typeof(") + column + ") FROM Config WHERE Id = ?1";
        const SqliteStatement statement = Prepare(sql.constData());
        if (!statement)
            return {};
        sqlite3_bind_int64(statement.get(), 1, id);
        if (sqlite3_step(statement.get()) != SQLITE_ROW)
            return {};
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    }

    std::vector<qint64> Ids()
    {
        std::vector<qint64> ids;
        const SqliteStatement statement = Prepare("SELECT Id FROM Config ORDER BY Id");
        while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement.get(), 0));
        return ids;
    }
};

inline QString CompanyOf(qint64 id)
{
    return QStringLiteral("Company %1").arg(id);
}

// A fresh settings database in a temporary program folder, open on the
// program's connection.
class StoreFixture : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can rely on an open
    // connection_.
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("Data")));
        path_ = SettingsFilePath(folder_.path());
        ASSERT_NO_THROW(CreateSettingsDatabase(path_, DatabasePassword()));
        ASSERT_NO_THROW(connection_.Open(path_, DatabasePassword(), DeploymentSettings::kDefaultBusyTimeoutMs));
    }

    RawDatabase Raw() const
    {
        RawDatabase raw(path_, DatabasePassword());
        EXPECT_TRUE(raw.ok());
        return raw;
    }

    // Rows whose Company_name is CompanyOf(id).
    void InsertRows(std::initializer_list<qint64> ids)
    {
        RawDatabase raw = Raw();
        for (qint64 id : ids)
            raw.Insert(id, {{"Company_name", Variant(CompanyOf(id))}});
    }

    // Exceptions from Open pass through to the test, which can catch an AppError with
    // CatchAppError.
    std::unique_ptr<Recordset> OpenRecordset(const SqlStatement& source, LockTypeEnum lock = adLockBatchOptimistic)
    {
        auto recordset = std::make_unique<Recordset>();
        recordset->Open(source, connection_, adOpenDynamic, lock, adCmdText);
        return recordset;
    }

    // Members are destroyed in reverse order, so connection_ goes before the folder that holds its
    // file.
    QTemporaryDir folder_;
    QString path_;
    Connection connection_;
};

} // namespace test_support
} // namespace quorlan
