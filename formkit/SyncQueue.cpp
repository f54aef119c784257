/*
 * Runs workers' calls on the main thread: Call links a request living on the worker's stack, posts
 * a message to the given window and blocks on its own event, RunPending runs the requests in order
 * and signals each, and Close releases every waiting worker without running its call.
 */
#include "formkit/SyncQueue.h"

#include "formkit/Exception.h"
#include "win32/Handles.h"

#include <new>

namespace formkit::detail {

SyncQueue& SyncQueue::Instance() {
  // Never destroyed: workers may still wait in it while static objects are torn
  // down at exit.
  static SyncQueue* queue = new SyncQueue;
  return *queue;
}

SyncQueue::SyncQueue() : m_queued(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  if (!m_queued) throw Exception("Cannot create the synchronisation event");
}

bool SyncQueue::Call(const TThreadMethod& method, HWND target) {
  win32::KernelHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!done) throw Exception("Cannot create the synchronisation event");
  Request request{&method, done.Get(), false, nullptr, nullptr};
  {
    win32::ExclusiveLock guard(m_lock);
    // Once closed, Call returns false without queueing.
    if (m_closed) return false;
    (m_last ? m_last->next : m_first) = &request;
    m_last = &request;
  }
  SetEvent(m_queued);
  PostMessageA(target, WM_FORMKIT_SYNCHRONIZE, 0, 0);
  WaitForSingleObject(done.Get(), INFINITE);
  // An exception thrown by the call is rethrown in the worker.
  if (request.error) std::rethrow_exception(request.error);
  return request.ran;
}

SyncQueue::Request* SyncQueue::TakeFirst() {
  win32::ExclusiveLock guard(m_lock);
  Request* request = m_first;
  if (request) {
    m_first = request->next;
    if (!m_first) m_last = nullptr;
  }
  return request;
}

void SyncQueue::RunPending() {
  while (Request* request = TakeFirst()) {
    try {
      (*request->method)();
      request->ran = true;
    } catch (...) {
      request->error = std::current_exception();
    }
    // The last touch: the worker returns, and its request goes, once this is set.
    SetEvent(request->done);
  }
}

void SyncQueue::Open() {
  win32::ExclusiveLock guard(m_lock);
  m_closed = false;
}

void SyncQueue::Close() {
  Request* released;
  {
    win32::ExclusiveLock guard(m_lock);
    m_closed = true;
    released = m_first;
    m_first = m_last = nullptr;
  }
  while (released) {
    Request* next = released->next;
    // next is read before the event is set, since the request may be gone once its worker wakes.
    SetEvent(released->done);
    released = next;
  }
}

}  // namespace formkit::detail
