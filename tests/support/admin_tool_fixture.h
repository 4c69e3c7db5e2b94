#pragma once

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
    static QString Tool() { return QStringLiteral(QUORLAN_BIN_DIR "/quorlan-settings-db"); }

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

    Outcome Admin(const QStringList& arguments, const QByteArray& input = {})
    {
        return RunChild(Tool(), arguments, environment, input);
    }

    QTemporaryDir folder;
    QString path;
    QProcessEnvironment environment;
};

} // namespace quorlan::test_support
