/*
 * Remembers an object's starting horizontal scale and position, then recomputes both from those
 * values whenever the screen size differs from the last one fitted.
 */
#include "menus/multires.hpp"

#include "engine/runtime.hpp"

namespace game {

namespace {

constexpr float kReferenceWidth = 800.0f;
constexpr float kReferenceHeight = 480.0f;
constexpr const char* kLandscapeLeft = "landscapeLeft";

}  // namespace

// On a 1600x480 screen a value of 1 becomes 0.6, then 960, then 2; on 800x480 it stays 1. The
// height must not be zero.
float multiresScaled(float v, float w, float h) {
  return ((v * kReferenceHeight) / kReferenceWidth * w) / h;
}

// Steps 2 to 6 of both adapters: the size is read before the orientation is asked for.
void ScreenFit::fit(engine::SceneObject& o) {
  engine::Screen& screen = o.runtime().screen();
  scaleX_ = o.localScale().x;
  positionX_ = o.localPosition().x;
  width_ = screen.width;
  height_ = screen.height;
  screen.orientation = kLandscapeLeft;
  refit(o);
}

void ScreenFit::refitIfResized(engine::SceneObject& o) {
  const engine::Screen& screen = o.runtime().screen();
  if (screen.width != width_ || screen.height != height_) refit(o);
}

// Scaling from the stored start values keeps repeated resizes from compounding. Only x is
// replaced; y and z keep what the object has now.
void ScreenFit::refit(engine::SceneObject& o) {
  const engine::Screen& screen = o.runtime().screen();
  width_ = screen.width;
  height_ = screen.height;
  const auto w = static_cast<float>(width_);
  const auto h = static_cast<float>(height_);
  engine::Vec3 scale = o.localScale();
  scale.x = multiresScaled(scaleX_, w, h);
  o.setLocalScale(scale);
  engine::Vec3 position = o.localPosition();
  position.x = multiresScaled(positionX_, w, h);
  o.setLocalPosition(position);
}

void Multires::onStart() {
  x = kReferenceWidth;
  y = kReferenceHeight;
  fit_.fit(object());
}

void Multires::onUpdate() {
  fit_.refitIfResized(object());
}

void MultiresolutionObject::onStart() {
  x = kReferenceWidth;
  y = kReferenceHeight;
  fit_.fit(object());
}

void MultiresolutionObject::onUpdate() {
  fit_.refitIfResized(object());
}

// Works from the current position, so a second call applies the factor again, unlike refit.
void MultiresolutionObject::MultiScaleX(engine::SceneObject& object) {
  const engine::Screen& screen = object.runtime().screen();
  engine::Vec3 position = object.localPosition();
  position.x = multiresScaled(position.x, static_cast<float>(screen.width),
                              static_cast<float>(screen.height));
  object.setLocalPosition(position);
}

}  // namespace game
