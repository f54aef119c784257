// Without a usable flashobj.dll the overlay shows no movie, yet every movie "calls
// back" where it would, asynchronously, so that every overlay still ends. This
// program runs in a folder of its own, without the player library, and takes the
// library's folder off its search path.
#include "osd/Flashosd.h"
#include "osd/InvokeRequest.h"
#include "osd/SilentPlayer.h"
#include "osd/tests/support/EventRecorder.h"
#include "osd/tests/support/ModuleSearch.h"
#include "tests/support/Waiting.h"

#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using osdtest::EventRecorder;

// The silent player on its own: which requests make which movie call back.
int g_calls = 0;
// g_calls is reset for each case, so a final count of exactly 1 proves a single callback per
// answered request.
void __stdcall CountCall(uintptr_t, uintptr_t, uintptr_t, uintptr_t) { ++g_calls; }

TEST(SilentPlayer, CallsBackAfterTheRequestsEachMovieAnswers) {
  formkit::TForm owner(nullptr);
  const FlashEntryPoints& silent = SilentPlayerEntryPoints();
  const struct {
    const wchar_t* movie;
    const char* function;
    const char* argument;
    bool callsBack;
  } cases[] = {
      {L"ZentrikProfileOn.swf", "externalCommand", "show", true},
      {L"ZentrikProfileOn.swf", "externalCommand", "end", true},
      {L"ZentrikProfileOn.swf", "changeLabel", "end", false},
      {L"ZentrikProfileOff.swf", "externalCommand", "show", true},
      {L"ZentrikProfileOff.swf", "externalCommand", "end", true},
      {L"QPSAuto.swf", "externalCommand", "show", false},
      {L"QPSAuto.swf", "externalCommand", "end", true},
      {L"Warning.swf", "changeContent", "x", false},
      {L"Warning.swf", "externalCommand", "show", false},
      {L"Warning.swf", "externalCommand", "end", true},
      {L"QPSManual.swf", "externalCommand", "show 2", false},
      {L"QPSManual.swf", "externalCommand", "play 3", false},
      {L"QPSManual.swf", "externalCommand", "End 3", true},
      {L"QPSManual.swf", "externalCommand", "End -1", true},
      {L"QPSManual.swf", "externalCommand", "end", false},
      {L"QPSManual.swf", "externalCommand", "End", false},
      {L"QPSManual.swf", "externalCommand", "End x", false},
      {L"QPSManual.swf", "externalCommand", "End 02", false},
      {L"Warning.swf", "externalCommand", "End 2", false},
      {L"QPSAuto.swf", "externalCommand", "End 2", false},
      {L"OCTuning.swf", "externalCommand", "end", false},
      {L"OCTuning.swf", "set2Digit", "133", false},
      {L"OCTuning.swf", "externalCommand", "in", true},
      {L"OCTuning.swf", "externalCommand", "out", true},
      {L"Other.swf", "externalCommand", "end", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.argument);
    // Builds the folder with mixed separators, as MoviePath does, so the file-name lookup must cut
    // at either kind of slash.
    const std::wstring path = std::wstring(L"C:\\Tools\\//Resource//") + c.movie;
    win32::WindowHandle player(silent.create(owner.Handle(), path.c_str()));
    ASSERT_TRUE(player);
    EXPECT_EQ(GetWindow(player.Get(), GW_OWNER), owner.Handle());
    silent.setCallback(player.Get(), &CountCall);
    g_calls = 0;
    const std::string request = InvokeRequest(c.function, c.argument);
    // The request is plain ASCII, so widening it byte by byte keeps every character.
    const std::wstring wide(request.begin(), request.end());
    BSTR text = SysAllocString(wide.c_str());
    FlashCallArgs args{};
    args.request = text;
    silent.callFunction(player.Get(), args);
    SysFreeString(text);
    // The count is still zero right after callFunction returns, which shows the callback is posted
    // and not made inside the request.
    EXPECT_EQ(g_calls, 0) << "never from inside the request";
    if (c.callsBack) {
      EXPECT_TRUE(zrtest::WaitUntil([] { return g_calls > 0; }, 5000));
    } else {
      // When no callback is expected, messages are pumped briefly so that any stray posted message
      // would arrive before the final check.
      zrtest::PumpFor(50);
    }
    EXPECT_EQ(g_calls, c.callsBack ? 1 : 0);
  }
}

TEST(SilentPlayer, ItsWindowsNeverAppear) {
  formkit::TForm owner(nullptr);
  const FlashEntryPoints& silent = SilentPlayerEntryPoints();
  win32::WindowHandle player(silent.create(owner.Handle(), L"x//Resource//Warning.swf"));
  ASSERT_TRUE(player);
  owner.SetVisible(true);
  // The show flag is stripped, but the position and size still apply.
  SetWindowPos(player.Get(), nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  EXPECT_FALSE(IsWindowVisible(player.Get()));
  RECT bounds{};
  GetWindowRect(player.Get(), &bounds);
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.right - bounds.left, 300) << "it moves and sizes like a player";
}

TEST(FlashLibrary, ALibraryWithoutTheEntryPointsIsReplacedByTheSilentPlayer) {
  const std::string noExports = win32::ProgramFolder() + "noexports";
  osdtest::SearchOnlySystemFolders(noExports);
  {
    // Confirms that the flashobj.dll found is the one without entry points. Its handle is released
    // at the end of the block, before the form loads any movie.
    win32::ModuleHandle library(LoadLibraryA("flashobj.dll"));
    ASSERT_TRUE(library) << "the test's flashobj.dll without entry points must be found";
    ASSERT_EQ(GetProcAddress(library.Get(), "flash_create"), nullptr);
  }
  const char* keys[] = {"ZentrikProfileOn", "ZentrikProfileOff", "QPSAuto", "QPSManual", "OCTuning", "Warning"};
  const char* files[] = {"ZentrikProfileOn.swf", "ZentrikProfileOff.swf", "QPSAuto.swf",
                         "QPSManual.swf",        "OCTuning.swf",          "Warning.swf"};
  auto form = std::make_unique<TFlashOsdForm>(nullptr);
  for (int movie = 0; movie < 6; ++movie) form->LoadMovie(keys[movie], files[movie], 400, 650);
  // After six movies have been loaded, flashobj.dll is no longer loaded, so the form released the
  // library once it found no entry points.
  EXPECT_EQ(GetModuleHandleA("flashobj.dll"), nullptr) << "an unusable library is not kept";
  // Slot 5 is Warning. It still has a window, which comes from the silent player.
  ASSERT_NE(form->Slot(5).player->Handle(), nullptr);

  EventRecorder recorder;
  form->SetMovieEvent(formkit::Bind(&recorder, &EventRecorder::OnEvent));
  // Warning answers only "end", so SendShow must cause no callback.
  form->SelectMovie(5);
  form->SendShow();
  EXPECT_FALSE(IsWindowVisible(form->Slot(5).player->Handle()));
  form->SendEnd();
  // The callback is posted, so nothing is recorded until messages are pumped.
  EXPECT_EQ(recorder.calls, 0);
  ASSERT_TRUE(zrtest::WaitUntil([&] { return recorder.calls > 0; }, 5000));
  zrtest::PumpFor(100);
  EXPECT_EQ(recorder.calls, 1) << "the warning calls back after \"end\" only";
  // The event is expected with a null sender.
  EXPECT_EQ(recorder.lastSender, nullptr);
}

// A library that makes no window for any movie, as when the system has none left.
HWND __stdcall MakeNoWindow(HWND, const wchar_t*) { return nullptr; }
// Returns 0 for every call, so neither the callback nor any request is taken.
int __stdcall TakeNoCallback(HWND, FlashCallCallback) { return 0; }
int __stdcall TakeNoRequest(HWND, FlashCallArgs) { return 0; }

TEST(FlashLibrary, APlayerWhoseWindowTheLibraryCouldNotMakeIsSilentInstead) {
  // Installs a library whose create never makes a window, so every player must fall back to the
  // silent player.
  static const FlashEntryPoints noWindows{&MakeNoWindow, &TakeNoCallback, &TakeNoRequest};
  InstallFlashLibrary(noWindows);
  const char* keys[] = {"ZentrikProfileOn", "ZentrikProfileOff", "QPSAuto"};
  const char* files[] = {"ZentrikProfileOn.swf", "ZentrikProfileOff.swf", "QPSAuto.swf"};
  auto form = std::make_unique<TFlashOsdForm>(nullptr);
  for (int movie = 0; movie < 3; ++movie) form->LoadMovie(keys[movie], files[movie], 400, 650);
  // Slot 2 is QPSAuto, which answers only "end".
  const TTransFlash* player = form->Slot(2).player;
  ASSERT_NE(player->Handle(), nullptr) << "the silent player's window";

  EventRecorder recorder;
  form->SetMovieEvent(formkit::Bind(&recorder, &EventRecorder::OnEvent));
  form->SelectMovie(2);
  form->SendShow();
  EXPECT_FALSE(IsWindowVisible(player->Handle()));
  form->SendEnd();
  ASSERT_TRUE(zrtest::WaitUntil([&] { return recorder.calls > 0; }, 5000)) << "it calls back after \"end\"";
  zrtest::PumpFor(100);
  EXPECT_EQ(recorder.calls, 1);
}

}  // namespace
