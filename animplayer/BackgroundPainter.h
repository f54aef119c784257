// Paints a hidden player's movie ahead, on a short-lived thread of its own, while the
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

// Queues the order, replacing one still waiting for the same renderer, and starts the
// painting thread when none runs. The thread ends when nothing is left to paint; it
// holds a reference to this library meanwhile, so that unloading cannot pull its code
// away. Without a thread (none could be started) nothing is painted ahead, and the
// player paints when it draws.
void PaintInBackground(PaintOrder order);

}  // namespace animplayer
