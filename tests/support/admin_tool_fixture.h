#pragma once

#include "support/built_program.h"
#include "support/child_process.h"
#include "store/settings_file.h"

#include <QByteArray>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorlan::test_support {

// quorlan-settings-db on real files, as an administrator's script runs it:
// a program folder, the settings file's path in it, and the tool's
// environment with the file's password.
class AdminToolTest : public testing::Test {
public:
    static QString Tool() { return BuiltProgram(QStringLiteral("quorlan-settings-db")); }

protected:
    // The folder and its Data folder; the file itself is the case's to make.
    void MakeProgramFolder(const QString& databasePassword)
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Data")));
        path = SettingsFilePath(folder.path());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), databasePassword);
    }

    // The folder and a settings file of that many sample rows, made by the tool.
    void MakeSampleFile(const QString& databasePassword, int rows)
    {
        ASSERT_NO_FATAL_FAILURE(MakeProgramFolder(databasePassword));
        const Outcome made = Admin({QStringLiteral("create"), path, QStringLiteral("--sample"), QString::number(rows)});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }

    Outcome Admin(const QStringList& arguments, const QByteArray& input = {})
    {
        return RunChild(Tool(), arguments, environment, input);
    }

    QTemporaryDir folder;
    QString path;
    QProcessEnvironment environment;
};

} // namespace quorlan::test_support
