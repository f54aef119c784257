// The tests' stand-in for the state machine above the display: installed as the
// display's events, as the controller installs its own at start-up, it records each
// event and does what the test asks in its place.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace osdtest {

struct DisplayEventRecord {
  // The MovieState (0 or 1) of each profile notice's first call-back.
  std::vector<int> noticesReady;
  int digitsReady = 0;
  int hideTimeouts = 0;
  DWORD hideTimeoutThread = 0;
  // What the state machine does with a hide time-out; nothing when empty.
  std::function<void()> onHideTimeout;
};

// What reached the recorder since the last RecordDisplayEvents.
DisplayEventRecord& RecordedEvents();
// Installs the recorder as the display's events, forgetting what was recorded and
// what the test asked for.
void RecordDisplayEvents();

}  // namespace osdtest
