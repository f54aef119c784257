// What a movie's call-back does in each MovieState, on the overlay form as
// start-up leaves it, with the display's events recorded where the state machine
// installs its own.
#include "osd/Flashosd.h"
#include "osd/OsdPresenter.h"
#include "osd/tests/support/DisplayEventRecorder.h"
#include "osd/tests/support/DisplayWorld.h"
#include "osd/tests/support/EventRecorder.h"
#include "osd/tests/support/FreshProcess.h"
#include "osd/tests/support/RecordingPlayer.h"
#include "tests/support/MessageBoxWatcher.h"

#include "formkit/Application.h"
#include "formkit/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using osdtest::EventRecorder;
using osdtest::RecordedEvents;
using osdtest::RecordingPlayer;

// Fixture for the movie call-back: each test starts from the display at rest, with the movies
// loaded and nothing recorded by the player.
class MovieCallTest : public ::testing::Test {
 protected:
  // On its first call, Instance also installs the recording player library, so the call-back never
  // reaches a real player.
  MovieCallTest() : player(RecordingPlayer::Instance()) {}

  void SetUp() override {
    osdtest::EnsureDisplayWorld();
    // The first PlaceMovie of the process loads the movies and sends the digit preset. Later calls
    // only position a movie, so the Clear below drops whatever this sent.
    OsdPresenter::Instance()->PlaceMovie(OsdPresenter::MovieProfileOn);
    player.Clear();
  }

  RecordingPlayer& player;
};

TEST_F(MovieCallTest, ACallBackWithoutAnyMovieEventEverSetDoesNothing) {
  // This test needs a process in which no movie event was ever set. Otherwise it reruns itself
  // alone, and its verdict comes from that run.
  if (!MovieEvent().IsEmpty()) {
    // Another test of this process has set one, and nothing clears it.
    osdtest::RunCurrentTestInFreshProcess();
    return;
  }
  // State 5 would hand the call to the movie event, as in the warning case of the next test's
  // table. An unchanged state therefore shows that the empty event made the call do nothing.
  MovieState = 5;
  OnMovieCall(0, 0, 0, 0);
  EXPECT_EQ(MovieState, 5);
  EXPECT_TRUE(MovieEvent().IsEmpty());
}

TEST_F(MovieCallTest, EachStateHandsTheCallToWhatTheStateMachineInstalled) {
  const struct {
    const char* name;
    int state;
    int stateAfter;
    bool invokesEvent;
    std::vector<int> noticesReady;
    int digitsReady;
  } cases[] = {
      {"power-saving auto", 2, 2, true, {}, 0},
      {"power-saving manual", 3, 3, true, {}, 0},
      {"warning", 5, 5, true, {}, 0},
      {"digits leaving", 6, 6, true, {}, 0},
      {"profile on, shown", 7, 7, true, {}, 0},
      {"profile off, shown", 8, 8, true, {}, 0},
      {"digits coming in", 4, 4, false, {}, 1},
      {"no such state", 9, 9, false, {}, 0},
      {"negative state", -1, -1, false, {}, 0},
      {"profile on", 0, MovieStateProfileOnShown, false, {0}, 0},
      {"profile off", 1, MovieStateProfileOffShown, false, {1}, 0},
  };
  // Each case gets a new recorder bound as the movie event and a fresh event record, so no count
  // carries over from an earlier case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventRecorder recorder;
    FlashOsdForm->SetMovieEvent(formkit::Bind(&recorder, &EventRecorder::OnEvent));
    osdtest::RecordDisplayEvents();
    player.Clear();
    MovieState = c.state;
    OnMovieCall(0, 0, 0, 0);
    EXPECT_EQ(MovieState, c.stateAfter);
    EXPECT_EQ(recorder.calls, c.invokesEvent ? 1 : 0);
    if (c.invokesEvent) {
      EXPECT_EQ(recorder.lastSender, nullptr);
    }
    // Comparing the bindings shows that the call-back neither cleared nor replaced the event.
    EXPECT_TRUE(MovieEvent() == formkit::Bind(&recorder, &EventRecorder::OnEvent)) << "the event stays set";
    EXPECT_EQ(RecordedEvents().noticesReady, c.noticesReady);
    EXPECT_EQ(RecordedEvents().digitsReady, c.digitsReady);
    EXPECT_EQ(RecordedEvents().hideTimeouts, 0);
    EXPECT_TRUE(player.requests.empty()) << "nothing is sent";
  }
  // The last case's recorder has gone out of scope, and this unbinds it before any later
  // call-back.
  FlashOsdForm->SetMovieEvent({});
}

TEST_F(MovieCallTest, ACallBackBeforeTheStateMachineInstalledItsEventsOnlyMovesTheState) {
  // Empty events stand for a state machine that is not yet installed. The next SetUp installs the
  // recorder again.
  InstallDisplayEvents({});
  const struct {
    int state;
    int stateAfter;
  } cases[] = {{0, MovieStateProfileOnShown}, {1, MovieStateProfileOffShown}, {4, 4}};
  for (const auto& c : cases) {
    MovieState = c.state;
    OnMovieCall(0, 0, 0, 0);
    EXPECT_EQ(MovieState, c.stateAfter) << "from " << c.state;
  }
  EXPECT_TRUE(player.requests.empty());
  // The hide timer stays off because the call-back started nothing.
  EXPECT_FALSE(FlashOsdForm->Timer->Enabled());
}

// A movie event whose work fails as the framework's errors do.
struct FailingEvent {
  void OnEvent(formkit::TObject*) {
    ++calls;
    throw formkit::Exception("Cannot create thread");
  }
  int calls = 0;
};

// The event throws as the framework's errors do. The call-back must catch the error and show it in
// a message box titled with the application's title.
TEST_F(MovieCallTest, AnExceptionOfTheEventIsShownAndStaysInTheCallBack) {
  FailingEvent failing;
  FlashOsdForm->SetMovieEvent(formkit::Bind(&failing, &FailingEvent::OnEvent));
  zrtest::MessageBoxWatcher boxes;
  MovieState = 5;
  // The call-back returns to the player normally: nothing is thrown through it.
  OnMovieCall(0, 0, 0, 0);
  EXPECT_EQ(failing.calls, 1);
  const std::vector<zrtest::MessageBoxRecord> expected{{formkit::Application()->Title(), "Cannot create thread"}};
  EXPECT_EQ(boxes.Seen(), expected);
  FlashOsdForm->SetMovieEvent({});
}

}  // namespace
