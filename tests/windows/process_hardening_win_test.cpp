#include "support/child_process.h"
#include "qt_print.h"
#include "support/named_case.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

namespace quorlan::test_support {
namespace {

QString SeamChild()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quorlan_windows_seam_child.exe");
}

Outcome RunSeamChild(const QStringList& arguments, const QString& currentFolder)
{
    QProcess child;
    child.setWorkingDirectory(currentFolder);
    child.start(SeamChild(), arguments);
    return FinishChild(child, SeamChild());
}

// A DLL left in the current folder, as a stranger leaves one beside a
// document: a process that asks for it by name loads it, unless it has
// protected itself first. The plain run shows that the library is one the
// system would load.
TEST(Win32ProcessHardening, ALibraryInTheCurrentFolderIsNotLoadedByName)
{
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/quorlan_planted_library.dll");
    ASSERT_TRUE(QFile::copy(built, current.filePath(QStringLiteral("quorlan_planted.dll"))));

    const Outcome plain =
        RunSeamChild({QStringLiteral("load-library"), QStringLiteral("quorlan_planted.dll"), QStringLiteral("plain")},
                     current.path());
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, QStringLiteral("loaded"));

    const Outcome protectedRun = RunSeamChild(
        {QStringLiteral("load-library"), QStringLiteral("quorlan_planted.dll"), QStringLiteral("protected")},
        current.path());
    EXPECT_EQ(protectedRun.exitCode, 0);
    EXPECT_EQ(protectedRun.out, QStringLiteral("refused %1").arg(ERROR_MOD_NOT_FOUND));
}

// The system's own libraries still load by name.
TEST(Win32ProcessHardening, TheSystemsLibrariesStillLoad)
{
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    const Outcome outcome = RunSeamChild(
        {QStringLiteral("load-library"), QStringLiteral("version.dll"), QStringLiteral("protected")}, current.path());
    EXPECT_EQ(outcome.out, QStringLiteral("loaded"));
}

TEST(Win32ProcessHardening, ACrashShowsNoDialogThatOffersToSendADump)
{
    const Outcome outcome = RunSeamChild({QStringLiteral("error-mode")}, QCoreApplication::applicationDirPath());
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, QStringLiteral("no crash dialog"));
}

// What the loader reads from each program's own header: data execution
// prevention, a base address of its own at each start (64-bit entropy).
// Read from the files as built; Wine ignores the marks, Windows obeys them.
// The window is a window program, which opens no console window; the
// tool and the stand-in, which read and write standard streams, are
// console programs.
struct ProgramCase : NamedCase {
    const char* file;
    WORD subsystem;
};

const ProgramCase kPrograms[] = {
    {"window", "quorlan-settings.exe", IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {"admin_tool", "quorlan-settings-db.exe", IMAGE_SUBSYSTEM_WINDOWS_CUI},
    {"main_program_stand_in", "Harnwick.exe", IMAGE_SUBSYSTEM_WINDOWS_CUI},
};

class Win32ProgramHeaders : public testing::TestWithParam<ProgramCase> {
protected:
    // The program's headers as built; false when they are not a 64-bit program's.
    static bool ReadHeaders(IMAGE_NT_HEADERS64& headers)
    {
        QFile program(QStringLiteral(QUORLAN_BIN_DIR "/") + QString::fromLatin1(GetParam().file));
        if (!program.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = program.read(4096);
        IMAGE_DOS_HEADER dos;
        if (bytes.size() < static_cast<qsizetype>(sizeof dos))
            return false;
        memcpy(&dos, bytes.constData(), sizeof dos);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE
            || static_cast<qsizetype>(dos.e_lfanew + sizeof(IMAGE_NT_HEADERS64)) > bytes.size())
            return false;
        memcpy(&headers, bytes.constData() + dos.e_lfanew, sizeof headers);
        return headers.Signature == IMAGE_NT_SIGNATURE && headers.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    }
};

TEST_P(Win32ProgramHeaders, AskForDataExecutionPreventionAndAddressRandomisation)
{
    IMAGE_NT_HEADERS64 headers;
    ASSERT_TRUE(ReadHeaders(headers));
    const WORD marks = headers.OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA);
    // Randomised only when the file can be moved: its relocations are kept.
    EXPECT_FALSE(headers.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
}

TEST_P(Win32ProgramHeaders, AreWindowOrConsoleProgramsAsTheyAreUsed)
{
    IMAGE_NT_HEADERS64 headers;
    ASSERT_TRUE(ReadHeaders(headers));
    EXPECT_EQ(headers.OptionalHeader.Subsystem, GetParam().subsystem);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32ProgramHeaders, testing::ValuesIn(kPrograms), CaseName());

} // namespace
} // namespace quorlan::test_support
