#pragma once
// Multires and MultiresolutionObject: when they start, stretch a 2D object laid out for an
// 800x480 screen to the screen's aspect, multiplying its horizontal scale and position by
// (w / h) / (800 / 480), and ask for the landscape-left orientation. When the window changes
// size they fit the object again from the values they started from. The menus compose this
// with the window's layout through Widget::matchHeight: the object is laid out against the
// window's height and the factor then spans it across the window's width.

#include "engine/object.hpp"

namespace game {

// The factor applied to a horizontal value `v` on a screen of w x h pixels, in 32-bit floats
// and in the order ((v x 480) / 800 x w) / h.
float multiresScaled(float v, float w, float h);

// What both adapters keep: the values they started from and the screen they fitted, so a
// window resized later is fitted again (a phone's screen never changes; a desktop window does).
class ScreenFit {
 public:
  void fit(engine::SceneObject& o);
  void refitIfResized(engine::SceneObject& o);

 private:
  void refit(engine::SceneObject& o);

  float scaleX_ = 1.0f;
  float positionX_ = 0.0f;
  int width_ = 0;
  int height_ = 0;
};

class Multires : public engine::Behaviour {
 public:
  float x = 0.0f;
  float y = 0.0f;

  void onStart() override;
  void onUpdate() override;

 private:
  ScreenFit fit_;
};

class MultiresolutionObject : public engine::Behaviour {
 public:
  float x = 0.0f;
  float y = 0.0f;

  void onStart() override;
  void onUpdate() override;

  // Multiplies the object's horizontal local position by the factor; nothing else changes.
  static void MultiScaleX(engine::SceneObject& object);

 private:
  ScreenFit fit_;
};

}  // namespace game
