// An overclocking companion that is slow or hangs while the frequency is committed:
// the program keeps handling the service's messages, the digit state ignores
// presses until the companion has answered (or has been given up on), and then the
// program is idle again.
#include "tests/e2e/E2eFixture.h"
#include "tests/support/Waiting.h"

namespace zrtest {
namespace {

constexpr uint32_t CommittedFrequency = 0x424;
constexpr uint32_t RequestedProfile = 0x425;
// How long the slow companion takes over a sent frequency message.
constexpr DWORD SlowAnswerMs = 3000;
// How long the program waits for a companion that does not answer at all.
constexpr DWORD GiveUpMs = 5000;

class SlowCompanionTest : public E2eTest {
 protected:
  // Opens the digit display, steps once and waits until the display has faded out,
  // when the commit of the stepped index begins. The tick at which it was hidden.
  std::optional<DWORD> StepAndWaitForTheCommit() {
    if (!World().Press(button::Up) || !WaitForRequest(CommandRequest("in"), movie::Digits) || !WaitForCallback())
      return std::nullopt;
    if (!World().Press(button::Up) || !WaitForRequest(DigitsRequest(MHz(BoardFrequencyIndex + 1)), movie::Digits))
      return std::nullopt;
    if (!WaitForRequest(CommandRequest("out"), movie::Digits) || !WaitForCallback()) return std::nullopt;
    return WaitForOverlay(false);
  }

  // Whether the profile-on notice was started since the cursor, within timeoutMs.
  bool ProfileNoticeStarts(DWORD timeoutMs) {
    return WaitForRequest(CommandRequest("show"), movie::ProfileOn, timeoutMs).has_value();
  }
};

TEST_F(SlowCompanionTest, PressesWhileTheCommitWaitsAreIgnoredThenIdleFollows) {
  StartMachine("--hang-ms " + std::to_string(SlowAnswerMs));
  const auto committing = StepAndWaitForTheCommit();
  ASSERT_TRUE(committing);
  // The digit state is current until the companion has answered: it ignores a
  // profile press, which is not kept for later either.
  ASSERT_TRUE(World().Press(button::A));
  ASSERT_TRUE(WaitForOcMessages(CommittedFrequency, 1, SlowAnswerMs + 10000)) << "the companion logs once it answered";
  EXPECT_EQ(OcMessages(CommittedFrequency)[0].lParam, BoardFrequencyIndex + 1);
  PumpFor(QuietMs);
  EXPECT_FALSE(ProfileNoticeStarts(0)) << "the press made while the commit waited stays ignored";
  EXPECT_TRUE(OcMessages(RequestedProfile).empty());
  // The answer returned the program to idle.
  ASSERT_TRUE(World().Press(button::A));
  EXPECT_TRUE(ProfileNoticeStarts(5000));
  EXPECT_TRUE(WaitForOcMessages(RequestedProfile, 1));
}

TEST_F(SlowCompanionTest, TheServicesQuitEndsTheProgramAtOnce) {
  StartMachine("--hang-ms " + std::to_string(SlowAnswerMs));
  ASSERT_TRUE(StepAndWaitForTheCommit());
  ASSERT_TRUE(World().Deliver(QuitMessage, Sentinel, 0));
  EXPECT_EQ(World().Program()->WaitForExit(SlowAnswerMs / 2), 0u) << "ended without waiting for the companion";
}

TEST_F(SlowCompanionTest, ACompanionThatNeverAnswersIsGivenUpOn) {
  StartMachine("--hang-ms forever");
  const auto committing = StepAndWaitForTheCommit();
  ASSERT_TRUE(committing);
  ASSERT_TRUE(World().Press(button::A));
  EXPECT_FALSE(ProfileNoticeStarts(GiveUpMs / 2)) << "ignored while the commit waits";
  PumpFor(GiveUpMs - (GetTickCount() - *committing) + Late);
  // Given up on: back in idle, the next press is handled.
  ASSERT_TRUE(World().Press(button::A));
  EXPECT_TRUE(ProfileNoticeStarts(5000));
  ASSERT_TRUE(World().Deliver(QuitMessage, Sentinel, 0));
  EXPECT_EQ(World().Program()->WaitForExit(5000), 0u);
}

}  // namespace
}  // namespace zrtest
