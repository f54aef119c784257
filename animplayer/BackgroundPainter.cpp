#include "animplayer/BackgroundPainter.h"

#include "win32/Handles.h"

#include <windows.h>

#include <deque>
#include <memory>
#include <new>

namespace animplayer {
namespace {

// Painting uses the heap, not the stack: a small reservation keeps the thread light.
constexpr SIZE_T kStackReservation = 256 * 1024;

struct Queue {
  std::mutex lock;
  std::deque<PaintOrder> orders;  // with `lock` held
  bool threadRunning = false;     // with `lock` held
  // Wakes the waiting thread when an order is queued.
  win32::KernelHandle ordered{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

Queue& Orders() {
  // Never destroyed: the painting thread may still be inside it when the process ends.
  static Queue* const queue = new Queue;
  return *queue;
}

// The next order, or none when the queue is empty; with `endIfEmpty`, the thread is
// then marked as ending, so that the next order starts a new one.
bool TakeOrder(PaintOrder& order, bool endIfEmpty) {
  Queue& queue = Orders();
  const std::lock_guard<std::mutex> guard(queue.lock);
  if (queue.orders.empty()) {
    if (endIfEmpty) queue.threadRunning = false;
    return false;
  }
  order = std::move(queue.orders.front());
  queue.orders.pop_front();
  return true;
}

void Paint(const PaintOrder& order) {
  const std::lock_guard<std::mutex> guard(order.target->lock);
  if (order.target->closed) return;
  try {
    order.target->renderer.Prepare(order.texts, order.reveals, order.width, order.height);
  } catch (const std::bad_alloc&) {
    order.target->renderer.Release();  // the player paints what it needs when it draws
  }
}

struct ThreadStart {
  HMODULE module;
  void (*prepare)();
};

DWORD WINAPI PainterThread(LPVOID parameter) {
  const ThreadStart start = *static_cast<const ThreadStart*>(parameter);
  delete static_cast<ThreadStart*>(parameter);
  if (start.prepare != nullptr) start.prepare();
  // Without an event to wait on, the thread ends as soon as nothing is left to paint.
  const HANDLE ordered = Orders().ordered.Get();
  PaintOrder order;
  for (;;) {
    while (TakeOrder(order, ordered == nullptr)) {
      Paint(order);
      order = PaintOrder{};
    }
    if (ordered == nullptr) break;
    WaitForSingleObject(ordered, INFINITE);
  }
  FreeLibraryAndExitThread(start.module, 0);
}

// Wakes the painting thread, or starts it when none runs; false when it cannot be
// started.
bool WakeOrStartThread(void (*prepare)()) {
  Queue& queue = Orders();
  {
    const std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.threadRunning) {
      if (queue.ordered) SetEvent(queue.ordered.Get());
      return true;
    }
    queue.threadRunning = true;
  }
  HMODULE module = nullptr;
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&PainterThread),
                         &module)) {
    auto start = std::unique_ptr<ThreadStart>(new (std::nothrow) ThreadStart{module, prepare});
    const win32::KernelHandle thread(start ? CreateThread(nullptr, kStackReservation, &PainterThread, start.get(),
                                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr)
                                           : nullptr);
    if (thread) {
      start.release();  // the thread's now
      return true;
    }
    FreeLibrary(module);
  }
  const std::lock_guard<std::mutex> guard(queue.lock);
  queue.threadRunning = false;
  return false;
}

}  // namespace

void StartPaintingThread(void (*prepare)()) { WakeOrStartThread(prepare); }

void PaintInBackground(PaintOrder order) {
  Queue& queue = Orders();
  {
    const std::lock_guard<std::mutex> guard(queue.lock);
    bool replaced = false;
    for (PaintOrder& waiting : queue.orders) {
      if (waiting.target != order.target) continue;
      waiting = std::move(order);
      replaced = true;
      break;
    }
    if (!replaced) queue.orders.push_back(std::move(order));
  }
  if (WakeOrStartThread(nullptr)) return;
  const std::lock_guard<std::mutex> guard(queue.lock);
  queue.orders.clear();
}

}  // namespace animplayer
