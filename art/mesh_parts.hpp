#pragma once
// What the prop meshes and the course furniture are built from: their shared colours, and
// boxes, lying cylinders and flat panels written into a mesh.

#include <cmath>
#include <memory>
#include <numbers>

#include "art/procedural_textures.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_writer.hpp"

namespace game::art::props::parts {

using engine::Color;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using engine::meshes::MeshWriter;

inline constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
inline const Color kWhiteish{0.95f, 0.95f, 0.93f, 1.0f};
inline const Color kBlack{0.1f, 0.1f, 0.11f, 1.0f};
inline const Color kYellow{0.98f, 0.78f, 0.1f, 1.0f};

inline std::shared_ptr<Mesh> done(std::shared_ptr<Mesh> mesh) {
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

inline Color darker(const Color& c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// An axis-aligned box, all six faces.
inline void box(MeshWriter& w, const Vec3& centre, const Vec3& size, const Color& color,
                const Vec2& uv = Vec2(textures::RoadColumns::kPlain, 0.5f)) {
  const Vec3 h = size * 0.5f;
  const auto p = [&](float x, float y, float z) {
    return centre + Vec3(x * h.x, y * h.y, z * h.z);
  };
  const auto face = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n) {
    w.quad(w.vertex(a, n, color, uv), w.vertex(b, n, color, uv), w.vertex(c, n, color, uv),
           w.vertex(d, n, color, uv), n);
  };
  face(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), {1, 0, 0});
  face(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), {-1, 0, 0});
  face(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), {0, 1, 0});
  face(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), {0, -1, 0});
  face(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), {0, 0, 1});
  face(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), {0, 0, -1});
}

// A cylinder along X from x0 to x1 at (y, z), flat-shaded, with caps.
inline void lyingCylinder(MeshWriter& w, float x0, float x1, float y, float z, float r, int sides,
                          const Color& side, const Color& caps) {
  const auto at = [&](int i, float x) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
    return Vec3(x, y + std::cos(a) * r, z + std::sin(a) * r);
  };
  const Vec3 c0(x0, y, z), c1(x1, y, z);
  for (int i = 0; i < sides; ++i) {
    const Vec3 a = at(i, x0), b = at(i + 1, x0), c = at(i + 1, x1), d = at(i, x1);
    w.flatQuad(a, b, c, d, side, (a + c) * 0.5f - Vec3((x0 + x1) * 0.5f, y, z));
    w.flatTri(c0, at(i + 1, x0), at(i, x0), caps, {-1, 0, 0});
    w.flatTri(c1, at(i, x1), at(i + 1, x1), caps, {1, 0, 0});
  }
}

// A flat quad facing along +Z (or -Z), from corner (x0, y0) to (x1, y1) at depth z.
inline void panel(MeshWriter& w, float x0, float y0, float x1, float y1, float z, float facing,
                  const Color& color) {
  w.flatQuad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, color, {0, 0, facing});
}

}  // namespace game::art::props::parts
