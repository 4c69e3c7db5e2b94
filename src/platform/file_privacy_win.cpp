#include "platform/file_privacy.h"
#include "platform/system_error_win.h"

#include <QDir>

#include <memory>
#include <string>

#include <aclapi.h>
#include <io.h>
#include <windows.h>

namespace quorlan {

namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

// The account this process runs as; empty when the system cannot tell.
std::unique_ptr<BYTE[]> ProcessUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto user = std::make_unique<BYTE[]>(size);
    const BOOL read = size != 0 && GetTokenInformation(token, TokenUser, user.get(), size, &size);
    CloseHandle(token);
    return read ? std::move(user) : nullptr;
}

PSID SidOf(const std::unique_ptr<BYTE[]>& user)
{
    return user ? reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid : nullptr;
}

// Those who may read the file without being others: its owner, this user,
// the owner's rights, the system and the administrators.
bool IsOwnerSide(PSID sid, PSID owner, PSID user)
{
    return (owner && EqualSid(sid, owner)) || (user && EqualSid(sid, user))
           || IsWellKnownSid(sid, WinCreatorOwnerRightsSid) || IsWellKnownSid(sid, WinLocalSystemSid)
           || IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

} // namespace

bool OthersMayRead(int fileDescriptor)
{
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fileDescriptor));
    if (file == INVALID_HANDLE_VALUE)
        return true;
    // A pipe or a console hands over what passes through it; only a file on
    // disk keeps it for others to read.
    if (GetFileType(file) != FILE_TYPE_DISK)
        return false;
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A file whose access list cannot be read counts as open to others.
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &access, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return true;
    const std::unique_ptr<void, LocalFreeDeleter> held(descriptor);
    // No list at all lets everyone in.
    if (!access)
        return true;
    const std::unique_ptr<BYTE[]> user = ProcessUser();
    constexpr ACCESS_MASK kReads = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL | MAXIMUM_ALLOWED;
    for (DWORD i = 0; i < access->AceCount; ++i) {
        ACE_HEADER* entry = nullptr;
        if (!GetAce(access, i, reinterpret_cast<void**>(&entry)))
            return true;
        // An entry only for what is made inside does not apply to the file.
        if (entry->AceType != ACCESS_ALLOWED_ACE_TYPE || (entry->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(entry);
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if ((allowed->Mask & kReads) && !IsOwnerSide(sid, owner, SidOf(user)))
            return true;
    }
    return false;
}

NewFileOutcome CreateOwnersFile(const QString& path, QString& error)
{
    const std::unique_ptr<BYTE[]> user = ProcessUser();
    BYTE system[SECURITY_MAX_SID_SIZE];
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof system;
    DWORD administratorsSize = sizeof administrators;
    BYTE list[512];
    auto* access = reinterpret_cast<PACL>(list);
    SECURITY_DESCRIPTOR descriptor;
    // Protected: the folder's inheritable entries (Users may read, in a
    // program's folder) are not added to the file's own.
    if (!user || !CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize)
        || !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &administratorsSize)
        || !InitializeAcl(access, sizeof list, ACL_REVISION)
        || !AddAccessAllowedAce(access, ACL_REVISION, FILE_ALL_ACCESS, SidOf(user))
        || !AddAccessAllowedAce(access, ACL_REVISION, FILE_ALL_ACCESS, system)
        || !AddAccessAllowedAce(access, ACL_REVISION, FILE_ALL_ACCESS, administrators)
        || !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)
        || !SetSecurityDescriptorDacl(&descriptor, TRUE, access, FALSE)
        || !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
        error = SystemErrorText(GetLastError());
        return NewFileOutcome::Failed;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return NewFileOutcome::Made;
    }
    const DWORD code = GetLastError();
    error = SystemErrorText(code);
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? NewFileOutcome::Exists : NewFileOutcome::Failed;
}

} // namespace quorlan
