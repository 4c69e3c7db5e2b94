#include "support/admin_tool_fixture.h"
#include "support/child_process.h"
#include "support/other_program.h"
#include "qt_print.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <thread>

namespace quorlan::test_support {
namespace {

// Test values only.
const QString kOldPassword = QStringLiteral("under-apply-Old-4Tm");
const QString kNewPassword = QStringLiteral("under-apply-New-9Rc");

// Whether the child process sleeps in the kernel's timed wait, which only
// SQLCipher's busy wait makes it do: read from Linux's own account of it.
bool SleepsInItsBusyWait(qint64 pid)
{
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("nanosleep");
}

class PasswordChangedUnderApply : public AdminToolTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeSampleFile(kOldPassword, 5));
        // One row to change: apply has something to write.
        const Outcome exported = Admin({QStringLiteral("export"), path, QStringLiteral("-")});
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        QJsonArray rows = QJsonDocument::fromJson(exported.out.toUtf8()).array();
        ASSERT_EQ(rows.size(), 5);
        QJsonObject row = rows[1].toObject();
        row[QStringLiteral("Server_Name")] = QStringLiteral("moved-while-rekeyed");
        rows[1] = row;
        rowsPath = folder.filePath(QStringLiteral("rows.json"));
        QFile file(rowsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(rows).toJson());
    }

    QString rowsPath;
};

// Another program holds the file's write lock; apply opens the file, reads
// its rows and waits for the lock. Meanwhile that program changes the
// password and lets go: apply meets "not a database" at its next read.
TEST_F(PasswordChangedUnderApply, IsToldAsAChangedPasswordNeverAsDamage)
{
    OtherProgram holder(path, kOldPassword);
    ASSERT_TRUE(holder.Run("BEGIN IMMEDIATE"));

    QProcess apply;
    QProcessEnvironment waiting = environment;
    waiting.insert(QStringLiteral("QUORLAN_BUSY_TIMEOUT_MS"), QString::number(kChildTimeoutMs));
    apply.setProcessEnvironment(waiting);
    apply.start(Tool(), {QStringLiteral("apply"), path, rowsPath});
    ASSERT_TRUE(apply.waitForStarted(kChildTimeoutMs));
    QDeadlineTimer deadline(kChildTimeoutMs);
    while (!SleepsInItsBusyWait(apply.processId())) {
        ASSERT_EQ(apply.state(), QProcess::Running) << ChildText(apply.readAllStandardError()).toStdString();
        ASSERT_FALSE(deadline.hasExpired()) << "apply never waited for the lock";
        std::this_thread::yield();
    }
    const QByteArray rekey = "PRAGMA rekey = '" + kNewPassword.toUtf8() + "'";
    ASSERT_TRUE(holder.Run(rekey.constData()));
    ASSERT_TRUE(holder.Run("COMMIT"));

    const Outcome outcome = FinishChild(apply, Tool());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, QString());
    EXPECT_EQ(outcome.err,
              QStringLiteral("quorlan-settings-db: The settings file's password was changed by another program after "
                             "this one opened it: run the command again with the new password (QUORLAN_DB_PASSWORD); "
                             "if nobody changed it, quorlan-settings-db check tells what became of the file [file is "
                             "encrypted or is not a database] (%1)\n")
                  .arg(QDir::toNativeSeparators(path)));

    // The file is whole, on the new password, and apply did not write.
    environment.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), kNewPassword);
    const Outcome check = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_EQ(check.out, QStringLiteral("ok\n"));
    const Outcome listed = Admin({QStringLiteral("list"), path});
    EXPECT_FALSE(listed.out.contains(QStringLiteral("moved-while-rekeyed")));
    // Run again with the new password, it makes the change.
    const Outcome again = Admin({QStringLiteral("apply"), path, rowsPath});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.endsWith(QStringLiteral("0 added, 1 changed, 0 removed\n"))) << again.out.toStdString();
}

} // namespace
} // namespace quorlan::test_support
