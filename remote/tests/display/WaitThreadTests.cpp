// Delayed calls: on the main thread, after their delay, several at once.
#include "remote/WaitThread.h"

#include "tests/support/Waiting.h"

#include "formkit/Application.h"
#include "formkit/Exception.h"
#include "formkit/Object.h"
#include "tests/support/MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs each call by name into a log shared with other recorders, so the tests can check the order
// across them. It keeps the sender, thread and time of every call.
class CallRecorder {
 public:
  explicit CallRecorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void OnCall(formkit::TObject* sender) {
    m_log.push_back(m_name);
    senders.push_back(sender);
    threads.push_back(GetCurrentThreadId());
    ticks.push_back(zrtest::NowMs());
  }
  std::vector<formkit::TObject*> senders;
  std::vector<DWORD> threads;
  std::vector<double> ticks;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

class RunAfterDelayTest : public ::testing::Test {
 protected:
  // Initialized for each test so Synchronize has a main thread to deliver to.
  void SetUp() override { formkit::Application()->Initialize(); }
  std::vector<std::string> log;
};

TEST_F(RunAfterDelayTest, CallsOnTheMainThreadWithANullSenderAfterTheDelay) {
  CallRecorder recorder(log, "a");
  const double started = zrtest::NowMs();
  RunAfterDelay(200, formkit::Bind(&recorder, &CallRecorder::OnCall));
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(zrtest::WaitUntil([&] { return !log.empty(); }, 10000));
  // 5 ms of slack under the 200 ms delay.
  EXPECT_GE(recorder.ticks[0] - started, 195u);
  EXPECT_EQ(recorder.senders[0], nullptr);
  EXPECT_EQ(recorder.threads[0], GetCurrentThreadId());
  // Pumping on after the first call shows that the same delay never fires twice.
  zrtest::PumpFor(100);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(RunAfterDelayTest, SeveralPendingCallsEachComeAtTheirTime) {
  CallRecorder slow(log, "slow"), fast(log, "fast"), none(log, "none");
  RunAfterDelay(300, formkit::Bind(&slow, &CallRecorder::OnCall));
  RunAfterDelay(100, formkit::Bind(&fast, &CallRecorder::OnCall));
  // An empty event reaches the main thread too, but the null check in Execute calls nothing, so
  // only two names are logged.
  RunAfterDelay(50, formkit::TNotifyEvent());  // no callback: nothing is called
  ASSERT_TRUE(zrtest::WaitUntil([&] { return log.size() == 2; }, 10000));
  // Calls arrive in the order of their delays, not of their starts: the 100 ms call comes before
  // the 300 ms one.
  EXPECT_EQ(log, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(RunAfterDelayTest, ANegativeDelayCountsAsNone) {
  CallRecorder recorder(log, "a");
  // The -5 becomes 0, so the call still arrives within the wait.
  RunAfterDelay(-5, formkit::Bind(&recorder, &CallRecorder::OnCall));
  EXPECT_TRUE(zrtest::WaitUntil([&] { return !log.empty(); }, 3000));
}

TEST_F(RunAfterDelayTest, ACallDueWhileTheMainThreadIsBusyWaitsForIt) {
  CallRecorder recorder(log, "a");
  RunAfterDelay(10, formkit::Bind(&recorder, &CallRecorder::OnCall));
  // The main thread is busy with something of its own.
  Sleep(200);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(zrtest::WaitUntil([&] { return !log.empty(); }, 10000));
}

// Throws on every call so the test can see how Execute handles an exception from the callback.
struct FailingCall {
  void OnCall(formkit::TObject*) {
    ++calls;
    throw formkit::Exception("Cannot create thread");
  }
  int calls = 0;
};

TEST_F(RunAfterDelayTest, AnExceptionOfTheCallIsShownOnTheMainThread) {
  FailingCall failing;
  CallRecorder after(log, "after");
  zrtest::MessageBoxWatcher boxes;
  RunAfterDelay(10, formkit::Bind(&failing, &FailingCall::OnCall));
  // A later call still arrives, showing that the exception did not stop delayed calls from
  // reaching the main thread.
  RunAfterDelay(300, formkit::Bind(&after, &CallRecorder::OnCall));
  ASSERT_TRUE(zrtest::WaitUntil([&] { return !log.empty(); }, 10000)) << "and later calls still come";
  EXPECT_EQ(failing.calls, 1);
  // The exception's message appears once, in a box titled with the application's title.
  const std::vector<zrtest::MessageBoxRecord> expected{{formkit::Application()->Title(), "Cannot create thread"}};
  EXPECT_EQ(boxes.Seen(), expected);
}

}  // namespace
