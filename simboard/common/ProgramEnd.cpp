/*
 * Closes a window and waits, up to a timeout, for the process that owns it to end.
 */
#include "simboard/common/ProgramEnd.h"

#include "win32/Handles.h"

namespace simboard {

bool CloseAndWaitForExit(HWND window, DWORD timeoutMs) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // The process is opened before WM_CLOSE is posted, so a process that exits at once still leaves
  // a handle to wait on.
  win32::KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!PostMessageW(window, WM_CLOSE, 0, 0)) return false;
  return process && WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace simboard
