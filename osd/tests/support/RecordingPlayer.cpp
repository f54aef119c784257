/*
 * Stands in for the player library. Instance installs three recording entry points once, and each
 * creation, request and window show is appended to the singleton's lists for tests to read and
 * Clear. Call-backs registered per player window are kept in a map, so CallBack can fire them as a
 * player would.
 */
#include "osd/tests/support/RecordingPlayer.h"

#include "tests/support/Waiting.h"

#include <map>
#include <stdexcept>

namespace osdtest {

namespace {

constexpr wchar_t ClassName[] = L"OsdTestPlayer";

// Maps each player window to the call-back registered for it. An entry is removed when its window
// is destroyed.
std::map<HWND, FlashCallCallback>& Callbacks() {
  static std::map<HWND, FlashCallCallback> callbacks;
  return callbacks;
}

std::string WideToAnsi(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), size, nullptr, nullptr);
  return ansi;
}

LRESULT CALLBACK PlayerProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Records each showing of a player window with a tick, so tests can order it against the
  // requests.
  if (msg == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
    RecordingPlayer::Instance().shown.push_back({window, zrtest::NowMs()});
  if (msg == WM_NCDESTROY) Callbacks().erase(window);
  return DefWindowProcW(window, msg, wParam, lParam);
}

HWND __stdcall RecordingCreate(HWND parent, const wchar_t* path) {
  // The window class is registered once. If registration fails, every creation throws.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &PlayerProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ClassName;
    return RegisterClassW(&windowClass) != 0;
  }();
  if (!registered) throw std::runtime_error("no player window class");
  HWND player = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, ClassName, L"", WS_POPUP, 0, 0, 10, 10, parent,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  RecordingPlayer::Instance().creations.push_back({parent, path, player});
  return player;
}

int __stdcall RecordingSetCallback(HWND player, FlashCallCallback callback) {
  Callbacks()[player] = callback;
  return 1;
}

int __stdcall RecordingCallFunction(HWND player, FlashCallArgs args) {
  // The request is a BSTR, and converting it by its length keeps the terminator out of the text.
  const int length = static_cast<int>(SysStringLen(args.request));
  // Also notes whether the player's window was visible when the request arrived.
  RecordingPlayer::Instance().requests.push_back(
      {player, WideToAnsi(args.request, length), zrtest::NowMs(), IsWindowVisible(player) != FALSE});
  return 1;
}

const FlashEntryPoints Recording{&RecordingCreate, &RecordingSetCallback, &RecordingCallFunction};

}  // namespace

RecordingPlayer& RecordingPlayer::Instance() {
  // Never deleted, so the recorder outlives every test that uses it.
  static RecordingPlayer* player = [] {
    InstallFlashLibrary(Recording);
    return new RecordingPlayer;
  }();
  return *player;
}

void RecordingPlayer::Clear() {
  creations.clear();
  requests.clear();
  shown.clear();
}

std::vector<std::string> RecordingPlayer::RequestTexts() const {
  std::vector<std::string> texts;
  for (const auto& request : requests) texts.push_back(request.text);
  return texts;
}

FlashCallCallback RecordingPlayer::CallbackOf(HWND player) const {
  const auto found = Callbacks().find(player);
  return found == Callbacks().end() ? nullptr : found->second;
}

void RecordingPlayer::CallBack(HWND player) const {
  // Fires the registered call-back with zeros, as the tests call OnMovieCall. Nothing happens when
  // no call-back is registered.
  if (FlashCallCallback callback = CallbackOf(player)) callback(0, 0, 0, 0);
}

std::string ExternalCommand(const std::string& command) {
  return "<invoke name=\"externalCommand\" returntype=\"xml\"><arguments><string>" + command +
         "</string></arguments></invoke>";
}

}  // namespace osdtest
