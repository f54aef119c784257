// Some of the display's state is made once in the life of a process and never
// undone: the movies are loaded by the first PlaceMovie, and the movie event, once
// set, is only ever replaced. A test of that first time cannot run after another
// test in the same process; ctest gives each test a process of its own, but a run
// of the whole test program does not. Such a test checks whether its process is
// still fresh, and otherwise runs itself again in a process of its own.
#pragma once

namespace osdtest {

// Runs the current test once more, alone, in a new process of this test program
// (its output goes to this one's), and fails the test when it fails there.
void RunCurrentTestInFreshProcess();

}  // namespace osdtest
