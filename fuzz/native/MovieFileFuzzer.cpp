// The player's movie-file reader: a file's bytes decoded as the player decodes them
// (UTF-8, an optional byte-order mark, at most kMaxMovieChars), then parsed. A movie
// that parses must keep the format's bounds, and a playback of it from show to end
// must stay finite.
#include "Finding.h"
#include "WideInput.h"

#include "animplayer/movie/MoviePlayback.h"
#include "animplayer/movie/MovieParser.h"

#include <cmath>
#include <memory>

using namespace animplayer;

namespace {

// Each limit is checked on the parsed value itself, before any playback uses it.
void CheckBounds(const Movie& movie) {
  FUZZ_CHECK(movie.width >= 1 && movie.width <= kMaxMovieSide);
  FUZZ_CHECK(movie.height >= 1 && movie.height <= kMaxMovieSide);
  FUZZ_CHECK(movie.elements.size() <= kMaxElements);
  FUZZ_CHECK(movie.fonts.size() <= 16);
  for (const Element& element : movie.elements) {
    // Only path elements are bound: each needs from one to kMaxPathSegments segments.
    if (element.kind == ElementKind::Path) FUZZ_CHECK(!element.path.empty() && element.path.size() <= kMaxPathSegments);
  }
  size_t tracks = 0;
  for (const auto& timeline : movie.timelines) {
    // Empty timeline slots are allowed and skipped.
    if (!timeline) continue;
    FUZZ_CHECK(timeline->durationMs <= kMaxTimelineMs);
    for (const Track& track : timeline->tracks) {
      FUZZ_CHECK(track.element < movie.elements.size());
      // A track must end within its timeline: one starting at 900 ms with a length of 200 ms needs
      // a duration of at least 1100 ms.
      FUZZ_CHECK(track.startMs + track.lengthMs <= timeline->durationMs);
    }
    tracks += timeline->tracks.size();
  }
  // kMaxTracks bounds the sum over all timelines, not each timeline.
  FUZZ_CHECK(tracks <= kMaxTracks);
}

// After each step, every element's animated state must be finite, neither NaN nor infinite.
void CheckFinite(const MoviePlayback& playback, size_t elements) {
  for (size_t i = 0; i < elements; ++i) {
    const ElementState state = playback.StateOf(i);
    FUZZ_CHECK(std::isfinite(state.opacity) && std::isfinite(state.offsetX) && std::isfinite(state.offsetY) &&
               std::isfinite(state.scale) && std::isfinite(state.reveal) && std::isfinite(state.lit));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<std::wstring> text = fuzz::StrictUtf8(data, size);
  // The limit counts UTF-16 units, so a character beyond U+FFFF counts twice.
  if (!text || text->size() > kMaxMovieChars) return 0;
  std::optional<Movie> parsed = ParseMovie(*text);
  if (!parsed) return 0;
  CheckBounds(*parsed);
  const auto movie = std::make_shared<const Movie>(std::move(*parsed));
  MoviePlayback playback(movie, movie->contract);
  double now = 0;
  // A fixed script that runs from label and show through play, digits, in, end and out, with and
  // without a number.
  const MovieCommand commands[] = {
      {CommandKind::SetLabel, std::nullopt, L"label"}, {CommandKind::Show, 2, {}},
      {CommandKind::Play, 3, {}},                      {CommandKind::SetDigits, 42, {}},
      {CommandKind::Show, std::nullopt, {}},           {CommandKind::In, std::nullopt, {}},
      {CommandKind::End, 1, {}},                       {CommandKind::Out, std::nullopt, {}},
      {CommandKind::End, std::nullopt, {}},
  };
  for (const MovieCommand& command : commands) {
    playback.Apply(command, now);
    // Four 137 ms steps follow each of the nine commands, so the script ends after 36 steps with
    // now at 4932 ms.
    for (int step = 0; step < 4; ++step) {
      now += 137;
      playback.Advance(now);
      CheckFinite(playback, movie->elements.size());
    }
  }
  // This advances twice the longest allowed timeline past the last step, so every timeline must be
  // over and nothing may still animate.
  playback.Advance(now + 2.0 * kMaxTimelineMs);
  FUZZ_CHECK(!playback.IsAnimating());
  FUZZ_CHECK(playback.TakeHostCalls() >= 0);
  return 0;
}
