// Movies and players that misbehave: a movie sent a command it does not offer, and
// players whose windows could not be made. Every display still ends once, at its
// own time, and the program comes back to idle.
#include "tests/e2e/E2eFixture.h"
#include "tests/support/Waiting.h"

#include <algorithm>
#include <functional>

namespace zrtest {
namespace {

constexpr uint32_t PostedProfile = 0x425;
constexpr uint32_t PostedAutoMode = 0x423;

class PlayerMisbehaviourTest : public E2eTest {
 protected:
  // The call-backs the player made for `movie` since the start.
  size_t CallbacksOf(const char* movie) const {
    const std::vector<PlayerEvent> events = ReadPlayerLog(World().PlayerLogPath());
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const PlayerEvent& e) {
      return e.kind == PlayerEvent::Callback && e.movie == movie;
    }));
  }
};

TEST_F(PlayerMisbehaviourTest, AWarningAnswersOnlyItsOwnEndNotTheLevelsThatTimesOutMeanwhile) {
  StartMachine();
  ASSERT_TRUE(World().Press(button::Manual));
  ASSERT_TRUE(WaitForRequest(CommandRequest("show 1"), movie::QpsManual));
  PumpFor(2000);
  // The power-saving companion goes away between two level presses: the second
  // press shows its warning while the level's own time-out still runs; the level's
  // end ("End 1") then reaches the warning, which does not offer it.
  World().End(QpsCompanion());
  ASSERT_TRUE(World().Press(button::Manual));
  ASSERT_TRUE(ExpectNotice({movie::Warning, Text("Warning"), Text("QPSNotRun"), 3000, false}));
  bool levelEndReachedTheWarning = false;
  for (const PlayerEvent& e : ReadPlayerLog(World().PlayerLogPath()))
    if (e.kind == PlayerEvent::Request && e.movie == movie::Warning && e.text == CommandRequest("End 1"))
      levelEndReachedTheWarning = true;
  EXPECT_TRUE(levelEndReachedTheWarning);
  EXPECT_EQ(CallbacksOf(movie::Warning), 1u) << "only the warning's own end is answered";
  // No stray fade is left to cut the next display short.
  ASSERT_TRUE(World().Press(button::Auto));
  ASSERT_TRUE(ExpectNotice({movie::Warning, Text("Warning"), Text("QPSNotRun"), 3000, false}));
  PumpFor(QuietMs);
  EXPECT_EQ(CallbacksOf(movie::Warning), 2u);
}

TEST_F(PlayerMisbehaviourTest, PlayersWhoseWindowsCouldNotBeMadeStillEndEveryDisplay) {
  World().SetProgramVariable("FLASHOBJ_REFUSE", "*");
  StartMachine();
  const struct {
    const char* name;
    uint32_t button;
    DWORD shownMs;  // at the least: the display's time and the fade
    std::function<bool()> arrived;  // what the display's end sends
  } steps[] = {
      {"profile A on", button::A, 2000 + 250, [this] { return !OcMessages(PostedProfile).empty(); }},
      {"power saving, auto", button::Auto, 3000 + 250, [this] { return !QpsMessages(PostedAutoMode).empty(); }},
      {"power saving, level", button::Manual, 3000 + 250 + 250,
       [this] { return QpsMessages(LevelOneMessage).size() == 2; }},
      {"frequency", button::Up, 3000 + 250 + 250, [] { return true; }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(World().Press(step.button));
    const auto shown = WaitForOverlay(true);
    ASSERT_TRUE(shown);
    const auto hidden = WaitForOverlay(false, step.shownMs + 10000);
    ASSERT_TRUE(hidden) << "the display ends without a movie window";
    EXPECT_GE(*hidden - *shown + Early, step.shownMs) << "and not before its time";
    EXPECT_TRUE(WaitUntil(step.arrived, 5000)) << "what the display's end sends arrived";
  }
}

}  // namespace
}  // namespace zrtest
