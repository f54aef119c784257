// Entry point: decides whether the program runs at all, claims its single instance,
// builds the three forms and runs the message loop until the service says quit.
#include "app/Main.h"
#include "app/PreRunChecks.h"
#include "formkit/Application.h"
#include "formkit/Exception.h"
#include "osd/EntryPoint.h"
#include "osd/Flashosd.h"
#include "osd/Status.h"
#include "win32/Handles.h"

#include <windows.h>

#include <cstdlib>  // __argc, __argv

namespace {

// Libraries loaded at run time (the player library by its plain name) come from the
// program's folder and the system's, never from the current folder or along the
// path, where anyone could plant one for an elevated program to run.
void LoadLibrariesOnlyFromSafeFolders() {
  SetDllDirectoryW(L"");
  // Not on every Windows 7: looked up.
  using SetDefaultDllDirectoriesFunc = BOOL(WINAPI*)(DWORD);
  if (const auto setDefault = EntryPoint<SetDefaultDllDirectoriesFunc>(GetModuleHandleW(L"kernel32.dll"),
                                                                       "SetDefaultDllDirectories")) {
    setDefault(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LoadLibrariesOnlyFromSafeFolders();
  // Held until the process ends, also while a start-up error is shown: a second
  // start finds it and leaves silently.
  static win32::KernelHandle instance;
  try {
    // The program path is __argv[0], not a parameter.
    const bool quiet = HasQuietSwitch(__argc - 1, __argv + 1);
    if (!RunPreRunChecks(quiet)) return 0;

    instance.Reset(CreateMutexA(nullptr, TRUE, ServiceGuid));
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    formkit::TApplication* application = formkit::Application();
    application->SetShowMainForm(false);
    application->Initialize();
    application->CreateForm(MainForm);
    application->CreateForm(FlashOsdForm);
    application->CreateForm(StatusForm);
    MainForm->StartRemote();
    application->Run();
  } catch (const formkit::Exception& error) {
    formkit::Application()->ShowException(error);
  }
  return 0;
}
