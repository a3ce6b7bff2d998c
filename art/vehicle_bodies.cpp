#include "art/vehicle_bodies.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <vector>

#include "engine/mesh_builders.hpp"

namespace game::art {

namespace {

using engine::Color;
using engine::kUp;
using engine::Mat4;
using engine::Mesh;
using engine::normalizeOrZero;
using engine::Vec2;
using engine::Vec3;
using engine::meshes::append;
using engine::meshes::box;

constexpr float kPi = std::numbers::pi_v<float>;
// The rings of the skin that casts a body's shadow: its outline, with nothing on it.
constexpr int kShadowSegments = 10, kShadowSlices = 10;

struct Key {
  float t;    // 0 at the tail, 1 at the nose
  float top;  // height of the top line as a share of the body's own height
};

// The side view of a kind: the top line, the window line, where the glass is, how the
// sides lean in above the windows and where the lights sit.
struct Profile {
  std::vector<Key> top;
  float belt;                  // window line, share of the body's height
  float glassFrom, glassTo;    // along the length
  float pillar;                // a door pillar splits the side glass here (0: none)
  float tumblehome;            // how far the cabin narrows toward the roof
  float noseWidth, tailWidth;  // share of the full width at the very ends
  float lightHeight;           // share of the body's height
};

Profile profileOf(BodyKind kind) {
  switch (kind) {
    case BodyKind::Roadster:  // long bonnet, a small cabin set back, a short tail
      return {{{0.0f, 0.5f},
               {0.1f, 0.58f},
               {0.3f, 0.6f},
               {0.36f, 0.93f},
               {0.48f, 0.95f},
               {0.6f, 0.6f},
               {0.92f, 0.5f},
               {1.0f, 0.38f}},
              0.58f,
              0.3f,
              0.62f,
              0.0f,
              0.3f,
              0.8f,
              0.85f,
              0.42f};
    case BodyKind::Hauler:  // a tall cargo box behind a cab
      return {{{0.0f, 1.0f},
               {0.66f, 1.0f},
               {0.675f, 0.8f},
               {0.7f, 0.84f},
               {0.86f, 0.84f},
               {0.93f, 0.52f},
               {1.0f, 0.46f}},
              0.5f,
              0.69f,
              0.95f,
              0.0f,
              0.08f,
              0.95f,
              1.0f,
              0.3f};
    case BodyKind::Buggy:  // a short high tub round a big open cockpit
      return {{{0.0f, 0.55f},
               {0.14f, 0.66f},
               {0.3f, 0.97f},
               {0.6f, 0.97f},
               {0.74f, 0.55f},
               {1.0f, 0.42f}},
              0.55f,
              0.27f,
              0.74f,
              0.0f,
              0.38f,
              0.7f,
              0.8f,
              0.4f};
    case BodyKind::Muscle:  // long, wide and flat, a fastback roof
      return {{{0.0f, 0.56f},
               {0.1f, 0.6f},
               {0.2f, 0.64f},
               {0.44f, 0.94f},
               {0.54f, 0.94f},
               {0.64f, 0.6f},
               {0.96f, 0.56f},
               {1.0f, 0.46f}},
              0.58f,
              0.2f,
              0.65f,
              0.44f,
              0.22f,
              0.92f,
              0.95f,
              0.45f};
    case BodyKind::Rally:  // a hatchback: a tall cabin, its tailgate glazed and steep
      return {{{0.0f, 0.6f},
               {0.04f, 0.68f},
               {0.15f, 0.95f},
               {0.5f, 0.95f},
               {0.64f, 0.56f},
               {0.94f, 0.5f},
               {1.0f, 0.42f}},
              0.52f,
              0.05f,
              0.65f,
              0.34f,
              0.24f,
              0.85f,
              0.92f,
              0.4f};
    case BodyKind::Monster:  // a pickup: a cab and a bed, high over its wheels
      // The cab's back leans a little, so its window shows over the bed.
      return {{{0.0f, 0.62f},
               {0.39f, 0.62f},
               {0.44f, 0.98f},
               {0.64f, 0.98f},
               {0.72f, 0.6f},
               {0.95f, 0.55f},
               {1.0f, 0.45f}},
              0.56f,
              0.39f,
              0.73f,
              0.0f,
              0.14f,
              0.92f,
              0.95f,
              // High: the arches lift its ends' undersides, and lower lamps hide under them.
              0.56f};
  }
  return profileOf(BodyKind::Roadster);
}

float topAt(const Profile& p, float t) {
  const auto& k = p.top;
  if (t <= k.front().t) return k.front().top;
  for (size_t i = 1; i < k.size(); ++i) {
    if (t <= k[i].t) {
      const float u = (t - k[i - 1].t) / std::max(1e-4f, k[i].t - k[i - 1].t);
      // Eased, so slopes meet the flats without a crease.
      const float s = u * u * (3.0f - 2.0f * u);
      return k[i - 1].top + (k[i].top - k[i - 1].top) * s;
    }
  }
  return k.back().top;
}

// The body's own shape at one station along it.
struct Section {
  float bottom, top, halfWidth;
};

class Loft {
 public:
  explicit Loft(const VehicleBodyOptions& o) : o_(o), p_(profileOf(o.kind)) {
    // The highest point of the profile is the roof the options ask for.
    float highest = 0.0f;
    for (const Key& k : p_.top) highest = std::max(highest, k.top);
    for (Key& k : p_.top) k.top /= std::max(highest, 1e-3f);
  }

  float z(float t) const { return (t - 0.5f) * o_.length; }

  // Rounded ends: the section shrinks to nothing only right at the bumpers.
  static float endShrink(float t) {
    return std::pow(std::max(0.0f, 1.0f - std::pow(std::abs(2.0f * t - 1.0f), 8.0f)), 1.0f / 8.0f);
  }

  Section at(float t) const {
    const float h = o_.height - o_.clearance;
    float bottom = o_.clearance;
    // Arches: the underside lifts over each axle to clear the tyre, never above the windows.
    const float archTop =
        std::min(o_.wheelCenter + o_.wheelRadius * 1.08f, o_.clearance + h * p_.belt * 0.85f);
    for (float axle : {o_.frontAxle, o_.rearAxle}) {
      const float d = std::abs(z(t) - axle) / (o_.wheelRadius * 1.25f);
      if (d < 1.0f) bottom = std::max(bottom, archTop - (archTop - o_.clearance) * d * d * d * d);
    }
    const float top = o_.clearance + h * topAt(p_, t);
    const float ends = t < 0.5f ? p_.tailWidth : p_.noseWidth;
    const float along = std::abs(2.0f * t - 1.0f);
    const float narrowing = 1.0f - (1.0f - ends) * along * along * along;
    return {bottom, std::max(top, bottom + 0.05f), o_.width * 0.5f * narrowing};
  }

  float belt() const { return o_.clearance + (o_.height - o_.clearance) * p_.belt; }
  const Profile& profile() const { return p_; }

  // The skin at station t, at angle a round its section (0 on the right side, pi/2 on top).
  Vec3 point(float t, float a) const {
    const Section sec = at(t);
    const float e = endShrink(t);
    const float cy = (sec.top + sec.bottom) * 0.5f;
    const float hh = (sec.top - sec.bottom) * 0.5f * e;
    const float ca = std::cos(a), sa = std::sin(a);
    const float px = std::copysign(std::pow(std::abs(ca), 0.35f), ca);
    const float py = std::copysign(std::pow(std::abs(sa), 0.5f), sa);
    const float y = cy + hh * py;
    const float above = std::clamp((y - belt()) / std::max(0.01f, o_.height - belt()), 0.0f, 1.0f);
    return {sec.halfWidth * e * px * (1.0f - p_.tumblehome * above), y, z(t)};
  }

  // Whether the skin at (t, a) is behind glass: above the window line of a cabin, below its
  // roof unless the roof slopes there (windscreen and rear window), clear of a door pillar.
  bool glass(float t, float a) const {
    const float h = o_.height - o_.clearance;
    if (t < p_.glassFrom || t > p_.glassTo) return false;
    const Section s = at(t);
    if (s.top < belt() + h * 0.18f) return false;  // no cabin over this station
    const Vec3 q = point(t, a);
    if (q.y < belt() + h * 0.04f) return false;
    const float rise = std::abs(topAt(p_, t + 0.01f) - topAt(p_, t - 0.01f)) * h;
    const bool sloped = rise / (0.02f * o_.length) > 0.15f;
    if (!sloped && q.y > s.top - h * 0.07f) return false;
    const bool side = std::abs(std::cos(a)) > 0.45f;
    return p_.pillar <= 0.0f || !side || std::abs(t - p_.pillar) >= 0.016f;
  }

  // The z of the body's skin at the point (x, y) of its face at the nose (or the tail).
  float skinZ(float x, float y, bool nose) const {
    for (int i = 0; i <= 400; ++i) {
      const float t = nose ? 1.0f - float(i) * 0.00125f : float(i) * 0.00125f;
      const Section s = at(t);
      const float e = endShrink(t);
      const float hw = s.halfWidth * e;
      const float cy = (s.top + s.bottom) * 0.5f;
      const float hh = (s.top - s.bottom) * 0.5f * e;
      if (hw <= 1e-3f || hh <= 1e-3f) continue;
      const float ax = std::abs(x) / hw, ay = std::abs(y - cy) / hh;
      if (std::pow(ax, 2.0f / 0.35f) + std::pow(ay, 4.0f) <= 1.0f) return z(t);
    }
    return z(nose ? 1.0f : 0.0f);
  }

 private:
  const VehicleBodyOptions& o_;
  Profile p_;
};

// Rings bunched toward the ends, where the shape turns fastest.
float ringT(int s, int segments) {
  const float u = float(s) / float(segments);
  return 0.5f - 0.5f * std::cos(kPi * u);
}

// Windows: a fine patch over the cabin, a hair outside the skin, so their edges stay sharp
// however coarse the body's own rings are.
void addGlass(Mesh& mesh, const Loft& loft, const Color& glass) {
  const Profile& p = loft.profile();
  constexpr int kAlong = 40, kAround = 44;
  constexpr float kLift = 0.012f;
  const float a0 = -0.4f, a1 = kPi + 0.4f;  // from below the right side over the roof
  // Angles a like distance apart round the middle of the cabin: the section turns fastest at
  // its sides and its roof, where equal angles would leave coarse, ragged cells.
  std::array<float, kAround + 1> angle{};
  {
    constexpr int kFine = 400;
    const float tm = (p.glassFrom + p.glassTo) * 0.5f;
    std::array<float, kFine + 1> length{};
    for (int k = 1; k <= kFine; ++k) {
      const float u0 = a0 + (a1 - a0) * float(k - 1) / kFine,
                  u1 = a0 + (a1 - a0) * float(k) / kFine;
      length[size_t(k)] =
          length[size_t(k - 1)] + glm::distance(loft.point(tm, u0), loft.point(tm, u1));
    }
    int k = 0;
    for (int j = 0; j <= kAround; ++j) {
      const float want = length[kFine] * float(j) / float(kAround);
      while (k < kFine && length[size_t(k + 1)] < want) ++k;
      const float span =
          std::max(1e-6f, length[size_t(k + 1 > kFine ? kFine : k + 1)] - length[size_t(k)]);
      const float f = std::clamp((want - length[size_t(k)]) / span, 0.0f, 1.0f);
      angle[size_t(j)] = a0 + (a1 - a0) * (float(k) + f) / kFine;
    }
  }
  const auto stationAt = [&](float i) {
    return p.glassFrom + (p.glassTo - p.glassFrom) * i / float(kAlong);
  };
  const auto angleAt = [&](float j) {
    const int k = std::clamp(static_cast<int>(j), 0, kAround - 1);
    return angle[size_t(k)] + (angle[size_t(k + 1)] - angle[size_t(k)]) * (j - float(k));
  };
  const auto addVertex = [&](float t, float a) {
    // The skin's normal by small steps either way; where the section's curve has no slope to
    // speak of at that angle (a sharp superellipse corner), by larger ones.
    Vec3 n{0.0f};
    for (float d : {1e-3f, 1e-2f, 5e-2f}) {
      const Vec3 across = loft.point(t, a + d) - loft.point(t, a - d);
      const Vec3 along = loft.point(t + d, a) - loft.point(t - d, a);
      n = normalizeOrZero(glm::cross(across, along));
      if (n != Vec3(0.0f)) break;
    }
    if (n == Vec3(0.0f)) n = kUp;
    mesh.vertices.push_back(loft.point(t, a) + n * kLift);
    mesh.normals.push_back(n);
    mesh.colors.push_back(glass);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  };
  // Corners shared by the cells round them: a vertex is shaded once, not four times.
  std::vector<int32_t> corner(size_t((kAlong + 1) * (kAround + 1)), -1);
  const auto vertex = [&](int i, int j) {
    int32_t& index = corner[size_t(i * (kAround + 1) + j)];
    if (index < 0) index = static_cast<int32_t>(addVertex(stationAt(float(i)), angle[size_t(j)]));
    return static_cast<uint32_t>(index);
  };
  const auto inside = [&](float i, float j) { return loft.glass(stationAt(i), angleAt(j)); };
  // A cell the window's edge crosses is cut along the edge, found between its corners, so the
  // edge runs smooth rather than in steps of whole cells.
  const auto edgePoint = [&](Vec2 in, Vec2 out) {
    for (int k = 0; k < 12; ++k) {
      const Vec2 mid = (in + out) * 0.5f;
      (inside(mid.x, mid.y) ? in : out) = mid;
    }
    return addVertex(stationAt(in.x), angleAt(in.y));
  };
  for (int i = 0; i < kAlong; ++i) {
    for (int j = 0; j < kAround; ++j) {
      const std::array<Vec2, 4> at = {Vec2(float(i), float(j)), Vec2(float(i + 1), float(j)),
                                      Vec2(float(i + 1), float(j + 1)),
                                      Vec2(float(i), float(j + 1))};
      const std::array<std::pair<int, int>, 4> grid = {
          {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}};
      std::array<bool, 4> in{};
      int count = 0;
      for (size_t c = 0; c < 4; ++c) count += (in[c] = inside(at[c].x, at[c].y)) ? 1 : 0;
      if (count == 0) continue;
      // Round the cell: its corners behind glass and, where a side crosses the edge, the point
      // where it does.
      std::vector<uint32_t> poly;
      for (size_t c = 0; c < 4; ++c) {
        const size_t d = (c + 1) % 4;
        if (in[c]) poly.push_back(vertex(grid[c].first, grid[c].second));
        if (in[c] != in[d]) poly.push_back(in[c] ? edgePoint(at[c], at[d]) : edgePoint(at[d], at[c]));
      }
      // Wound to face the way the skin's normal points.
      const Vec3 n = mesh.normals[poly[0]] + mesh.normals[poly[poly.size() / 2]];
      for (size_t k = 1; k + 1 < poly.size(); ++k) {
        uint32_t a = poly[0], b = poly[k], c = poly[k + 1];
        const Vec3 face = glm::cross(mesh.vertices[b] - mesh.vertices[a],
                                     mesh.vertices[c] - mesh.vertices[a]);
        if (glm::dot(face, face) < 1e-14f) continue;
        if (glm::dot(face, n) < 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
      }
    }
  }
}

void addLight(Mesh& mesh, const Loft& loft, float x, float y, bool nose, const Vec3& size,
              const Color& color, const Color& rim) {
  const float skin = loft.skinZ(x, y, nose);
  const float out = nose ? 1.0f : -1.0f;
  // Half sunk into the skin, so it stands proud however the face curves.
  const float zc = skin + out * size.z * 0.2f;
  append(mesh, *box(size, color), glm::translate(Mat4(1.0f), Vec3(x, y, zc)));
  // A dark housing round it, a little behind its face, so a red lamp reads on red paint.
  const Vec3 housing{size.x + 0.05f, size.y + 0.05f, size.z * 0.8f};
  append(mesh, *box(housing, rim),
         glm::translate(Mat4(1.0f), Vec3(x, y, zc - out * size.z * 0.15f)));
}

// The lofted skin: `segments` rings tail to nose of `slices` vertices each.
void addSkin(Mesh& mesh, const Loft& loft, const VehicleBodyOptions& o, int segments, int slices) {
  const float h = o.height - o.clearance;
  for (int s = 0; s <= segments; ++s) {
    const float t = ringT(s, segments);
    for (int k = 0; k < slices; ++k) {
      const Vec3 q = loft.point(t, 2.0f * kPi * float(k) / float(slices));
      // A dark sill and bumpers along the bottom.
      mesh.vertices.push_back(q);
      mesh.colors.push_back(q.y < o.clearance + h * 0.1f ? o.trim : o.paint);
    }
  }
  const auto at = [&](int s, int k) { return static_cast<uint32_t>(s * slices + (k % slices)); };
  for (int s = 0; s < segments; ++s) {
    for (int k = 0; k < slices; ++k) {
      const uint32_t a = at(s, k), b = at(s + 1, k), c = at(s + 1, k + 1), d = at(s, k + 1);
      // Rings run tail to nose and round from +X up over the top: this winding faces out.
      for (const std::array<uint32_t, 3>& tri : {std::array{a, c, b}, std::array{a, d, c}}) {
        const Vec3 n = glm::cross(mesh.vertices[tri[1]] - mesh.vertices[tri[0]],
                                  mesh.vertices[tri[2]] - mesh.vertices[tri[0]]);
        if (glm::dot(n, n) < 1e-14f) continue;  // collapsed at an end
        mesh.indices.insert(mesh.indices.end(), tri.begin(), tri.end());
      }
    }
  }
  mesh.recalculateNormals();
}

}  // namespace

std::shared_ptr<Mesh> vehicleBody(const VehicleBodyOptions& o) {
  auto mesh = std::make_shared<Mesh>();
  const Loft loft(o);
  addSkin(*mesh, loft, o, std::max(8, o.segments), std::max(8, o.slices));
  const float h = o.height - o.clearance;
  addGlass(*mesh, loft, o.glass);

  const Profile& p = loft.profile();
  const float lightY = o.clearance + h * p.lightHeight;
  const Vec3 lamp{std::min(0.34f, o.width * 0.17f), std::min(0.14f, h * 0.14f), 0.08f};
  const Color head{1.9f, 1.85f, 1.6f, 1.0f};
  const Color tail{1.6f, 0.12f, 0.08f, 1.0f};
  for (float side : {-1.0f, 1.0f}) {
    const float hx = side * o.width * 0.5f * p.noseWidth * 0.62f;
    const float tx = side * o.width * 0.5f * p.tailWidth * 0.66f;
    addLight(*mesh, loft, hx, lightY, true, lamp, head, o.trim);
    addLight(*mesh, loft, tx, lightY, false, lamp, tail, o.trim);
  }
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

std::shared_ptr<Mesh> vehicleBodyShadow(const VehicleBodyOptions& o) {
  auto mesh = std::make_shared<Mesh>();
  addSkin(*mesh, Loft(o), o, kShadowSegments, kShadowSlices);
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

std::shared_ptr<Mesh> wheel(const WheelOptions& o) {
  auto mesh = std::make_shared<Mesh>();
  const int n = std::max(6, o.segments);
  const float r = o.radius, hw = o.width * 0.5f;
  const float shoulder = std::min(r * 0.12f, hw * 0.5f);
  const float rimR = r * 0.62f;
  const Color hub = o.rim * Color(0.55f, 0.55f, 0.58f, 1.0f);
  const auto dir = [&](int i) {
    const float a = 2.0f * kPi * float(i % n) / float(n);
    return Vec2(std::cos(a), std::sin(a));
  };
  const auto point = [](float x, float radius, Vec2 d) {
    return Vec3(x, d.x * radius, d.y * radius);
  };
  const auto vertex = [&](const Vec3& p, const Vec3& normal, const Color& c) {
    mesh->vertices.push_back(p);
    mesh->normals.push_back(normal);
    mesh->colors.push_back(c);
    return static_cast<uint32_t>(mesh->vertices.size() - 1);
  };
  // A triangle wound so that it faces `outward`.
  const auto tri = [&](uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const Vec3 f =
        glm::cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[c] - mesh->vertices[a]);
    if (glm::dot(f, outward) < 0.0f) std::swap(b, c);
    mesh->indices.insert(mesh->indices.end(), {a, b, c});
  };
  // The tread and its rounded shoulders, smooth round the wheel.
  const std::array<Vec2, 4> profile{Vec2(-hw, r - shoulder), Vec2(-hw + shoulder, r),
                                    Vec2(hw - shoulder, r), Vec2(hw, r - shoulder)};
  const std::array<float, 4> lean{-0.7f, 0.0f, 0.0f, 0.7f};  // normals' tilt toward the faces
  for (int i = 0; i < n; ++i) {
    const Vec2 d0 = dir(i), d1 = dir(i + 1);
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
      const Vec2 p0 = profile[j], p1 = profile[j + 1];
      const Vec3 n00 = glm::normalize(Vec3(lean[j], d0.x, d0.y));
      const Vec3 n01 = glm::normalize(Vec3(lean[j + 1], d0.x, d0.y));
      const Vec3 n10 = glm::normalize(Vec3(lean[j], d1.x, d1.y));
      const Vec3 n11 = glm::normalize(Vec3(lean[j + 1], d1.x, d1.y));
      const uint32_t a = vertex(point(p0.x, p0.y, d0), n00, o.tyre);
      const uint32_t b = vertex(point(p1.x, p1.y, d0), n01, o.tyre);
      const uint32_t c = vertex(point(p1.x, p1.y, d1), n11, o.tyre);
      const uint32_t e = vertex(point(p0.x, p0.y, d1), n10, o.tyre);
      const Vec3 out(0.0f, (d0.x + d1.x) * 0.5f, (d0.y + d1.y) * 0.5f);
      tri(a, b, c, out);
      tri(a, c, e, out);
    }
  }
  // Each face: a sidewall ring, then the rim, five spokes in the rim colour between darker
  // gaps, so a turning wheel is seen to turn.
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 normal(side, 0.0f, 0.0f);
    const float x = side * hw;
    const float rimX = side * (hw - shoulder * 0.6f);
    for (int i = 0; i < n; ++i) {
      const Vec2 d0 = dir(i), d1 = dir(i + 1);
      const uint32_t a = vertex(point(x, r - shoulder, d0), normal, o.tyre);
      const uint32_t b = vertex(point(x, r - shoulder, d1), normal, o.tyre);
      const uint32_t c = vertex(point(rimX, rimR, d1), normal, o.tyre);
      const uint32_t e = vertex(point(rimX, rimR, d0), normal, o.tyre);
      tri(a, b, c, normal);
      tri(a, c, e, normal);
      const bool spoke = (i * 10 / n) % 2 == 0;  // ten wedges round the rim
      const Color face = spoke ? o.rim : hub;
      const uint32_t centre = vertex(Vec3(rimX, 0.0f, 0.0f), normal, face);
      const uint32_t f = vertex(point(rimX, rimR, d0), normal, face);
      const uint32_t g = vertex(point(rimX, rimR, d1), normal, face);
      tri(centre, f, g, normal);
    }
  }
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

}  // namespace game::art
