/*
 * Signed distances for circles, rounded rectangles and polygons, and the step from a distance to
 * pixel coverage: a caller evaluates a shape's distance at a pixel centre and passes it to
 * Coverage.
 */
#include "pngio/generator/Shapes.h"

#include <algorithm>
#include <cmath>

namespace pictures {

float CircleDistance(Point p, Point centre, float radius) {
  return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

float RoundedRectDistance(Point p, Point topLeft, Point bottomRight, float radius) {
  const float halfWidth = (bottomRight.x - topLeft.x) / 2, halfHeight = (bottomRight.y - topLeft.y) / 2;
  // q is the offset from the centre, folded into one quadrant, measured past the inner rectangle
  // shrunk by radius; when both parts are positive, hypot gives the distance to the corner arc.
  const float qx = std::fabs(p.x - (topLeft.x + halfWidth)) - (halfWidth - radius);
  const float qy = std::fabs(p.y - (topLeft.y + halfHeight)) - (halfHeight - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float PolygonDistance(Point p, const std::vector<Point>& corners) {
  // Distance to the nearest edge, signed by the even-odd crossing rule.
  float nearest = INFINITY;
  bool inside = false;
  // j trails i by one and starts at the last corner, so the closing edge from the last corner to
  // the first is included; with no corners the loop does not run and the result is +infinity.
  for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const Point a = corners[j];
    const Point b = corners[i];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    nearest = std::min(nearest, std::hypot(wx - ex * t, wy - ey * t));
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey) inside = !inside;
  }
  return inside ? -nearest : nearest;
}

// The edge is half a pixel wide: d = 0 gives 0.5, d of -0.5 or less gives 1, and d of 0.5 or more
// gives 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

}  // namespace pictures
