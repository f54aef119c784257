// The presenter on the overlay form as start-up leaves it, with the recording
// player library: what each operation sends, in which order and with which waits,
// what it shows, and its two operations that the fade-out thread calls.
#include "osd/Flashosd.h"
#include "osd/OsdPresenter.h"
#include "osd/tests/support/DisplayWorld.h"
#include "osd/tests/support/FreshProcess.h"
#include "osd/tests/support/RecordingPlayer.h"
#include "tests/support/CallerTrace.h"
#include "tests/support/Waiting.h"

#include "win32/Handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

namespace {

using osdtest::ExternalCommand;
using osdtest::RecordingPlayer;

// Builds the request text a movie function call should carry: the function's name and one string
// argument inside invoke markup. The wrapping is 82 characters plus the name, so 93 with
// changeLabel.
std::string Invoke(const std::string& function, const std::string& argument) {
  return "<invoke name=\"" + function + "\" returntype=\"xml\"><arguments><string>" + argument +
         "</string></arguments></invoke>";
}

class PresenterTest : public ::testing::Test {
 protected:
  PresenterTest() : player(RecordingPlayer::Instance()) {}

  void SetUp() override {
    osdtest::EnsureDisplayWorld();
    player.Clear();
  }

  // Window of the movie player in the given slot. Requests and show records are keyed by this
  // window.
  HWND PlayerWindow(int slot) const { return FlashOsdForm->Slot(slot).player->Handle(); }
  bool FormShown() const { return IsWindowVisible(FlashOsdForm->Handle()) != FALSE; }
  // Loads the movies (first PlaceMovie) and forgets what that sent.
  void LoadMovies() {
    // The first PlaceMovie of the process creates the players. Clear forgets what that sent, so
    // each test counts only its own requests.
    presenter->PlaceMovie(OsdPresenter::MovieProfileOn);
    player.Clear();
  }

  RecordingPlayer& player;
  OsdPresenter* const presenter = OsdPresenter::Instance();
};

TEST_F(PresenterTest, TheFirstPlaceMovieMakesAllPlayersPresetsTheDigitsAndHidesEverything) {
  // Only a process whose movies were never loaded can observe the first load. Otherwise the test
  // reruns alone in a fresh process.
  if (FlashOsdForm->FindSlot("ZentrikProfileOn") != -1) {
    // Another test of this process has loaded the movies, for good.
    osdtest::RunCurrentTestInFreshProcess();
    return;
  }
  presenter->PlaceMovie(OsdPresenter::MovieQpsManual);
  // Six players are created, and each key below is found at its own slot index.
  ASSERT_EQ(player.creations.size(), 6u);
  const char* keys[] = {"ZentrikProfileOn", "ZentrikProfileOff", "QPSAuto", "QPSManual", "OCTuning", "Warning"};
  for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(FlashOsdForm->FindSlot(keys[slot]), slot) << keys[slot];
  // The load's only request presets the digits movie (slot 4). That movie becomes current with
  // MovieState 4, while nothing is shown.
  ASSERT_EQ(player.requests.size(), 1u);
  EXPECT_EQ(player.requests[0].text, Invoke("set2Digit", "133"));
  EXPECT_EQ(player.requests[0].player, PlayerWindow(OsdPresenter::MovieDigits));
  EXPECT_EQ(MovieState, 4);
  EXPECT_EQ(FlashOsdForm->CurrentPlayer(), FlashOsdForm->Slot(OsdPresenter::MovieDigits).player);
  EXPECT_FALSE(osdtest::AnyPlayerShown());
  EXPECT_TRUE(player.shown.empty());
  EXPECT_FALSE(FormShown());
  EXPECT_EQ(FlashOsdForm->Slot(OsdPresenter::MovieQpsManual).player->OffsetX(), 137);
  EXPECT_EQ(FlashOsdForm->Slot(OsdPresenter::MovieQpsManual).player->OffsetY(), 166);
}

TEST_F(PresenterTest, LaterPlaceMovieCallsOnlyCentreTheirMovie) {
  LoadMovies();
  // Fitting first gives the form its screen size, so the centring checked below happens within a
  // known area.
  presenter->FitToScreen();
  // Moves player 0 away, so the check proves that PlaceMovie put it back.
  SetWindowPos(PlayerWindow(0), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  presenter->PlaceMovie(OsdPresenter::MovieProfileOn);
  presenter->PlaceMovie(9);  // no such movie: nothing
  EXPECT_TRUE(player.creations.empty());
  EXPECT_TRUE(player.requests.empty());
  RECT bounds{};
  GetWindowRect(PlayerWindow(0), &bounds);
  EXPECT_EQ(bounds.left, 312);
  EXPECT_EQ(bounds.top, 166);
}

// One case of a presenter operation: the call, the exact request texts in order, the slot that
// should then be current and whether the form ends up shown.
struct ShowCase {
  const char* name;
  std::function<void(OsdPresenter&)> show;
  std::vector<std::string> requests;
  int movie;          // MovieState and current player afterwards
  bool formShown;
};

TEST_F(PresenterTest, EachOperationSendsItsRequestsToItsMovie) {
  LoadMovies();
  const std::string label = Invoke("changeLabel", "Profile A 3600MHz");
  const ShowCase cases[] = {
      {"ShowProfileOn", [](OsdPresenter& p) { p.ShowProfileOn("Profile A 3600MHz"); }, {label, ExternalCommand("show")},
       0, true},
      {"ShowProfileOff", [](OsdPresenter& p) { p.ShowProfileOff("Profile A 3600MHz"); },
       {label, ExternalCommand("show")}, 1, true},
      {"ShowQpsAuto", [](OsdPresenter& p) { p.ShowQpsAuto("Profile A 3600MHz"); }, {label, ExternalCommand("show")}, 2,
       true},
      {"ShowQpsManual", [](OsdPresenter& p) { p.ShowQpsManual(2); }, {ExternalCommand("show 2")}, 3, true},
      {"ShowDigits", [](OsdPresenter& p) { p.ShowDigits(42); }, {Invoke("set2Digit", "42"), ExternalCommand("in")}, 4,
       true},
      {"PresetDigits", [](OsdPresenter& p) { p.PresetDigits(7); }, {Invoke("set2Digit", "7")}, 4, false},
      {"ShowWarning", [](OsdPresenter& p) { p.ShowWarning("Warning", "Not running"); },
       {Invoke("changeLabel", "Warning"), Invoke("changeContent", "Not running"), ExternalCommand("show")}, 5, true},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // HideAll and Clear run before each case, so every operation starts from a hidden display and
    // an empty record.
    presenter->HideAll();
    player.Clear();
    c.show(*presenter);
    EXPECT_EQ(player.RequestTexts(), c.requests);
    // Every request must reach the case's own movie player, not whichever player was current
    // before.
    for (const auto& request : player.requests) EXPECT_EQ(request.player, PlayerWindow(c.movie));
    EXPECT_EQ(MovieState, c.movie);
    EXPECT_EQ(FormShown(), c.formShown);
    EXPECT_EQ(IsWindowVisible(PlayerWindow(c.movie)) != FALSE, c.formShown);
  }
}

TEST_F(PresenterTest, StepOperationsGoToTheCurrentMovie) {
  LoadMovies();
  // Makes the QPS manual movie (slot 3) current. All the step operations below target it,
  // SetDigits included, even though its request names the digit function.
  presenter->ShowQpsManual(1);
  const ShowCase cases[] = {
      {"PlayLevel", [](OsdPresenter& p) { p.PlayLevel(4); }, {ExternalCommand("play 4")}, 3, true},
      {"EndLevel", [](OsdPresenter& p) { p.EndLevel(4); }, {ExternalCommand("End 4")}, 3, true},
      {"EndMovie", [](OsdPresenter& p) { p.EndMovie(); }, {ExternalCommand("end")}, 3, true},
      {"SetDigits", [](OsdPresenter& p) { p.SetDigits(35); }, {Invoke("set2Digit", "35")}, 3, true},
      {"LeaveDigits", [](OsdPresenter& p) { p.LeaveDigits(); }, {ExternalCommand("out")}, MovieStateDigitsLeaving,
       true},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    player.Clear();
    c.show(*presenter);
    EXPECT_EQ(player.RequestTexts(), c.requests);
    for (const auto& request : player.requests) EXPECT_EQ(request.player, PlayerWindow(3));
    // Only LeaveDigits moves the state, to MovieStateDigitsLeaving; the other operations keep
    // state 3.
    EXPECT_EQ(MovieState, c.movie);
    EXPECT_EQ(FormShown(), c.formShown);
  }
  EXPECT_EQ(FlashOsdForm->CurrentPlayer(), FlashOsdForm->Slot(3).player) << "the movie stays current";
}

TEST_F(PresenterTest, AWarningSendsLabelThenContentEachWithItsWaitAndOnlyThenShows) {
  LoadMovies();
  presenter->PlaceMovie(OsdPresenter::MovieWarning);
  presenter->ShowWarning("Title", "Content");
  ASSERT_EQ(player.requests.size(), 3u);
  EXPECT_EQ(player.requests[0].text, Invoke("changeLabel", "Title"));
  EXPECT_EQ(player.requests[1].text, Invoke("changeContent", "Content"));
  EXPECT_EQ(player.requests[2].text, ExternalCommand("show"));
  // Tick differences are unsigned: at least 95 ms must pass between consecutive requests.
  EXPECT_GE(player.requests[1].tick - player.requests[0].tick, 95u);
  EXPECT_GE(player.requests[2].tick - player.requests[1].tick, 95u);
  // Requests reach the player while its window is still hidden, and the show record comes no
  // earlier than the last request.
  for (const auto& request : player.requests) EXPECT_FALSE(request.playerVisible);
  ASSERT_FALSE(player.shown.empty());
  EXPECT_GE(player.shown[0].tick, player.requests[2].tick);
  EXPECT_TRUE(FormShown());
}

TEST_F(PresenterTest, LabelsAreEscapedAndCutToFitTheirRequest) {
  LoadMovies();
  const struct {
    const char* name;
    std::string label;
    std::string sent;
  } cases[] = {
      {"markup characters", "Tom & Jerry <3>", "Tom &amp; Jerry &lt;3&gt;"},
      {"300 characters", std::string(300, 'x'), std::string(162, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player.Clear();
    presenter->ShowProfileOn(c.label.c_str());
    ASSERT_FALSE(player.requests.empty());
    // Worked numbers: the changeLabel wrapping is 93 characters, so 162 label characters bring the
    // request to exactly 255, the limit checked next. Markup characters are escaped as entities.
    EXPECT_EQ(player.requests[0].text, Invoke("changeLabel", c.sent));
    EXPECT_LE(player.requests[0].text.size(), 255u);
  }
  player.Clear();
  presenter->ShowWarning("t", std::string(2000, 'y').c_str());
  ASSERT_EQ(player.requests.size(), 3u);
  // The changeContent wrapping is 95 characters, so 928 content characters make a request of 1023
  // in all.
  EXPECT_EQ(player.requests[1].text, Invoke("changeContent", std::string(928, 'y')));
}

TEST_F(PresenterTest, PresetDigitsAfterHideAllLeavesEverythingHidden) {
  LoadMovies();
  presenter->ShowProfileOn("x");
  presenter->HideAll();
  // PresetDigits only sends the value. It must not bring the form or any player back on screen.
  presenter->PresetDigits(12);
  EXPECT_FALSE(FormShown());
  EXPECT_FALSE(osdtest::AnyPlayerShown());
}

TEST_F(PresenterTest, AlphaZeroLeavesTheFormShownButTransparentUntilHideAll) {
  LoadMovies();
  presenter->ShowQpsAuto("x");
  // Opacity 0 makes the form invisible to the eye, but it stays shown as a window until HideAll.
  presenter->SetAlpha(0);
  EXPECT_TRUE(FormShown());
  COLORREF key = 0;
  BYTE alpha = 255;
  DWORD flags = 0;
  // The form is layered with alpha only and no colour key. Without WS_EX_TRANSPARENT, it still
  // takes mouse input.
  ASSERT_TRUE(GetLayeredWindowAttributes(FlashOsdForm->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
  EXPECT_TRUE(GetWindowLongPtrA(FlashOsdForm->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_FALSE(GetWindowLongPtrA(FlashOsdForm->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  presenter->HideAll();
  EXPECT_FALSE(FormShown());
  EXPECT_FALSE(osdtest::AnyPlayerShown());
}

TEST_F(PresenterTest, FitToScreenSizesFormAndBackgroundOnlyWhenTheSizeDiffers) {
  // A size other than the screen's makes FitToScreen move the form to the origin and size both the
  // form and its background to the screen, 1024 by 768 here.
  FlashOsdForm->SetBounds(310, 190, 277, 206);
  presenter->FitToScreen();
  EXPECT_EQ(FlashOsdForm->Left(), 0);
  EXPECT_EQ(FlashOsdForm->Top(), 0);
  EXPECT_EQ(FlashOsdForm->Width(), 1024);
  EXPECT_EQ(FlashOsdForm->Height(), 768);
  EXPECT_EQ(FlashOsdForm->Background->Width(), 1024);
  EXPECT_EQ(FlashOsdForm->Background->Height(), 768);

  // At screen size already, FitToScreen leaves the position alone, so the form stays at 20,30.
  FlashOsdForm->SetBounds(20, 30, 1024, 768);
  presenter->FitToScreen();
  EXPECT_EQ(FlashOsdForm->Left(), 20) << "already the screen's size: not moved";
  EXPECT_EQ(FlashOsdForm->Top(), 30);
}

TEST_F(PresenterTest, StartUpGaveTheFormItsBackgroundAndStopsItErasing) {
  // 64 by 36 is the size at which EnsureDisplayWorld writes bg_smoke01.png, so start-up loaded
  // that file as the background.
  const formkit::TBitmap& picture = FlashOsdForm->Background->Picture();
  EXPECT_EQ(picture.Width(), 64);
  EXPECT_EQ(picture.Height(), 36);
  EXPECT_EQ(picture.PixelFormat(), formkit::pf32bit);
  HDC dc = GetDC(FlashOsdForm->Handle());
  // A nonzero reply to WM_ERASEBKGND means the form treats the erase as done, so the default erase
  // does not paint over the overlay.
  EXPECT_EQ(SendMessageA(FlashOsdForm->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(FlashOsdForm->Handle(), dc);
}

TEST_F(PresenterTest, TheHideTimerRunsForThreeSecondsWhenOn) {
  presenter->SetHideTimer(true);
  EXPECT_TRUE(FlashOsdForm->Timer->Enabled());
  EXPECT_EQ(FlashOsdForm->Timer->Interval(), 3000u);
  presenter->SetHideTimer(false);
  EXPECT_FALSE(FlashOsdForm->Timer->Enabled());
}

// Runs `call` on a worker thread and checks that it is carried out by the main
// thread: the worker stays blocked while the main thread reads no messages.
void RunFromWorker(const std::function<void()>& call, const std::function<void()>& checkOnWorker,
                   std::source_location caller = std::source_location::current()) {
  // Failures inside report the caller's location, since several tests share this helper.
  const zrtest::CallerTrace trace(caller);
  // The event is manual-reset and starts unsignalled, so once the worker sets it, every later poll
  // sees it set.
  win32::KernelHandle returned(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(returned);
  std::thread worker([&] {
    call();
    checkOnWorker();
    SetEvent(returned.Get());
  });
  // The main thread waits 300 ms without reading messages. If the call ran on the worker alone,
  // the event would already be set.
  EXPECT_EQ(WaitForSingleObject(returned.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the call must wait for the main thread";
  // The worker can only finish once the main thread serves its pending request during this wait,
  // which is allowed up to 10 seconds.
  EXPECT_TRUE(zrtest::WaitUntil([&] { return WaitForSingleObject(returned.Get(), 0) == WAIT_OBJECT_0; }, 10000));
  worker.join();
}

TEST_F(PresenterTest, SetAlphaFromAnotherThreadIsCarriedOutOnTheMainThread) {
  // Starts from another opacity, so a reading of 91 can only come from the worker's call.
  presenter->SetAlpha(229);
  BYTE seen = 0;
  // The worker reads the opacity as soon as SetAlpha returns there. Seeing 91 shows the call
  // waited until the main thread had set it.
  RunFromWorker([&] { presenter->SetAlpha(91); },
                [&] { GetLayeredWindowAttributes(FlashOsdForm->Handle(), nullptr, &seen, nullptr); });
  EXPECT_EQ(seen, 91) << "the caller returns once the opacity is set";
}

TEST_F(PresenterTest, HideAllFromAnotherThreadIsCarriedOutOnTheMainThread) {
  LoadMovies();
  presenter->ShowQpsAuto("x");
  bool shownAfter = true;
  // The worker reads the form's visibility right after HideAll returns there.
  RunFromWorker([&] { presenter->HideAll(); },
                [&] { shownAfter = IsWindowVisible(FlashOsdForm->Handle()) != FALSE; });
  EXPECT_FALSE(shownAfter);
  EXPECT_FALSE(osdtest::AnyPlayerShown());
}

}  // namespace
