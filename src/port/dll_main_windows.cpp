// The DLL's entry point. The C runtime has already built the library's static
// objects (the handler table, the module lock) when it is called; the module
// state is made on first use, never here. Per-thread notifications are
// turned off: the module keeps nothing per thread.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
