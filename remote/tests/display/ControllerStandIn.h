// The sequences' tests run on the display as start-up leaves it, wired to the
// sequences as the controller wires it (WireDisplay), but with this stand-in of the
// controller behind the hide time-out and the fade-out's end: it records both and
// does what the test asks in place of the current state.
#pragma once

#include <windows.h>

#include <functional>

namespace remotetest {

struct ControllerRecord {
  int osdTimeouts = 0;
  int fadesDone = 0;
  DWORD osdTimeoutThread = 0;
  DWORD fadeDoneThread = 0;
  // What the current state does with the event; nothing when empty.
  std::function<void()> onOsdTimeout;
  std::function<void()> onFadeDone;
};

// What reached the stand-in since the last EnsureSequenceWorld.
ControllerRecord& Controller();

// osdtest::EnsureDisplayWorld, then the display wired to the sequences and the
// stand-in, which forgets what it recorded and what the test asked for.
void EnsureSequenceWorld();

}  // namespace remotetest
