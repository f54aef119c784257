/*
 * Narrows PATH to the system and Windows folders, with `extra` first when given, and makes the
 * program's folder the current folder.
 */
#include "osd/tests/support/ModuleSearch.h"

#include "win32/ProgramPath.h"

#include <windows.h>

namespace osdtest {

void SearchOnlySystemFolders(const std::string& extra) {
  char system[MAX_PATH] = {};
  char windows[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  GetWindowsDirectoryA(windows, MAX_PATH);
  std::string path = std::string(system) + ";" + windows;
  if (!extra.empty()) path = extra + ";" + path;
  SetEnvironmentVariableA("PATH", path.c_str());
  SetCurrentDirectoryA(win32::ProgramFolder().c_str());
}

}  // namespace osdtest
