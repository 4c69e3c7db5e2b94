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

    const Outcome plain = RunSeamChild({QStringLiteral("load-library"), QStringLiteral("quorlan_planted.dll"),
                                        QStringLiteral("plain")},
                                       current.path());
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, QStringLiteral("loaded"));

    const Outcome protectedRun = RunSeamChild({QStringLiteral("load-library"), QStringLiteral("quorlan_planted.dll"),
                                               QStringLiteral("protected")},
                                              current.path());
    EXPECT_EQ(protectedRun.exitCode, 0);
    EXPECT_EQ(protectedRun.out, QStringLiteral("refused %1").arg(ERROR_MOD_NOT_FOUND));
}

// The system's own libraries still load by name.
TEST(Win32ProcessHardening, TheSystemsLibrariesStillLoad)
{
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    const Outcome outcome = RunSeamChild({QStringLiteral("load-library"), QStringLiteral("version.dll"),
                                          QStringLiteral("protected")},
                                         current.path());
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
struct ProgramCase : NamedCase {
    const char* file;
};

const ProgramCase kPrograms[] = {
    {"window", "quorlan-settings.exe"},
    {"admin_tool", "quorlan-settings-db.exe"},
    {"main_program_stand_in", "Harnwick.exe"},
};

class Win32ProgramHeaders : public testing::TestWithParam<ProgramCase> {};

TEST_P(Win32ProgramHeaders, AskForDataExecutionPreventionAndAddressRandomisation)
{
    QFile program(QStringLiteral(QUORLAN_BIN_DIR "/") + QString::fromLatin1(GetParam().file));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.read(4096);
    ASSERT_GE(bytes.size(), static_cast<qsizetype>(sizeof(IMAGE_DOS_HEADER)));
    IMAGE_DOS_HEADER dos;
    memcpy(&dos, bytes.constData(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_LE(static_cast<qsizetype>(dos.e_lfanew + sizeof(IMAGE_NT_HEADERS64)), bytes.size());
    IMAGE_NT_HEADERS64 headers;
    memcpy(&headers, bytes.constData() + dos.e_lfanew, sizeof headers);
    ASSERT_EQ(headers.Signature, IMAGE_NT_SIGNATURE);
    ASSERT_EQ(headers.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
    const WORD marks = headers.OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA);
    // Randomised only when the file can be moved: its relocations are kept.
    EXPECT_FALSE(headers.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32ProgramHeaders, testing::ValuesIn(kPrograms), CaseName());

} // namespace
} // namespace quorlan::test_support
