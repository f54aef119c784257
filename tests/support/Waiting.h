// Waiting for asynchronous state, in the tests of every tree: the calling thread's
// messages are handled and the condition is asked again and again until it holds
// or the deadline passes, never a bare fixed sleep. Header only, so that any test
// program builds it in.
#pragma once

#include <windows.h>

#include <functional>

namespace zrtest {

// Milliseconds since an arbitrary start, from the performance counter (GetTickCount
// moves in steps of about 16 ms under Wine, too coarse to measure a 100 ms wait).
inline double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return static_cast<double>(value.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

// Handles every message that waits for the calling thread.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// True as soon as `condition` holds after the waiting messages were handled; false
// when timeoutMs passed without it.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  // How long one round waits for a message before the condition is asked again.
  constexpr double PollMs = 5;
  const double deadline = NowMs() + timeoutMs;
  for (;;) {
    PumpMessages();
    if (condition()) return true;
    const double left = deadline - NowMs();
    if (left <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left < PollMs ? left + 1 : PollMs), QS_ALLINPUT);
  }
}

// Handles messages for durationMs: lets time pass in a scenario that must show that
// nothing happens meanwhile.
inline void PumpFor(DWORD durationMs) {
  WaitUntil([] { return false; }, durationMs);
}

}  // namespace zrtest
