/*
 * Generates meshes from dimensions and colours, and merges one mesh into another. The shape
 * functions fill a new mesh through Builder, which stores each vertex with its normal and colour
 * and orients each triangle to an outward direction; finish then sets the bounds and version. Flat
 * faces repeat the vertices along their shared edges so that each keeps its own normal, while the
 * car body shares its vertices and derives smooth normals once its triangles exist. append writes
 * to its target directly and does the closing steps itself.
 */
#include "engine/mesh_builders.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::meshes {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects vertices and triangles; a triangle is wound so that its face normal agrees with
// the direction it is told is outward, which keeps every builder's winding consistent.
class Builder {
 public:
  explicit Builder(Mesh& mesh) : m_(mesh) {}

  // The three arrays grow together, so the returned index is valid in each of them.
  uint32_t vertex(const Vec3& p, const Vec3& n, const Color& c) {
    m_.vertices.push_back(p);
    m_.normals.push_back(n);
    m_.colors.push_back(c);
    return static_cast<uint32_t>(m_.vertices.size() - 1);
  }

  void tri(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const Vec3 n = glm::cross(m_.vertices[b] - m_.vertices[a], m_.vertices[c] - m_.vertices[a]);
    // The squared length of n is the square of twice the area, so triangles under about 5e-8
    // square units are dropped.
    if (glm::dot(n, n) < 1e-14f) return;  // collapsed, e.g. at a pole
    // Swapping two corners reverses the winding, so callers may list corners in either order.
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

  void tri(uint32_t a, uint32_t b, uint32_t c) {
    // Needs corner normals that are already set: if they are all zero the test above has no
    // direction to compare, and the order stays as given.
    tri(a, b, c, m_.normals[a] + m_.normals[b] + m_.normals[c]);
  }

  // A flat rectangle from `origin` spanning `u` and `v`, facing along cross(u, v), split into
  // `divisions` x `divisions` quads.
  void face(const Vec3& origin, const Vec3& u, const Vec3& v, int divisions, const Color& color) {
    // u and v must span an area, because a zero cross product cannot be normalised.
    const Vec3 n = glm::normalize(glm::cross(u, v));
    const int d = std::max(1, divisions);
    const uint32_t first = static_cast<uint32_t>(m_.vertices.size());
    // The grid has one more vertex than quads per side: 2 divisions make 9 vertices and 8
    // triangles.
    for (int j = 0; j <= d; ++j) {
      for (int i = 0; i <= d; ++i) {
        vertex(origin + u * (float(i) / float(d)) + v * (float(j) / float(d)), n, color);
      }
    }
    // Vertices lie row by row after `first`: with d = 2, at(1, 2) is first + 2 * 3 + 1 = first +
    // 7.
    const auto at = [&](int i, int j) { return first + static_cast<uint32_t>(j * (d + 1) + i); };
    for (int j = 0; j < d; ++j) {
      for (int i = 0; i < d; ++i) {
        tri(at(i, j), at(i + 1, j), at(i + 1, j + 1), n);
        tri(at(i, j), at(i + 1, j + 1), at(i, j + 1), n);
      }
    }
  }

  void boxFaces(const Vec3& center, const Vec3& size, int divisions, const Color& color) {
    const Vec3 h = size * 0.5f;
    const Vec3 x{size.x, 0, 0}, y{0, size.y, 0}, z{0, 0, size.z};
    // The order of the two edges picks the side: y cross z points to +X, z cross y to -X. Each
    // origin is the face's lowest corner, from which both edges run in the positive direction.
    face(center + Vec3(h.x, -h.y, -h.z), y, z, divisions, color);   // +X
    face(center + Vec3(-h.x, -h.y, -h.z), z, y, divisions, color);  // -X
    face(center + Vec3(-h.x, h.y, -h.z), z, x, divisions, color);   // +Y
    face(center + Vec3(-h.x, -h.y, -h.z), x, z, divisions, color);  // -Y
    face(center + Vec3(-h.x, -h.y, h.z), x, y, divisions, color);   // +Z
    face(center + Vec3(-h.x, -h.y, -h.z), y, x, divisions, color);  // -Z
  }

 private:
  Mesh& m_;
};

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> mesh) {
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> box(const Vec3& size, const Color& color) {
  return subdividedBox(size, 1, color);
}

std::shared_ptr<Mesh> subdividedBox(const Vec3& size, int divisions, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  // The box is centred on the origin, so half its height lies below y = 0.
  Builder(*mesh).boxFaces(Vec3(0.0f), size, divisions, color);
  return finish(mesh);
}

std::shared_ptr<Mesh> ramp(float width, float length, float height, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  Builder b(*mesh);
  const float hw = width * 0.5f;
  const Vec3 across{width, 0, 0};
  // The ramp stands on y = 0 and climbs from z = 0 to z = length. The slope's edge goes first so
  // that the cross product, (0, length * width, -height * width), points up and back toward the
  // low end.
  b.face({-hw, 0, 0}, {0, height, length}, across, 1, color);  // the slope
  b.face({-hw, 0, length}, across, {0, height, 0}, 1, color);  // the high end
  b.face({-hw, 0, 0}, across, {0, 0, length}, 1, color);       // underside
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 n{side, 0, 0};
    const uint32_t p0 = b.vertex({side * hw, 0, 0}, n, color);
    const uint32_t p1 = b.vertex({side * hw, 0, length}, n, color);
    const uint32_t p2 = b.vertex({side * hw, height, length}, n, color);
    // The same corner order serves both sides; the outward normal makes tri flip the one that
    // would face inward.
    b.tri(p0, p1, p2, n);
  }
  return finish(mesh);
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  Builder b(*mesh);
  const int n = std::max(3, segments);
  const auto dir = [&](int i) {
    // The modulo brings the last segment back to angle 0 exactly, so the wall closes without a
    // rounding gap.
    const float a = 2.0f * kPi * float(i % n) / float(n);
    return Vec3(std::cos(a), 0.0f, std::sin(a));
  };
  for (int i = 0; i < n; ++i) {
    const Vec3 d0 = dir(i), d1 = dir(i + 1);
    // Each segment has four vertices of its own, but neighbours carry the same radial normal at
    // their common edge, so the wall shades as round.
    const uint32_t a = b.vertex(d0 * radius, d0, color);
    const uint32_t c = b.vertex(d0 * radius + Vec3(0, height, 0), d0, color);
    const uint32_t e = b.vertex(d1 * radius + Vec3(0, height, 0), d1, color);
    const uint32_t f = b.vertex(d1 * radius, d1, color);
    b.tri(a, c, e);
    b.tri(a, e, f);
  }
  for (float y : {0.0f, height}) {
    // The lower cap's y of 0 fails the test and faces down. The upper cap faces up only for a
    // height above 0.
    const Vec3 n0{0, y > 0.0f ? 1.0f : -1.0f, 0};
    const uint32_t center = b.vertex({0, y, 0}, n0, color);
    const uint32_t rim = static_cast<uint32_t>(mesh->vertices.size());
    // The rim is added again because the caps need vertical normals where the wall has radial
    // ones. With 8 segments that makes 32 wall and 18 cap vertices.
    for (int i = 0; i < n; ++i) b.vertex(dir(i) * radius + Vec3(0, y, 0), n0, color);
    for (int i = 0; i < n; ++i) {
      b.tri(center, rim + uint32_t(i), rim + uint32_t((i + 1) % n), n0);
    }
  }
  return finish(mesh);
}

std::shared_ptr<Mesh> sphere(float radius, int rings, int segments, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  Builder b(*mesh);
  const int nr = std::max(2, rings), ns = std::max(3, segments);
  for (int j = 0; j <= nr; ++j) {
    // phi runs from 0 at the top pole to pi at the bottom one.
    const float phi = kPi * float(j) / float(nr);
    // The column at i = ns repeats the place of i = 0, so indices need no wrap: 4 rings of 6
    // segments give 5 * 7 = 35 vertices.
    for (int i = 0; i <= ns; ++i) {
      const float theta = 2.0f * kPi * float(i) / float(ns);
      const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      b.vertex(n * radius, n, color);
    }
  }
  // No offset is needed, as the grid is the first thing put in this mesh.
  const auto at = [&](int i, int j) { return static_cast<uint32_t>(j * (ns + 1) + i); };
  for (int j = 0; j < nr; ++j) {
    for (int i = 0; i < ns; ++i) {
      b.tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      b.tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  return finish(mesh);
}

std::shared_ptr<Mesh> arrow(float length, float shaftRadius, float headRadius, float headLength,
                            int segments, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  Builder b(*mesh);
  const int n = std::max(3, segments);
  // The arrow points along +Z from the origin, and the shaft ends where the head begins. A head
  // longer than the arrow puts the neck at 0, where the shaft's walls have no area and tri drops
  // them.
  const float neck = std::max(0.0f, length - headLength);
  const auto around = [&](int i) {
    const float a = 2.0f * kPi * float(i % n) / float(n);
    return Vec3(std::cos(a), std::sin(a), 0.0f);
  };
  // The cone's normals lean forward by its slope, so it shades as a cone, not a cylinder.
  const float slope = headRadius / std::max(1e-4f, headLength);
  for (int i = 0; i < n; ++i) {
    const Vec3 d0 = around(i), d1 = around(i + 1);
    const uint32_t a = b.vertex(d0 * shaftRadius, d0, color);
    const uint32_t c = b.vertex(d1 * shaftRadius, d1, color);
    const uint32_t e = b.vertex(d1 * shaftRadius + Vec3(0, 0, neck), d1, color);
    const uint32_t f = b.vertex(d0 * shaftRadius + Vec3(0, 0, neck), d0, color);
    b.tri(a, c, e);
    b.tri(a, e, f);
    // For a head 0.2 in radius and 0.4 long the slope is 0.5. The side runs inward 0.2 for each
    // 0.4 forward, and (1, 0.5) is perpendicular to that: -0.2 + 0.5 * 0.4 = 0.
    const Vec3 n0 = glm::normalize(d0 + Vec3(0, 0, slope));
    const Vec3 n1 = glm::normalize(d1 + Vec3(0, 0, slope));
    const uint32_t g = b.vertex(d0 * headRadius + Vec3(0, 0, neck), n0, color);
    const uint32_t h = b.vertex(d1 * headRadius + Vec3(0, 0, neck), n1, color);
    // Each segment gets its own tip vertex with a normal midway between its edges, since the point
    // has no single normal.
    const uint32_t tip = b.vertex({0, 0, length}, glm::normalize(n0 + n1), color);
    b.tri(g, h, tip);
  }
  const Vec3 back{0, 0, -1};
  const uint32_t tail = b.vertex({0, 0, 0}, back, color);
  const uint32_t rim = static_cast<uint32_t>(mesh->vertices.size());
  for (int i = 0; i < n; ++i) b.vertex(around(i) * shaftRadius, back, color);
  for (int i = 0; i < n; ++i) b.tri(tail, rim + uint32_t(i), rim + uint32_t((i + 1) % n), back);
  // The underside of the head: a ring from the shaft out to the head's edge.
  const uint32_t inner = static_cast<uint32_t>(mesh->vertices.size());
  for (int i = 0; i < n; ++i) b.vertex(around(i) * shaftRadius + Vec3(0, 0, neck), back, color);
  const uint32_t outer = static_cast<uint32_t>(mesh->vertices.size());
  for (int i = 0; i < n; ++i) b.vertex(around(i) * headRadius + Vec3(0, 0, neck), back, color);
  for (int i = 0; i < n; ++i) {
    const uint32_t j = uint32_t((i + 1) % n);
    // One quad of the ring, split in two; j wraps to 0 on the last segment to close it.
    b.tri(inner + uint32_t(i), outer + uint32_t(i), outer + j, back);
    b.tri(inner + uint32_t(i), outer + j, inner + j, back);
  }
  return finish(mesh);
}

std::shared_ptr<Mesh> gateArch(float width, float height, float thickness, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  Builder b(*mesh);
  // `width` is the clear opening: with width 4 and thickness 0.4 the posts are centred at 2.2
  // either side, so their inner faces stand at 2.0.
  const float postX = (width + thickness) * 0.5f;
  // The posts reach the top of the beam, which fills only the gap between them, so the boxes meet
  // without overlapping.
  const float postH = height + thickness;
  b.boxFaces({-postX, postH * 0.5f, 0}, {thickness, postH, thickness}, 1, color);
  b.boxFaces({postX, postH * 0.5f, 0}, {thickness, postH, thickness}, 1, color);
  b.boxFaces({0, height + thickness * 0.5f, 0}, {width, thickness, thickness}, 1, color);
  return finish(mesh);
}

std::shared_ptr<Mesh> ground(const GroundOptions& o) {
  auto mesh = std::make_shared<Mesh>();
  Builder b(*mesh);
  const int cells = std::max(1, o.cells);
  const float cell = o.size / float(cells);
  const float half = o.size * 0.5f;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const Color& c = ((i + j) % 2 == 0) ? o.colorA : o.colorB;
      // Each cell has its own four vertices, so the two colours do not blend across a border. The
      // edge along Z comes first to make the face point up.
      b.face({-half + float(i) * cell, 0, -half + float(j) * cell}, {0, 0, cell}, {cell, 0, 0}, 1,
             c);
    }
  }
  // Lines lie a little above the cells so they never fight them for depth.
  const float line = cell * o.lineWidth;
  const float lift = 0.02f;
  for (int k = 0; k <= cells; ++k) {
    // Each line is centred on a cell border, so the outermost ones reach half a line's width past
    // the ground. `lineWidth` is a fraction of a cell: 0.02 of a 10-unit cell is 0.2.
    const float at = -half + float(k) * cell - line * 0.5f;
    b.face({at, lift, -half}, {0, 0, o.size}, {line, 0, 0}, 1, o.lineColor);
    b.face({-half, lift, at}, {0, 0, line}, {o.size, 0, 0}, 1, o.lineColor);
  }
  return finish(mesh);
}

std::shared_ptr<Mesh> carBody(const CarBodyOptions& o) {
  auto mesh = std::make_shared<Mesh>();
  Builder b(*mesh);
  const int segs = std::max(4, o.segments);
  const int slices = std::max(8, o.slices);
  // The heights below are fractions of the body without its clearance: height 1.4 and clearance
  // 0.2 give 1.2, and a belt at 0.824.
  const float bodyH = o.height - o.groundClearance;
  const float belt = o.groundClearance + bodyH * 0.52f;  // where the windows start
  const Color dark{0.12f, 0.12f, 0.13f, 1.0f};

  // The roof rises over the middle of the car; front (t = 1) toward +Z.
  const auto topAt = [&](float t) {
    // The cabin is full at t = 0.45 and gone at 0.15 and 0.75. The sixth power keeps the roof flat
    // and its ends steep: at t = 0.6 it is still 0.98.
    const float cabin = std::clamp(1.0f - std::pow(std::abs((t - 0.45f) / 0.3f), 6.0f), 0.0f, 1.0f);
    const float hood = belt + bodyH * 0.08f * (1.0f - std::abs(2.0f * t - 1.0f));
    return hood + (o.height - hood) * cabin;
  };
  for (int s = 0; s <= segs; ++s) {
    const float t = float(s) / float(segs);
    const float z = (t - 0.5f) * o.length;
    // Blunt rounded ends: the section shrinks to nothing only right at the bumpers.
    const float end =
        std::pow(std::max(0.0f, 1.0f - std::pow(std::abs(2.0f * t - 1.0f), 6.0f)), 1.0f / 6.0f);
    const float top = topAt(t);
    const float cy = o.groundClearance + (top - o.groundClearance) * 0.5f;
    // `end` is 1 at mid-length and still about 0.95 at t = 0.9. At both tips it is 0, so the ring
    // shrinks to one point and closes the body without caps.
    const float hh = (top - o.groundClearance) * 0.5f * end;
    const float hw = o.width * 0.5f * end;
    for (int k = 0; k < slices; ++k) {
      const float a = 2.0f * kPi * float(k) / float(slices);
      const float ca = std::cos(a), sa = std::sin(a);
      // Powers below 1 push the ellipse out toward a rounded rectangle: at 45 degrees, 0.71
      // becomes about 0.89 across and 0.84 up. The power is taken of the absolute value, as a
      // negative base would give NaN, and the sign is put back.
      const float px = std::copysign(std::pow(std::abs(ca), 0.35f), ca);
      const float py = std::copysign(std::pow(std::abs(sa), 0.5f), sa);
      const float y = cy + hh * py;
      // The cabin narrows toward the roof.
      const float above = std::clamp((y - belt) / std::max(0.01f, o.height - belt), 0.0f, 1.0f);
      // At full roof height the section keeps 72% of its width; at or below the belt it keeps all
      // of it.
      const float x = hw * px * (1.0f - 0.28f * above);
      Color c = o.paint;
      if (y < o.groundClearance + bodyH * 0.12f) {
        // The lowest 12% of the body is dark. Glass needs a section where the cabin rises well
        // above the belt, and stops short of the top to leave a painted roof.
        c = dark;
      } else if (y > belt + bodyH * 0.06f && top > belt + bodyH * 0.3f && y < top - bodyH * 0.06f) {
        c = o.glass;
      }
      // The zero normal is a placeholder until recalculateNormals, so the triangles below must
      // pass their own outward direction.
      b.vertex({x, y, z}, Vec3(0.0f), c);
    }
  }
  // The wrap makes the last slice share the first one's vertices, so the summed normals stay
  // smooth across the seam.
  const auto at = [&](int s, int k) { return static_cast<uint32_t>(s * slices + (k % slices)); };
  for (int s = 0; s < segs; ++s) {
    for (int k = 0; k < slices; ++k) {
      const uint32_t a = at(s, k), bb = at(s + 1, k), c = at(s + 1, k + 1), d = at(s, k + 1);
      const Vec3 mid = (mesh->vertices[a] + mesh->vertices[c]) * 0.5f;
      const float zc = mid.z;
      const float t = zc / o.length + 0.5f;
      const Vec3 axis{0.0f, o.groundClearance + (topAt(t) - o.groundClearance) * 0.5f, zc};
      // `mid` and `axis` have the same z, so their difference points straight out of the section;
      // the small extra term leans it toward the nearer bumper.
      const Vec3 out = mid - axis + Vec3(0, 0, zc) * 0.01f;
      b.tri(a, bb, c, out);
      b.tri(a, c, d, out);
    }
  }
  // Has to follow the last triangle, since the normals are summed from the faces.
  mesh->recalculateNormals();
  return finish(mesh);
}

void append(Mesh& into, const Mesh& part, const Mat4& transform) {
  // Taken before any vertex is added: with 24 already there, the part's index 5 becomes 29. `into`
  // and `part` must be different meshes, because the loop tests the part's size while `into`
  // grows.
  const uint32_t base = static_cast<uint32_t>(into.vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling: doubling x turns (1,
  // 1, 0) into (0.5, 1, 0) before normalising. The transform must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // Decided before the loop, while an empty target can still be told apart. A target with vertices
  // but no colours stays without them; otherwise a part's missing colours become white.
  const bool keepColors = !into.colors.empty() || into.vertices.empty();
  // Texture coordinates carry over while every vertex so far has them.
  const bool keepUvs =
      into.uvs.size() == into.vertices.size() && (!into.uvs.empty() || !part.uvs.empty());
  for (size_t i = 0; i < part.vertices.size(); ++i) {
    into.vertices.push_back(Vec3(transform * Vec4(part.vertices[i], 1.0f)));
    into.normals.push_back(i < part.normals.size() ? normalizeOrZero(normalMatrix * part.normals[i])
                                                   : Vec3(0.0f));
    if (keepColors) into.colors.push_back(i < part.colors.size() ? part.colors[i] : kWhite);
    if (keepUvs) into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0.0f));
  }
  for (uint32_t index : part.indices) into.indices.push_back(base + index);
  into.recalculateBounds();
  into.markChanged();
}

}  // namespace engine::meshes
