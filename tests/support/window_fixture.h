#pragma once

#include "qt_print.h"
#include "store/password_scrambling.h"
#include "store/settings_file.h"
#include "support/other_program.h"
#include "support/window_harness.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quorlan::test_support {

// One Config row as the test writes or reads it; the password in clear.
struct ConfigRow {
    qint64 id = 0;
    QString company = QStringLiteral("شرکت نمونه");
    QString server = QStringLiteral("sql01.example.local");
    QString database = QStringLiteral("Accounts");
    QString type = QStringLiteral("SQL Server Authentication");
    QString user = QStringLiteral("sa");
    QString password = QStringLiteral("secret");
    std::optional<qint64> defaultDb = 0; // nullopt: Null
};

// A program folder with its settings database, a window on it, and fakes
// that record what the window shows and starts.
class WindowFixture : public testing::Test, public WindowHarness {
protected:
    void SetUp() override { ASSERT_TRUE(MakeProgramFolder()); }

    // The window goes before anything a test's own fixture holds.
    void TearDown() override { CloseWindow(); }

    // Writes rows with the given Ids, the password scrambled as the window stores it.
    void InsertRows(const std::vector<ConfigRow>& rows)
    {
        OtherProgram other(databasePath, settings.DatabasePassword);
        const SqliteStatement statement =
            other.Prepare("INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, "
                          "User_Password, DefaultDb) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        sqlite3_stmt* insert = statement.get();
        for (const ConfigRow& row : rows) {
            StatementUse use(insert);
            sqlite3_bind_int64(insert, 1, row.id);
            const QString stored = EncodePassword(row.password, settings.PasswordKey);
            const QString* texts[] = {&row.company, &row.server, &row.database, &row.type, &row.user, &stored};
            for (int i = 0; i < 6; ++i)
                sqlite3_bind_text16(insert, i + 2, texts[i]->utf16(), static_cast<int>(texts[i]->size() * 2),
                                    SQLITE_TRANSIENT);
            if (row.defaultDb)
                sqlite3_bind_int64(insert, 8, *row.defaultDb);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        }
    }

    // Every row of the file, in Id order, the password unscrambled.
    std::vector<ConfigRow> ReadRows()
    {
        OtherProgram other(databasePath, settings.DatabasePassword);
        const SqliteStatement statement = other.Prepare(
            "SELECT Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, User_Password, DefaultDb "
            "FROM Config ORDER BY Id");
        sqlite3_stmt* select = statement.get();
        std::vector<ConfigRow> rows;
        const auto text = [select](int column) {
            return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(select, column)),
                                      sqlite3_column_bytes16(select, column) / 2);
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            ConfigRow row;
            row.id = sqlite3_column_int64(select, 0);
            row.company = text(1);
            row.server = text(2);
            row.database = text(3);
            row.type = text(4);
            row.user = text(5);
            row.password = DecodePassword(text(6), settings.PasswordKey);
            row.defaultDb = sqlite3_column_type(select, 7) == SQLITE_NULL
                                ? std::nullopt
                                : std::optional<qint64>(sqlite3_column_int64(select, 7));
            rows.push_back(row);
        }
        return rows;
    }

    std::optional<ConfigRow> ReadRow(qint64 id)
    {
        for (const ConfigRow& row : ReadRows()) {
            if (row.id == id)
                return row;
        }
        return std::nullopt;
    }

    // As Start, then shown and active, so that keys and focus reach it.
    FrmApplication& StartActive() { return StartActive(FrmServices{boxes, layouts, process}); }

    FrmApplication& StartActive(const FrmServices& services)
    {
        FrmApplication& w = Start(services);
        EXPECT_TRUE(Activate());
        return w;
    }

    // The texts of the boxes shown so far, in order.
    QStringList ShownTexts() const
    {
        QStringList texts;
        for (const ShownMessageBox& box : boxes.shown)
            texts << box.text;
        return texts;
    }
};

} // namespace quorlan::test_support
