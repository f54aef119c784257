// Without a usable flashobj.dll the overlay shows no movie, yet every movie "calls
// back" where it would, asynchronously, so that every sequence still ends in the
// fade-out and OnFadeDone. This program runs in a folder of its own, without the
// player library, and takes the library's folder off its search path.
#include "remote/DigitSequence.h"
#include "remote/LevelSequence.h"
#include "remote/NoticeSequence.h"

#include "osd/Flashosd.h"
#include "osd/tests/support/DisplayWorld.h"
#include "osd/tests/support/ModuleSearch.h"
#include "remote/tests/display/ControllerStandIn.h"
#include "tests/support/Waiting.h"

#include "win32/Handles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using osdtest::AnyPlayerShown;

struct SequenceCase {
  const char* name;
  std::function<void()> start;
  std::function<void()> onOsdTimeout;  // what the level and digit states do
  int stateAfterStart;                 // MovieState right after the start returned
};

class SequenceWithoutPlayerLibrary : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceWithoutPlayerLibrary, EndsInTheFadeOutWithoutShowingAMovie) {
  osdtest::SearchOnlySystemFolders();
  {
    win32::ModuleHandle library(LoadLibraryA("flashobj.dll"));
    ASSERT_FALSE(library) << "flashobj.dll must not be found by this test";
  }
  remotetest::EnsureSequenceWorld();
  const SequenceCase& c = GetParam();
  remotetest::Controller().onOsdTimeout = c.onOsdTimeout;

  c.start();
  EXPECT_EQ(MovieState, c.stateAfterStart) << "no call-back comes from inside a request";
  EXPECT_TRUE(IsWindowVisible(FlashOsdForm->Handle()));
  EXPECT_FALSE(AnyPlayerShown());

  ASSERT_TRUE(zrtest::WaitUntil([] { return remotetest::Controller().fadesDone > 0; }, 20000));
  EXPECT_EQ(remotetest::Controller().fadeDoneThread, GetCurrentThreadId());
  EXPECT_FALSE(IsWindowVisible(FlashOsdForm->Handle()));
  EXPECT_FALSE(AnyPlayerShown());
  zrtest::PumpFor(300);
  EXPECT_EQ(remotetest::Controller().fadesDone, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EverySequence, SequenceWithoutPlayerLibrary,
    ::testing::Values(
        SequenceCase{"ProfileOn", [] { NoticeSequence::Instance()->ShowNoticeProfileOn("On"); }, nullptr, 0},
        SequenceCase{"ProfileOff", [] { NoticeSequence::Instance()->ShowNoticeProfileOff("Off"); }, nullptr, 1},
        SequenceCase{"QpsAuto", [] { NoticeSequence::Instance()->ShowNoticeQPSAuto("Auto"); }, nullptr, 2},
        SequenceCase{"Warning", [] { NoticeSequence::Instance()->ShowNoticeWarning("Title", "Text", 300); }, nullptr,
                     5},
        SequenceCase{"QpsManual", [] { LevelSequence::Instance()->Show(2); },
                     [] { LevelSequence::Instance()->ScheduleEnd(); }, 3},
        SequenceCase{"Digits", [] { DigitSequence::Instance()->Show(35); },
                     [] { DigitSequence::Instance()->ScheduleEnd(); }, 4}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

}  // namespace
