#pragma once
// Draws the scene with OpenGL 3.3, shaded the way a software rasteriser affords: light and fog
// are worked out per vertex, so a pixel costs a blend, its texture's lookup if it has one, and
// one shadow lookup only where the mesh reaches into the shadow map's square. A lit mesh that
// stands still has its light worked out once, beforehand.
// A frame: the sun's shadow map of the meshes near the camera, then every live mesh (a live
// MeshRenderer with a MeshFilter on the same object, its lit colours times its texture if it
// has one) front to back, the sky behind them on the far plane (only where nothing else was
// drawn, and only above where it fades into the fog's colour, which the frame is cleared
// to), see-through meshes back to front, and the particles. Meshes and textures are
// uploaded once and again whenever their version changes; the highest-depth live camera
// looks. Edges are smoothed after the scene is drawn (see
// Antialiasing); the UI draws over the finished picture. Needs a current GL context.
// What is drawn and in which order is worked out first (draw_list.hpp), then drawn in passes
// (render_passes.cpp) with the GPU's copies of meshes and textures (gpu_cache.hpp) and the
// shader programs from the folder the renderer is given (render_programs.hpp).

#include <cstdint>
#include <vector>

#include "engine/gl/buffers.hpp"
#include "engine/gl/program.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/gpu_cache.hpp"
#include "engine/render/render_programs.hpp"
#include "engine/render/render_stats.hpp"
#include "engine/render/render_target.hpp"
#include "engine/runtime.hpp"

namespace engine {

class SceneRenderer : public System {
 public:
  static constexpr int kShadowMapSize = 1024;
  static constexpr int kSoftwareFlushTriangles = 3000;

  // Throws, naming the file, when a shader of `shaders` cannot be read, compiled or linked.
  explicit SceneRenderer(const gl::ShaderFolder& shaders,
                         Antialiasing antialiasing = Antialiasing::Auto);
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
  // What Auto chose, or what was asked for; Off when the GPU could not give it.
  Antialiasing antialiasing() const { return target_.mode(); }

 private:
  static constexpr int kFloatsPerParticle = 10;  // position, size, colour, turn, piece or not

  void drawShadowMap();
  void prepareMeshPrograms(const RenderSettings& rs, const FrameView& f);
  void prepareDraws(const FrameView& f);
  void drawMeshes(const Draw* begin, const Draw* end);
  void drawSky(const RenderSettings& rs, const FrameView& f);
  void drawParticles(const Runtime& rt, const FrameView& f, float pixelsPerMetre);
  void finishStats();

  bool software_;   // a software rasteriser draws
  int flushEvery_;  // triangles drawn between flushes; 0 for none
  RenderPrograms programs_;
  RenderTarget target_;
  GpuCache cache_;
  DrawList list_;
  uint32_t emptyVao_ = 0;
  uint32_t shadowFbo_ = 0, shadowMap_ = 0;
  gl::VertexBuffers particles_;
  size_t particleCapacity_ = 0;
  std::vector<float> particleStaging_;
  RenderStats stats_;
  Ref<Camera> camera_;
  uint64_t frame_ = 0;
  bool drawing_ = true;
};

}  // namespace engine
