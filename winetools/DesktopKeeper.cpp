// Keeps the desktop of a Wine prefix in use, so that it stays up between the short
// programs that the build, the tests and the scripts run there.
//
// Wine starts the desktop process (explorer.exe /desktop) when a program first needs
// the desktop and ends it about a second after the last program using it has gone.
// A desktop process started by a test inherits the test's standard handles, so
// whoever reads them (ctest, a pipe) waits for that second as well, test after test.
// Started once with its handles on /dev/null, this program holds the desktop until
// the prefix's server ends it. Given a file's path, it creates that file once it
// holds the desktop, so that its starter can wait for that.
#include "win32/Handles.h"

#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (GetDesktopWindow() == nullptr) {
    return 1;
  }
  if (__argc > 1) {
    const win32::FileHandle ready(
        CreateFileA(__argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  Sleep(INFINITE);
  return 0;
}
