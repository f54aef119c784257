#include "animplayer/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace animplayer {
namespace {

// Rounds a value from 0 to 255 to the nearest byte. The library's lround changes the
// x87 control word twice a call, which made painting a sprite ten times slower.
inline uint8_t RoundToByte(float v) { return static_cast<uint8_t>(static_cast<int>(v + 0.5f)); }

}  // namespace

Sprite::Sprite(const PixelRect& area)
    : m_area(area), m_pixels(static_cast<size_t>(std::max(0, area.Width())) * std::max(0, area.Height()) * 4, 0) {}

void Sprite::Paint(const CoverageMask& mask, const Colour& top, const Colour& bottom, float y0, float y1) {
  const PixelRect area = mask.Area().Intersect(m_area);
  if (area.IsEmpty()) return;
  const float span = y1 - y0;
  for (int y = area.top; y < area.bottom; ++y) {
    const float t = span == 0 ? 0 : std::clamp((static_cast<float>(y) + 0.5f - y0) / span, 0.0f, 1.0f);
    // The row's colour in byte units, so that a pixel costs a few multiplications.
    const float b = (top.b + (bottom.b - top.b) * t) * 255, g = (top.g + (bottom.g - top.g) * t) * 255,
                r = (top.r + (bottom.r - top.r) * t) * 255, alpha = top.a + (bottom.a - top.a) * t;
    const float* coverage = mask.Row(y) + (area.left - mask.Area().left);
    uint8_t* p = &m_pixels[(static_cast<size_t>(y - m_area.top) * m_area.Width() + (area.left - m_area.left)) * 4];
    for (int x = area.left; x < area.right; ++x, ++coverage, p += 4) {
      const float a = alpha * *coverage;
      if (a <= 0) continue;
      const float keep = 1 - a;
      p[0] = RoundToByte(b * a + p[0] * keep);
      p[1] = RoundToByte(g * a + p[1] * keep);
      p[2] = RoundToByte(r * a + p[2] * keep);
      p[3] = RoundToByte(255 * a + p[3] * keep);
    }
  }
}

}  // namespace animplayer
