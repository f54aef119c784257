// The frequency commit at the end of a digit visit, off the main thread: a short-lived
// TFrequencyCommitThread sends it and waits for the companion (at most
// FrequencyCommit::TimeoutMs), then runs its closure on the main thread. Meanwhile the
// main thread goes on with the service's messages, presses and timers, so a slow or
// hung companion never freezes the program. The thread frees itself.
#pragma once

#include "formkit/Closure.h"
#include "formkit/Thread.h"
#include "oc/FrequencyCommit.h"

class TFrequencyCommitThread : public formkit::TThread {
 public:
  TFrequencyCommitThread(const FrequencyCommit& commit, const formkit::TNotifyEvent& done);

 protected:
  void Execute() override;

 private:
  FrequencyCommit m_commit;
  formkit::TNotifyEvent m_done;
};

// Sends `commit` on a thread of its own; `done` runs on the main thread once the
// companion has answered or been given up on (not when the program quits first).
void StartFrequencyCommit(const FrequencyCommit& commit, const formkit::TNotifyEvent& done);
