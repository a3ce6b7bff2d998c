#pragma once
// Where the scene is drawn before it reaches the window when its edges are smoothed: a
// multisampled framebuffer resolved into the window's, or a texture the smoothing pass reads.
// Needs a current OpenGL context.

#include <cstdint>

#include "engine/render/render_programs.hpp"

namespace engine {

// Multisampling costs a software rasteriser several times the frame; there a pass over the
// finished picture that blends across the edges it finds costs a few milliseconds instead.
enum class Antialiasing {
  Auto,  // multisampling on a GPU, none on a software renderer
  Off,
  Smoothing,    // edges found by contrast and blended along, after the scene is drawn
  Multisample,  // four samples a pixel
};

class RenderTarget {
 public:
  explicit RenderTarget(Antialiasing mode) : mode_(mode) {}
  ~RenderTarget() { release(); }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Binds the framebuffer the scene is drawn into, made (again) for this size when needed;
  // false when the scene is drawn straight into the window's.
  bool prepare(int width, int height);
  // Takes the scene from the framebuffer it was drawn into to the window's: resolved, or
  // smoothed by `smooth` in one triangle drawn from `emptyVao`.
  void finish(const SmoothProgram& smooth, uint32_t emptyVao);
  // What was asked for; Off once the GPU could not give it.
  Antialiasing mode() const { return mode_; }

 private:
  void release();

  Antialiasing mode_;
  uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
