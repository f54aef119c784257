// The display as the program sets it up at start-up, once per test process: the
// overlay and status forms made by the application, the test pictures in the
// resource folder beside the test program, the forms prepared, and the display's
// events recorded (DisplayEventRecorder.h).
#pragma once

#include <cstdint>

namespace osdtest {

// The status picture that the world's resource folder holds.
constexpr uint32_t StatusPictureWidth = 120;
constexpr uint32_t StatusPictureHeight = 40;

// Sets the world up on the first call; later calls only put the display back at
// rest: overlay hidden, hide timer off, the recorder installed afresh.
void EnsureDisplayWorld();

// Whether the window of any of the overlay's movie players is on the screen.
bool AnyPlayerShown();

}  // namespace osdtest
