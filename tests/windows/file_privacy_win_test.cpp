#include "platform/file_privacy.h"
#include "platform/system_error_win.h"
#include "qt_print.h"
#include "store/settings_file.h"
#include "support/named_case.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>
#include <windows.h>

namespace quorlan::test_support {
namespace {

std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

// Who the file's access list lets read it, as GetNamedSecurityInfoW gives it.
struct Readers {
    bool listed = false;
    bool owner = false; // the file's owner has an entry that reads
    QStringList others; // entries that read, for anyone but the owner, the system and the administrators
};

Readers ReadersOf(const QString& path)
{
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    Readers readers;
    if (GetNamedSecurityInfoW(Native(path).c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &access, nullptr,
                              &descriptor)
        != ERROR_SUCCESS)
        return readers;
    const std::unique_ptr<void, LocalFreeDeleter> held(descriptor);
    readers.listed = access != nullptr;
    for (DWORD i = 0; access && i < access->AceCount; ++i) {
        ACE_HEADER* entry = nullptr;
        if (!GetAce(access, i, reinterpret_cast<void**>(&entry)) || entry->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        const auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(entry);
        if (!(allowed->Mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL)))
            continue;
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if (EqualSid(sid, owner)) {
            readers.owner = true;
        } else if (!IsWellKnownSid(sid, WinLocalSystemSid) && !IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
            wchar_t* text = nullptr;
            ConvertSidToStringSidW(sid, &text);
            readers.others << (text ? QString::fromWCharArray(text) : QStringLiteral("?"));
            LocalFree(text);
        }
    }
    return readers;
}

class Win32FilePrivacy : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // A file made with the access list an SDDL string gives it.
    QString MadeWith(const char* name, const wchar_t* sddl)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
        const std::unique_ptr<void, LocalFreeDeleter> held(descriptor);
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
        const HANDLE file = CreateFileW(Native(path).c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        return path;
    }

    static bool OthersMayReadFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return OthersMayRead(file.handle());
    }

    QTemporaryDir folder;
};

// The settings file create makes: an access list of its own in which only
// its owner (with the system and the administrators) may read it.
TEST_F(Win32FilePrivacy, TheNewSettingsFileIsReadableByItsOwnerAlone)
{
    const QString path = folder.filePath(QStringLiteral("Vortaq.DLL"));
    CreateSettingsDatabase(path, QStringLiteral("a test key"));
    const Readers readers = ReadersOf(path);
    EXPECT_TRUE(readers.listed);
    EXPECT_TRUE(readers.owner);
    EXPECT_EQ(readers.others, QStringList());
    EXPECT_FALSE(OthersMayReadFile(path));
}

TEST_F(Win32FilePrivacy, AnOwnersFileIsNewOrNothing)
{
    const QString path = folder.filePath(QStringLiteral("passwords.json"));
    QString error;
    ASSERT_EQ(CreateOwnersFile(path, error), NewFileOutcome::Made);
    EXPECT_EQ(ReadersOf(path).others, QStringList());
    EXPECT_EQ(CreateOwnersFile(path, error), NewFileOutcome::Exists);
    EXPECT_EQ(CreateOwnersFile(folder.filePath(QStringLiteral("missing/passwords.json")), error),
              NewFileOutcome::Failed);
    // The system's own sentence: Wine words it otherwise than Windows.
    EXPECT_EQ(error, SystemErrorText(ERROR_PATH_NOT_FOUND));
}

struct AccessCase : NamedCase {
    const wchar_t* sddl;
    bool othersMayRead;
};

// OW is the file's owner, SY the system, BA the administrators, WD everyone.
const AccessCase kAccessLists[] = {
    {"owner_alone", L"D:P(A;;FA;;;OW)", false},
    {"owner_system_and_administrators", L"D:P(A;;FA;;;OW)(A;;FA;;;SY)(A;;FA;;;BA)", false},
    {"everyone_reads", L"D:P(A;;FA;;;OW)(A;;FR;;;WD)", true},
    {"no_access_list_at_all", L"D:NO_ACCESS_CONTROL", true},
};

class Win32AccessLists : public Win32FilePrivacy, public testing::WithParamInterface<AccessCase> {};

// The passwords file apply reads: refused when anyone but its owner may
// read it, as a group- or world-readable file is on Debian.
TEST_P(Win32AccessLists, OthersMayReadAsTheListSays)
{
    const QString path = MadeWith("passwords.json", GetParam().sddl);
    EXPECT_EQ(OthersMayReadFile(path), GetParam().othersMayRead);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32AccessLists, testing::ValuesIn(kAccessLists), CaseName());

// A pipe hands over what passes through it and keeps nothing for others.
TEST(Win32FilePrivacyOfStreams, APipeIsNoFileOthersCouldRead)
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(read), 0);
    ASSERT_GE(descriptor, 0);
    EXPECT_FALSE(OthersMayRead(descriptor));
    _close(descriptor);
    CloseHandle(write);
}

} // namespace
} // namespace quorlan::test_support
