#include "forms/frm_application_texts.h"
#include "platform/file_identity.h"
#include "support/folder_test.h"
#include "support/named_case.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace quorlan::test_support {
namespace {

std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

class Win32FileIdentity : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        file = Write(QStringLiteral("Vortaq.DLL"), "the settings");
    }

    QString file;
};

// Where the second path of a pair points, spelt from the first.
struct SpellingCase : NamedCase {
    QString (*second)(const QString& file, const QString& folder);
    bool oneFile;
};

const SpellingCase kSpellings[] = {
    {"the_same_path", [](const QString& f, const QString&) { return f; }, true},
    {"backslashes", [](const QString& f, const QString&) { return QDir::toNativeSeparators(f); }, true},
    {"other_letter_case", [](const QString& f, const QString&) { return f.toUpper(); }, true},
    {"through_dot_dot",
     [](const QString&, const QString& d) {
         return d + QStringLiteral("/../") + QDir(d).dirName() + QStringLiteral("/Vortaq.DLL");
     },
     true},
    {"a_hard_link",
     [](const QString& f, const QString& d) {
         const QString link = d + QStringLiteral("/link.DLL");
         return CreateHardLinkW(Native(link).c_str(), Native(f).c_str(), nullptr) ? link : QString();
     },
     true},
    {"a_copy",
     [](const QString& f, const QString& d) {
         const QString copy = d + QStringLiteral("/copy.DLL");
         return QFile::copy(f, copy) ? copy : QString();
     },
     false},
    {"the_folder", [](const QString&, const QString& d) { return d; }, false},
    {"a_missing_file", [](const QString&, const QString& d) { return d + QStringLiteral("/missing.DLL"); }, false},
};

class Win32FileSpellings : public Win32FileIdentity, public testing::WithParamInterface<SpellingCase> {};

TEST_P(Win32FileSpellings, AreOneFileAsTheVolumeAndIndexSay)
{
    const QString second = GetParam().second(file, folder.path());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(AreOneFile(file, second), GetParam().oneFile);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32FileSpellings, testing::ValuesIn(kSpellings), CaseName());

TEST_F(Win32FileIdentity, AFileMovedOverThePathIsAnotherFile)
{
    const auto before = IdentityOfFileAt(file);
    ASSERT_TRUE(before.has_value());
    const QString other = Write(QStringLiteral("restored.DLL"), "a backup");
    ASSERT_TRUE(MoveFileExW(Native(other).c_str(), Native(file).c_str(), MOVEFILE_REPLACE_EXISTING));
    const auto after = IdentityOfFileAt(file);
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(*after, *before);
}

TEST_F(Win32FileIdentity, ARemovedFileHasNone)
{
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(IdentityOfFileAt(file), std::nullopt);
}

// Another program holding the file without sharing anything (a backup, a
// copy in progress) does not make it look removed: asking what the file is
// reads none of it.
TEST_F(Win32FileIdentity, AFileHeldWithoutSharingKeepsItsIdentity)
{
    const auto before = IdentityOfFileAt(file);
    ASSERT_TRUE(before.has_value());
    const HANDLE held = CreateFileW(Native(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(IdentityOfFileAt(file), before);
    EXPECT_EQ(KindOfFile(file), FileKind::RegularFile);
    CloseHandle(held);
}

struct KindCase : NamedCase {
    QString (*path)(const QString& file, const QString& folder);
    FileKind kind;
};

const KindCase kKinds[] = {
    {"a_file", [](const QString& f, const QString&) { return f; }, FileKind::RegularFile},
    {"a_folder", [](const QString&, const QString& d) { return d; }, FileKind::Folder},
    {"a_missing_file", [](const QString&, const QString& d) { return d + QStringLiteral("/missing"); },
     FileKind::Missing},
    {"a_missing_folder_on_the_way",
     [](const QString&, const QString& d) { return d + QStringLiteral("/missing/Vortaq.DLL"); }, FileKind::Missing},
    {"the_null_device", [](const QString&, const QString&) { return QStringLiteral("NUL"); }, FileKind::Stream},
    {"a_named_pipe",
     [](const QString&, const QString&) {
         // Left open for the rest of the test program: a pipe without a server is missing.
         const QString name = QStringLiteral("\\\\.\\pipe\\quorlan-kind-%1").arg(GetCurrentProcessId());
         CreateNamedPipeW(Native(name).c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 512, 512,
                          0, nullptr);
         return name;
     },
     FileKind::Stream},
};

class Win32FileKinds : public Win32FileIdentity, public testing::WithParamInterface<KindCase> {};

TEST_P(Win32FileKinds, AreTheKindsThatExportTellsApart)
{
    EXPECT_EQ(KindOfFile(GetParam().path(file, folder.path())), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32FileKinds, testing::ValuesIn(kKinds), CaseName());

// The window holds its settings file open through the engine, which shares
// reading and writing but not deleting: on Windows no other program can
// rename a file over it or remove it while the window is open, and the
// window's next save goes into the file it opened.
class WindowHoldingItsFile : public WindowFixture {};

TEST_F(WindowHoldingItsFile, NoOtherProgramReplacesOrRemovesIt)
{
    InsertRows({{.id = 7, .company = QStringLiteral("b")}});
    FrmApplication& w = StartActive();
    const auto opened = IdentityOfFileAt(databasePath);
    ASSERT_TRUE(opened.has_value());

    const QString other = databasePath + QStringLiteral(".new");
    CreateSettingsDatabase(other, settings.DatabasePassword);
    EXPECT_FALSE(MoveFileExW(Native(other).c_str(), Native(databasePath).c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(Native(databasePath).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(IdentityOfFileAt(databasePath), opened);

    w.txtCompany_name->setText(QStringLiteral("saved into the same file"));
    w.Toolbar1_ButtonClick(&w.Buttons(kSaveButton));
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    const std::optional<ConfigRow> stored = ReadRow(7);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->company, QStringLiteral("saved into the same file"));
}

// A test value only; never printed.
const QString kNewPassword = QStringLiteral("win-rekey-New-\u0633\u0644\u0627\u0645-7Pz");

struct RekeyCase : NamedCase {
    int button;
};

const RekeyCase kRekeys[] = {
    {"save", kSaveButton}, {"new", kNewButton}, {"next", kNextButton}, {"delete", kDeleteButton}, {"exit", kExitButton},
};

class WindowFileRekeyed : public WindowFixture, public testing::WithParamInterface<RekeyCase> {};

// Another program changes the file's key while the window is open (Windows
// lets it: the engine shares the file for reading and writing): the next
// command says so, the typed entries stay, and nothing is copied at Exit.
TEST_P(WindowFileRekeyed, TheNextCommandSaysTheKeyNoLongerOpensTheFile)
{
    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    developmentFolders = {copies.path()};
    InsertRows({{.id = 7, .company = QStringLiteral("b")}, {.id = 12, .company = QStringLiteral("c")}});
    FrmApplication& w = StartActive();
    w.txtCompany_name->setText(QStringLiteral("typed company"));
    {
        OtherProgram other(databasePath, settings.DatabasePassword);
        const QByteArray key = kNewPassword.toUtf8();
        ASSERT_EQ(sqlite3_rekey(other.Handle(), key.constData(), static_cast<int>(key.size())), SQLITE_OK);
    }
    w.Toolbar1_ButtonClick(&w.Buttons(GetParam().button));
    ASSERT_EQ(boxes.shown.size(), 1u) << ShownTexts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.shown[0].text.startsWith(texts::kFileKeyNoLongerOpens)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("typed company"));
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_TRUE(QDir(copies.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Win32, WindowFileRekeyed, testing::ValuesIn(kRekeys), CaseName());

} // namespace
} // namespace quorlan::test_support
