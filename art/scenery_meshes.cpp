/*
 * Builds scenery out of a few flat-shaded primitives and appends it to mesh writers the caller
 * owns. Shapes are described in local metres; a Frame made from the Placement carries them to
 * their place, and faceTone varies the colour per face from the placement's seed. Trees, rocks,
 * houses and harbour pieces are mostly calls to prism, blob and block with proportions taken from
 * one size. A plain placement cuts the sides of round parts and the faces of blobs. Glass and
 * lamps go to a second writer, so they can be drawn apart from the rest.
 */
#include "art/scenery_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "art/scenery_parts.hpp"

namespace game::art::scenery {

namespace {

using engine::Color;
using engine::fromEuler;
using engine::kRight;
using engine::kUp;
using engine::normalizeOrZero;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::meshes::MeshWriter;
using namespace parts;
// Sides of a round part: fewer when the shape is seen from far off.
int sidesFor(const Placement& at, int sides) {
  // Halves the count, rounding up, but keeps at least the three sides a solid needs: 10 becomes 5,
  // 7 becomes 4 and 4 becomes 3.
  return at.plain ? std::max(3, (sides + 1) / 2) : sides;
}

// A prism or cone along the segment from `a` to `b` (local), `sides` around.
void prism(MeshWriter& w, const Placement& at, const Vec3& a, const Vec3& b, float ra, float rb,
           int sides, const Color& color, bool capA, bool capB) {
  sides = sidesFor(at, sides);
  // The cap at `a` is dropped on plain shapes; the one at `b` stays, since it is often the top.
  capA = capA && !at.plain;
  const Frame f(at);
  const Vec3 axis = normalizeOrZero(b - a);
  if (axis == Vec3(0.0f)) return;
  // Any direction not parallel to the axis will do for building the ring. Up serves until the axis
  // is within about 26 degrees of vertical, where the cross product would shrink toward zero, and
  // then right takes over.
  const Vec3 helper = std::abs(axis.y) < 0.9f ? kUp : kRight;
  const Vec3 u = glm::normalize(glm::cross(helper, axis));
  const Vec3 v = glm::cross(axis, u);
  // The turn about the axis comes from the seed alone, so prisms with the same placement, axis and
  // side count have matching corners. Stacked sections, as in lighthouse, meet without gaps
  // because of it.
  const float offset = random01(at.seed, 7) * kTau;
  std::vector<Vec3> ringA, ringB;
  for (int i = 0; i < sides; ++i) {
    const float ang = offset + kTau * static_cast<float>(i) / static_cast<float>(sides);
    const Vec3 d = u * std::cos(ang) + v * std::sin(ang);
    ringA.push_back(f.point(a + d * ra));
    ringB.push_back(f.point(b + d * rb));
  }
  const Vec3 ca = f.point(a), cb = f.point(b);
  const Vec3 mid = (ca + cb) * 0.5f;
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    const Color c = faceTone(color, at.seed, static_cast<uint32_t>(i));
    // From the middle of the axis to the middle of the face, which tells the writer which way is
    // out whatever the order of the corners.
    const Vec3 outward = (ringA[i] + ringA[j] + ringB[i] + ringB[j]) * 0.25f - mid;
    // With one end shrunk to a point, a quad would have two corners in the same place, so the side
    // becomes a single triangle.
    if (rb <= 1e-4f) {
      w.flatTri(ringA[i], ringA[j], cb, c, outward);
    } else if (ra <= 1e-4f) {
      w.flatTri(ca, ringB[j], ringB[i], c, outward);
    } else {
      w.flatQuad(ringA[i], ringA[j], ringB[j], ringB[i], c, outward);
    }
  }
  const auto cap = [&](const std::vector<Vec3>& ring, const Vec3& outward) {
    // A fan from the first corner: `sides - 2` triangles in the plain colour, without a tone per
    // face.
    for (int i = 1; i + 1 < sides; ++i) w.flatTri(ring[0], ring[i], ring[i + 1], color, outward);
  };
  if (capA && ra > 1e-4f) cap(ringA, f.direction(-axis));
  if (capB && rb > 1e-4f) cap(ringB, f.direction(axis));
}

// The corners are not of unit length; blobOf normalizes them before it applies the radii.
constexpr std::array<Vec3, 12> kIcosahedron = [] {
  constexpr float t = 1.6180340f;
  return std::array<Vec3, 12>{Vec3(-1, t, 0), Vec3(1, t, 0), Vec3(-1, -t, 0), Vec3(1, -t, 0),
                              Vec3(0, -1, t), Vec3(0, 1, t), Vec3(0, -1, -t), Vec3(0, 1, -t),
                              Vec3(t, 0, -1), Vec3(t, 0, 1), Vec3(-t, 0, -1), Vec3(-t, 0, 1)};
}();
constexpr std::array<std::array<int, 3>, 20> kIcosahedronFaces = {{
    {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
    {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1},
}};

// Seen from far off, a blob is an octahedron: eight faces where the near one has twenty.
constexpr std::array<Vec3, 6> kOctahedron = {Vec3(1, 0, 0),  Vec3(0, 0, 1), Vec3(-1, 0, 0),
                                             Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(0, -1, 0)};
// Upper and lower faces go round the equator in the same order, so their windings are opposite.
// blobOf passes an outward direction with each triangle to settle which side shows.
constexpr std::array<std::array<int, 3>, 8> kOctahedronFaces = {{
    {0, 1, 4},
    {1, 2, 4},
    {2, 3, 4},
    {3, 0, 4},
    {0, 1, 5},
    {1, 2, 5},
    {2, 3, 5},
    {3, 0, 5},
}};

// A blob on the corners and faces of a shape round the origin, each corner pushed in or out by
// up to `jitter` of the radii.
template <size_t Corners, size_t Faces>
void blobOf(MeshWriter& w, const Placement& at, const Vec3& centre, const Vec3& radii,
            const Color& color, float jitter, const std::array<Vec3, Corners>& corners,
            const std::array<std::array<int, 3>, Faces>& faces) {
  const Frame f(at);
  std::array<Vec3, Corners> p{};
  for (size_t i = 0; i < p.size(); ++i) {
    // Moves a corner once for all the faces that share it, which keeps the surface closed. A
    // jitter of 0.25 scales corners by 0.75 to 1.25; it should stay below 1, or a corner could
    // pass through the centre.
    const float k = 1.0f + (random01(at.seed, static_cast<uint32_t>(i)) - 0.5f) * 2.0f * jitter;
    p[i] = f.point(centre + glm::normalize(corners[i]) * radii * k);
  }
  const Vec3 c = f.point(centre);
  for (size_t i = 0; i < faces.size(); ++i) {
    const auto& face = faces[i];
    const Vec3 a = p[face[0]], b = p[face[1]], d = p[face[2]];
    // Lighter on top, as sky light falls on it.
    const float lift =
        0.93f + 0.14f * std::clamp(((a + b + d) / 3.0f - c).y / (radii.y * at.scale) * 0.5f + 0.5f,
                                   0.0f, 1.0f);
    const Color tone = faceTone(color, at.seed, static_cast<uint32_t>(i));
    w.flatTri(a, b, d, Color(Vec3(tone) * lift, tone.a), (a + b + d) / 3.0f - c);
  }
}

}  // namespace

// The bottom is left open, so the base should rest on or inside something that hides it.
void frustum(MeshWriter& w, const Placement& at, const Vec3& base, float bottomRadius,
             float topRadius, float height, int sides, const Color& color, bool capTop) {
  prism(w, at, base, base + Vec3(0.0f, height, 0.0f), bottomRadius, topRadius, sides, color, false,
        capTop);
}

void blob(MeshWriter& w, const Placement& at, const Vec3& centre, const Vec3& radii,
          const Color& color, float jitter) {
  if (at.plain) {
    blobOf(w, at, centre, radii, color, jitter, kOctahedron, kOctahedronFaces);
  } else {
    blobOf(w, at, centre, radii, color, jitter, kIcosahedron, kIcosahedronFaces);
  }
}

// `yaw` turns the box about its own centre before the placement turns the whole object. Five faces
// are drawn: the top and the four sides, with no underside.
void block(MeshWriter& w, const Placement& at, const Vec3& centre, const Vec3& size,
           const Color& color, float yaw) {
  const Frame f(at);
  const Quat local = fromEuler(0.0f, yaw, 0.0f);
  const Vec3 h = size * 0.5f;
  const auto corner = [&](float x, float y, float z) {
    return f.point(centre + local * Vec3(x * h.x, y * h.y, z * h.z));
  };
  const Vec3 c = f.point(centre);
  const auto face = [&](const Vec3& a, const Vec3& b, const Vec3& cc, const Vec3& d, uint32_t i) {
    w.flatQuad(a, b, cc, d, faceTone(color, at.seed, i, 0.04f), (a + b + cc + d) * 0.25f - c);
  };
  face(corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), 0);
  face(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), 1);
  face(corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1), 2);
  face(corner(1, -1, -1), corner(1, -1, 1), corner(1, 1, 1), corner(1, 1, -1), 3);
  face(corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), 4);
}

void pine(MeshWriter& w, const Placement& at, float height, const TreeColors& colors) {
  // The trunk reaches 0.3 of the height, ending inside the lowest tier, which starts at 0.2.
  frustum(w, at, Vec3(0.0f), height * 0.045f, height * 0.03f, height * 0.3f, 5, colors.trunk,
          false);
  for (int tier = 0; tier < 3; ++tier) {
    const float t = static_cast<float>(tier);
    // Tiers start at 0.2, 0.44 and 0.68 of the height and are 0.42, 0.37 and 0.32 tall. Each one's
    // tip is thus hidden in the next, and the last ends exactly at `height`.
    const float base = height * (0.2f + 0.24f * t);
    const float radius = height * (0.3f - 0.07f * t);
    const float tall = height * (0.42f - 0.05f * t);
    Placement p = at;
    // A different seed per tier turns the cones against each other, so their corners do not line
    // up.
    p.seed = at.seed + uint32_t(tier) * 31u;
    const Color c = Color(Vec3(colors.foliage) * (0.9f + 0.08f * t), 1.0f);
    const Vec3 b(0.0f, base, 0.0f);
    // Snow with zero alpha means none. Otherwise the top cone is cut at half its height, where its
    // radius is also half, so the green and white parts keep one slope and share a ring.
    if (tier == 2 && colors.snow.a > 0.0f) {
      prism(w, p, b, b + Vec3(0.0f, tall * 0.5f, 0.0f), radius, radius * 0.5f, 7, c, true, false);
      prism(w, p, b + Vec3(0.0f, tall * 0.5f, 0.0f), b + Vec3(0.0f, tall, 0.0f), radius * 0.5f,
            0.0f, 7, colors.snow, false, false);
    } else {
      prism(w, p, b, b + Vec3(0.0f, tall, 0.0f), radius, 0.0f, 7, c, true, false);
    }
  }
}

void broadleaf(MeshWriter& w, const Placement& at, float height, const TreeColors& colors) {
  frustum(w, at, Vec3(0.0f), height * 0.06f, height * 0.04f, height * 0.5f, 5, colors.trunk, false);
  const float r = height * 0.33f;
  // The crown spans about 0.36 to 0.92 of the height before jitter, so the trunk's open top at 0.5
  // is buried in it.
  blob(w, at, Vec3(0.0f, height * 0.64f, 0.0f), Vec3(r, r * 0.85f, r), colors.foliage, 0.22f);
}

void poplar(MeshWriter& w, const Placement& at, float height, const TreeColors& colors) {
  frustum(w, at, Vec3(0.0f), height * 0.04f, height * 0.03f, height * 0.25f, 5, colors.trunk,
          false);
  // The centre at 0.56 and half-height of 0.44 bring the crown's top to the full height before
  // jitter, and its foot to 0.12, below the trunk's end.
  blob(w, at, Vec3(0.0f, height * 0.56f, 0.0f),
       Vec3(height * 0.14f, height * 0.44f, height * 0.14f), colors.foliage, 0.12f);
}

void deadTree(MeshWriter& w, const Placement& at, float height, const Color& wood) {
  prism(w, at, Vec3(0.0f), Vec3(0.0f, height, 0.0f), height * 0.05f, height * 0.015f, 5, wood,
        false, false);
  for (int i = 0; i < 3; ++i) {
    // Each branch draws its own random angle, so the thirds shift the angles but do not guarantee
    // even spacing.
    const float ang = kTau * (random01(at.seed, uint32_t(40 + i)) + static_cast<float>(i) / 3.0f);
    const float y = height * (0.45f + 0.15f * static_cast<float>(i));
    const Vec3 from(0.0f, y, 0.0f);
    // A branch climbs 0.7 * 0.3 = 0.21 of the height. The highest starts at 0.75 and ends at 0.96,
    // still below the trunk's tip.
    const Vec3 to = from + Vec3(std::cos(ang), 0.7f, std::sin(ang)) * (height * 0.3f);
    prism(w, at, from, to, height * 0.025f, height * 0.008f, 4, wood, false, false);
  }
}

void bush(MeshWriter& w, const Placement& at, float size, const Color& color) {
  // Centre at 0.4 and half-height of 0.6 put the lowest part about 0.2 of `size` under the ground,
  // so the jittered underside leaves no gap.
  blob(w, at, Vec3(0.0f, size * 0.4f, 0.0f), Vec3(size, size * 0.6f, size * 0.85f), color, 0.25f);
}

void rock(MeshWriter& w, const Placement& at, float size, const Color& color) {
  // Sunk deeper than a bush, about 0.4 of `size`, so roughly a third of its height is underground.
  blob(w, at, Vec3(0.0f, size * 0.2f, 0.0f), Vec3(size, size * 0.6f, size * 0.8f), color, 0.35f);
}

void cactus(MeshWriter& w, const Placement& at, float height, const Color& color) {
  const float r = height * 0.09f;
  prism(w, at, Vec3(0.0f), Vec3(0.0f, height, 0.0f), r, r * 0.8f, 6, color, false, true);
  for (float side : {-1.0f, 1.0f}) {
    // The arms leave the stem at different heights, 0.4 and 0.55, and end at 0.7 and 0.85 of the
    // full height.
    const float y = height * (side < 0 ? 0.4f : 0.55f);
    const Vec3 elbow(side * height * 0.28f, y, 0.0f);
    prism(w, at, Vec3(0.0f, y, 0.0f), elbow, r * 0.6f, r * 0.6f, 5, color, false, false);
    // The upright starts half a stem radius below the elbow, to cover the open end of the level
    // part.
    prism(w, at, elbow - Vec3(0.0f, r * 0.5f, 0.0f), elbow + Vec3(0.0f, height * 0.3f, 0.0f),
          r * 0.6f, r * 0.5f, 5, color, false, true);
  }
}

void fence(MeshWriter& w, const Vec3& from, const Vec3& to, const Color& color) {
  const Vec3 along = to - from;
  const float length = glm::length(Vec3(along.x, 0.0f, along.z));
  if (length < 0.5f) return;
  // atan2(x, z) is zero along +Z, so after this turn local Z runs from `from` toward `to`, and the
  // posts and rails below need only a z of 0 or `length`. Only the level length counts: the fence
  // stays at the height of `from`.
  const float yaw = glm::degrees(std::atan2(along.x, along.z));
  const Placement at{from, yaw, 1.0f, 0};
  for (float z : {0.0f, length}) block(w, at, Vec3(0.0f, 0.6f, z), Vec3(0.16f, 1.2f, 0.16f), color);
  // Rails as flat boards, one face each way: a fence runs long, and every triangle counts.
  const Frame f(at);
  for (float y : {0.55f, 1.0f}) {
    const Vec3 a = f.point({0.0f, y - 0.06f, 0.0f}), b = f.point({0.0f, y - 0.06f, length});
    const Vec3 c = f.point({0.0f, y + 0.06f, length}), d = f.point({0.0f, y + 0.06f, 0.0f});
    const Vec3 side = f.direction(kRight);
    // The same four corners twice, in opposite order and with opposite normals, so the board shows
    // from both sides.
    w.flatQuad(a, b, c, d, color, side);
    w.flatQuad(a, d, c, b, color, -side);
  }
}

void house(MeshWriter& w, MeshWriter& windows, const Placement& at, const Vec3& size,
           const Color& walls, const Color& roof, const Color& glass) {
  block(w, at, Vec3(0.0f, size.y * 0.5f, 0.0f), size, walls);
  const Frame f(at);
  const float hx = size.x * 0.5f + 0.3f, hz = size.z * 0.5f + 0.3f;
  // The ridge runs along Z and rises with the width: a house 6 wide and 3 high has its ridge at 3
  // + 6 * 0.45 = 5.7. The roof overhangs the walls by 0.3 all round.
  const float eave = size.y, ridge = size.y + size.x * 0.45f;
  const Vec3 a = f.point({-hx, eave, -hz}), b = f.point({-hx, eave, hz});
  const Vec3 c = f.point({hx, eave, hz}), d = f.point({hx, eave, -hz});
  const Vec3 r0 = f.point({0.0f, ridge, -hz}), r1 = f.point({0.0f, ridge, hz});
  w.flatQuad(a, b, r1, r0, roof, f.direction({-1.0f, 1.0f, 0.0f}));
  w.flatQuad(d, c, r1, r0, faceTone(roof, at.seed, 3), f.direction({1.0f, 1.0f, 0.0f}));
  const float gx = size.x * 0.5f, gz = size.z * 0.5f;
  for (float s : {-1.0f, 1.0f}) {
    // Fills the wall under each end of the roof, in line with the walls; its tip stops 0.3 below
    // the ridge to stay beneath the slopes.
    w.flatTri(f.point({-gx, eave, s * gz}), f.point({gx, eave, s * gz}),
              f.point({0.0f, ridge - 0.3f, s * gz}), walls, f.direction({0.0f, 0.0f, s}));
  }
  // A door and two windows on the front.
  Placement front = at;
  // Its centre is half its thickness in front of the wall, so the back lies on the wall and the
  // front stands 6 cm out, clear of the wall's own face. The windows do the same.
  block(w, front, Vec3(0.0f, 0.9f, gz + 0.03f), Vec3(0.9f, 1.8f, 0.06f),
        Color(0.35f, 0.22f, 0.14f, 1.0f));
  for (float s : {-1.0f, 1.0f}) {
    block(windows, front, Vec3(s * gx * 0.55f, size.y * 0.55f, gz + 0.03f), Vec3(0.8f, 0.8f, 0.06f),
          glass);
  }
}

void building(MeshWriter& w, const Placement& at, const Vec3& size, const Color& tint,
              const Color& roof, float bay, float storey) {
  const Frame f(at);
  const float hx = size.x * 0.5f, hz = size.z * 0.5f;
  // One repeat of the texture covers four bays across and four storeys up, so neither size may be
  // zero. With 3 m bays, u grows by 1 every 12 m.
  const float uScale = 1.0f / (4.0f * bay), vScale = 1.0f / (4.0f * storey);
  const std::array<Vec3, 4> corners = {Vec3(-hx, 0, -hz), Vec3(hx, 0, -hz), Vec3(hx, 0, hz),
                                       Vec3(-hx, 0, hz)};
  // Metres walked round the building so far. Carrying it over lets the window pattern run on past
  // a corner: after a 10 m wall with 3 m bays, the next one starts at u = 0.833.
  float run = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const Vec3 a = corners[i], b = corners[(i + 1) % 4];
    const float len = glm::length(b - a);
    // The corners go round so that (b - a) x up points inward; the first wall runs along +X at -hz
    // and its product is +Z, hence the change of sign.
    const Vec3 outward = f.direction(glm::normalize(glm::cross(b - a, kUp)) * -1.0f);
    const Vec3 n = normalizeOrZero(outward);
    const Color c = faceTone(tint, at.seed, uint32_t(i), 0.05f);
    const uint32_t p0 = w.vertex(f.point(a), n, c, {run * uScale, 0.0f});
    const uint32_t p1 = w.vertex(f.point(b), n, c, {(run + len) * uScale, 0.0f});
    const uint32_t p2 =
        w.vertex(f.point(b + Vec3(0, size.y, 0)), n, c, {(run + len) * uScale, size.y * vScale});
    const uint32_t p3 =
        w.vertex(f.point(a + Vec3(0, size.y, 0)), n, c, {run * uScale, size.y * vScale});
    w.quad(p0, p1, p2, p3, outward);
    run += len;
  }
  // A flat roof drawn with a plain patch of the wall texture.
  const Vec2 plain{0.02f, 0.5f};
  std::array<uint32_t, 4> top{};
  for (int i = 0; i < 4; ++i)
    top[i] = w.vertex(f.point(corners[i] + Vec3(0, size.y, 0)), kUp, roof, plain);
  w.quad(top[0], top[1], top[2], top[3], kUp);
}

void lampPost(MeshWriter& w, MeshWriter& glow, const Placement& at, float height, const Color& pole,
              const Color& light) {
  prism(w, at, Vec3(0.0f), Vec3(0.0f, height, 0.0f), 0.1f, 0.07f, 6, pole, false, true);
  prism(w, at, Vec3(0.0f, height - 0.1f, 0.0f), Vec3(1.5f, height, 0.0f), 0.05f, 0.05f, 4, pole,
        false, false);
  // The lamp goes to the `glow` writer and hangs on the end of the arm, 1.5 out along local X.
  block(glow, at, Vec3(1.5f, height - 0.12f, 0.0f), Vec3(0.7f, 0.16f, 0.32f), light);
}

void container(MeshWriter& w, const Placement& at, const Color& color) {
  block(w, at, Vec3(0.0f, kContainerSize.y * 0.5f, 0.0f), kContainerSize, color);
  const Color dark(Vec3(color) * 0.7f, 1.0f);
  for (float z : {-2.0f, 0.0f, 2.0f}) {
    // Ribs reach from 0.05 to 2.55 above the ground, in the container's colour darkened to 0.7.
    block(w, at, Vec3(0.0f, 1.3f, z), Vec3(2.5f, 2.5f, 0.12f), dark);
  }
}

void crane(MeshWriter& w, const Placement& at, float height, const Color& color) {
  const float hx = kCraneHalfSpan, hz = kCraneHalfDepth;
  for (float x : {-hx, hx}) {
    for (float z : {-hz, hz})
      block(w, at, Vec3(x, height * 0.5f, z), Vec3(kCraneLeg, height, kCraneLeg), color);
    block(w, at, Vec3(x, height * 0.35f, 0.0f), Vec3(0.4f, 0.4f, hz * 2.0f), color);
  }
  block(w, at, Vec3(0.0f, height, 0.0f), Vec3(hx * 2.0f + 0.6f, 0.8f, 1.2f), color);
  block(w, at, Vec3(0.0f, height + 0.6f, 0.0f), Vec3(hx * 2.0f + 0.6f, 0.5f, hz * 2.0f + 0.6f),
        color);
  // The jib is 22 long and runs from 1 inside the leg line to 21 beyond it on the +X side. The
  // grey block behind likewise overlaps the frame by 0.5, so both look joined to it.
  block(w, at, Vec3(hx + 10.0f, height + 0.8f, 0.0f), Vec3(22.0f, 0.7f, 1.4f), color);
  block(w, at, Vec3(-hx - 3.0f, height + 0.8f, 0.0f), Vec3(7.0f, 1.6f, 2.0f),
        Color(0.35f, 0.35f, 0.38f, 1.0f));
}

void lighthouse(MeshWriter& w, MeshWriter& glow, const Placement& at, float height, const Color& a,
                const Color& b, const Color& light) {
  const int bands = 5;
  for (int i = 0; i < bands; ++i) {
    const float y0 = height * static_cast<float>(i) / bands,
                y1 = height * static_cast<float>(i + 1) / bands;
    // The radius falls evenly from 2.2 at the foot to 1.3 at the top, and one band's upper radius
    // is the next one's lower, so the tower has a single slope.
    const float r0 = 2.2f - 0.9f * y0 / height, r1 = 2.2f - 0.9f * y1 / height;
    prism(w, at, Vec3(0, y0, 0), Vec3(0, y1, 0), r0, r1, 10, i % 2 == 0 ? a : b, false, false);
  }
  frustum(w, at, Vec3(0, height, 0), 1.8f, 1.8f, 0.3f, 10, Color(0.2f, 0.2f, 0.22f, 1.0f));
  // The lamp stands on the 0.3 gallery and ends at 1.7, where the roof cone starts; the whole
  // thing is 2.9 taller than `height`.
  frustum(glow, at, Vec3(0, height + 0.3f, 0), 0.9f, 0.9f, 1.4f, 8, light, false);
  frustum(w, at, Vec3(0, height + 1.7f, 0), 1.2f, 0.0f, 1.2f, 8, Color(0.2f, 0.2f, 0.22f, 1.0f),
          false);
}

void hayBale(MeshWriter& w, const Placement& at, const Color& color) {
  // A little sunk, so it rests on the ground however it lies.
  prism(w, at, Vec3(-0.7f, 0.6f, 0.0f), Vec3(0.7f, 0.6f, 0.0f), 0.65f, 0.65f, 8, color, true, true);
}

// Four sections of 0.45 make 1.8 in all; only the last has a cap, as the others are covered by the
// one above.
void markerPole(MeshWriter& w, const Placement& at, const Color& a, const Color& b) {
  for (int i = 0; i < 4; ++i) {
    const float y = 0.45f * static_cast<float>(i);
    prism(w, at, Vec3(0, y, 0), Vec3(0, y + 0.45f, 0), 0.05f, 0.05f, 4, i % 2 == 0 ? a : b, false,
          i == 3);
  }
}

void lightPool(MeshWriter& light, const Vec3& centre, float radius, const Color& color) {
  constexpr int kSides = 12;
  const uint32_t middle = light.vertex(centre, kUp, color);
  // The rim keeps the colour and drops only the alpha to zero, so the light fades outward without
  // shifting in hue. `centre` is used as given, with no placement.
  const Color rim(color.r, color.g, color.b, 0.0f);
  std::array<uint32_t, kSides> ring{};
  for (int i = 0; i < kSides; ++i) {
    const float a = kTau * static_cast<float>(i) / kSides;
    ring[i] = light.vertex(centre + Vec3(std::cos(a), 0.0f, std::sin(a)) * radius, kUp, rim);
  }
  for (int i = 0; i < kSides; ++i) light.tri(middle, ring[i], ring[(i + 1) % kSides], kUp);
}

void pool(MeshWriter& glow, const Placement& at, float radius, const Color& color, float lift) {
  const Frame f(at);
  constexpr int kSides = 10;
  std::array<Vec3, kSides> ring{};
  for (int i = 0; i < kSides; ++i) {
    const float ang = kTau * static_cast<float>(i) / kSides;
    // Pushes the edge in or out to between 0.7 and 1.2 of the radius, for an uneven outline: a
    // radius of 2 gives 1.4 to 2.4.
    const float k = 0.7f + 0.5f * random01(at.seed, uint32_t(i));
    ring[i] = f.point(Vec3(std::cos(ang) * radius * k, lift, std::sin(ang) * radius * k));
  }
  for (int i = 1; i + 1 < kSides; ++i) glow.flatTri(ring[0], ring[i], ring[i + 1], color, kUp);
}

}  // namespace game::art::scenery
