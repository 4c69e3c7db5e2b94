// A library that does nothing: the one a stranger leaves in the current
// folder under a name a program might load.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
