// Paints a hidden player's movie ahead, on a thread of the library, while the
// host waits after its request: a player shown a moment later then only has to place
// what is painted, and its first frames cost no painting on the host's thread.
// A renderer is shared between its player and the painting thread; whoever uses it
// holds its lock.
#pragma once

#include "animplayer/movie/MoviePlayback.h"
#include "animplayer/render/MovieRenderer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace animplayer {

struct SharedRenderer {
  explicit SharedRenderer(std::shared_ptr<const Movie> movie) : renderer(std::move(movie)) {}

  std::mutex lock;
  MovieRenderer renderer;  // with `lock` held
  bool closed = false;     // with `lock` held: the player has ended, nothing more is painted
};

// What to paint: copies of the playback's texts and arcs, and the frame's size.
struct PaintOrder {
  std::shared_ptr<SharedRenderer> target;
  MovieTexts texts;
  std::vector<float> reveals;
  int width = 0, height = 0;
};

// Queues the order, replacing one still waiting for the same renderer, and wakes the
// painting thread, which is started when none runs. Once started, the thread waits
// for orders for as long as the process runs: making a thread costs a host's thread
// more, at each request, than a waiting one costs anyone. It holds a reference to
// this library, so that unloading cannot pull its code away. Without a thread (none
// could be started) nothing is painted ahead, and the player paints when it draws.
void PaintInBackground(PaintOrder order);

// Starts the painting thread now, when none runs, and has it call `prepare` before it
// waits for orders.
void StartPaintingThread(void (*prepare)());

}  // namespace animplayer
