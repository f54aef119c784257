/*
 * Draws a movie into a frame. The movie is scaled uniformly to fit the frame and centred. Each
 * element is painted into cached sprites, which every frame composites with the scale, offsets,
 * opacity and lit state that the playback gives. A cached sprite is painted again only when the
 * fit scale, frame size, text version or quantised reveal changes. Elements with a level carry a
 * second, lit sprite, and the two are cross-faded.
 */
#include "animplayer/render/MovieRenderer.h"

#include "animplayer/render/ElementPainter.h"

#include <algorithm>
#include <cmath>

namespace animplayer {
namespace {

constexpr float kRevealStep = 1.0f / 512;  // finer changes of an arc are not painted again
// Lit values this close to 0 or 1 skip drawing one of the two sprites.
constexpr float kLitEpsilon = 1e-3f;

struct Fit {
  float scale, left, top;
};

// Example: a 400×200 movie in an 800×800 frame gets scale min(2, 4) = 2, left margin 0 and top
// margin (800 − 400) / 2 = 200.
Fit FitMovie(const Movie& movie, int frameWidth, int frameHeight) {
  const float scale = std::min(static_cast<float>(frameWidth) / movie.width, static_cast<float>(frameHeight) / movie.height);
  return {scale, (frameWidth - movie.width * scale) / 2, (frameHeight - movie.height * scale) / 2};
}

}  // namespace

// Number sources are written as plain decimal text, and an absent number gives empty text.
std::wstring ElementText(const Element& element, const MovieTexts& texts) {
  switch (element.source) {
    case TextSource::Literal: return element.text;
    case TextSource::Label: return texts.label;
    case TextSource::Content: return texts.content;
    case TextSource::Digits: return texts.digits ? std::to_wstring(*texts.digits) : std::wstring();
    case TextSource::Level: return texts.level ? std::to_wstring(*texts.level) : std::wstring();
  }
  return {};
}

MovieRenderer::MovieRenderer(std::shared_ptr<const Movie> movie)
    : m_movie(std::move(movie)), m_cache(m_movie ? m_movie->elements.size() : 0) {}

FontCollection& MovieRenderer::FontsFor(bool bold) {
  std::shared_ptr<FontCollection>& fonts = bold ? m_bold : m_regular;
  // Resolved on first use for each weight and kept, so later frames skip the process-wide lookup.
  if (!fonts) fonts = FontCollection::Shared(m_movie->fonts, bold);
  return *fonts;
}

void MovieRenderer::Refresh(size_t index, const MovieTexts& texts, float revealNow, int frameWidth, int frameHeight) {
  const Element& e = m_movie->elements[index];
  Cached& c = m_cache[index];
  const Fit fit = FitMovie(*m_movie, frameWidth, frameHeight);
  // Non-text elements use version 0 and only arcs use their reveal. A text change therefore
  // repaints only text elements, and a reveal change only arcs.
  const uint32_t textVersion = e.kind == ElementKind::Text ? texts.version : 0;
  // Example: a reveal of 0.3 becomes round(153.6) / 512 = 154 / 512.
  const float reveal = e.kind == ElementKind::Arc ? std::round(revealNow / kRevealStep) * kRevealStep : 1;
  if (c.valid && c.scale == fit.scale && c.frameWidth == frameWidth && c.frameHeight == frameHeight &&
      c.textVersion == textVersion && c.reveal == reveal) {
    return;
  }
  // The paint area reaches the frame's larger side beyond every edge, so an element moved or
  // scaled into view still has its pixels. An 800×600 frame paints from (-800, -800) to (1600,
  // 1400).
  PaintRequest request{{fit.scale, 0, 0, fit.scale, fit.left, fit.top}, fit.scale,
                       PixelRect{0, 0, frameWidth, frameHeight}.Inflate(std::max(frameWidth, frameHeight)), {}, reveal,
                       false};
  const std::wstring text = e.kind == ElementKind::Text ? ElementText(e, texts) : std::wstring();
  request.text = text;
  FontCollection& fonts = FontsFor(e.bold);
  c.normal = PaintElement(e, fonts, request);
  // Only elements with a level get a lit sprite.
  if (e.level) {
    request.lit = true;
    c.lit = PaintElement(e, fonts, request);
  }
  c.valid = true;
  c.scale = fit.scale;
  c.frameWidth = frameWidth;
  c.frameHeight = frameHeight;
  c.textVersion = textVersion;
  c.reveal = reveal;
}

void MovieRenderer::Prepare(const MovieTexts& texts, const std::vector<float>& reveals, int frameWidth, int frameHeight) {
  if (!m_movie || frameWidth <= 0 || frameHeight <= 0) return;
  // Paints ahead of drawing, and refreshes only as many elements as there are reveal values.
  for (size_t i = 0; i < m_cache.size() && i < reveals.size(); ++i) Refresh(i, texts, reveals[i], frameWidth, frameHeight);
}

void MovieRenderer::Release() {
  for (Cached& c : m_cache) c = Cached{};
}

void MovieRenderer::Render(const MoviePlayback& playback, FrameView& frame) {
  frame.Clear();
  if (!m_movie || frame.width <= 0 || frame.height <= 0) return;
  const Fit fit = FitMovie(*m_movie, frame.width, frame.height);
  for (size_t i = 0; i < m_movie->elements.size(); ++i) {
    const ElementState state = playback.StateOf(i);
    // Invisible elements are neither refreshed nor drawn.
    if (state.opacity <= 0 || state.scale <= 0) continue;
    Refresh(i, playback.Texts(), state.reveal, frame.width, frame.height);
    const Element& e = m_movie->elements[i];
    Placement placement;
    placement.scale = state.scale;
    // The pivot and offsets are in movie units and are mapped into frame pixels with the same fit.
    placement.pivot = {fit.left + e.pivot.x * fit.scale, fit.top + e.pivot.y * fit.scale};
    placement.offsetX = state.offsetX * fit.scale;
    placement.offsetY = state.offsetY * fit.scale;
    const Cached& c = m_cache[i];
    // A level element cross-fades between its two looks.
    if (!e.level || state.lit < 1 - kLitEpsilon) CompositeSprite(frame, c.normal, state.opacity * (e.level ? 1 - state.lit : 1), placement);
    if (e.level && state.lit > kLitEpsilon) CompositeSprite(frame, c.lit, state.opacity * state.lit, placement);
  }
}

}  // namespace animplayer
