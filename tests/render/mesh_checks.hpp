#pragma once
// Checks every made mesh must pass: indices in range, unit normals, faces wound to agree with
// their normals (or back-face culling hides them), and closed shapes without holes.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/mesh.hpp"

namespace meshcheck {

using Key = std::tuple<long, long, long>;
inline Key key(const engine::Vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Counts directed edges by position: in a closed, consistently wound surface every edge is
// walked once in each direction.
inline int unmatchedEdges(const engine::Mesh& m) {
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const Key a = key(m.vertices[m.indices[i + k]]);
      const Key b = key(m.vertices[m.indices[i + (k + 1) % 3]]);
      if (a == b) continue;
      ++edges[{a, b}];
    }
  }
  int unmatched = 0;
  for (const auto& [edge, n] : edges) {
    auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != n) ++unmatched;
  }
  return unmatched;
}

inline double signedVolume(const engine::Mesh& m) {
  double v = 0.0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const engine::Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                       c = m.vertices[m.indices[i + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// Every face is seen from the side its normals say: a flipped face would vanish under the
// renderer's back-face culling.
inline int facesAgainstTheirNormals(const engine::Mesh& m) {
  int wrong = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const engine::Vec3 face =
        glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0.0f) ++wrong;
  }
  return wrong;
}

// Every index in range, one unit normal and one colour a vertex, and each triangle's winding
// (its front face) agreeing with the vertex normals the lighting uses.
inline void expectWellFormed(const engine::Mesh& m) {
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.colors.size(), m.vertices.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (const engine::Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
  EXPECT_EQ(facesAgainstTheirNormals(m), 0);
}

}  // namespace meshcheck
