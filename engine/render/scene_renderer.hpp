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

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/runtime.hpp"

namespace engine {

// Multisampling costs a software rasteriser several times the frame; there a pass over the
// finished picture that blends across the edges it finds costs a few milliseconds instead.
enum class Antialiasing {
  Auto,  // multisampling on a GPU, none on a software renderer
  Off,
  Smoothing,    // edges found by contrast and blended along, after the scene is drawn
  Multisample,  // four samples a pixel
};

struct RenderStats {
  int drawn = 0;          // meshes drawn last frame
  int culled = 0;         // meshes outside the view
  int triangles = 0;      // triangles drawn last frame
  int shadowCasters = 0;  // meshes drawn into the shadow map last frame
  int shadowed = 0;       // meshes drawn last frame that looked the sun's shadow up
  int prelit = 0;         // meshes drawn last frame with their light worked out beforehand
  int lightBakes = 0;     // meshes whose light was worked out last frame
  int particles = 0;      // particles drawn last frame
  int shaderChanges = 0;  // times the mesh shader's variant changed last frame
  int skyRows = 0;        // rows of the sky's grid drawn last frame
  int uploads = 0;        // mesh uploads since the start
  bool hadCamera = false;
};

class SceneRenderer : public System {
 public:
  static constexpr int kShadowMapSize = 1024;
  static constexpr int kSoftwareFlushTriangles = 3000;

  explicit SceneRenderer(Antialiasing antialiasing = Antialiasing::Auto);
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
  Antialiasing antialiasing() const { return antialiasing_; }

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    int32_t count = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
  };
  // The mesh shader's variants, by what a draw needs of it. Draws go in this order, so the
  // shadow's lookup is the highest bit: those that need it come after the rest.
  enum MeshVariant { kPlain = 0, kTextured = 1, kPrelit = 2, kShadowed = 4, kMeshVariants = 8 };
  struct Draw {
    const Mesh* mesh;
    const MeshRenderer* renderer;
    Mat4 model;
    float distance;
    bool inShadowSquare;  // lit, takes shadows, and reaches into the shadow map's square
    // Worked out once the frame's draws are known (prepareDraws).
    GpuMesh* gpu = nullptr;
    uint32_t vao = 0;  // the mesh's, or the one with its light worked out beforehand
    int variant = kPlain;
    glm::mat3 normalMatrix{1.0f};
  };
  // Uniform locations, looked up once.
  struct MeshProgram {
    uint32_t id = 0;
    int model, viewProj, normalMatrix, shadowMatrix, color, unlit, shine, sunDir, sunColor, ambient,
        fogColor, fog, eye, shadowMap, texture;
  };
  struct SkyProgram {
    uint32_t id = 0;
    int invViewProj, eye, top, horizon, fogColor, sunDir, sunColor;
  };
  struct SunProgram {
    uint32_t id = 0;
    int centre, half, color;
  };
  struct ShadowProgram {
    uint32_t id = 0;
    int model, lightViewProj;
  };
  struct ParticleProgram {
    uint32_t id = 0;
    int viewProj, pixelsPerMetre;
  };
  struct SmoothProgram {
    uint32_t id = 0;
    int texel;
  };
  // Where the scene is drawn before it reaches the window, when edges are smoothed.
  struct Target {
    uint32_t fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  struct Frame {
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

  // A lit mesh that stands still has its light worked out once, on the processor, and is
  // drawn from that: lighting each vertex is most of what a software renderer's main thread
  // does with a frame. Kept for each MeshRenderer, with what the light was worked out from.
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
    uint32_t vao = 0, vbo = 0;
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

  GpuMesh& upload(const Mesh& mesh);
  uint32_t bakedLight(const Draw& d, const GpuMesh& gpu, const glm::mat3& normalMatrix,
                      const Frame& f);
  uint32_t upload(const Texture& texture);
  void release(GpuMesh& gpu);
  void release(BakedLight& baked);
  void release(GpuTexture& gpu);
  void evictUnused(uint64_t olderThan);
  void collect(const SceneObject& o, const Vec3& eye);
  bool beforeFogEnd(float distance) const;
  const Camera* pickCamera(const Runtime& rt) const;
  Mat4 fitShadow(const RenderSettings& rs, const Camera& camera, const Vec3& sunDir);
  void drawShadowMap();
  void prepareMeshPrograms(const RenderSettings& rs, const Frame& f);
  void prepareDraws(const Frame& f);
  void drawMeshes(const Draw* begin, const Draw* end);
  void drawSky(const RenderSettings& rs, const Frame& f);
  void drawParticles(Runtime& rt, const Frame& f, float pixelsPerMetre);
  bool prepareTarget(int width, int height);
  void releaseTarget();
  void finishTarget();

  std::array<MeshProgram, kMeshVariants> mesh_;
  SkyProgram sky_;
  SunProgram sun_;
  ShadowProgram shadow_;
  ParticleProgram particle_;
  SmoothProgram smooth_;
  Target target_;
  Antialiasing antialiasing_ = Antialiasing::Off;
  bool software_ = false;  // a software rasteriser draws
  int flushEvery_ = 0;     // triangles drawn between flushes; 0 for none
  uint32_t emptyVao_ = 0;
  uint32_t shadowFbo_ = 0, shadowMap_ = 0;
  uint32_t particleVao_ = 0, particleVbo_ = 0;
  size_t particleCapacity_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::unordered_map<const MeshRenderer*, BakedLight> baked_;
  std::vector<Draw> draws_;
  std::vector<Draw> casters_;
  std::array<Vec4, 6> planes_{};
  // The shadow map's square, in the light's view: its centre and half its side.
  Mat4 lightView_{1.0f};
  float shadowHalf_ = 0.0f;
  float fogEnd_ = 0.0f;  // where the fog hides everything; 0 without fog
  std::vector<float> staging_;
  std::vector<uint32_t> indexStaging_;
  std::vector<float> litStaging_;
  std::vector<float> particleStaging_;
  RenderStats stats_;
  Ref<Camera> camera_;
  uint64_t frame_ = 0;
  bool drawing_ = true;
};

// Left-handed view and projection for the game's frame (+X right, +Y up, +Z forward).
Mat4 viewMatrix(const Vec3& eye, const Quat& rotation);
Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip);

}  // namespace engine
