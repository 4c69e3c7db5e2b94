#pragma once

#include <windows.h>

namespace quorlan::test_support {

// Wine's ntdll names its own version; Windows' has no such export. Tests
// that Wine cannot mean what Windows means check less there, and say so in
// their names.
inline bool RunsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace quorlan::test_support
