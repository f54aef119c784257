// The exported entry points: requests are read and understood here, on the
// caller's thread, and handed to the player window's own thread.
#include "animplayer/flashobj.h"

#include "animplayer/LibraryPreparation.h"
#include "animplayer/PlayerLog.h"
#include "animplayer/PlayerWindow.h"
#include "animplayer/movie/InvokeRequest.h"
#include "animplayer/movie/MovieCommand.h"
#include "animplayer/movie/MovieFile.h"
#include "animplayer/movie/WideText.h"

#include <new>
#include <string_view>

namespace {

constexpr wchar_t RefuseVariable[] = L"FLASHOBJ_REFUSE";

// For tests of hosts: whether FLASHOBJ_REFUSE names this movie's file ("*" names
// every movie), so that no window is made for it, as when the system has none left.
bool IsRefused(std::wstring_view moviePath) {
  wchar_t list[512];
  const DWORD length = GetEnvironmentVariableW(RefuseVariable, list, 512);
  if (length == 0 || length >= 512) return false;
  const std::wstring_view file = animplayer::MovieFileName(moviePath);
  std::wstring_view rest(list, length);
  while (!rest.empty()) {
    const size_t separator = rest.find(L';');
    const std::wstring_view name = rest.substr(0, separator);
    if (name == L"*" || animplayer::EqualsIgnoringCase(name, file)) return true;
    rest = separator == std::wstring_view::npos ? std::wstring_view() : rest.substr(separator + 1);
  }
  return false;
}

}  // namespace

HWND __stdcall flash_create(HWND parent, const wchar_t* moviePath) {
  try {
    if (IsRefused(moviePath ? moviePath : L"")) {
      animplayer::LogPlayerRefused(moviePath ? moviePath : L"");
      return nullptr;
    }
    const HWND player = animplayer::PlayerWindow::Create(parent, moviePath);
    animplayer::LogPlayerCreated(player, moviePath ? moviePath : L"");
    return player;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int __stdcall flash_setFlashCallCallbackFunc(HWND player, FlashCallCallback callback) {
  return animplayer::PlayerWindow::SetCallback(player, callback) ? 1 : 0;
}

int __stdcall flash_callFunction(HWND player, FlashCallArgs args) {
  if (args.request == nullptr) return 0;
  // The length comes from the BSTR's prefix; a request longer than any we know is
  // refused before a character of it is read.
  const UINT length = SysStringLen(args.request);
  if (length > animplayer::kMaxRequestChars) return 0;
  animplayer::LogRequest(player, std::wstring_view(args.request, length));
  try {
    const std::optional<animplayer::InvokeRequest> request =
        animplayer::ParseInvokeRequest(std::wstring_view(args.request, length));
    if (!request) return 0;
    const std::optional<animplayer::MovieCommand> command = animplayer::ToMovieCommand(*request);
    if (!command) return 0;
    return animplayer::PlayerWindow::SendCommand(player, *command) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int __stdcall flash_play(HWND player) { return animplayer::PlayerWindow::SetPlaying(player, true) ? 1 : 0; }

int __stdcall flash_stop(HWND player) { return animplayer::PlayerWindow::SetPlaying(player, false) ? 1 : 0; }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) animplayer::PrepareInBackground();
  // Unloaded by FreeLibrary (not at process exit): the class must not outlive its
  // window procedure. It stays registered while players still exist.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    animplayer::PlayerWindow::UnregisterPlayerClass();
  }
  return TRUE;
}
