/*
 * Times the overlay's fade-out on a self-freeing worker: RunFadeSteps polls an injected clock and
 * reports the opacity of each newly reached 25 ms step, then Execute synchronizes with the main
 * thread to hide the display and call the handler stored by InstallFadeDoneHandler.
 */
#include "remote/MaskFanoutThread.h"

#include "formkit/Application.h"
#include "osd/OsdPresenter.h"
#include "remote/OsdMask.h"

#include <algorithm>

namespace {
formkit::TClosure<> g_fadeDone;
}  // namespace

int FadeAlpha(int step) {
  // Step 1 gives nine tenths of NormalAlpha, truncated; step 0 gives all of it, and steps past 10
  // would go negative and clamp to 0.
  const int alpha = static_cast<int>(OsdMask::NormalAlpha / 10.0 * (10 - step));
  return std::clamp(alpha, 0, static_cast<int>(OsdMask::NormalAlpha));
}

DWORD TicksSince(DWORD start, DWORD now) {
  // Unsigned arithmetic counts across the wrap of the counter.
  return now - start;
}

void RunFadeSteps(const FadeClock& clock, const std::function<void(int alpha)>& setAlpha) {
  // last starts at 0, so the first 25 ms set nothing and the first opacity sent is step 1's.
  DWORD last = 0;
  const DWORD start = clock.now();
  for (;;) {
    const DWORD elapsed = TicksSince(start, clock.now());
    if (elapsed >= FadeDurationMs) return;
    const DWORD step = elapsed / FadeStepMs;
    if (step > last) {
      last = step;
      setAlpha(FadeAlpha(static_cast<int>(step)));
      continue;  // the opacity change may have taken a while: look at the clock again
    }
    // Sleeps to the next step boundary, or to the end: at 31 ms in step 1, it waits 50 - 31 = 19
    // ms.
    clock.wait(std::min((step + 1) * FadeStepMs, FadeDurationMs) - elapsed);
  }
}

void TMaskFanoutThread::Execute() {
  const FadeClock clock{&GetTickCount, [](DWORD ms) { Sleep(ms); }};
  RunFadeSteps(clock, [](int alpha) { OsdPresenter::Instance()->SetAlpha(static_cast<BYTE>(alpha)); });
  Synchronize([] {
    formkit::CallHandlingExceptions([] {
      OsdPresenter::Instance()->HideAll();
      if (g_fadeDone) g_fadeDone();
    });
  });
}

void StartMaskFanout() {
  auto* thread = new TMaskFanoutThread;
  thread->SetFreeOnTerminate(true);
  thread->Resume();
}

void InstallFadeDoneHandler(const formkit::TClosure<>& handler) { g_fadeDone = handler; }
