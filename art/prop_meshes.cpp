/*
 * Builds prop models around a local origin with Y up, writing faces through a MeshWriter into a
 * new Mesh. Round upright props go through lathe(), which turns a profile about the Y axis; the
 * others are put together from quads, triangles and the shared box, panel and cylinder helpers.
 * Faces are passed with a direction pointing out of the solid. Bounds are recalculated and the
 * mesh is marked changed after the last face, so a prop that adds parts to a lathe() result has to
 * finish it again with done().
 */
#include "art/prop_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "art/mesh_parts.hpp"
#include "engine/mesh_builders.hpp"

namespace game::art::props {

namespace {

using engine::Color;
using engine::kUp;
using engine::Mesh;
using engine::normalizeOrZero;
using engine::Vec2;
using engine::Vec3;
using engine::meshes::kWhite;
using engine::meshes::MeshWriter;
using namespace parts;

// Starts from the 12 corners of an icosahedron, built on the golden ratio t and scaled to length
// 1. Each subdivision turns a face into four: 20 faces become 80, then 320. Zero or fewer
// subdivisions give the plain 20.
std::vector<std::array<Vec3, 3>> icosphereFaces(int subdivisions) {
  constexpr float t = 1.6180340f;
  const std::array<Vec3, 12> v = {Vec3(-1, t, 0), Vec3(1, t, 0), Vec3(-1, -t, 0), Vec3(1, -t, 0),
                                  Vec3(0, -1, t), Vec3(0, 1, t), Vec3(0, -1, -t), Vec3(0, 1, -t),
                                  Vec3(t, 0, -1), Vec3(t, 0, 1), Vec3(-t, 0, -1), Vec3(-t, 0, 1)};
  constexpr int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  std::vector<std::array<Vec3, 3>> faces;
  for (const auto& tri : f) {
    faces.push_back(
        {glm::normalize(v[tri[0]]), glm::normalize(v[tri[1]]), glm::normalize(v[tri[2]])});
  }
  for (int s = 0; s < subdivisions; ++s) {
    std::vector<std::array<Vec3, 3>> finer;
    for (const auto& [a, b, c] : faces) {
      // Normalizing pushes the edge midpoints out onto the unit sphere; left where they are, they
      // would only split the flat faces.
      const Vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + c), ca = glm::normalize(c + a);
      finer.push_back({a, ab, ca});
      finer.push_back({ab, b, bc});
      finer.push_back({ca, bc, c});
      // The middle face has to stay last of the four, because football() finds it by its index.
      finer.push_back({ab, bc, ca});
    }
    faces = std::move(finer);
  }
  return faces;
}

}  // namespace

// Takes the profile from bottom to top, since both the outward directions and the end caps depend
// on that order. A band gets the colour of its lower point, so the last point's colour shows only
// on the top cap.
std::shared_ptr<Mesh> lathe(const std::vector<ProfilePoint>& profile, int sides) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  // A single point spans no band, so the result is an empty mesh, still finished by done().
  if (profile.size() < 2) return done(mesh);
  sides = std::max(3, sides);
  const auto at = [&](const ProfilePoint& p, int i) {
    // i % sides gives the last column the very angle of the first, so the seam closes without a
    // rounding gap.
    const float a = kTau * static_cast<float>(i % sides) / static_cast<float>(sides);
    return Vec3(std::cos(a) * p.radius, p.y, std::sin(a) * p.radius);
  };
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const ProfilePoint &lo = profile[k], &hi = profile[k + 1];
    for (int i = 0; i < sides; ++i) {
      const Vec3 a = at(lo, i), b = at(lo, i + 1), c = at(hi, i + 1), d = at(hi, i);
      // Out of the band as the profile turns: sideways for a wall, up for a step inward.
      const Vec3 radial =
          normalizeOrZero(Vec3(a.x + b.x, 0.0f, a.z + b.z) + Vec3(c.x + d.x, 0.0f, c.z + d.z));
      // The profile's direction turned a quarter. A wall of constant radius gives radial alone, a
      // step inward at one height gives straight up, and going from radius 2 to 1 over a rise of 1
      // gives halfway between. A band that widens upwards faces partly down.
      const Vec3 out = radial * (hi.y - lo.y) + kUp * (lo.radius - hi.radius);
      // At a radius of about 0 two corners of the band fall together, so a triangle replaces the
      // quad: c and d meet at the top, or a and b at the bottom.
      if (hi.radius <= 1e-4f) {
        w.flatTri(a, b, c, lo.color, out);
      } else if (lo.radius <= 1e-4f) {
        w.flatTri(a, c, d, lo.color, out);
      } else {
        w.flatQuad(a, b, c, d, lo.color, out);
      }
    }
  }
  // Closes an open end with a fan of triangles. A profile that starts or ends on the axis needs
  // none there.
  const auto cap = [&](const ProfilePoint& p, float facing) {
    if (p.radius <= 1e-4f) return;
    const Vec3 centre(0.0f, p.y, 0.0f);
    for (int i = 0; i < sides; ++i)
      w.flatTri(centre, at(p, i), at(p, i + 1), p.color, {0, facing, 0});
  };
  cap(profile.front(), -1.0f);
  cap(profile.back(), 1.0f);
  return done(mesh);
}

std::shared_ptr<Mesh> football(float radius) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  // Once subdivided, each of the icosahedron's faces leaves one face in its middle: those are
  // the dark patches.
  const auto faces = icosphereFaces(1);
  for (size_t i = 0; i < faces.size(); ++i) {
    const auto& [a, b, c] = faces[i];
    const Vec3 mid = glm::normalize(a + b + c);
    // Indices 3, 7, 11 and so on are the middle faces, so 20 of the 80 are dark. This holds only
    // for one subdivision and the order in which icosphereFaces() adds its faces.
    w.flatTri(a * radius, b * radius, c * radius, i % 4 == 3 ? kBlack : kWhiteish, mid);
  }
  return done(mesh);
}

std::shared_ptr<Mesh> beachBall(float radius, const Color& a, const Color& b, const Color& c) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  constexpr int kRings = 8, kSegments = 12;
  // Six gores share 12 segments, two each, so s / 2 runs from 0 to 5.
  const std::array<Color, 6> gores = {a, kWhiteish, b, kWhiteish, c, kWhiteish};
  const auto at = [&](int ring, int seg) {
    const float phi = std::numbers::pi_v<float> * static_cast<float>(ring) / kRings;
    const float theta = kTau * static_cast<float>(seg) / kSegments;
    return Vec3(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)) *
           radius;
  };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const bool cap = r == 0 || r == kRings - 1;
      const Color& color = cap ? kWhiteish : gores[static_cast<size_t>(s / 2)];
      const Vec3 p0 = at(r, s), p1 = at(r, s + 1), p2 = at(r + 1, s + 1), p3 = at(r + 1, s);
      // The ball is centred on the origin, so the sum of the corners points outwards.
      const Vec3 out = p0 + p1 + p2 + p3;
      // Ring 0 is the top pole, where p0 and p1 coincide; in the last ring p2 and p3 meet at the
      // bottom pole. Both rings are therefore written as triangles.
      if (r == 0) {
        w.flatTri(p0, p2, p3, color, out);
      } else if (r == kRings - 1) {
        w.flatTri(p0, p1, p2, color, out);
      } else {
        w.flatQuad(p0, p1, p2, p3, color, out);
      }
    }
  }
  return done(mesh);
}

// The origin lies inside the balloon, not at its foot: the body reaches from -1.12 r to r, and the
// string hangs below that.
std::shared_ptr<Mesh> balloon(float r, const Color& color) {
  const Color knot = darker(color, 0.8f);
  auto mesh = lathe({{0.0f, -1.12f * r, knot},
                     {0.08f * r, -1.05f * r, knot},
                     {0.12f * r, -0.98f * r, color},
                     {0.5f * r, -0.82f * r, color},
                     {0.88f * r, -0.42f * r, color},
                     {1.0f * r, 0.05f * r, color},
                     {0.9f * r, 0.55f * r, color},
                     {0.55f * r, 0.9f * r, color},
                     {0.0f, 1.0f * r, color}},
                    10);
  MeshWriter w(*mesh);
  // The string is 1.4 long and centred 0.7 below the knot, so its top just meets the knot's tip.
  box(w, {0.0f, -1.12f * r - 0.7f, 0.0f}, {0.02f, 1.4f, 0.02f}, kWhiteish);
  return done(mesh);
}

std::shared_ptr<Mesh> barrel(float r, float h, const Color& color) {
  const Color hoop = darker(color, 0.45f);
  // The radius swells from 0.9 r at both ends, where the sine is 0, to r at half height, where it
  // is 1.
  const auto ring = [&](float f) {
    return r * (0.9f + 0.1f * std::sin(std::numbers::pi_v<float> * f));
  };
  std::vector<ProfilePoint> p;
  // Pairs of height fraction and whether a hoop starts there. As lathe() colours a band by its
  // lower point, the hoops cover 0 to 0.05, 0.3 to 0.35, 0.65 to 0.7 and 0.95 to 1. The last entry
  // colours only the lid.
  const std::array<std::pair<float, bool>, 8> bands = {{{0.0f, true},
                                                        {0.05f, false},
                                                        {0.3f, true},
                                                        {0.35f, false},
                                                        {0.65f, true},
                                                        {0.7f, false},
                                                        {0.95f, true},
                                                        {1.0f, true}}};
  for (const auto& [f, dark] : bands) p.push_back({ring(f), h * f, dark ? hoop : color});
  return lathe(p, 12);
}

// The tip is at h, measured from the ground and not from the top of the base slab. The profile
// rises throughout only if h is above 0.12, because base + h * 0.5 must stay below h.
std::shared_ptr<Mesh> trafficCone(float r, float h, const Color& color) {
  const float base = 0.06f;
  auto mesh = lathe({{r, base, color},
                     {r * 0.72f, base + h * 0.35f, kWhiteish},
                     {r * 0.6f, base + h * 0.5f, color},
                     {r * 0.12f, h, color},
                     {0.0f, h, color}},
                    10);
  MeshWriter w(*mesh);
  box(w, {0.0f, base * 0.5f, 0.0f}, {r * 2.3f, base, r * 2.3f}, darker(color, 0.6f));
  return done(mesh);
}

std::shared_ptr<Mesh> bottle(float r, float h, const Color& glass) {
  const Color label{0.95f, 0.9f, 0.75f, 1.0f};
  const Color cap{0.85f, 0.75f, 0.2f, 1.0f};
  // The label colour fills the band from 0.2 h to 0.45 h and the cap colour the one from 0.9 h up.
  // Neither end reaches the axis, so lathe() closes both with a disc.
  return lathe({{r, 0.0f, glass},
                {r, 0.2f * h, label},
                {r, 0.45f * h, glass},
                {r, 0.58f * h, glass},
                {0.42f * r, 0.78f * h, glass},
                {0.34f * r, 0.9f * h, cap},
                {0.34f * r, h, cap}},
               10);
}

// The disc stands in the XY plane with its rings painted on both faces, and its centre is
// centreHeight above the ground. centreHeight must be larger than radius for the disc to clear the
// ground.
std::shared_ptr<Mesh> target(float radius, float thickness, float centreHeight,
                             const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  constexpr int kSides = 16;
  const std::array<float, 5> rings = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
  const auto at = [&](int i, float r, float z) {
    const float a = kTau * static_cast<float>(i) / kSides;
    return Vec3(std::cos(a) * r * radius, centreHeight + std::sin(a) * r * radius, z);
  };
  const float hz = thickness * 0.5f;
  for (float facing : {-1.0f, 1.0f}) {
    const float z = facing * hz;
    for (size_t k = 0; k < rings.size(); ++k) {
      const Color c = k + 1 == rings.size() ? kYellow : (k % 2 == 0 ? color : kWhiteish);
      // Each ring stops where the next begins, so no two colours lie in the same plane. The
      // innermost has an inner radius of 0 and becomes triangles that meet at the centre.
      const float inner = k + 1 < rings.size() ? rings[k + 1] : 0.0f;
      for (int i = 0; i < kSides; ++i) {
        if (inner > 0.0f) {
          w.flatQuad(at(i, rings[k], z), at(i + 1, rings[k], z), at(i + 1, inner, z),
                     at(i, inner, z), c, {0, 0, facing});
        } else {
          w.flatTri(at(i, rings[k], z), at(i + 1, rings[k], z), Vec3(0.0f, centreHeight, z), c,
                    {0, 0, facing});
        }
      }
    }
  }
  for (int i = 0; i < kSides; ++i) {
    const Vec3 a = at(i, 1.0f, -hz), b = at(i + 1, 1.0f, -hz), c = at(i + 1, 1.0f, hz),
               d = at(i, 1.0f, hz);
    // a and c are opposite corners, so their midpoint has z = 0, and taking away the centre leaves
    // a direction straight out from the rim.
    w.flatQuad(a, b, c, d, darker(color, 0.7f), (a + c) * 0.5f - Vec3(0.0f, centreHeight, 0.0f));
  }
  const Color wood{0.45f, 0.32f, 0.2f, 1.0f};
  for (float x : {-0.55f, 0.55f}) {
    // A post is 0.12 deep and centred 0.08 beyond the +Z face, which leaves a gap of 0.02 between
    // them.
    box(w, {x * radius, centreHeight * 0.5f, hz + 0.08f}, {0.12f, centreHeight, 0.12f}, wood);
  }
  return done(mesh);
}

// Lies along X, centred on the origin. The bore is not hollow all the way: each end is a recess
// 0.3 deep closed by a dark disc, so length should exceed 0.6 to keep the two apart.
std::shared_ptr<Mesh> pipe(float r, float length, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  const float h = length * 0.5f;
  constexpr int kSides = 12;
  const auto at = [&](int i, float x, float rr) {
    const float a = kTau * static_cast<float>(i) / kSides;
    return Vec3(x, std::cos(a) * rr, std::sin(a) * rr);
  };
  const float inner = r * 0.78f;
  const Color hollow = darker(color, 0.3f);
  for (int i = 0; i < kSides; ++i) {
    w.flatQuad(at(i, -h, r), at(i + 1, -h, r), at(i + 1, h, r), at(i, h, r), color,
               at(i, 0.0f, r) + at(i + 1, 0.0f, r));
    for (float end : {-1.0f, 1.0f}) {
      const float x = end * h;
      // The end ring between the outer and inner radius. A factor of 1.1 makes darker() lighten
      // here, which sets the rim off from the wall.
      w.flatQuad(at(i, x, r), at(i + 1, x, r), at(i + 1, x, inner), at(i, x, inner),
                 darker(color, 1.1f), {end, 0, 0});
      // The dark inside, a little way in.
      w.flatTri(Vec3(x - end * 0.3f, 0, 0), at(i, x - end * 0.3f, inner),
                at(i + 1, x - end * 0.3f, inner), hollow, {end, 0, 0});
      // The recess wall is seen from inside, so its direction is negated to point at the axis.
      w.flatQuad(at(i, x, inner), at(i + 1, x, inner), at(i + 1, x - end * 0.3f, inner),
                 at(i, x - end * 0.3f, inner), hollow,
                 -(at(i, 0.0f, inner) + at(i + 1, 0.0f, inner)));
    }
  }
  return done(mesh);
}

// Each face shows the whole texture once, whatever its size. No side of the box may be 0, because
// the face normals are normalized cross products of the sides.
std::shared_ptr<Mesh> texturedBox(const Vec3& size) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh, true);
  const Vec3 h = size * 0.5f;
  const auto face = [&](const Vec3& o, const Vec3& u, const Vec3& v) {
    // The order of u and v decides which way a face looks: for the first call z cross y is -x, and
    // the minus sign turns it to +x, out of the box. Swapping the two would turn the face inwards.
    const Vec3 n = -glm::normalize(glm::cross(u, v));
    const uint32_t a = w.vertex(o, n, kWhite, {0, 0}), b = w.vertex(o + u, n, kWhite, {1, 0});
    const uint32_t c = w.vertex(o + u + v, n, kWhite, {1, 1}),
                   d = w.vertex(o + v, n, kWhite, {0, 1});
    w.quad(a, b, c, d, n);
  };
  const Vec3 x{size.x, 0, 0}, y{0, size.y, 0}, z{0, 0, size.z};
  face(Vec3(h.x, -h.y, -h.z), z, y);
  face(Vec3(-h.x, -h.y, h.z), -z, y);
  face(Vec3(-h.x, h.y, -h.z), x, z);
  face(Vec3(-h.x, -h.y, h.z), x, -z);
  face(Vec3(h.x, -h.y, h.z), -x, y);
  face(Vec3(-h.x, -h.y, -h.z), x, y);
  return done(mesh);
}

std::shared_ptr<Mesh> card(const Vec3& size, const Color& face, const Color& mark) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  box(w, Vec3(0.0f), size, kWhiteish);
  const Vec3 h = size * 0.5f;
  for (float facing : {-1.0f, 1.0f}) {
    // The face panel floats 0.005 off the card and the mark 0.004 above that. In a shared plane
    // they would flicker against each other.
    const float z = facing * (h.z + 0.005f);
    panel(w, -h.x * 0.82f, -h.y * 0.86f, h.x * 0.82f, h.y * 0.86f, z, facing, face);
    const float dz = z + facing * 0.004f;
    const float mx = h.x * 0.32f, my = h.y * 0.36f;
    w.flatQuad({0, -my, dz}, {mx, 0, dz}, {0, my, dz}, {-mx, 0, dz}, mark, {0, 0, facing});
  }
  return done(mesh);
}

std::shared_ptr<Mesh> truck(const Color& cargo, const Color& cab) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  const Color tyre{0.12f, 0.12f, 0.13f, 1.0f};
  const Color glass{0.2f, 0.28f, 0.36f, 1.0f};
  // The front is at +Z. The cargo box ends at z = -0.9 + 2.1 = 1.2, just where the cab, centred on
  // 2.1 and 1.8 deep, begins.
  box(w, {0.0f, 1.55f, -0.9f}, {2.4f, 2.1f, 4.2f}, cargo);
  box(w, {0.0f, 0.45f, 0.0f}, {2.0f, 0.3f, 5.8f}, darker(cab, 0.35f));
  box(w, {0.0f, 1.25f, 2.1f}, {2.3f, 1.9f, 1.8f}, cab);
  // The cab's front is at z = 3.0 and its sides at x = 1.15, so the panes sit 0.01 and 0.001
  // outside them to stay visible.
  panel(w, -1.0f, 1.35f, 1.0f, 2.0f, 3.01f, 1.0f, glass);
  for (float side : {-1.0f, 1.0f}) {
    w.flatQuad({side * 1.151f, 1.4f, 1.5f}, {side * 1.151f, 1.4f, 2.7f},
               {side * 1.151f, 2.0f, 2.7f}, {side * 1.151f, 2.0f, 1.5f}, glass, {side, 0, 0});
  }
  // Two axles at the back and one in front. Wheel radius and axle height are both 0.45, so the
  // tyres touch y = 0, and they reach 0.05 into the chassis, whose sides are at x = 1.
  for (float z : {-2.3f, -1.3f, 2.2f}) {
    lyingCylinder(w, -1.25f, -0.95f, 0.45f, z, 0.45f, 8, tyre, darker(tyre, 1.6f));
    lyingCylinder(w, 0.95f, 1.25f, 0.45f, z, 0.45f, 8, tyre, darker(tyre, 1.6f));
  }
  box(w, {0.0f, 0.6f, 3.0f}, {2.3f, 0.3f, 0.1f}, darker(cab, 0.5f));
  return done(mesh);
}

std::shared_ptr<Mesh> signalPost(float height) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  const Color pole{0.3f, 0.3f, 0.32f, 1.0f};
  box(w, {0.0f, height * 0.5f, 0.0f}, {0.16f, height, 0.16f}, pole);
  // The head runs from height - 0.05 to height + 1.05, so it overlaps the pole a little and the
  // whole post stands taller than height.
  box(w, {0.0f, height + 0.5f, 0.0f}, {0.42f, 1.1f, 0.3f}, kBlack);
  const std::array<Color, 3> lamps = {Color(0.95f, 0.15f, 0.1f, 1.0f),
                                      Color(1.0f, 0.75f, 0.1f, 1.0f),
                                      Color(0.2f, 0.9f, 0.3f, 1.0f)};
  for (size_t i = 0; i < lamps.size(); ++i) {
    // The lamps are 0.24 tall and 0.33 apart, red at the top. They sit at 0.155, just outside the
    // head's faces at 0.15, and show on both sides.
    const float y = height + 0.85f - 0.33f * static_cast<float>(i);
    for (float facing : {-1.0f, 1.0f}) {
      panel(w, -0.12f, y - 0.12f, 0.12f, y + 0.12f, facing * 0.155f, facing, lamps[i]);
    }
  }
  return done(mesh);
}

std::shared_ptr<engine::Mesh> checkpointLine(float width, float depth) {
  auto mesh = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter w(*mesh);
  const Color amber{0.95f, 0.62f, 0.12f, 1.0f}, white{0.92f, 0.92f, 0.88f, 1.0f};
  // Squares as deep as half the line, so the pattern reads at a glance from the driver's seat.
  const float side = depth * 0.5f;
  // Rounds to a whole number of squares and then stretches them to fill the width: width 10.2 and
  // depth 1 give 20.4, so 20 squares of 0.51. At least two are kept so both colours appear. depth
  // must be above 0, since side is the divisor.
  const int across = std::max(2, static_cast<int>(std::round(width / side)));
  const float step = width / static_cast<float>(across);
  for (int row = 0; row < 2; ++row) {
    const float z0 = -depth * 0.5f + side * static_cast<float>(row), z1 = z0 + side;
    for (int i = 0; i < across; ++i) {
      const float x0 = -width * 0.5f + step * static_cast<float>(i), x1 = x0 + step;
      // Adding the row shifts the second row by one square, which makes the chequered pattern.
      w.flatQuad({x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1},
                 (i + row) % 2 == 0 ? amber : white, kUp);
    }
  }
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

}  // namespace game::art::props
