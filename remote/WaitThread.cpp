/*
 * Runs a callback on the main thread after a delay: each RunAfterDelay starts its own self-freeing
 * thread, which sleeps and then hands the call to the main thread with Synchronize.
 */
#include "remote/WaitThread.h"

#include "formkit/Application.h"

#include <windows.h>

#include <algorithm>

TWaitThread::TWaitThread(int delayMs, const formkit::TNotifyEvent& callback)
    : TThread(true), m_callback(callback), m_delay(std::max(delayMs, 0)) {}

void TWaitThread::Execute() {
  Sleep(static_cast<DWORD>(m_delay));
  Synchronize([this] {
    // Shown on the main thread, like an exception of any message there.
    if (m_callback) formkit::CallHandlingExceptions([this] { m_callback(nullptr); });
  });
}

void RunAfterDelay(int delayMs, const formkit::TNotifyEvent& callback) {
  auto* thread = new TWaitThread(delayMs, callback);
  thread->SetFreeOnTerminate(true);
  thread->Resume();
}
