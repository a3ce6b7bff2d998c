#include "engine/render/scene_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/particles.hpp"

namespace engine {

namespace {

constexpr uint64_t kEvictAfterFrames = 300;

bool softwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  return renderer.find("llvmpipe") != std::string::npos ||
         renderer.find("softpipe") != std::string::npos ||
         renderer.find("SWR") != std::string::npos;
}

Antialiasing resolved(Antialiasing asked, bool software) {
  if (asked != Antialiasing::Auto) return asked;
  return software ? Antialiasing::Off : Antialiasing::Multisample;
}

// The view through `camera` onto a picture `width` by `height`, and the light.
FrameView frameView(const RenderSettings& rs, const Camera& camera, int width, int height) {
  FrameView f;
  const SceneObject& co = camera.object();
  f.eye = co.position();
  const float aspect = float(width) / float(height);
  f.viewProj = projectionMatrix(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
               viewMatrix(f.eye, co.rotation());
  f.sunDir = normalizeOrZero(rs.sunDirection);
  if (f.sunDir == Vec3(0.0f)) f.sunDir = -kUp;
  f.sunColor = Vec3(rs.sunColor);
  f.ambient = Vec3(rs.ambient);
  f.halfFov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f;
  f.aspect = aspect;
  return f;
}

}  // namespace

SceneRenderer::SceneRenderer(const gl::ShaderFolder& shaders, Antialiasing antialiasing)
    : software_(softwareRenderer()),
      // A software renderer starts shading what it has been given only when the frame ends or
      // it is told to; told every few thousand triangles, its threads shade those while the
      // main thread sets up the next.
      flushEvery_(software_ ? kSoftwareFlushTriangles : 0),
      programs_(shaders),
      target_(resolved(antialiasing, software_)),
      cache_(software_) {
  glGenVertexArrays(1, &emptyVao_);

  // Depth compared in the lookup, so a linear filter blends four comparisons at the price of
  // one call on a GPU; a software renderer pays for four, and makes do with one, its edges a
  // texel (5 cm) sharp. Outside the map everything is lit.
  const GLint shadowFilter = software_ ? GL_NEAREST : GL_LINEAR;
  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, shadowFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, shadowFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    glDeleteFramebuffers(1, &shadowFbo_);
    shadowFbo_ = 0;
  }

  particles_ = gl::makeVertexBuffers(false);
  glBindVertexArray(particles_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, particles_.vbo);
  gl::floatAttribute(0, 4, kFloatsPerParticle, 0);
  gl::floatAttribute(1, 4, kFloatsPerParticle, 4);
  gl::floatAttribute(2, 2, kFloatsPerParticle, 8);
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  gl::release(particles_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteVertexArrays(1, &emptyVao_);
}

void SceneRenderer::onSceneLoaded(Runtime&) {
  cache_.evictUnused(frame_ + 1);
}

void SceneRenderer::finishStats() {
  stats_.uploads = cache_.uploads();
  stats_.lightBakes = cache_.lightBakes();
}

void SceneRenderer::onDraw(Runtime& rt) {
  ++frame_;
  cache_.beginFrame(frame_);
  stats_ = RenderStats{.uploads = cache_.uploads()};
  // The scene may be another runtime's; the window is this one's.
  const Runtime& world = rt.drawnWorld();
  const RenderSettings& rs = world.renderSettings();
  const int width = std::max(1, rt.screen().width), height = std::max(1, rt.screen().height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  const Camera* camera = drawing_ ? pickCamera(world) : nullptr;
  camera_ = const_cast<Camera*>(camera);
  stats_.hadCamera = camera != nullptr;
  if (!camera) {
    glViewport(0, 0, width, height);
    glClearColor(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    finishStats();
    return;
  }

  // What to draw: the meshes in view, those casting into the sun's square.
  FrameView f = frameView(rs, *camera, width, height);
  list_.begin(f.viewProj, rs);
  if (rs.shadows && shadowFbo_) {
    f.lightViewProj = list_.fitShadow(rs, *camera, f.sunDir, kShadowMapSize);
  }
  for (const auto& root : world.roots()) list_.collect(*root, f.eye, stats_);
  f.shadows = !list_.casters().empty();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  if (f.shadows) {
    glUseProgram(programs_.shadow.program.id());
    glUniformMatrix4fv(programs_.shadow.lightViewProj, 1, GL_FALSE,
                       glm::value_ptr(f.lightViewProj));
    drawShadowMap();
  }

  // Cleared to the fog's colour, which the sky turns into below the horizon (see drawSky).
  const bool offscreen = target_.prepare(width, height);
  glViewport(0, 0, width, height);
  glClearColor(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Opaque meshes, the sky behind them, see-through meshes over them, and the particles.
  prepareDraws(f);
  const size_t seeThrough = list_.order();
  const Draw* first = list_.draws().data();
  const Draw* split = first + seeThrough;
  const Draw* last = first + list_.draws().size();
  prepareMeshPrograms(rs, f);
  drawMeshes(first, split);
  drawSky(rs, f);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (split != last) {
    glEnable(GL_CULL_FACE);
    drawMeshes(split, last);
  }
  const float pixelsPerMetre = float(height) / (2.0f * std::tan(f.halfFov));
  drawParticles(world, f, pixelsPerMetre);
  if (offscreen) target_.finish(programs_.smooth, emptyVao_);

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glUseProgram(0);
  finishStats();
  if (frame_ % 120 == 0 && frame_ > kEvictAfterFrames) {
    cache_.evictUnused(frame_ - kEvictAfterFrames);
  }
}

}  // namespace engine
