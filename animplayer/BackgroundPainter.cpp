#include "animplayer/BackgroundPainter.h"

#include <windows.h>

#include <deque>
#include <new>

namespace animplayer {
namespace {

// Painting uses the heap, not the stack: a small reservation keeps the thread light.
constexpr SIZE_T kStackReservation = 256 * 1024;

struct Queue {
  std::mutex lock;
  std::deque<PaintOrder> orders;  // with `lock` held
  bool threadRunning = false;     // with `lock` held
};

Queue& Orders() {
  // Never destroyed: a painting thread may still be inside it when the process ends.
  static Queue* const queue = new Queue;
  return *queue;
}

// The next order, or none when the queue is empty; then the thread is marked as
// ending, so that the next order starts a new one.
bool TakeOrder(PaintOrder& order) {
  Queue& queue = Orders();
  const std::lock_guard<std::mutex> guard(queue.lock);
  if (queue.orders.empty()) {
    queue.threadRunning = false;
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

DWORD WINAPI PainterThread(LPVOID module) {
  PaintOrder order;
  while (TakeOrder(order)) {
    Paint(order);
    order = PaintOrder{};
  }
  FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
}

}  // namespace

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
    if (queue.threadRunning) return;
    queue.threadRunning = true;
  }
  HMODULE module = nullptr;
  const bool referenced = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                             reinterpret_cast<LPCWSTR>(&PainterThread), &module) != FALSE;
  const HANDLE thread = referenced ? CreateThread(nullptr, kStackReservation, &PainterThread, module,
                                                  STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr)
                                   : nullptr;
  if (thread != nullptr) {
    CloseHandle(thread);
    return;
  }
  if (referenced) FreeLibrary(module);
  const std::lock_guard<std::mutex> guard(queue.lock);
  queue.orders.clear();
  queue.threadRunning = false;
}

}  // namespace animplayer
