#pragma once
// Meshes and what draws them: vertex data kept on the CPU (so it can be dented and uploaded
// again), mesh filters holding a shared mesh or an object's own instance of it, renderers with
// a material colour, and cameras.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.hpp"
#include "engine/texture.hpp"

namespace engine {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  // One per vertex, or empty for the material colour alone. What a colour has above 1 glows:
  // the excess is added after lighting, so lamps stay bright in the shade.
  std::vector<Vec4> colors;
  std::vector<Vec2> uvs;          // one per vertex where a texture is drawn, else empty
  std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points out of the front face
  // A mesh that merges many things may write first, vertices and triangles alike, those to
  // keep when fewer are drawn (QualitySettings::sceneryDensity). Each mark says that the first
  // `indices` indices, which use only the first `vertices` vertices, hold a share `share` of
  // the things; drawn at a density, the mesh is drawn up to the first mark of at least that
  // share, and whole when there is none. Rising by share; empty: always drawn whole.
  struct DensityMark {
    float share;
    uint32_t indices, vertices;
  };
  std::vector<DensityMark> densityMarks;

  const Bounds& bounds() const { return bounds_; }
  void recalculateBounds();
  // For code that already visited every vertex and knows the box.
  void setBounds(const Bounds& bounds) { bounds_ = bounds; }
  void recalculateNormals();
  // Every change to the vertex data ends with this, so backends upload the mesh again.
  void markChanged();
  uint64_t version() const { return version_; }

 private:
  Bounds bounds_;
  uint64_t version_ = nextVersion();
  static uint64_t nextVersion();
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<const Mesh> sharedMesh;
  // Without a shared mesh, makes one the first time a mesh is asked for: a mesh that is never
  // drawn (as in a headless run) then costs nothing to build.
  std::function<std::shared_ptr<const Mesh>()> build;

  // This object's own mesh instance, copied from the shared mesh on first use, so changing it
  // never changes another object built from the same mesh.
  Mesh& mesh();
  // The mesh to draw: the instance when there is one, else the shared (or built) mesh.
  const Mesh* current() const;

  // A plainer mesh of the same thing, drawn in its place from its renderer's plainFrom on, or
  // made the first time it is drawn. Its distance is measured by the bounds of the mesh it
  // stands in for, so the two cross over at the same place whatever their own bounds.
  std::shared_ptr<const Mesh> plainMesh;
  std::function<std::shared_ptr<const Mesh>()> buildPlain;
  const Mesh* plain() const;
  bool hasInstance() const { return instance_ != nullptr; }

  std::unique_ptr<Component> clone() const override;

 private:
  std::shared_ptr<Mesh> instance_;
  mutable std::shared_ptr<const Mesh> built_;
  mutable std::shared_ptr<const Mesh> builtPlain_;
};

class MeshRenderer : public Component {
 public:
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  bool unlit = false;
  // Casts a shadow from the sun when near the camera; flat things on the ground need not.
  bool castShadows = true;
  // Drawn into the sun's shadow in place of the mesh when set: an outline is all a shadow
  // shows, so a detailed mesh can cast a plainer one of the same shape.
  std::shared_ptr<const Mesh> shadowMesh;
  // Darkened where the sun's shadow falls on it; off for what shadows seldom reach, which then
  // saves its pixels the shadow's lookup.
  bool receiveShadows = true;
  // Opaque meshes are drawn in rising order, nearest first within one, so that what hides
  // another is drawn before it and the hidden pixels are never shaded. The ground, which all
  // else stands on, and the horizon behind it are drawn after the rest: their middles lie far
  // off, though the ground reaches under the vehicle.
  int drawOrder = 0;
  // Drawn only while the nearest point of its bounds lies at least drawFrom and less than
  // drawTo (0: no limit) metres from the camera, both times the quality's detail distance. A
  // detailed mesh and a plainer one of the same things, given the same bounds, split the
  // distance between them: near the split each is drawn over a share of the pixels, in a
  // pattern the other fills, so one gives way to the other without a pop.
  float drawFrom = 0.0f, drawTo = 0.0f;
  // From this many metres on (times the quality's detail distance) its filter's plainer mesh
  // is drawn in its place, crossing over as above; 0: its own mesh at any distance.
  float plainFrom = 0.0f;
  // Strength of the sun's highlight, for paint and glass.
  float shine = 0.0f;
  // Multiplies the colours at the mesh's texture coordinates; none draws the colours alone.
  std::shared_ptr<const Texture> texture;
  GATECRASH_CLONEABLE(MeshRenderer)
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  // Of the live cameras, the one with the highest depth draws the scene.
  int depth = 0;
  GATECRASH_CLONEABLE(Camera)
};

struct RenderSettings {
  Vec3 sunDirection = glm::normalize(Vec3(-0.4f, -1.0f, 0.3f));
  Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
  Color skyTop{0.28f, 0.52f, 0.86f, 1.0f};
  Color skyHorizon{0.78f, 0.87f, 0.95f, 1.0f};
  Color fogColor{0.78f, 0.87f, 0.95f, 1.0f};
  float fogStart = 120.0f;
  float fogEnd = 450.0f;
  // The sun's shadows fall within this distance of a point this far ahead of the camera.
  bool shadows = true;
  float shadowRadius = 24.0f;
  float shadowAhead = 12.0f;
};

}  // namespace engine
