/*
 * Keeps a mesh's box, normals and version number up to date, and settles which mesh an object
 * shows. A filter's lookup falls from its private instance to the shared mesh, then to one built
 * on demand and kept. Editing goes through mesh(), which splits off that private instance.
 */
#include "engine/mesh.hpp"

#include <atomic>

namespace engine {

uint64_t Mesh::nextVersion() {
  static std::atomic<uint64_t> counter{1};
  return counter.fetch_add(1);
}

void Mesh::recalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex so the origin can't stretch the box: x values 2 and 5 give 2..5, not
  // 0..5.
  Bounds b{vertices.front(), vertices.front()};
  for (const Vec3& v : vertices) {
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  bounds_ = b;
}

void Mesh::recalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
    // in a shared vertex's normal.
    const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = normalizeOrZero(n);
}

void Mesh::markChanged() {
  version_ = nextVersion();
}

const Mesh* MeshFilter::current() const {
  if (instance_) return instance_.get();
  if (sharedMesh) return sharedMesh.get();
  if (!built_ && build) built_ = build();
  return built_.get();
}

const Mesh* MeshFilter::plain() const {
  if (plainMesh) return plainMesh.get();
  if (!builtPlain_ && buildPlain) builtPlain_ = buildPlain();
  return builtPlain_.get();
}

Mesh& MeshFilter::mesh() {
  if (!instance_) {
    const Mesh* from = current();
    instance_ = from ? std::make_shared<Mesh>(*from) : std::make_shared<Mesh>();
    // The copy still carries its source's version until this gives it one of its own.
    instance_->markChanged();
  }
  return *instance_;
}

std::unique_ptr<Component> MeshFilter::clone() const {
  auto copy = std::make_unique<MeshFilter>();
  copy->setEnabled(enabled());
  // Only a private instance is copied deep; with nothing built yet this stays null and the clone
  // runs build itself.
  copy->sharedMesh = instance_    ? std::shared_ptr<const Mesh>(std::make_shared<Mesh>(*instance_))
                     : sharedMesh ? sharedMesh
                                  : built_;
  copy->build = build;
  copy->plainMesh = plainMesh ? plainMesh : builtPlain_;
  copy->buildPlain = buildPlain;
  return copy;
}

}  // namespace engine
