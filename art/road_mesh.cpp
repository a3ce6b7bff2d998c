/*
 * Turns a list of points into a sampled path with rounded corners and sweeps a road's
 * cross-section along it. roundedPath makes the corner arcs, joins them with sampled straights and
 * passes the raw points to toPath, which adds distances and forward directions. Those distances
 * are the shared coordinate: pointAt looks points up by them, gaps are given in them and roadMesh
 * places its texture by them. Lengths are measured level, in XZ, so a slope changes a point's
 * height but adds nothing to its distance.
 */
#include "art/road_mesh.hpp"

#include <algorithm>
#include <cmath>

#include "art/procedural_textures.hpp"
#include "engine/mesh_writer.hpp"

namespace game::art::roads {

namespace {

using engine::Color;
using engine::kUp;
using engine::Mesh;
using engine::normalizeOrZero;
using engine::Vec2;
using engine::Vec3;

constexpr float kArcStep = 0.07f;  // radians between samples on a corner (about 4 degrees)
constexpr float kBevel = 0.12f;    // the kerb's outer slope, across

Vec3 level(const Vec3& v) {
  return {v.x, 0.0f, v.z};
}

float levelLength(const Vec3& v) {
  return glm::length(level(v));
}

// The corner at `p` between the straights from `a` and to `b`, as points from where the arc
// leaves the first straight to where it joins the second.
std::vector<Vec3> corner(const Vec3& a, const Vec3& p, const Vec3& b, float radius) {
  // Both lengths are divided by, so neither neighbour may lie straight above or on `p`;
  // roundedPath thins out such points before it calls this.
  const float l0 = levelLength(p - a), l1 = levelLength(b - p);
  const Vec3 d0 = level(p - a) / l0, d1 = level(b - p) / l1;
  const float turn = std::acos(std::clamp(glm::dot(d0, d1), -1.0f, 1.0f));
  // A nearly straight corner needs no arc, and near a full reversal tan(turn / 2) grows without
  // bound, so in both cases the point stays as a sharp corner.
  if (turn < 0.01f || turn > 3.0f) return {p};
  const float half = std::tan(turn * 0.5f);
  // The arc touches each straight `t` before and after `p`. At most 0.45 of the shorter straight
  // is used, so the arcs at its two ends cannot overlap. A right angle of radius 10 wants t = 10,
  // but beside a 12 m straight it gets t = 5.4 and a radius of 5.4.
  const float t = std::min(radius * half, 0.45f * std::min(l0, l1));
  const float r = t / half;
  // The part of d1 square to d0 points to the inside of the turn, where the centre lies, so left
  // and right turns need no separate case.
  const Vec3 toward = glm::normalize(d1 - d0 * glm::dot(d0, d1));
  const Vec3 start = p - d0 * t;
  const Vec3 centre = start + toward * r;
  // Heights where the arc meets the two straights, so that the road keeps their slopes up to the
  // arc and climbs evenly through it.
  const float y0 = a.y + (p.y - a.y) * (1.0f - t / l0);
  const float y1 = p.y + (b.y - p.y) * (t / l1);
  // A right angle gives 1.571 / 0.07 = 22.4, so 23 steps and 24 points.
  const int steps = std::max(1, static_cast<int>(std::ceil(turn / kArcStep)));
  std::vector<Vec3> out;
  for (int k = 0; k <= steps; ++k) {
    const float f = static_cast<float>(k) / static_cast<float>(steps);
    const float phi = turn * f;
    Vec3 q = centre - toward * (r * std::cos(phi)) + d0 * (r * std::sin(phi));
    q.y = y0 + (y1 - y0) * f;
    out.push_back(q);
  }
  return out;
}

// Appends samples from the last point of `out`, which must not be empty, up to and including `to`.
// The start is not repeated. The step is held to at least 0.5 m, so a zero maxStep cannot divide
// by zero; 25 m at a maxStep of 10 gives three steps of 8.33 m.
void straight(std::vector<Vec3>& out, const Vec3& to, float maxStep) {
  const Vec3 from = out.back();
  const float length = levelLength(to - from);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / std::max(maxStep, 0.5f))));
  for (int k = 1; k <= steps; ++k) {
    out.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
  }
}

Path toPath(const std::vector<Vec3>& points) {
  Path path;
  for (const Vec3& p : points) {
    // Points under 1 mm apart are merged, such as where a straight has no length left between two
    // arcs. Distances therefore rise strictly, which pointAt's search relies on.
    if (!path.empty() && levelLength(p - path.back().position) < 1e-3f) continue;
    const float d =
        path.empty() ? 0.0f : path.back().distance + levelLength(p - path.back().position);
    path.push_back({p, Vec3(0.0f, 0.0f, 1.0f), d});
  }
  for (size_t i = 0; i < path.size(); ++i) {
    // The direction runs from the point before to the point after, which shares a bend between its
    // two segments. The first and last points have one neighbour to go by, on a closed path too.
    const Vec3& before = path[i > 0 ? i - 1 : i].position;
    const Vec3& after = path[i + 1 < path.size() ? i + 1 : i].position;
    const Vec3 f = level(after - before);
    if (glm::length(f) > 1e-5f) path[i].forward = glm::normalize(f);
  }
  return path;
}

}  // namespace

Path roundedPath(const std::vector<Vec3>& points, float cornerRadius, float maxStep, bool closed) {
  std::vector<Vec3> pts;
  for (const Vec3& p : points) {
    if (pts.empty() || levelLength(p - pts.back()) >= 0.01f) pts.push_back(p);
  }
  // A caller may repeat the first point to close the loop; the copy goes, or the closing straight
  // would have no length.
  if (closed && pts.size() > 2 && levelLength(pts.front() - pts.back()) < 0.01f) pts.pop_back();
  if (pts.size() < 2) return {};
  const size_t n = pts.size();
  std::vector<std::vector<Vec3>> corners(n);
  for (size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i + 1 == n)) {
      corners[i] = {pts[i]};
    } else {
      corners[i] = corner(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], cornerRadius);
    }
  }
  std::vector<Vec3> samples = {corners[0].front()};
  // A closed path takes one turn more, to i == n, which adds only the straight back to where the
  // first arc starts. An open path ends on its last point.
  const size_t last = closed ? n : n - 1;
  for (size_t i = 0; i <= last; ++i) {
    const std::vector<Vec3>& c = corners[i % n];
    if (i > 0) straight(samples, c.front(), maxStep);
    if (i == n) break;  // the loop is closed where it began
    // The arc's first point is skipped because the straight before it, or the initial sample, has
    // already put it there.
    samples.insert(samples.end(), c.begin() + 1, c.end());
  }
  return toPath(samples);
}

PathPoint pointAt(const Path& path, float distance) {
  if (path.empty()) return {};
  if (distance <= path.front().distance) return path.front();
  if (distance >= path.back().distance) return path.back();
  // The two clamps above leave a distance strictly inside the path, so `next` is neither the first
  // point nor the end and `next - 1` is valid.
  const auto next = std::upper_bound(path.begin(), path.end(), distance,
                                     [](float d, const PathPoint& p) { return d < p.distance; });
  const PathPoint& b = *next;
  const PathPoint& a = *(next - 1);
  const float t = (distance - a.distance) / std::max(b.distance - a.distance, 1e-6f);
  return {a.position + (b.position - a.position) * t,
          normalizeOrZero(a.forward + (b.forward - a.forward) * t), distance};
}

float distanceTo(const Path& path, const Vec3& p) {
  if (path.empty()) return 1e9f;
  float best = levelLength(p - path.front().position);
  for (size_t i = 1; i < path.size(); ++i) {
    const Vec3 a = level(path[i - 1].position), b = level(path[i].position), q = level(p);
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Projects `p` onto the segment and clamps to its ends, so a point beyond a corner measures to
    // the corner itself.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

// Must add up the same strips as `vergeOut` in roadMesh. The default style gives 5 + 0.5 + 0.12 +
// 1.6 = 7.22.
float outerHalfWidth(const RoadStyle& s) {
  return s.width * 0.5f + s.kerbWidth + kBevel + s.vergeWidth;
}

std::shared_ptr<Mesh> roadMesh(const Path& path, const RoadStyle& style,
                               const std::vector<Span>& gaps) {
  using C = textures::RoadColumns;
  auto mesh = std::make_shared<Mesh>();
  if (path.size() < 2) return mesh;
  engine::meshes::MeshWriter w(*mesh, true);

  // The stretches to draw: the whole path less the gaps.
  std::vector<Span> cut = gaps;
  std::sort(cut.begin(), cut.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  std::vector<Span> pieces;
  float from = path.front().distance;
  // Sweeps the gaps in order of their start, with `from` at the end of what is covered so far, so
  // gaps may overlap. On a 100 m path, gaps 20-30 and 25-40 leave 0-20 and 40-100.
  for (const Span& g : cut) {
    if (g.from > from) pieces.push_back({from, std::min(g.from, path.back().distance)});
    from = std::max(from, g.to);
  }
  if (from < path.back().distance) pieces.push_back({from, path.back().distance});

  const float hw = style.width * 0.5f;
  const float kerbOut = hw + style.kerbWidth;
  const float bevelOut = kerbOut + kBevel;
  const float vergeOut = bevelOut + style.vergeWidth;
  const Vec3 up = kUp;
  const Color& c = style.tint;

  for (const Span& piece : pieces) {
    // Also drops pieces of negative length, which arise when gaps run on past the path's end.
    if (piece.to - piece.from < 0.05f) continue;
    std::vector<PathPoint> samples = {pointAt(path, piece.from)};
    for (const PathPoint& p : path) {
      // Path points within 1 mm of a cut are left out, as the cut's own sample stands there.
      if (p.distance > piece.from + 1e-3f && p.distance < piece.to - 1e-3f) samples.push_back(p);
    }
    samples.push_back(pointAt(path, piece.to));

    // Per sample: the carriageway's two edges, then for each side the kerb's inner face,
    // its top, its outer slope and the verge, each with its own normal.
    constexpr int kPerSample = 2 + 2 * 8;
    const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
    for (const PathPoint& s : samples) {
      const Vec3 r = rightOf(s.forward);
      const Vec3 base = s.position + up * style.lift;
      const Vec3 top = up * style.kerbHeight;
      // Taken from the whole path's distance and not the piece's, so the markings carry on in step
      // after a gap.
      const float v = s.distance / C::kRepeatMetres;
      w.vertex(base - r * hw, up, c, {C::kRoadStart, v});
      w.vertex(base + r * hw, up, c, {C::kRoadEnd, v});
      for (float side : {-1.0f, 1.0f}) {
        const Vec3 out = r * side;
        // Square to the outer slope, which runs kBevel out and kerbHeight down; with the default
        // 0.12 for both it leans 45 degrees.
        const Vec3 slope = normalizeOrZero(out * style.kerbHeight + up * kBevel);
        w.vertex(base + out * hw, -out, c, {C::kKerbStart, v});
        w.vertex(base + out * hw + top, -out, c, {C::kKerbStart + 0.02f, v});
        w.vertex(base + out * hw + top, up, c, {C::kKerbStart, v});
        w.vertex(base + out * kerbOut + top, up, c, {C::kKerbEnd, v});
        w.vertex(base + out * kerbOut + top, slope, c, {C::kKerbEnd - 0.02f, v});
        w.vertex(base + out * bevelOut, slope, c, {C::kKerbEnd, v});
        w.vertex(base + out * bevelOut, up, c, {C::kVergeStart, v});
        w.vertex(base + out * vergeOut - up * 0.01f, up, c, {C::kVergeEnd, v});
      }
    }
    for (size_t k = 0; k + 1 < samples.size(); ++k) {
      // The offsets below follow the order the vertices were written in: 0 and 1 the carriageway,
      // 2 to 9 the left side, 10 to 17 the right. Change both together.
      const uint32_t a = first + static_cast<uint32_t>(k * kPerSample);
      const uint32_t b = a + kPerSample;
      w.quad(a, a + 1, b + 1, b, up);
      const Vec3 r = rightOf(samples[k].forward);
      for (int side = 0; side < 2; ++side) {
        const uint32_t o = 2 + static_cast<uint32_t>(side * 8);
        const Vec3 out = r * (side == 0 ? -1.0f : 1.0f);
        w.quad(a + o, a + o + 1, b + o + 1, b + o, -out);
        w.quad(a + o + 2, a + o + 3, b + o + 3, b + o + 2, up);
        w.quad(a + o + 4, a + o + 5, b + o + 5, b + o + 4, out + up);
        w.quad(a + o + 6, a + o + 7, b + o + 7, b + o + 6, up);
      }
    }
    // Close the kerbs where the piece ends.
    for (int end = 0; end < 2; ++end) {
      const PathPoint& s = end == 0 ? samples.front() : samples.back();
      const Vec3 facing = s.forward * (end == 0 ? -1.0f : 1.0f);
      const Vec3 r = rightOf(s.forward);
      const Vec3 base = s.position + up * style.lift;
      for (float side : {-1.0f, 1.0f}) {
        const Vec3 out = r * side;
        const Vec3 h = up * style.kerbHeight;
        const Vec2 uv{C::kKerbStart + 0.01f, s.distance / C::kRepeatMetres};
        const uint32_t p0 = w.vertex(base + out * hw, facing, c, uv);
        const uint32_t p1 = w.vertex(base + out * hw + h, facing, c, uv);
        const uint32_t p2 = w.vertex(base + out * kerbOut + h, facing, c, uv);
        const uint32_t p3 = w.vertex(base + out * bevelOut, facing, c, uv);
        w.quad(p0, p1, p2, p3, facing);
      }
    }
  }
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

}  // namespace game::art::roads
