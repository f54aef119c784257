// The overlay sequences from show to fade-out, on the overlay form as start-up
// leaves it, with the recording player library: the test makes the movies call
// back where real movies do.
#include "remote/DigitSequence.h"
#include "remote/LevelSequence.h"
#include "remote/NoticeSequence.h"

#include "osd/Flashosd.h"
#include "osd/OsdPresenter.h"
#include "osd/tests/support/RecordingPlayer.h"
#include "remote/tests/display/ControllerStandIn.h"
#include "tests/support/CallerTrace.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace {

using osdtest::ExternalCommand;
using osdtest::RecordingPlayer;
using remotetest::Controller;
using zrtest::PumpFor;
using zrtest::WaitUntil;

// Each test starts on a freshly wired display with an empty request log of the recording player.
class SequenceTest : public ::testing::Test {
 protected:
  SequenceTest() : player(RecordingPlayer::Instance()) {}

  void SetUp() override {
    remotetest::EnsureSequenceWorld();
    // Placing a movie loads the movies, so every slot's player exists before a test shows
    // anything.
    OsdPresenter::Instance()->PlaceMovie(OsdPresenter::MovieProfileOn);  // movies loaded
    player.Clear();
  }

  // The window of the player in that slot, which is what the recording player's requests and
  // call-backs are keyed by.
  HWND Movie(int slot) const { return FlashOsdForm->Slot(slot).player->Handle(); }

  // The first request with this text, waiting for it up to `timeoutMs`.
  std::optional<osdtest::PlayerRequest> WaitForRequest(const std::string& text, DWORD timeoutMs) {
    // Stays empty when no request with this text arrives within the timeout, so the caller can
    // assert its absence.
    std::optional<osdtest::PlayerRequest> found;
    WaitUntil(
        [&] {
          for (const auto& request : player.requests)
            if (request.text == text) {
              found = request;
              return true;
            }
          return false;
        },
        timeoutMs);
    return found;
  }

  // The movie calls back after its closing command: the fade runs to OnFadeDone.
  void ExpectFadeAfterCallBack(int slot, std::source_location caller = std::source_location::current()) {
    const zrtest::CallerTrace trace(caller);
    // Pumping first shows that the closing command alone starts no fade; only the call-back below
    // may.
    PumpFor(300);
    EXPECT_EQ(Controller().fadesDone, 0) << "the fade starts only from the movie's call-back";
    player.CallBack(Movie(slot));
    ASSERT_TRUE(WaitUntil([] { return Controller().fadesDone > 0; }, 5000));
    EXPECT_FALSE(IsWindowVisible(FlashOsdForm->Handle()));
    EXPECT_EQ(Controller().fadeDoneThread, GetCurrentThreadId());
  }

  RecordingPlayer& player;
};

TEST_F(SequenceTest, AProfileNoticeEndsTwoSecondsAfterItsMovieFirstCalledBack) {
  const struct {
    const char* name;
    void (NoticeSequence::*show)(const char*);
    int movie;
    int stateAfterCallBack;
  } cases[] = {
      {"profile on", &NoticeSequence::ShowNoticeProfileOn, 0, MovieStateProfileOnShown},
      {"profile off", &NoticeSequence::ShowNoticeProfileOff, 1, MovieStateProfileOffShown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case, because the first case ends with fadesDone at 1 and a recorded thread.
    remotetest::EnsureSequenceWorld();
    player.Clear();
    (NoticeSequence::Instance()->*c.show)("Profile A 3600MHz");
    EXPECT_TRUE(IsWindowVisible(Movie(c.movie)));
    // Waiting 2300 ms, past the 2000 ms delay, proves the delay does not start at the show.
    EXPECT_FALSE(WaitForRequest(ExternalCommand("end"), 2300)) << "no end before the movie called back";
    player.CallBack(Movie(c.movie));
    // The first call-back moves the notice into its shown state, and that starts the 2000 ms
    // delay.
    EXPECT_EQ(MovieState, c.stateAfterCallBack);
    const double calledBack = zrtest::NowMs();
    const auto end = WaitForRequest(ExternalCommand("end"), 5000);
    ASSERT_TRUE(end);
    // 1950 leaves 50 ms of slack under the 2000 ms delay.
    EXPECT_GE(end->tick - calledBack, 1950u);
    EXPECT_EQ(end->player, Movie(c.movie));
    ExpectFadeAfterCallBack(c.movie);
  }
}

TEST_F(SequenceTest, TimedNoticesEndAfterTheirOwnDelay) {
  const struct {
    const char* name;
    void (*show)();
    int movie;
    ULONGLONG delayMs;
  } cases[] = {
      {"power-saving auto", [] { NoticeSequence::Instance()->ShowNoticeQPSAuto("Auto"); }, 2, 3000},
      {"warning with 5000 ms", [] { NoticeSequence::Instance()->ShowNoticeWarning("Warning", "Text", 5000); }, 5,
       5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    remotetest::EnsureSequenceWorld();
    player.Clear();
    c.show();
    // The show request is the last one sent, so its tick marks when the notice's delay began.
    const double shown = player.requests.back().tick;
    EXPECT_EQ(player.requests.back().text, ExternalCommand("show"));
    const auto end = WaitForRequest(ExternalCommand("end"), 10000);
    ASSERT_TRUE(end);
    // The same 50 ms of slack: a 3000 ms notice must end no sooner than 2950 ms after its show.
    EXPECT_GE(end->tick - shown, c.delayMs - 50);
    EXPECT_EQ(end->player, Movie(c.movie));
    ExpectFadeAfterCallBack(c.movie);
  }
}

TEST_F(SequenceTest, OnlyTheProfileMoviesCountAsReady) {
  // Slot 3 holds the manual level movie; a ready signal from it starts no profile end and sends
  // nothing.
  NoticeSequence::Instance()->OnMovieReady(3);
  EXPECT_FALSE(WaitForRequest(ExternalCommand("end"), 2300));
  EXPECT_TRUE(player.requests.empty());
}

TEST_F(SequenceTest, TheLevelStaysUntilThreeSecondsAfterTheLastPressThenEndsWithIt) {
  // Like the level state, the hook ends the display when the OSD time-out comes.
  Controller().onOsdTimeout = [] { LevelSequence::Instance()->ScheduleEnd(); };
  LevelSequence* level = LevelSequence::Instance();
  level->Show(1);
  PumpFor(1000);
  level->Update(2);
  PumpFor(1000);
  level->Update(3);
  const double lastPress = zrtest::NowMs();
  ASSERT_TRUE(WaitUntil([] { return Controller().osdTimeouts > 0; }, 6000));
  // Each update restarts the three-second hide timer, so the time-out follows the last press, not
  // the show.
  EXPECT_GE(zrtest::NowMs() - lastPress, 2950u);
  const auto end = WaitForRequest(ExternalCommand("End 3"), 3000);
  ASSERT_TRUE(end);
  // The end is scheduled after the time-out itself, so it comes at least 3200 ms after the last
  // press.
  EXPECT_GE(end->tick - lastPress, 3200u);
  EXPECT_EQ(Controller().osdTimeouts, 1);
  // One show, then one play per update, and the end carries the last level, 3.
  EXPECT_EQ(player.RequestTexts(), (std::vector<std::string>{ExternalCommand("show 1"), ExternalCommand("play 2"),
                                                             ExternalCommand("play 3"), ExternalCommand("End 3")}));
  ExpectFadeAfterCallBack(OsdPresenter::MovieQpsManual);
}

TEST_F(SequenceTest, TheLevelEndAfterResetSendsMinusOne) {
  LevelSequence::Instance()->Reset();
  // After Reset the level is -1, and the scheduled end sends that value as it stands.
  EXPECT_EQ(LevelSequence::Instance()->Level(), -1);
  LevelSequence::Instance()->ScheduleEnd();
  EXPECT_TRUE(WaitForRequest(ExternalCommand("End -1"), 3000));
}

TEST_F(SequenceTest, TheDigitTimerStartsWhenTheMovieHasComeInAndTheEndLeavesWithOut) {
  Controller().onOsdTimeout = [] { DigitSequence::Instance()->ScheduleEnd(); };
  DigitSequence* digits = DigitSequence::Instance();
  digits->Show(35);
  // The digits are set before the movie is told to come in.
  EXPECT_EQ(player.RequestTexts(),
            (std::vector<std::string>{
                "<invoke name=\"set2Digit\" returntype=\"xml\"><arguments><string>35</string></arguments></invoke>",
                ExternalCommand("in")}));
  // The hide timer waits for the digit movie's call-back, which marks it as having come in.
  EXPECT_FALSE(FlashOsdForm->Timer->Enabled()) << "not before the movie has come in";
  player.CallBack(Movie(OsdPresenter::MovieDigits));
  EXPECT_TRUE(FlashOsdForm->Timer->Enabled());
  digits->Update(36);
  const double lastChange = zrtest::NowMs();
  EXPECT_TRUE(FlashOsdForm->Timer->Enabled());
  const auto out = WaitForRequest(ExternalCommand("out"), 6000);
  ASSERT_TRUE(out);
  // The update restarted the hide timer, so the out command follows the last change, not the first
  // call-back.
  EXPECT_GE(out->tick - lastChange, 3200u);
  EXPECT_EQ(MovieState, MovieStateDigitsLeaving);
  // The current player stays on the digit movie, so its call-back after out drives the fade.
  EXPECT_EQ(FlashOsdForm->CurrentPlayer(), FlashOsdForm->Slot(OsdPresenter::MovieDigits).player);
  ExpectFadeAfterCallBack(OsdPresenter::MovieDigits);
}

}  // namespace
