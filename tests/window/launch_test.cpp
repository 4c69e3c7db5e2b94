#include "support/window_fixture.h"

#include "platform/process_control.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <optional>

namespace quorlan::test_support {
namespace {

// Starts programs for real, but records the end of this one instead of
// ending the test run.
class StartOnlyProcessControl final : public ProcessControl {
public:
    std::optional<QString> StartDetached(const QString& fullPath) override { return system_->StartDetached(fullPath); }
    void EndNow(int exitCode) override { exitCodes.push_back(exitCode); }

    std::vector<int> exitCodes;

private:
    std::unique_ptr<ProcessControl> system_ = MakeSystemProcessControl();
};

// Sets an environment variable, or takes it away, for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value)
        : name_(name), before_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Set(value);
    }
    ~ScopedEnvironment() { Set(before_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    const char* name_;
    std::optional<QByteArray> before_;
};

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class MainProgramLaunch : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(copies.isValid());
        ASSERT_TRUE(reports.isValid());
        developmentFolders = {copies.path()};
        const QString built = QStringLiteral(QUORLAN_BIN_DIR "/Harnwick.exe");
        ASSERT_TRUE(QFile::exists(built)) << "build Harnwick first";
        ASSERT_TRUE(QFile::copy(built, QDir(programFolder).filePath(QStringLiteral("Harnwick.exe"))));
        InsertRows({{.id = 3, .company = QStringLiteral("شرکت یکم"), .server = QStringLiteral("sql01")},
                    {.id = 8, .company = QStringLiteral("شرکت دوم"), .server = QStringLiteral("sql02")}});
    }

    FrmApplication& StartShown() { return StartActive(FrmServices{boxes, layouts, launcher}); }

    QString ReportPath() const { return QDir(reports.path()).filePath(QStringLiteral("started.txt")); }

    QTemporaryDir copies;
    QTemporaryDir reports;
    StartOnlyProcessControl launcher;
};

// Ctrl, then Alt: the real Harnwick.exe beside the window starts in its own
// folder and reads the same settings file, while this program ends without
// its shut-down.
TEST_F(MainProgramLaunch, CtrlAltStartsHarnwickFromTheProgramFolder)
{
    // Harnwick takes the built-in deployment settings, as the fixture does,
    // and reports instead of opening its window.
    const ScopedEnvironment report("HARNWICK_REPORT_FILE", ReportPath().toLocal8Bit());
    const ScopedEnvironment password("QUORLAN_DB_PASSWORD", std::nullopt);
    const ScopedEnvironment key("QUORLAN_PASSWORD_KEY", std::nullopt);
    const ScopedEnvironment placeholder("QUORLAN_PASSWORD_PLACEHOLDER", std::nullopt);
    // The test's own folder is not the program's: Harnwick must be given its folder.
    ASSERT_NE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(programFolder).canonicalFilePath());

    FrmApplication& w = StartShown();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::simulateEvent(focus, true, Qt::Key_Control, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(focus, true, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier, QString(), false);
    EXPECT_EQ(launcher.exitCodes, std::vector<int>{0});
    EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'\n').toStdString();

    // Harnwick writes its report whole; under Wine its name has been seen
    // before the file could be read, so the wait is for what it says.
    QString reported;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(reported = ReadText(ReportPath())).isEmpty(); }, 20000));
    const QStringList lines = reported.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QFileInfo(programFolder).canonicalFilePath());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("3\tشرکت یکم\tsql01\t"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("8\tشرکت دوم\tsql02\t"))) << lines[2].toStdString();

    // No shut-down ran: the connection is still open and nothing was copied.
    EXPECT_EQ(state.DbConnection.State(), 1);
    EXPECT_TRUE(QDir(copies.path()).isEmpty());
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace quorlan::test_support
