#pragma once
// Draws the scene with OpenGL 3.3: a sky gradient with the sun, then every live mesh (a live
// MeshRenderer with a MeshFilter on the same object, its colours times its texture if it has
// one), lit by the sun and the ambient light and faded into distance fog, seen from the live
// camera with the highest depth. Meshes and textures are uploaded once and again whenever
// their version changes. Needs a current GL context.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/runtime.hpp"

namespace engine {

struct RenderStats {
  int drawn = 0;      // meshes drawn last frame
  int culled = 0;     // meshes outside the view
  int triangles = 0;  // triangles drawn last frame
  int uploads = 0;    // mesh uploads since the start
  bool hadCamera = false;
};

class SceneRenderer : public System {
 public:
  SceneRenderer();
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void onDraw(Runtime& rt) override;
  void onSceneLoaded(Runtime& rt) override;

  const RenderStats& stats() const { return stats_; }
  // Drawing the scene can be turned off (benchmarks compare with and without).
  void setDrawing(bool on) { drawing_ = on; }
  // The camera that drew the last frame, or nullptr.
  const Camera* camera() const { return camera_.get(); }

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    int32_t count = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
  };
  struct Draw {
    const Mesh* mesh;
    const MeshRenderer* renderer;
    Mat4 model;
    float distance;
  };

  struct GpuTexture {
    uint32_t id = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
  };

  GpuMesh& upload(const Mesh& mesh);
  uint32_t upload(const Texture& texture);
  void release(GpuMesh& gpu);
  void evictUnused(uint64_t olderThan);
  void collect(const SceneObject& o, std::vector<Draw>& out, const Vec3& eye);
  const Camera* pickCamera(const Runtime& rt) const;

  uint32_t meshProgram_ = 0;
  uint32_t skyProgram_ = 0;
  uint32_t skyVao_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<Draw> draws_;
  std::array<Vec4, 6> planes_{};
  std::vector<float> staging_;
  RenderStats stats_;
  Ref<Camera> camera_;
  uint64_t frame_ = 0;
  bool drawing_ = true;
};

// Left-handed view and projection for the game's frame (+X right, +Y up, +Z forward).
Mat4 viewMatrix(const Vec3& eye, const Quat& rotation);
Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip);

}  // namespace engine
