#include "support/child_process.h"
#include "platform/process_control.h"
#include "qt_print.h"
#include "store/deployment_settings.h"
#include "store/settings_file.h"
#include "support/built_program.h"
#include "support/folder_test.h"
#include "support/named_case.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace quorlan::test_support {
namespace {

QString SeamChild()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quorlan_windows_seam_child.exe");
}

class Win32ProcessControl : public FolderTest {};

enum class Where { AsWritten, MissingFile, Folder, TextFile };

struct RefusalCase : NamedCase {
    Where where;
    const char* written; // for Where::AsWritten
    const char* reason; // the description, before the path: the words Debian's programs use
};

const RefusalCase kRefusals[] = {
    {"bare_name", Where::AsWritten, "Harnwick.exe", "Not a full path: "},
    {"relative_path", Where::AsWritten, "bin\\Harnwick.exe", "Not a full path: "},
    {"drive_relative_path", Where::AsWritten, "C:Harnwick.exe", "Not a full path: "},
    {"empty_path", Where::AsWritten, "", "Not a full path: "},
    {"missing_file", Where::MissingFile, nullptr, "File not found: "},
    {"folder", Where::Folder, nullptr, "File not found: "},
    {"text_file", Where::TextFile, nullptr, "Not an executable file: "},
};

class Win32ProcessControlRefusal : public Win32ProcessControl, public testing::WithParamInterface<RefusalCase> {};

// CreateProcessW is given the file itself: a name that is not a full path
// never reaches it, so neither the current folder nor PATH is searched.
TEST_P(Win32ProcessControlRefusal, RefusesWhatIsNotAProgramAtAFullPath)
{
    const RefusalCase& c = GetParam();
    QString path;
    switch (c.where) {
    case Where::AsWritten: path = QString::fromLatin1(c.written); break;
    case Where::MissingFile: path = folder.filePath(QStringLiteral("Harnwick.exe")); break;
    case Where::Folder: path = folder.path(); break;
    case Where::TextFile: path = Write(QStringLiteral("notes.exe"), "not a program\r\n"); break;
    }
    EXPECT_EQ(MakeSystemProcessControl()->StartDetached(path), QString::fromLatin1(c.reason) + path);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32ProcessControlRefusal, testing::ValuesIn(kRefusals), CaseName());

// Sets an environment variable for one test; Harnwick inherits it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value) : name_(name) { qputenv(name, value.toUtf8()); }
    ~ScopedVariable() { qunsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

// The real Harnwick.exe in a program folder whose name has spaces and
// Persian letters: it starts from the full path, in its own folder, and
// reads the settings file there, while the test's current folder holds a
// Harnwick.exe of its own that must not run.
TEST_F(Win32ProcessControl, StartsHarnwickInItsOwnFolderWhateverItsName)
{
    const QString programFolder = folder.filePath(QStringLiteral("برنامه های شرکت/Quorlan"));
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/Data")));
    ASSERT_TRUE(QFile::copy(BuiltProgram(QStringLiteral("Harnwick")), programFolder + QStringLiteral("/Harnwick.exe")));
    CreateSettingsDatabase(SettingsFilePath(programFolder), DeploymentSettings::Defaults().DatabasePassword);
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(BuiltProgram(QStringLiteral("Harnwick")), elsewhere + QStringLiteral("/Harnwick.exe")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere));

    const QString report = folder.filePath(QStringLiteral("started.txt"));
    std::optional<QString> failure;
    {
        const ScopedVariable reportTo("HARNWICK_REPORT_FILE", QDir::toNativeSeparators(report));
        failure = MakeSystemProcessControl()->StartDetached(programFolder + QStringLiteral("/Harnwick.exe"));
    }
    QDir::setCurrent(before);
    ASSERT_EQ(failure, std::nullopt);

    // Harnwick writes its report whole; under Wine its name has been seen
    // before the file could be read, so the wait is for what it says.
    QByteArray started;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(report);
            return file.open(QIODevice::ReadOnly) && !(started = file.readAll()).isEmpty();
        },
        kChildTimeoutMs));
    const QStringList lines = QString::fromUtf8(started).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(QFileInfo(lines[0]).canonicalFilePath(), QFileInfo(programFolder).canonicalFilePath());
}

// GetModuleFileNameW, in a folder named in Persian with spaces: the folder
// main() looks for Data\Vortaq.DLL in, before the toolkit starts.
TEST_F(Win32ProcessControl, TheRunningProgramsFolderIsWhereItsFileIs)
{
    const QString programFolder = folder.filePath(QStringLiteral("پوشه برنامه"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString copy = programFolder + QStringLiteral("/quorlan_windows_seam_child.exe");
    ASSERT_TRUE(QFile::copy(SeamChild(), copy));
    const Outcome outcome =
        RunChild(copy, {QStringLiteral("program-folder")}, QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(QFileInfo(outcome.out).canonicalFilePath(), QFileInfo(programFolder).canonicalFilePath());
}

} // namespace
} // namespace quorlan::test_support
