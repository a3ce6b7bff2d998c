/*
 * Writes hills, mesas and volcanoes as triangles into the caller's MeshWriter, at the place a
 * Placement gives. Each shape is built from rings of points round an upright axis, which a Frame
 * carries from the shape's own space to where it stands; neighbouring rings are then joined into
 * faces. A face on a slope is given a direction away from a point inside the shape, to tell its
 * outer side. The unevenness comes from the placement's seed and fixed numbers per point, so the
 * same placement gives the same shape, and nothing is kept between calls.
 */
#include "art/horizon_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "art/scenery_parts.hpp"

namespace game::art::scenery {

namespace {

using engine::Color;
using engine::kUp;
using engine::normalizeOrZero;
using engine::Vec2;
using engine::Vec3;
using engine::meshes::MeshWriter;
using namespace parts;

// A hill's outline: rings from the foot to the top, a little uneven by the seed.
constexpr int kHillSides = 9;
// Each ring's radius as a share of the hill's, matched by index with kHillHeight. The last is 0,
// so that ring shrinks to a single point at the top, which the code below relies on.
constexpr std::array<float, 4> kHillRing = {1.0f, 0.7f, 0.38f, 0.0f};
constexpr std::array<float, 4> kHillHeight = {0.0f, 0.42f, 0.82f, 1.0f};
using HillRings = std::array<std::array<Vec3, kHillSides>, kHillRing.size()>;

HillRings hillRings(const Frame& f, const Placement& at, float radius, float height) {
  HillRings p{};
  for (size_t r = 0; r < kHillRing.size(); ++r) {
    for (int i = 0; i < kHillSides; ++i) {
      // A point moves on by at most 0.4 of the 40 degree step, so point i lies between 40i and 40i
      // + 16 degrees and the points stay in order round the ring.
      const float ang = kTau *
                        (static_cast<float>(i) + 0.4f * random01(at.seed, uint32_t(r * 16 + i))) /
                        kHillSides;
      // The foot keeps its full radius; the rings above vary by a fifth either way. Ring 1 then
      // stays within 0.56 to 0.84 of the radius and ring 2 within 0.30 to 0.46, so the rings never
      // cross. The offsets 100 and 200 keep these random numbers apart from those of the angles.
      const float k = r == 0 ? 1.0f : 0.8f + 0.4f * random01(at.seed, uint32_t(100 + r * 16 + i));
      // Ring 1 lies at 0.36 to 0.48 of the height and ring 2 at 0.70 to 0.94, so the slope climbs
      // from each ring to the next. The top is left exact, or its nine points would no longer
      // coincide.
      const float y =
          kHillHeight[r] * height *
          (r == 3 ? 1.0f : 0.85f + 0.3f * random01(at.seed, uint32_t(200 + r * 16 + i)));
      p[r][size_t(i)] = f.point(Vec3(std::cos(ang) * radius * kHillRing[r] * k, y,
                                     std::sin(ang) * radius * kHillRing[r] * k));
    }
  }
  return p;
}

}  // namespace

void hill(MeshWriter& w, const Placement& at, float radius, float height, const Color& low,
          const Color& high, const Color& snow, float snowLine) {
  const Frame f(at);
  const HillRings p = hillRings(f, at, radius, height);
  const Vec3 centre = f.point(Vec3(0.0f, height * 0.3f, 0.0f));
  const float base = at.position.y;
  const auto tone = [&](const Vec3& a, const Vec3& b, const Vec3& c, uint32_t face) {
    // The face's mean height as a share of the hill's: with the foot at 20, height 100 and scale
    // 1, a mean of 90 gives 0.7. The height must not be 0.
    const float t = std::clamp(((a.y + b.y + c.y) / 3.0f - base) / (height * at.scale), 0.0f, 1.0f);
    Color col = low + (high - low) * t;
    // Snow goes by whole faces. Leaving out the unevenness, a top face has a mean of 0.88 and is
    // white at the default line of 0.7, while the faces just below reach 0.69 and are not.
    if (snow.a > 0.0f && t > snowLine) col = snow;
    return faceTone(col, at.seed, face, 0.05f);
  };
  uint32_t face = 0;
  for (size_t r = 0; r + 1 < kHillRing.size(); ++r) {
    for (int i = 0; i < kHillSides; ++i) {
      const auto j = size_t((i + 1) % kHillSides);
      const Vec3 a = p[r][size_t(i)], b = p[r][j], c = p[r + 1][j], d = p[r + 1][size_t(i)];
      w.flatTri(a, b, c, tone(a, b, c, face++), (a + b + c) / 3.0f - centre);
      // Left out in the topmost band, where c and d are the same point and the triangle would have
      // no area.
      if (r + 2 < kHillRing.size())
        w.flatTri(a, c, d, tone(a, c, d, face++), (a + c + d) / 3.0f - centre);
    }
  }
}

void rollingHill(MeshWriter& w, const Placement& at, float radius, float height, const Color& low,
                 const Color& high) {
  const Frame f(at);
  const HillRings p = hillRings(f, at, radius, height);
  const Vec3 centre = f.point(Vec3(0.0f, height * 0.3f, 0.0f));
  const float base = at.position.y;
  // One vertex per outline point and one at the top, each with the mean of the faces round
  // it, so light runs smoothly over the slopes.
  constexpr size_t kRings = kHillRing.size() - 1;
  std::array<std::array<Vec3, kHillSides>, kRings> normal{};
  Vec3 topNormal(0.0f);
  // The top is one point shared by the whole last ring, so every index there leads to the same
  // sum, and `normal` needs rows for the lower rings only.
  const auto sum = [&](size_t r, size_t i) -> Vec3& {
    return r == kRings ? topNormal : normal[r][i];
  };
  const auto corner = [&](size_t r, size_t i) { return r == kRings ? p[r][0] : p[r][i]; };
  // Calls `face` with the ring and side of each triangle's corners. It runs twice, first to add up
  // normals and then to write triangles, so both passes see the same 45 faces.
  const auto each = [&](auto face) {
    for (size_t r = 0; r < kRings; ++r) {
      for (size_t i = 0; i < kHillSides; ++i) {
        const size_t j = (i + 1) % kHillSides;
        face(r, i, r, j, r + 1, j);
        if (r + 1 < kRings) face(r, i, r + 1, j, r + 1, i);
      }
    }
  };
  each([&](size_t r0, size_t i0, size_t r1, size_t i1, size_t r2, size_t i2) {
    const Vec3 a = corner(r0, i0), b = corner(r1, i1), c = corner(r2, i2);
    // The cross product is not normalised, so a large face counts for more in the mean.
    Vec3 n = glm::cross(b - a, c - a);  // as long as the face is large
    // Turned outwards before adding, or faces wound the other way would cancel their neighbours.
    if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0.0f) n = -n;
    sum(r0, i0) += n;
    sum(r1, i1) += n;
    sum(r2, i2) += n;
  });
  std::array<std::array<uint32_t, kHillSides>, kRings + 1> index{};
  for (size_t r = 0; r <= kRings; ++r) {
    for (size_t i = 0; i < kHillSides; ++i) {
      // The top gets one vertex, and the rest of its row repeats that index: 28 vertices in all, 9
      // for each of three rings and 1 on top.
      if (r == kRings && i > 0) {
        index[r][i] = index[r][0];
        continue;
      }
      const Vec3 q = corner(r, i);
      const float t = std::clamp((q.y - base) / (height * at.scale), 0.0f, 1.0f);
      Vec3 n = normalizeOrZero(sum(r, i));
      // A sum of zero has no direction, so the vertex falls back to pointing up.
      if (n == Vec3(0.0f)) n = kUp;
      index[r][i] = w.vertex(q, n, low + (high - low) * t);
    }
  }
  each([&](size_t r0, size_t i0, size_t r1, size_t i1, size_t r2, size_t i2) {
    const Vec3 mid = (corner(r0, i0) + corner(r1, i1) + corner(r2, i2)) / 3.0f;
    w.tri(index[r0][i0], index[r1][i1], index[r2][i2], mid - centre);
  });
}

void mesa(MeshWriter& w, const Placement& at, float radius, float height, const Color& a,
          const Color& b, int tiers) {
  const Frame f(at);
  constexpr int kSides = 8;
  std::array<Vec2, kSides> outline{};
  for (int i = 0; i < kSides; ++i) {
    const float ang =
        kTau * (static_cast<float>(i) + 0.3f * random01(at.seed, uint32_t(i))) / kSides;
    // One outline serves all tiers, only scaled, so the walls line up from foot to top. Corners
    // lie at 0.75 to 1.25 of the radius.
    const float k = 0.75f + 0.5f * random01(at.seed, uint32_t(20 + i));
    outline[i] = Vec2(std::cos(ang), std::sin(ang)) * (radius * k);
  }
  const Vec3 centre = f.point(Vec3(0.0f, height * 0.5f, 0.0f));
  float y0 = 0.0f;
  float shrink = 1.0f;
  for (int t = 0; t < tiers; ++t) {
    const float y1 = height * static_cast<float>(t + 1) / static_cast<float>(tiers);
    // Walls lean in by 3% over a tier, and each ledge steps in to 0.82 of what is left. With two
    // tiers the scale goes 1, 0.97, then 0.795 after the ledge and 0.772 at the top.
    const float next = shrink * 0.97f;
    const Color band = t % 2 == 0 ? a : b;
    for (int i = 0; i < kSides; ++i) {
      const int j = (i + 1) % kSides;
      const Vec3 p0 = f.point(Vec3(outline[i].x * shrink, y0, outline[i].y * shrink));
      const Vec3 p1 = f.point(Vec3(outline[j].x * shrink, y0, outline[j].y * shrink));
      const Vec3 p2 = f.point(Vec3(outline[j].x * next, y1, outline[j].y * next));
      const Vec3 p3 = f.point(Vec3(outline[i].x * next, y1, outline[i].y * next));
      w.flatQuad(p0, p1, p2, p3, faceTone(band, at.seed, uint32_t(t * 16 + i)),
                 (p0 + p2) * 0.5f - centre);
    }
    // The last tier has no ledge, as the cap below closes it.
    if (t + 1 < tiers) {
      // A ledge where the next tier steps in.
      const float in = next * 0.82f;
      for (int i = 0; i < kSides; ++i) {
        const int j = (i + 1) % kSides;
        const Vec3 p0 = f.point(Vec3(outline[i].x * next, y1, outline[i].y * next));
        const Vec3 p1 = f.point(Vec3(outline[j].x * next, y1, outline[j].y * next));
        const Vec3 p2 = f.point(Vec3(outline[j].x * in, y1, outline[j].y * in));
        const Vec3 p3 = f.point(Vec3(outline[i].x * in, y1, outline[i].y * in));
        w.flatQuad(p0, p1, p2, p3, faceTone(b, at.seed, uint32_t(200 + i)), f.direction(kUp));
      }
      shrink = in;
    } else {
      shrink = next;
    }
    y0 = y1;
  }
  // The cap is a fan of six triangles from corner 0. It uses the scale the last wall ended with,
  // so their edges meet; this needs at least one tier.
  const Vec3 top0 = f.point(Vec3(outline[0].x * shrink, height, outline[0].y * shrink));
  for (int i = 1; i + 1 < kSides; ++i) {
    w.flatTri(top0, f.point(Vec3(outline[i].x * shrink, height, outline[i].y * shrink)),
              f.point(Vec3(outline[i + 1].x * shrink, height, outline[i + 1].y * shrink)), b,
              f.direction(kUp));
  }
}

void volcano(MeshWriter& w, MeshWriter& glow, const Placement& at, float radius, float height,
             const Color& rockColor, const Color& lavaColor) {
  const Frame f(at);
  constexpr int kSides = 12;
  // Ring 2 is the rim. Ring 3 is both narrower and lower, at 0.9 of the height, and so forms the
  // crater's floor inside it.
  constexpr std::array<float, 4> kRing = {1.0f, 0.55f, 0.2f, 0.14f};
  constexpr std::array<float, 4> kHeight = {0.0f, 0.55f, 1.0f, 0.9f};
  std::array<std::array<Vec3, kSides>, 4> p{};
  for (size_t r = 0; r < kRing.size(); ++r) {
    for (int i = 0; i < kSides; ++i) {
      const float ang = kTau * static_cast<float>(i) / kSides;
      // A tenth either way leaves the rim at 0.18 of the radius or more and the crater floor at
      // 0.154 or less, so the floor stays inside the rim.
      const float k = r == 0 ? 1.0f : 0.9f + 0.2f * random01(at.seed, uint32_t(r * 16 + i));
      p[r][i] = f.point(Vec3(std::cos(ang) * radius * kRing[r] * k, kHeight[r] * height,
                             std::sin(ang) * radius * kRing[r] * k));
    }
  }
  const Vec3 centre = f.point(Vec3(0.0f, height * 0.3f, 0.0f));
  for (size_t r = 0; r + 1 < kRing.size(); ++r) {
    for (int i = 0; i < kSides; ++i) {
      const int j = (i + 1) % kSides;
      const Vec3 a = p[r][i], b = p[r][j], c = p[r + 1][j], d = p[r + 1][i];
      // The crater's wall faces inwards, so its direction runs to a point on the axis high above
      // the rim; one away from the centre would point into the rock.
      const Vec3 out = r == 2 ? f.point(Vec3(0.0f, height * 1.5f, 0.0f)) - (a + c) * 0.5f
                              : (a + c) * 0.5f - centre;
      w.flatQuad(a, b, c, d, faceTone(rockColor, at.seed, uint32_t(r * 16 + i)), out);
    }
  }
  for (int i = 1; i + 1 < kSides; ++i) {
    glow.flatTri(p[3][0], p[3][i], p[3][i + 1], lavaColor, f.direction(kUp));
  }
  // Lava running down the flanks from notches in the rim, seen from far below.
  for (int k = 0; k < 3; ++k) {
    // Picks three different sides of the twelve: a seed with remainder 1 gives sides 1, 6 and 11.
    const int i = (k * 5 + static_cast<int>(at.seed % 4u)) % kSides;
    const Vec3 top = (p[2][i] + p[2][(i + 1) % kSides]) * 0.5f;
    const Vec3 mid = (p[1][i] + p[1][(i + 1) % kSides]) * 0.5f;
    // Carries the line from rim to ring 1 on by another 35%, where the stream ends in a point.
    const Vec3 foot = mid + (mid - top) * 0.35f;
    const Vec3 out = normalizeOrZero(flatOf(mid - f.origin));
    // Half the stream's width at ring 1, and its whole width at the rim. With radius 200 and scale
    // 1 the stream is 7 wide at the rim and 14 at ring 1.
    const Vec3 across = glm::cross(kUp, out) * (radius * at.scale * 0.035f);
    // Raises the lava off the rock so it is not hidden in the slope. The outward part grows with
    // the volcano, the half metre up does not.
    const Vec3 lift = out * (radius * at.scale * 0.01f) + kUp * 0.5f;
    glow.flatQuad(top - across * 0.5f + lift, top + across * 0.5f + lift, mid + across + lift,
                  mid - across + lift, lavaColor, out);
    glow.flatTri(mid - across + lift, mid + across + lift, foot + lift, lavaColor, out);
  }
}

}  // namespace game::art::scenery
