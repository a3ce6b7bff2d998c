#pragma once
// Appends vertices and faces to a mesh with every face wound to agree with the direction it
// is told is outward, so the generated shapes keep one winding and draw from the outside.

#include <cstdint>
#include <utility>

#include "engine/mesh.hpp"

namespace engine::meshes {

class MeshWriter {
 public:
  explicit MeshWriter(Mesh& mesh, bool withUvs = false) : m_(mesh), uvs_(withUvs) {}

  uint32_t vertex(const Vec3& p, const Vec3& n, const Color& c, const Vec2& uv = Vec2(0.0f)) {
    m_.vertices.push_back(p);
    m_.normals.push_back(n);
    m_.colors.push_back(c);
    if (uvs_) m_.uvs.push_back(uv);
    return static_cast<uint32_t>(m_.vertices.size() - 1);
  }

  void tri(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const Vec3 n = glm::cross(m_.vertices[b] - m_.vertices[a], m_.vertices[c] - m_.vertices[a]);
    if (glm::dot(n, n) < 1e-14f) return;
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

  // a, b, c, d in order round the quad.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward) {
    tri(a, b, c, outward);
    tri(a, c, d, outward);
  }

  // A flat-shaded triangle or quad from positions, facing `outward`.
  void flatTri(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color,
               const Vec3& outward) {
    const Vec3 n = normalizeOrZero(glm::cross(b - a, c - a));
    const Vec3 facing = glm::dot(n, outward) < 0.0f ? -n : n;
    tri(vertex(a, facing, color), vertex(b, facing, color), vertex(c, facing, color), outward);
  }
  void flatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color,
                const Vec3& outward) {
    const Vec3 n = normalizeOrZero(glm::cross(c - a, d - b));
    const Vec3 facing = glm::dot(n, outward) < 0.0f ? -n : n;
    quad(vertex(a, facing, color), vertex(b, facing, color), vertex(c, facing, color),
         vertex(d, facing, color), outward);
  }

  Mesh& mesh() { return m_; }

 private:
  Mesh& m_;
  bool uvs_;
};

}  // namespace engine::meshes
