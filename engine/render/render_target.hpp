#pragma once
// Where the scene is drawn before it reaches the window: straight into the window's, or, when
// its edges are smoothed or it is drawn at a share of the window's size, a framebuffer of its
// own (multisampled and resolved, or a texture the smoothing pass reads) that is then taken to
// the window, stretched over it. Needs a current OpenGL context.

#include <cstdint>

#include "engine/quality.hpp"
#include "engine/render/render_programs.hpp"

namespace engine {

class RenderTarget {
 public:
  explicit RenderTarget(Antialiasing mode) : mode_(mode) {}
  ~RenderTarget() { release(); }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Takes another way of smoothing, and the share of the window (0.25 to 1) the scene is
  // drawn at, stretched blended or to the nearest pixel (a software renderer pays for the
  // blend in every pixel of the window); the framebuffers are made again at the next prepare.
  void configure(Antialiasing mode, float scale, bool smoothStretch);
  // Binds the framebuffer the scene is drawn into for a window `width` by `height`, made (again)
  // for this size when needed, and gives the size the scene is drawn at; false when the scene
  // is drawn straight into the window's.
  bool prepare(int width, int height, int& sceneWidth, int& sceneHeight);
  // Takes the scene from the framebuffer it was drawn into to the window's: resolved, or
  // smoothed by `smooth` in one triangle drawn from `emptyVao`, and stretched to its size.
  void finish(const SmoothProgram& smooth, uint32_t emptyVao);
  // What was asked for; Off once the GPU could not give it.
  Antialiasing mode() const { return mode_; }
  float scale() const { return scale_; }

 private:
  void release();
  bool make(int sceneWidth, int sceneHeight);

  Antialiasing mode_;
  float scale_ = 1.0f;
  bool smoothStretch_ = true;
  // The scene's framebuffer; for a multisampled one drawn smaller than the window, the
  // framebuffer it is resolved into before it is stretched (multisamples are resolved only
  // at their own size).
  uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
  uint32_t resolveFbo_ = 0, resolveColor_ = 0;
  int width_ = 0, height_ = 0;            // the window's
  int sceneWidth_ = 0, sceneHeight_ = 0;  // the scene's
};

}  // namespace engine
