/*
 * Runs a FrequencyCommit on a worker: StartFrequencyCommit makes it free itself before resuming
 * it, and Execute sends the commit, then runs the done event on the main thread.
 */
#include "remote/FrequencyCommitThread.h"

#include "formkit/Application.h"

TFrequencyCommitThread::TFrequencyCommitThread(const FrequencyCommit& commit, const formkit::TNotifyEvent& done)
    : TThread(true), m_commit(commit), m_done(done) {}

void TFrequencyCommitThread::Execute() {
  // Answered or given up on alike: the visit ends either way.
  m_commit.Send();
  Synchronize([this] {
    // An empty done event is skipped; its exceptions are handled here instead of leaving the
    // thread.
    if (m_done) formkit::CallHandlingExceptions([this] { m_done(nullptr); });
  });
}

void StartFrequencyCommit(const FrequencyCommit& commit, const formkit::TNotifyEvent& done) {
  auto* thread = new TFrequencyCommitThread(commit, done);
  thread->SetFreeOnTerminate(true);
  thread->Resume();
}
