#pragma once
// What a frame draws and in which order, worked out before any of it is drawn: the camera that
// looks; the live meshes in its view, short of the fog's end and within their draw range; those
// that cast a shadow into the sun's square; and the order the draws go in. No OpenGL here.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/render/render_stats.hpp"
#include "engine/runtime.hpp"

namespace engine {

struct GpuMesh;

// The view and the light, the same over a frame.
struct FrameView {
  Mat4 viewProj;
  Vec3 eye;
  Vec3 sunDir;
  Vec3 sunColor{1.0f};
  Vec3 ambient{0.0f};
  Mat4 lightViewProj{1.0f};
  bool shadows = false;
  float halfFov = 0.5f;  // radians
  float aspect = 1.0f;
};

struct Draw {
  const Mesh* mesh;
  const MeshRenderer* renderer;
  Mat4 model;
  float distance;
  bool inShadowSquare;  // lit, takes shadows, and reaches into the shadow map's square
  // Crossing over to another level of detail: the share of its pixels drawn, and whether it
  // is the plainer one, which draws the share of the pattern the detailed one leaves.
  float dither = 1.0f;
  bool plainer = false;
  // Worked out once the frame's draws are known, before they are ordered.
  GpuMesh* gpu = nullptr;
  uint32_t vao = 0;  // the mesh's, or the one with its light worked out beforehand
  int variant = 0;   // MeshVariant
  int32_t count = 0, vertices = 0;  // indices and vertices drawn, at the frame's density
  glm::mat3 normalMatrix{1.0f};
};

// Over how far meshes cross over between their levels of detail: either side of the
// distance they split, this share of it and this many metres.
constexpr float kCrossoverShare = 0.04f, kCrossoverMetres = 0.5f;

// How much of the pixels a mesh with a draw range [from, to) (0: none) metres draws at
// `distance`, ranges already scaled: 1 inside and away from its ends, down to 0 across the
// crossover at each end, and whether it is fading in from its near end (the plainer of the
// two that split that distance).
struct RangeShare {
  float share = 1.0f;
  bool plainer = false;
};
RangeShare rangeShare(float from, float to, float distance);

class DrawList {
 public:
  // Starts a frame seen through `viewProj`, with no shadow square until fitShadow, and the
  // meshes' draw ranges times `detailDistance`.
  void begin(const Mat4& viewProj, const RenderSettings& rs, float detailDistance = 1.0f);
  // An orthographic view along the sun over a square round the ground ahead of the camera, its
  // centre snapped to whole texels of a map `mapSize` texels across so that edges do not crawl
  // as the camera moves.
  Mat4 fitShadow(const RenderSettings& rs, const Camera& camera, const Vec3& sunDir, int mapSize);
  // Adds the live meshes under `o` that are in view, and those that cast into the shadow
  // square; counts those culled.
  void collect(const SceneObject& o, const Vec3& eye, RenderStats& stats);
  // Orders the draws: opaque meshes by their draw order, then shader variant (those that look
  // the sun's shadow up after the rest), as a software renderer pays for every change of
  // shader on its main thread and on its own, then front to back, so that hidden pixels are
  // never shaded; see-through meshes after them, back to front. Returns where those begin.
  size_t order();

  std::vector<Draw>& draws() { return draws_; }
  const std::vector<Draw>& casters() const { return casters_; }

 private:
  bool beforeFogEnd(float distance) const;

  std::vector<Draw> draws_;
  std::vector<Draw> casters_;
  std::array<Vec4, 6> planes_{};
  // The shadow map's square, in the light's view: its centre and half its side.
  Mat4 lightView_{1.0f};
  float shadowHalf_ = 0.0f;
  float fogEnd_ = 0.0f;  // where the fog hides everything; 0 without fog
  float detailDistance_ = 1.0f;
};

// The live camera of the highest depth, or nullptr.
const Camera* pickCamera(const Runtime& rt);

// Left-handed view and projection for the game's frame (+X right, +Y up, +Z forward).
Mat4 viewMatrix(const Vec3& eye, const Quat& rotation);
Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip);

}  // namespace engine
