// What the exit-time copy and the files' modes, the start-up's checks of the
// environment's bytes and the hardening do on POSIX: children in which a
// disk fills up, modes, UTF-8 that is not, core files.
#include "platform/file_replace.h"
#include "platform/process_hardening.h"
#include "store/app_error.h"
#include "store/deployment_settings.h"
#include "store/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorlan::test_support {
namespace {

// ---- The exit-time copy and the files' modes.

class FileSafety : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static mode_t Mode(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    QTemporaryDir folder;
};

// The disk fills up halfway through: a child that may write only so much.
TEST_F(FileSafety, ACopyThatCannotBeWrittenWholeLeavesTheOldCopyAndNoTemporaryFile)
{
    const QByteArray source(256 * 1024, 'n');
    const QByteArray good(1000, 'g');
    ASSERT_TRUE(Write(Path("source"), source));
    ASSERT_TRUE(Write(Path("Vortaq.DLL"), good));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::_exit(ReplaceFileWhole(Path("source"), Path("Vortaq.DLL")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(Read(Path("Vortaq.DLL")) == good);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("source"), QStringLiteral("Vortaq.DLL")}));

    // With room enough, the same copy lands whole.
    EXPECT_TRUE(ReplaceFileWhole(Path("source"), Path("Vortaq.DLL")));
    EXPECT_TRUE(Read(Path("Vortaq.DLL")) == source);
}

TEST_F(FileSafety, NewFilesAreTheOwnersAloneAndAnExistingCopyKeepsItsMode)
{
    const mode_t saved = ::umask(0);
    CreateSettingsDatabase(Path("new.DLL"), QStringLiteral("pw"));
    ASSERT_TRUE(Write(Path("source"), QByteArray(100, 's')));
    EXPECT_TRUE(ReplaceFileWhole(Path("source"), Path("copy.DLL")));
    ASSERT_TRUE(Write(Path("kept.DLL"), QByteArray(10, 'k')));
    ::chmod(QFile::encodeName(Path("kept.DLL")).constData(), 0640);
    EXPECT_TRUE(ReplaceFileWhole(Path("source"), Path("kept.DLL")));
    ::umask(saved);

    EXPECT_EQ(Mode(Path("new.DLL")), 0600u);
    EXPECT_EQ(Mode(Path("copy.DLL")), 0600u);
    EXPECT_EQ(Mode(Path("kept.DLL")), 0640u);
}

// A setting the window would accept and then trip over is refused at start.
TEST(DeploymentSettingsFaults, BlankPlaceholdersAndPasswordsThatAreNotUtf8AreRefused)
{
    const struct {
        const char* variable;
        QByteArray value;
        bool accepted;
    } cases[] = {
        {"QUORLAN_PASSWORD_PLACEHOLDER", QByteArray(12, ' '), false},
        {"QUORLAN_PASSWORD_PLACEHOLDER", QByteArray(11, ' ') + 'x', true},
        // Twelve characters, one of them outside the first plane: 13 UTF-16 units.
        {"QUORLAN_PASSWORD_PLACEHOLDER", QByteArray("12345678901\xF0\x9F\x94\x91"), true},
        // Eleven characters in 12 UTF-16 units.
        {"QUORLAN_PASSWORD_PLACEHOLDER", QByteArray("1234567890\xF0\x9F\x94\x91"), false},
        {"QUORLAN_DB_PASSWORD", QByteArray("pass\xFFword"), false},
        {"QUORLAN_DB_PASSWORD", QByteArray("pass\xD8\xB1word"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        const QByteArray saved = qgetenv(c.variable);
        const bool wasSet = qEnvironmentVariableIsSet(c.variable);
        qputenv(c.variable, c.value);
        std::optional<AppError> error;
        try {
            DeploymentSettings::FromEnvironment();
        } catch (const AppError& e) {
            error = e;
        }
        if (wasSet)
            qputenv(c.variable, saved);
        else
            qunsetenv(c.variable);
        EXPECT_EQ(!error.has_value(), c.accepted);
        if (error) {
            EXPECT_TRUE(error->description().contains(QLatin1String(c.variable)));
        }
    }
}

TEST(ProcessHardening, NoCoreFileAndNotDumpable)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProtectProcessSecrets();
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        ::_exit(core.rlim_cur == 0 && core.rlim_max == 0 && ::prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace quorlan::test_support
