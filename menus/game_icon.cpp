#include "menus/game_icon.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

using engine::Color;
using engine::Vec2;

// A shape in the unit square (x right, y down) by its signed distance: negative inside.
struct Shape {
  enum class Kind { Box, Polygon, Stroke } kind;
  Color color;
  // Box: centre, half size and corner radius; Stroke: half its width.
  Vec2 centre{0.0f};
  Vec2 half{0.0f};
  float radius = 0.0f;
  // Polygon: convex, its corners clockwise on the screen; Stroke: the line's points.
  std::vector<Vec2> points;

  float distance(Vec2 p) const {
    switch (kind) {
      case Kind::Box: {
        const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
        return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
      }
      case Kind::Polygon: {
        // The farthest of the edges' lines: exact inside, close enough outside for a soft edge.
        float d = -1e9f;
        for (size_t i = 0; i < points.size(); ++i) {
          const Vec2 a = points[i];
          const Vec2 edge = glm::normalize(points[(i + 1) % points.size()] - a);
          d = std::max(d, edge.y * (p.x - a.x) - edge.x * (p.y - a.y));
        }
        return d;
      }
      case Kind::Stroke: {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
          const Vec2 a = points[i], ab = points[i + 1] - a;
          const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
          d = std::min(d, glm::length(p - a - ab * t));
        }
        return d - radius;
      }
    }
    return 1e9f;
  }
};

Shape box(Vec2 from, Vec2 to, float radius, Color color) {
  return {Shape::Kind::Box, color, (from + to) * 0.5f, (to - from) * 0.5f, radius, {}};
}

Shape polygon(std::vector<Vec2> corners, Color color) {
  return {Shape::Kind::Polygon, color, {}, {}, 0.0f, std::move(corners)};
}

Shape stroke(std::vector<Vec2> points, float width, Color color) {
  return {Shape::Kind::Stroke, color, {}, {}, width * 0.5f, std::move(points)};
}

Color opaque(Color c) {
  return {c.r, c.g, c.b, 1.0f};
}

// The icon's outline; nothing is drawn outside it.
const Shape kOutline = box({0.03f, 0.03f}, {0.97f, 0.97f}, 0.2f, Color(1.0f));

// Back to front, as the title card shows them: the band, the ground and road under it, the
// gate, and the car passing through.
std::vector<Shape> iconShapes() {
  const Color night = opaque(kTitleCardBand);
  const Color gold = kTitleCardGold;
  const Color grass{0.33f, 0.58f, 0.27f, 1.0f};
  const Color road{0.42f, 0.43f, 0.48f, 1.0f};
  const Color white{0.96f, 0.96f, 0.96f, 1.0f};
  const Color red{0.86f, 0.1f, 0.08f, 1.0f};
  const Color dark{0.06f, 0.06f, 0.09f, 1.0f};
  constexpr float horizon = 0.5f;
  std::vector<Shape> s;
  s.push_back(box({0.0f, 0.0f}, {1.0f, horizon}, 0.0f, night));
  s.push_back(box({0.0f, horizon}, {1.0f, 1.0f}, 0.0f, grass));
  s.push_back(polygon({{0.44f, horizon}, {0.56f, horizon}, {0.93f, 0.97f}, {0.07f, 0.97f}}, white));
  s.push_back(
      polygon({{0.455f, horizon}, {0.545f, horizon}, {0.86f, 0.97f}, {0.14f, 0.97f}}, road));
  // The gate: two posts and a bar with chevrons pointing on.
  s.push_back(box({0.17f, 0.2f}, {0.25f, 0.66f}, 0.015f, gold));
  s.push_back(box({0.75f, 0.2f}, {0.83f, 0.66f}, 0.015f, gold));
  s.push_back(box({0.13f, 0.15f}, {0.87f, 0.33f}, 0.04f, gold));
  for (float x : {0.33f, 0.47f, 0.61f}) {
    s.push_back(stroke({{x, 0.19f}, {x + 0.05f, 0.24f}, {x, 0.29f}}, 0.035f, night));
  }
  // The car from behind: wheels, body, the cabin's dark glass under a red roof, tail lights.
  s.push_back(box({0.29f, 0.76f}, {0.39f, 0.9f}, 0.03f, dark));
  s.push_back(box({0.61f, 0.76f}, {0.71f, 0.9f}, 0.03f, dark));
  s.push_back(box({0.35f, 0.52f}, {0.65f, 0.7f}, 0.07f, red));
  s.push_back(box({0.38f, 0.57f}, {0.62f, 0.67f}, 0.03f, dark));
  s.push_back(box({0.27f, 0.64f}, {0.73f, 0.85f}, 0.07f, red));
  s.push_back(box({0.31f, 0.7f}, {0.4f, 0.75f}, 0.012f, dark));
  s.push_back(box({0.6f, 0.7f}, {0.69f, 0.75f}, 0.012f, dark));
  return s;
}

// How much of the pixel at `p` the shape covers, smoothed across one pixel's width of its edge.
float coverage(const Shape& shape, Vec2 p, float pixel) {
  return std::clamp(0.5f - shape.distance(p) / pixel, 0.0f, 1.0f);
}

}  // namespace

engine::Bitmap drawGameIcon(int size) {
  engine::Bitmap image(size, size);
  const std::vector<Shape> shapes = iconShapes();
  const float pixel = 1.0f / float(std::max(size, 1));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Vec2 p{(float(x) + 0.5f) * pixel, (float(y) + 0.5f) * pixel};
      glm::vec3 colour{0.0f};
      for (const Shape& shape : shapes) {
        const float a = coverage(shape, p, pixel) * shape.color.a;
        colour = glm::vec3(shape.color) * a + colour * (1.0f - a);
      }
      image.set(x, y, Color(colour, coverage(kOutline, p, pixel)));
    }
  }
  return image;
}

}  // namespace game
