/*
 * Puts movie player windows on the overlay form and routes their call-backs. TTransFlash wraps one
 * player window made through the entry points that LoadFlashLibrary returns, or through the silent
 * player's entry points when no window is made. It keeps its position relative to the form and
 * turns its visible and suppressed flags into single SetWindowPos calls. TFlashOsdForm fills a
 * table of 16 keyed slots through LoadMovie; SelectMovie sets MovieState and the current player,
 * and the Send methods build InvokeRequest text for that player. Every movie's call-back arrives
 * at OnMovieCall, where HandleMovieCall chooses a DisplayEvents handler or the movie event
 * according to MovieState.
 */
#include "osd/Flashosd.h"

#include "osd/InvokeRequest.h"
#include "osd/OverlayStyle.h"
#include "osd/SilentPlayer.h"

#include "formkit/Application.h"
#include "formkit/Assert.h"
#include "formkit/Screen.h"
#include "win32/ProgramPath.h"

#include <oleauto.h>

#include <string_view>

// Shared state: SelectMovie writes a slot index here, SendOut writes 6, and HandleMovieCall writes
// 7 or 8 and reads the value to pick the handler.
std::int32_t MovieState = 0;
TFlashOsdForm* FlashOsdForm = nullptr;

namespace {

// Both are stored by value; an empty closure is skipped by the checks in HandleMovieCall and
// OnTimer.
formkit::TNotifyEvent g_movieEvent;
DisplayEvents g_displayEvents;

constexpr std::string_view ExternalCommand = "externalCommand";

// Uses two calls: the first, with no output buffer, measures the wide length, and the second fills
// the string. The explicit input size means no terminator is counted. An empty input returns early
// because a zero-length input makes the conversion call fail.
std::wstring AnsiToWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

// Releases the string with SysFreeString when the Bstr goes out of scope, which for CallFunction
// is after the library call returns.
struct BstrDeleter {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrDeleter>;

// Returns the window's rectangle in screen coordinates; if the call fails, the zeroed rectangle
// makes offsets count from the origin.
RECT WindowBounds(HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  return bounds;
}

}  // namespace

// --- TTransFlash -------------------------------------------------------------

TTransFlash::TTransFlash(HWND parent, const std::wstring& path)
    : m_library(&LoadFlashLibrary()), m_handle(m_library->create(parent, path.c_str())), m_parent(parent) {
  // The silent player is tried only when it was not already the one used, so a failure of the
  // silent player itself is not retried; if that fails too, the handle stays empty.
  if (!m_handle && m_library != &SilentPlayerEntryPoints()) {
    // Without a window the movie would swallow its requests and never call back,
    // and its display would never end: the silent player stands in for it.
    m_library = &SilentPlayerEntryPoints();
    m_handle.Reset(m_library->create(parent, path.c_str()));
  }
}

void TTransFlash::MoveTo(int x, int y) {
  m_offsetX = x;
  m_offsetY = y;
  ApplyBounds(SWP_NOSIZE);
}

void TTransFlash::Resize(unsigned width, unsigned height) {
  m_width = width;
  m_height = height;
  ApplyBounds(SWP_NOMOVE);
}

void TTransFlash::SetBounds(int x, int y, unsigned width, unsigned height) {
  m_offsetX = x;
  m_offsetY = y;
  m_width = width;
  m_height = height;
  // One repositioning for both: six players are placed while the first display waits.
  ApplyBounds(0);
}

// Example: with the parent window at (100, 50) and the offset at (20, 30), the player goes to
// (120, 80). Under SWP_NOMOVE the coordinates are ignored, so the parent's rectangle is not read.
void TTransFlash::ApplyBounds(UINT keep) {
  // The offset counts from the owner's corner.
  const RECT parent = (keep & SWP_NOMOVE) ? RECT{} : WindowBounds(m_parent);
  SetWindowPos(Handle(), nullptr, parent.left + m_offsetX, parent.top + m_offsetY, static_cast<int>(m_width),
               static_cast<int>(m_height), keep | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TTransFlash::SetVisible(bool visible) {
  m_visible = visible;
  ApplyVisibility();
}

void TTransFlash::Suppress() {
  m_suppressed = true;
  ApplyVisibility();
}

void TTransFlash::Unsuppress() {
  m_suppressed = false;
  ApplyVisibility();
}

void TTransFlash::ApplyVisibility() {
  const bool shown = !m_suppressed && m_visible;
  // Every display hides or shows all six players; a window already as asked is left
  // alone, so that only the ones that change cost a repositioning.
  if ((IsWindowVisible(Handle()) != FALSE) == shown) return;
  // With size, position and z-order kept, this call changes only whether the window is shown.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TTransFlash::SetCallback(FlashCallCallback callback) { m_library->setCallback(Handle(), callback); }

void TTransFlash::CallFunction(const std::wstring& request) {
  // Copies the request with an explicit length into a BSTR; if allocation fails, the request is
  // dropped without any report.
  const Bstr text(SysAllocStringLen(request.data(), static_cast<UINT>(request.size())));
  if (!text) return;
  // Zero-initialised, so every field except the request keeps its default.
  FlashCallArgs args{};
  args.request = text.get();
  m_library->callFunction(Handle(), args);
}

// --- movie call-backs ----------------------------------------------------------

const formkit::TNotifyEvent& MovieEvent() { return g_movieEvent; }

// Copies the handlers, replacing any that were installed earlier.
void InstallDisplayEvents(const DisplayEvents& events) { g_displayEvents = events; }

namespace {

// Example: ShowNotice for profile on selects slot 0. The first call-back fires noticeMovieReady(0)
// and moves MovieState to 7, so later call-backs reach the movie event. State 4 is left unchanged,
// so every digit call-back fires digitMovieReady until SendOut sets 6. Values not listed, such as
// slot indexes above 5, are ignored.
void HandleMovieCall() {
  switch (MovieState) {
    case 0:
      if (g_displayEvents.noticeMovieReady) g_displayEvents.noticeMovieReady(0);
      MovieState = MovieStateProfileOnShown;
      break;
    case 1:
      if (g_displayEvents.noticeMovieReady) g_displayEvents.noticeMovieReady(1);
      MovieState = MovieStateProfileOffShown;
      break;
    case 4:
      if (g_displayEvents.digitMovieReady) g_displayEvents.digitMovieReady();
      break;
    case 2:
    case 3:
    case 5:
    case MovieStateDigitsLeaving:
    case MovieStateProfileOnShown:
    case MovieStateProfileOffShown:
      if (g_movieEvent) g_movieEvent(nullptr);
      break;
    default:
      break;
  }
}

}  // namespace

void __stdcall OnMovieCall(uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  // Called from the player's window procedure: an exception must stop here.
  formkit::CallHandlingExceptions(&HandleMovieCall);
}

// --- placement -------------------------------------------------------------------

POINT CentredMoviePosition(int screenWidth, int screenHeight, unsigned width, unsigned height) {
  // Converting to int first lets a movie wider than the screen get a negative x. Example on a
  // 1920×1080 screen with a 400×650 movie: x = 760 and y = (1080 − 435.5) × 0.5 = 322.25, which
  // becomes 322.
  const int movieWidth = static_cast<int>(width);
  const int movieHeight = static_cast<int>(height);
  POINT position;
  position.x = (screenWidth - movieWidth) / 2;
  if (screenHeight < movieHeight) {
    // Example: a screen height of 600 and a movie height of 650 give y = 85.
    position.y = screenHeight / 7;
  } else {
    position.y = static_cast<LONG>((screenHeight - 0.67 * movieHeight) * 0.5);
  }
  return position;
}

std::wstring MoviePath(const std::string& programFolder, const std::string& file) {
  // The doubled forward slashes are part of the path the movies have always had.
  return AnsiToWide(programFolder + "//Resource//" + file);
}

namespace {
// Reads the screen size on every call, so CentreMovie after a resolution change uses the new size.
POINT CentredOnScreen(unsigned width, unsigned height) {
  return CentredMoviePosition(formkit::Screen()->Width(), formkit::Screen()->Height(), width, height);
}
}  // namespace

// --- TFlashOsdForm ------------------------------------------------------------------

TFlashOsdForm::TFlashOsdForm(formkit::TComponent* owner)
    : TForm(owner), Background(new formkit::TImage(this)), Timer(new formkit::TTimer(this)) {
  SetBorderStyle(formkit::bsNone);
  SetCaption("FlashOsdForm");
  // Borderless: the window is exactly its client area.
  SetBounds(310, 190, 277, 206);
  // Starting size only; OsdPresenter::FitToScreen stretches the background to the screen.
  Background->SetBounds(0, 0, 161, 169);
  Background->SetStretch(true);
  // The timer stays off until OsdPresenter::SetHideTimer(true) turns it on.
  Timer->SetEnabled(false);
  Timer->SetInterval(HideTimeoutMs);
  Timer->SetOnTimer(formkit::Bind(this, &TFlashOsdForm::OnTimer));
}

TFlashOsdForm::~TFlashOsdForm() = default;

void TFlashOsdForm::CreateParams(formkit::TCreateParams& params) {
  TForm::CreateParams(params);
  params.ExStyle = OverlayExStyle(params.ExStyle);
}

const MovieSlot& TFlashOsdForm::Slot(int index) const {
  ZR_ASSERT(index >= 0 && index < SlotCount);
  return m_slots[static_cast<size_t>(index)];
}

int TFlashOsdForm::FindSlot(const std::string& key) const {
  for (int index = 0; index < SlotCount; ++index) {
    const MovieSlot& slot = m_slots[static_cast<size_t>(index)];
    if (slot.inUse && slot.key == key) return index;
  }
  return -1;
}

// The duplicate check comes first, so a key is never held by two slots. The first free slot in
// index order is taken, so loading movies in table order gives each one its row's index.
int TFlashOsdForm::AllocateSlot(const std::string& key) {
  if (FindSlot(key) != -1) return -1;
  for (int index = 0; index < SlotCount; ++index) {
    MovieSlot& slot = m_slots[static_cast<size_t>(index)];
    if (!slot.inUse) {
      slot.key = key;
      slot.inUse = 1;
      return index;
    }
  }
  return -1;
}

void TFlashOsdForm::LoadMovie(const std::string& key, const std::string& file, unsigned width, unsigned height) {
  // The position is computed even when the slot is refused below.
  const POINT position = CentredOnScreen(width, height);
  const int index = AllocateSlot(key);
  if (index == -1) return;
  MovieSlot& slot = m_slots[static_cast<size_t>(index)];
  slot.path = MoviePath(win32::ProgramFolder(), file);
  // m_players owns the player; the slot keeps a raw pointer that stays valid for as long as the
  // form holds m_players.
  m_players.push_back(std::make_unique<TTransFlash>(Handle(), slot.path));
  slot.player = m_players.back().get();
  slot.player->SetBounds(position.x, position.y, width, height);
  // Starts hidden and routes its call-backs to OnMovieCall.
  slot.player->SetVisible(false);
  slot.player->SetCallback(&OnMovieCall);
}

void TFlashOsdForm::CentreMovie(const std::string& key, unsigned width, unsigned height) {
  const POINT position = CentredOnScreen(width, height);
  const int index = FindSlot(key);
  // Only the position changes; the size set by LoadMovie is kept.
  if (index != -1) m_slots[static_cast<size_t>(index)].player->MoveTo(position.x, position.y);
}

// Overwrites MovieState, including any state of 6, 7 or 8. For a slot that was never loaded the
// player is null, which Send and ShowCurrent check for.
void TFlashOsdForm::SelectMovie(int index) {
  ZR_ASSERT(index >= 0 && index < SlotCount);
  MovieState = index;
  m_currentPlayer = m_slots[static_cast<size_t>(index)].player;
}

// Calls the member function on every player, in creation order.
void TFlashOsdForm::ForEachPlayer(void (TTransFlash::*action)()) {
  for (const auto& player : m_players) (player.get()->*action)();
}

// Lifting suppression puts back on screen every player whose own visibility is set, then the
// current one is made visible.
void TFlashOsdForm::ShowCurrent() {
  ForEachPlayer(&TTransFlash::Unsuppress);
  if (m_currentPlayer) m_currentPlayer->SetVisible(true);
}

void TFlashOsdForm::HideCurrent() {
  // Suppressing first takes all players off the screen; the current one is then also marked not
  // visible, so a later Unsuppress does not bring it back by itself.
  ForEachPlayer(&TTransFlash::Suppress);
  if (m_currentPlayer) m_currentPlayer->SetVisible(false);
}

void TFlashOsdForm::Send(const std::string& request) {
  if (m_currentPlayer) m_currentPlayer->CallFunction(AnsiToWide(request));
}

void TFlashOsdForm::SendRequest(const std::string& request) {
  Send(request);
  // Sleeps on the calling thread, so no messages are handled during those 100 ms.
  Sleep(RequestSettleMs);
}

void TFlashOsdForm::SendShow() {
  Send(InvokeRequest(ExternalCommand, "show"));
  ShowCurrent();
}

void TFlashOsdForm::SendEnd() { Send(InvokeRequest(ExternalCommand, "end")); }

void TFlashOsdForm::SendShowLevel(int level) {
  // The request goes out, the movie gets its settle time, and only then is the player shown.
  Send(InvokeRequest(ExternalCommand, "show " + std::to_string(level)));
  Sleep(RequestSettleMs);
  ShowCurrent();
}

void TFlashOsdForm::SendPlay(int level) { Send(InvokeRequest(ExternalCommand, "play " + std::to_string(level))); }

void TFlashOsdForm::SendEndLevel(int level) {
  // The request text starts with a capital "End", unlike the "end" sent by SendEnd.
  Send(InvokeRequest(ExternalCommand, "End " + std::to_string(level)));
}

void TFlashOsdForm::SendIn() {
  Send(InvokeRequest(ExternalCommand, "in"));
  ShowCurrent();
}

void TFlashOsdForm::SendSet2Digit(int value) {
  // Uses its own function name rather than externalCommand.
  Send(InvokeRequest("set2Digit", std::to_string(value)));
  Sleep(RequestSettleMs);
}

void TFlashOsdForm::SendOut() {
  // MovieState is set before sending, so any later call-back from the digit movie goes to the
  // movie event instead of digitMovieReady.
  MovieState = MovieStateDigitsLeaving;
  Send(InvokeRequest(ExternalCommand, "out"));
}

void TFlashOsdForm::SetMovieEvent(const formkit::TNotifyEvent& handler) { g_movieEvent = handler; }

void TFlashOsdForm::OnTimer(formkit::TObject*) {
  // The timer is stopped first, so it fires once for each time SetHideTimer turns it on.
  Timer->SetEnabled(false);
  if (g_displayEvents.hideTimeout) g_displayEvents.hideTimeout();
}
