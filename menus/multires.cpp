#include "menus/multires.hpp"

#include "engine/runtime.hpp"

namespace game {

namespace {

constexpr float kReferenceWidth = 800.0f;
constexpr float kReferenceHeight = 480.0f;
constexpr const char* kLandscapeLeft = "landscapeLeft";

// Steps 2 to 6 of both adapters: the size is read before the orientation is asked for.
void adapt(engine::SceneObject& o) {
  engine::Screen& screen = o.runtime().screen();
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  screen.orientation = kLandscapeLeft;
  engine::Vec3 scale = o.localScale();
  scale.x = multiresScaled(scale.x, w, h);
  o.setLocalScale(scale);
  engine::Vec3 position = o.localPosition();
  position.x = multiresScaled(position.x, w, h);
  o.setLocalPosition(position);
}

}  // namespace

float multiresScaled(float v, float w, float h) {
  return ((v * kReferenceHeight) / kReferenceWidth * w) / h;
}

void Multires::onStart() {
  x = kReferenceWidth;
  y = kReferenceHeight;
  adapt(object());
}

void MultiresolutionObject::onStart() {
  x = kReferenceWidth;
  y = kReferenceHeight;
  adapt(object());
}

void MultiresolutionObject::MultiScaleX(engine::SceneObject& object) {
  const engine::Screen& screen = object.runtime().screen();
  engine::Vec3 position = object.localPosition();
  position.x = multiresScaled(position.x, static_cast<float>(screen.width),
                              static_cast<float>(screen.height));
  object.setLocalPosition(position);
}

}  // namespace game
