/*
 * Paints the application icon at the canvas width as layered signed-distance shapes. Each pixel
 * centre is measured against a rounded tile, the tile's rim, a ring and a seven-point bolt. Each
 * layer is painted over the previous one with a coverage taken from that distance. All proportions
 * scale with the width, which also serves as the height. Below 32 pixels the ring is thicker and
 * the glow is left out.
 */
#include "pngio/generator/AppIcon.h"

#include "pngio/generator/Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pictures {

void PaintAppIcon(PictureCanvas& canvas) {
  const float size = static_cast<float>(canvas.Width());
  // Small icons get a relatively thicker ring and no glow, which would only blur.
  const bool small = canvas.Width() < 32;
  // Example at 256 pixels: the margin is about 10.2, the corner radius 51.2, the ring's outer
  // radius about 97.3 and its width about 20.5.
  const float margin = size * 0.04f;
  const Point topLeft{margin, margin}, bottomRight{size - margin, size - margin};
  const float corner = size * 0.2f;
  const Point centre{size / 2, size / 2};
  const float ringOuter = size * 0.38f, ringWidth = size * (small ? 0.11f : 0.08f);
  std::vector<Point> bolt;
  // The bolt's vertices are fractions of the side; at 16 pixels, the first one lands at (8.8,
  // 3.2).
  for (Point p : {Point{0.55f, 0.20f}, Point{0.33f, 0.53f}, Point{0.47f, 0.53f}, Point{0.42f, 0.81f},
                  Point{0.68f, 0.44f}, Point{0.53f, 0.44f}, Point{0.62f, 0.20f}}) {
    bolt.push_back({p.x * size, p.y * size});
  }
  const Colour tileTop{0.20f, 0.22f, 0.27f, 1.0f};
  const Colour tileBottom{0.06f, 0.06f, 0.08f, 1.0f};
  const Colour edge{0.35f, 0.37f, 0.43f, 1.0f};
  const Colour ringInner{1.00f, 0.66f, 0.12f, 1.0f};
  const Colour ringOuterColour{0.92f, 0.22f, 0.08f, 1.0f};
  const Colour glow{1.00f, 0.55f, 0.12f, 0.5f};
  const Colour boltTop{1.00f, 1.00f, 0.92f, 1.0f};
  const Colour boltBottom{1.00f, 0.85f, 0.35f, 1.0f};
  for (uint32_t y = 0; y < canvas.Height(); ++y) {
    for (uint32_t x = 0; x < canvas.Width(); ++x) {
      // Sampling at the pixel centre keeps the shapes symmetric about the middle.
      const Point p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float tile = RoundedRectDistance(p, topLeft, bottomRight, corner);
      canvas.Paint(x, y, Mix(tileTop, tileBottom, p.y / size), Coverage(tile));
      // A thin light rim lifts the tile off dark backgrounds.
      canvas.Paint(x, y, edge, Coverage(std::fabs(tile + 0.5f) - 0.5f) * 0.8f);
      const float disc = CircleDistance(p, centre, ringOuter);
      // This folds the disc distance into a band ringWidth wide just inside the outer radius. The
      // colour mix -disc/ringWidth runs from 0 at the outer edge to 1 at the inner edge.
      const float ring = std::fabs(disc + ringWidth / 2) - ringWidth / 2;
      canvas.Paint(x, y, Mix(ringOuterColour, ringInner, -disc / ringWidth), Coverage(ring));
      const float toBolt = PolygonDistance(p, bolt);
      if (!small && toBolt > 0)
        canvas.Paint(x, y, glow, std::exp(-toBolt / (size * 0.04f)) * Coverage(disc + ringWidth));
      // The bolt spans from 0.20 to 0.81 of the height, so this maps its top to roughly 0 and its
      // bottom to roughly 1 in the gradient.
      canvas.Paint(x, y, Mix(boltTop, boltBottom, (p.y / size - 0.2f) / 0.6f), Coverage(toBolt));
    }
  }
}

}  // namespace pictures
