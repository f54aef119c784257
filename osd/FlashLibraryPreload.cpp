#include "osd/FlashLibraryPreload.h"

#include <windows.h>

namespace {

constexpr SIZE_T PreloadStackReservation = 64 * 1024;

DWORD WINAPI PreloadThread(LPVOID) {
  LoadLibraryA("flashobj.dll");
  return 0;
}

}  // namespace

void PreloadFlashLibrary() {
  const HANDLE thread =
      CreateThread(nullptr, PreloadStackReservation, &PreloadThread, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread) CloseHandle(thread);
}
