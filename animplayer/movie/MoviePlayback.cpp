/*
 * Tracks where each element of one movie stands over time using two channels. The main channel
 * holds absolute values, which stay in place once a show, end, in or out timeline finishes. The
 * accent channel holds relative values, which return to neutral after a digits or play timeline.
 * Apply first advances everything to the command's time, then updates the texts and level and
 * starts timelines from the current values. Advance evaluates the running timelines, counts host
 * calls as main runs finish or are replaced, and fades the lit value of level elements; StateOf
 * merges the channels for drawing.
 */
#include "animplayer/movie/MoviePlayback.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace animplayer {
namespace {

// Neutral is the identity for the way StateOf combines the channels: opacity, scale and reveal
// multiply by 1, and the two offsets add 0.
constexpr std::array<float, kPropertyCount> kNeutral = {1, 0, 0, 1, 1};  // opacity dx dy scale reveal

// Maps linear progress t in [0, 1] to eased progress, and every curve gives 0 at t = 0 and 1 at t
// = 1. The in-out curve meets itself at t = 0.5 with value 0.5. The back-out curve overshoots
// before settling, reaching about 1.1 near t = 0.6.
float Ease(Easing easing, float t) {
  switch (easing) {
    case Easing::Linear: return t;
    case Easing::EaseIn: return t * t * t;
    case Easing::EaseOut: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Easing::EaseInOut: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Easing::BackOut: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * (t - 1) * (t - 1);
    }
  }
  return t;
}

// Eases the lit cross-fade with zero slope at both ends; t = 0.5 gives 0.5.
float SmoothStep(float t) { return t * t * (3 - 2 * t); }

}  // namespace

MoviePlayback::MoviePlayback(std::shared_ptr<const Movie> movie, MovieContract contract)
    : m_movie(std::move(movie)), m_contract(contract), m_elementCount(m_movie ? m_movie->elements.size() : 0) {
  // Both channels start at rest, so a fresh playback gives full opacity, no offset, scale 1 and
  // full reveal; a null movie gives zero elements.
  m_main.values.assign(m_elementCount, kNeutral);
  m_accent.values.assign(m_elementCount, kNeutral);
  m_lit.assign(m_elementCount, 0.0f);
}

void MoviePlayback::Apply(const MovieCommand& command, double nowMs) {
  // A command the movie does not offer does nothing at all.
  if (const std::optional<CommandForm> form = FormOf(command); form && !m_contract.Answers(*form)) return;
  // Advancing first settles the runs that are due and counts their host calls. It also leaves the
  // values where they stand now, so the new run's base starts from them.
  Advance(nowMs);  // cut short from where things are now
  switch (command.kind) {
    case CommandKind::SetLabel:
      m_texts.label = command.text;
      ++m_texts.version;
      break;
    case CommandKind::SetContent:
      m_texts.content = command.text;
      ++m_texts.version;
      break;
    case CommandKind::SetDigits:
      m_texts.digits = command.number;
      ++m_texts.version;
      if (m_onScreen) StartAccent(TimelineKind::Digits, nowMs);
      break;
    case CommandKind::Play:
      // The lit values fade only while on screen; off screen the level changes at once and no
      // accent runs.
      SetLevel(*command.number, nowMs, m_onScreen);
      if (m_onScreen) StartAccent(TimelineKind::Play, nowMs);
      break;
    case CommandKind::Show:
      // A level carried by show or end is set at once, without a fade.
      if (command.number) SetLevel(*command.number, nowMs, false);
      m_onScreen = true;
      StartMain(TimelineKind::Show, m_contract.afterShow, nowMs);
      break;
    case CommandKind::End:
      if (command.number) SetLevel(*command.number, nowMs, false);
      m_onScreen = false;
      StartMain(TimelineKind::End, m_contract.afterEnd, nowMs);
      break;
    case CommandKind::In:
      m_onScreen = true;
      StartMain(TimelineKind::In, m_contract.afterIn, nowMs);
      break;
    case CommandKind::Out:
      m_onScreen = false;
      StartMain(TimelineKind::Out, m_contract.afterOut, nowMs);
      break;
  }
}

void MoviePlayback::StartMain(TimelineKind kind, bool callsHost, double nowMs) {
  // A run that is replaced before it finished still owes its host call, so it is counted here. A
  // run that Advance already finished was reset, so it is not counted twice.
  if (m_main.run && m_main.run->callsHost) ++m_hostCalls;
  const Timeline* timeline = m_movie ? m_movie->TimelineFor(kind) : nullptr;
  // With no movie the run has no timeline and only lets kFallbackAnimationMs pass before its host
  // call. A movie lacking this timeline gives 0 ms, so the next Advance ends the run.
  const uint32_t duration = !m_movie ? kFallbackAnimationMs : timeline ? timeline->durationMs : 0;
  m_main.run = Run{timeline, nowMs, duration, callsHost, m_main.values};
  // The movie stands where the new timeline starts from the moment it is started, so
  // that a frame drawn now (the player is often shown right after "show") does not
  // show the picture at rest for a moment before the animation.
  Evaluate(*m_main.run, 0, m_main.values);
}

void MoviePlayback::StartAccent(TimelineKind kind, double nowMs) {
  const Timeline* timeline = m_movie ? m_movie->TimelineFor(kind) : nullptr;
  if (timeline == nullptr) return;
  // Accent runs start from neutral rather than from the current accent values, and they never call
  // the host. A missing timeline leaves any running accent untouched.
  m_accent.run = Run{timeline, nowMs, timeline->durationMs, false, std::vector<Values>(m_elementCount, kNeutral)};
  Evaluate(*m_accent.run, 0, m_accent.values);
}

float MoviePlayback::LitTarget(size_t element) const {
  // Called only with a movie present, because SetLevel returns before touching m_lit or m_litFade
  // when there is none. Gives 1 when the element has a level equal to the movie's, else 0.
  const std::optional<int32_t>& level = m_movie->elements[element].level;
  return level && m_texts.level == level ? 1.0f : 0.0f;
}

void MoviePlayback::SetLevel(int32_t level, double nowMs, bool fade) {
  if (m_texts.level != level) {
    m_texts.level = level;
    ++m_texts.version;
  }
  if (!m_movie) return;
  const Timeline* play = m_movie->TimelineFor(TimelineKind::Play);
  // The fade lasts as long as the play timeline and starts from the current lit values, so a fade
  // cut short by another level change carries on from where it was.
  if (fade && play != nullptr && play->durationMs > 0) {
    m_litFade = LitFade{nowMs, play->durationMs, m_lit};
    return;
  }
  m_litFade.reset();
  for (size_t i = 0; i < m_elementCount; ++i) m_lit[i] = LitTarget(i);
}

// Starts from the run's base, so properties without tracks keep their start values, and tracks
// apply in list order. A track without `from` starts at the base value, not where an earlier track
// left off. Example: one property has track A from 0 to 1 over 0–100 ms and track B to 0.5 from
// 200 ms. At 50 ms linear A gives 0.5. At 150 ms A holds 1 because B has not begun.
void MoviePlayback::Evaluate(const Run& run, double elapsedMs, std::vector<Values>& out) const {
  out = run.base;
  if (run.timeline == nullptr) return;
  // The first track of a property holds its start value until it begins; after
  // that the latest track to have begun decides.
  std::vector<std::array<bool, kPropertyCount>> decided(m_elementCount, std::array<bool, kPropertyCount>{});
  for (const Track& track : run.timeline->tracks) {
    const auto p = static_cast<size_t>(track.property);
    const float from = track.from.value_or(run.base[track.element][p]);
    if (elapsedMs >= track.startMs) {
      // A zero-length track jumps straight to its end value once it has begun.
      const double progress = track.lengthMs == 0 ? 1.0 : std::min(1.0, (elapsedMs - track.startMs) / track.lengthMs);
      out[track.element][p] = from + (track.to - from) * Ease(track.easing, static_cast<float>(progress));
    } else if (!decided[track.element][p]) {
      out[track.element][p] = from;
    }
    decided[track.element][p] = true;
  }
}

void MoviePlayback::Advance(double nowMs) {
  if (m_main.run) {
    const double elapsed = nowMs - m_main.run->startMs;
    // A finished main run is evaluated at exactly its duration, so its end values stay in
    // m_main.values after the run is dropped.
    const bool done = elapsed >= m_main.run->durationMs;
    Evaluate(*m_main.run, done ? m_main.run->durationMs : elapsed, m_main.values);
    if (done) {
      if (m_main.run->callsHost) ++m_hostCalls;
      m_main.run.reset();
    }
  }
  if (m_accent.run) {
    const double elapsed = nowMs - m_accent.run->startMs;
    if (elapsed >= m_accent.run->durationMs) {
      // A finished accent snaps back to neutral instead of keeping its last frame.
      m_accent.values.assign(m_elementCount, kNeutral);
      m_accent.run.reset();
    } else {
      Evaluate(*m_accent.run, elapsed, m_accent.values);
    }
  }
  if (m_litFade) {
    // The target is read from the current level at each step. Example: fading from 0 towards 1, a
    // quarter of the way through gives SmoothStep(0.25) = 0.15625.
    const double progress = std::min(1.0, (nowMs - m_litFade->startMs) / m_litFade->durationMs);
    for (size_t i = 0; i < m_elementCount; ++i) {
      m_lit[i] = m_litFade->from[i] + (LitTarget(i) - m_litFade->from[i]) * SmoothStep(static_cast<float>(progress));
    }
    if (progress >= 1.0) m_litFade.reset();
  }
}

// Returns the calls due since the last take and resets the count to zero.
int MoviePlayback::TakeHostCalls() { return std::exchange(m_hostCalls, 0); }

// The channels combine by multiplying opacity, scale and reveal and adding the offsets; main
// opacity 0.8 with accent 0.5 gives 0.4. The clamps keep overshooting easings within range.
ElementState MoviePlayback::StateOf(size_t element) const {
  const Values& m = m_main.values[element];
  const Values& a = m_accent.values[element];
  ElementState s;
  s.opacity = std::clamp(m[0] * a[0], 0.0f, 1.0f);
  s.offsetX = m[1] + a[1];
  s.offsetY = m[2] + a[2];
  s.scale = std::max(0.0f, m[3] * a[3]);
  s.reveal = std::clamp(m[4] * a[4], 0.0f, 1.0f);
  s.lit = m_lit[element];
  return s;
}

}  // namespace animplayer
