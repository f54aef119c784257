// What every player needs, made ready as soon as the library is loaded: a host that
// maps the library while it waits (as the on-screen display does after its start)
// then finds it done when it makes its first players and sends its first request.
#pragma once

namespace animplayer {

// Starts the painting thread (see BackgroundPainter.h), which first registers the
// players' window class and opens the log when one is asked for. Returns at once,
// also from DllMain (the thread runs once the loader is done); when no thread can be
// started, the first player and the first request do it all as before.
void PrepareInBackground();

}  // namespace animplayer
