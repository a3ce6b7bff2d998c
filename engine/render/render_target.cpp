/*
 * Gives the scene a framebuffer to be drawn into and carries the picture to the window. configure
 * records the mode and scale, prepare makes or reuses the framebuffer before drawing, and finish
 * copies or smooths its colour into the window afterwards. finish belongs only after a prepare
 * that returned true. If the framebuffer cannot be made, the target falls back to drawing straight
 * into the window.
 */
#include "engine/render/render_target.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A colour or depth renderbuffer of `samples` (0: one) a pixel, attached to the bound
// framebuffer.
uint32_t attachRenderbuffer(GLenum format, GLenum attachment, int samples, int w, int h) {
  uint32_t id = 0;
  glGenRenderbuffers(1, &id);
  glBindRenderbuffer(GL_RENDERBUFFER, id);
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, id);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return id;
}

}  // namespace

// mode_ must still be the one color_ was made under, since it tells a texture from a renderbuffer;
// configure and prepare therefore release before changing it. Zeroed names make a second call do
// nothing.
void RenderTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (mode_ == Antialiasing::Smoothing) {
    if (color_) glDeleteTextures(1, &color_);
  } else if (color_) {
    glDeleteRenderbuffers(1, &color_);
  }
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
  width_ = height_ = sceneWidth_ = sceneHeight_ = 0;
}

void RenderTarget::configure(Antialiasing mode, float scale, bool smoothStretch) {
  scale = std::clamp(scale, 0.25f, 1.0f);
  smoothStretch_ = smoothStretch;
  // The stretch filter is read only in finish, so changing it alone keeps the framebuffers. After
  // a failed prepare mode_ is Off and scale_ 1, so asking for the earlier settings again makes a
  // new attempt.
  if (mode == mode_ && scale == scale_) return;
  release();
  mode_ = mode;
  scale_ = scale;
}

bool RenderTarget::prepare(int width, int height, int& sceneWidth, int& sceneHeight) {
  // Rounded, and at least one pixel: 1366 at 0.5 gives 683.
  sceneWidth = std::max(1, int(std::lround(float(width) * scale_)));
  sceneHeight = std::max(1, int(std::lround(float(height) * scale_)));
  const bool own = mode_ == Antialiasing::Smoothing || mode_ == Antialiasing::Multisample ||
                   sceneWidth != width || sceneHeight != height;
  // Nothing is bound on this path, so the window's framebuffer must be bound already.
  if (!own) {
    sceneWidth = width;
    sceneHeight = height;
    return false;
  }
  // Comparing the window's size is enough, because a new mode or scale has already released fbo_.
  if (fbo_ && width_ == width && height_ == height) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
  }
  // Comes before the sizes are stored, since it zeroes them.
  release();
  width_ = width;
  height_ = height;
  sceneWidth_ = sceneWidth;
  sceneHeight_ = sceneHeight;
  if (make(sceneWidth, sceneHeight)) return true;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  release();
  mode_ = Antialiasing::Off;  // the picture still shows, with hard edges and at full size
  scale_ = 1.0f;
  sceneWidth = width;
  sceneHeight = height;
  return false;
}

bool RenderTarget::make(int w, int h) {
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  const bool multisample = mode_ == Antialiasing::Multisample;
  // Colour and depth must have the same number of samples for the framebuffer to be complete.
  const int samples = multisample ? 4 : 0;
  if (mode_ == Antialiasing::Smoothing) {
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  } else {
    color_ = attachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, samples, w, h);
  }
  depth_ = attachRenderbuffer(GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT, samples, w, h);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  // At the window's own size finish resolves straight into the window, so no second framebuffer is
  // made.
  if (multisample && (w != width_ || h != height_)) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    resolveColor_ = attachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, 0, w, h);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Bound again because the scene is drawn into whatever make leaves bound.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // What was made so far is left for prepare to release.
    if (!complete) return false;
  }
  return true;
}

void RenderTarget::finish(const SmoothProgram& smooth, uint32_t emptyVao) {
  const int w = width_, h = height_, sw = sceneWidth_, sh = sceneHeight_;
  if (mode_ != Antialiasing::Smoothing) {
    uint32_t from = fbo_;
    // Two steps when the sizes differ: resolve at the scene's size, then stretch the
    // single-sampled result.
    if (resolveFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      from = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Blending matters only when stretching: 960 by 540 to 1920 by 1080 is linear if
    // smoothStretch_ is set, while equal sizes copy pixel for pixel.
    const GLenum filter = (sw == w && sh == h) || !smoothStretch_ ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(smooth.program.id());
  // The step from one scene pixel to the next in texture coordinates: 1/960 for a scene 960 wide.
  glUniform2f(smooth.texel, 1.0f / float(sw), 1.0f / float(sh));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(emptyVao);
  // No vertex buffer is bound through emptyVao, so the shader has only the vertex index to place
  // the three corners.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine
