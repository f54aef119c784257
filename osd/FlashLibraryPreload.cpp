#include "osd/FlashLibraryPreload.h"

#include "win32/Handles.h"

#include <windows.h>

namespace {

constexpr SIZE_T PreloadStackReservation = 64 * 1024;

DWORD WINAPI PreloadThread(LPVOID) {
  LoadLibraryA("flashobj.dll");
  return 0;
}

}  // namespace

void PreloadFlashLibrary() {
  // The thread runs on by itself; its handle is not needed.
  const win32::KernelHandle thread(
      CreateThread(nullptr, PreloadStackReservation, &PreloadThread, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
}
