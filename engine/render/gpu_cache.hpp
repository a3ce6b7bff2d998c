#pragma once
// The GPU's copies of what the scene draws: each mesh's buffers, each texture, and for a lit
// mesh that stands still the light worked out for it beforehand. Uploaded the first time they
// are drawn and again whenever their version changes; let go of when unused for a while or
// when a scene is loaded. Needs a current OpenGL context.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/gl/buffers.hpp"
#include "engine/runtime.hpp"

namespace engine {

struct GpuMesh {
  gl::VertexBuffers buffers;
  int32_t count = 0;     // indices
  int32_t vertices = 0;  // vertices
  // The mesh's density marks, kept when every one of its triangles was uploaded.
  std::vector<Mesh::DensityMark> marks;
  uint64_t version = 0;
  uint64_t lastFrame = 0;
};

// The view's light, which the light worked out beforehand depends on.
struct SunLight {
  Vec3 direction{0.0f}, color{0.0f}, ambient{0.0f};
};

class GpuCache {
 public:
  GpuCache() = default;
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // Counts the frame, to which the uses that follow belong.
  void beginFrame(uint64_t frame);
  // Textures blended between texels, or the nearest taken: on a software renderer blending
  // costs most of what a textured pixel does. Applies to those uploaded already as well.
  void setSmoothTextures(bool on);
  GpuMesh& upload(const Mesh& mesh);
  // The texture's name, bound.
  uint32_t upload(const Texture& texture);
  // The vertex array to draw `mesh` from, as `renderer` shows it, with its light worked out
  // beforehand, or 0 to light it in the shader: unlit meshes need no light, a highlight
  // follows the eye, and a mesh whose light changed within the last kStillFrames is moving.
  uint32_t bakedLight(const MeshRenderer& renderer, const Mesh& mesh, const GpuMesh& gpu,
                      const glm::mat3& normalMatrix, const SunLight& sun);
  // Lets go of everything not used since frame `olderThan`.
  void evictUnused(uint64_t olderThan);

  // Uploads of meshes and textures since the start, and lights worked out this frame.
  int uploads() const { return uploads_; }
  int lightBakes() const { return lightBakes_; }

 private:
  // A lit mesh that stands still has its light worked out once, on the processor, and is
  // drawn from that: lighting each vertex is most of what a software renderer's main thread
  // does with a frame. Kept for each MeshRenderer and mesh it draws (its own and a plainer
  // one), with what the light was worked out from.
  struct LightInputs {
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    uint32_t meshVbo = 0;
    glm::mat3 normalMatrix{0.0f};
    Color color{0.0f};
    Vec3 sunDir{0.0f}, sunColor{0.0f}, ambient{0.0f};
    bool operator==(const LightInputs&) const = default;
  };
  struct BakedLight {
    gl::VertexBuffers buffers;  // no index buffer: the mesh's is used
    LightInputs from;
    uint64_t changedFrame = 0;  // when `from` last changed
    bool baked = false;
    uint64_t lastFrame = 0;
  };
  // Frames a mesh's light must stay the same before it is worked out beforehand, so a moving
  // prop is not worked out again every frame.
  static constexpr uint64_t kStillFrames = 2;

  struct GpuTexture {
    uint32_t id = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
  };

  static void release(GpuMesh& gpu);
  static void release(BakedLight& baked);
  static void release(GpuTexture& gpu);

  static void setFilter(bool smooth);

  bool smoothTextures_ = false;
  uint64_t frame_ = 0;
  int uploads_ = 0;
  int lightBakes_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  struct DrawKey {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    bool operator==(const DrawKey&) const = default;
  };
  struct DrawKeyHash {
    size_t operator()(const DrawKey& k) const {
      return std::hash<const void*>()(k.renderer) ^ (std::hash<const void*>()(k.mesh) << 1);
    }
  };
  std::unordered_map<DrawKey, BakedLight, DrawKeyHash> baked_;
  std::vector<float> staging_;
  std::vector<uint32_t> indexStaging_;
  std::vector<float> litStaging_;
};

}  // namespace engine
