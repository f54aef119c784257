// Maps the animation player library ahead, while the program waits for its first
// button: the first overlay, which makes the players, then finds the library in
// memory instead of waiting for it to be read and linked. The players are made, and
// LoadFlashLibrary runs, at the first overlay as before; a library that cannot be
// loaded now is simply tried again then.
#pragma once

// Starts a short-lived thread that loads "flashobj.dll" and keeps it loaded (it is
// never unloaded once a player exists). Returns at once; does nothing when no
// thread can be started.
void PreloadFlashLibrary();
