#pragma once
// ScrollRectSnap: on a scrolling row of buttons, every physics step, swells the entry at the
// centre marker, shrinks its neighbours a little and the rest a lot, so the row reads as a
// carousel. Scrolling itself belongs to the scroll view.
//
// Distances are in the UI's world units: 100 reference-layout pixels to the unit, measured
// between the centres of the widgets' layout rectangles.

#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game {

class ScrollRectSnap : public engine::Behaviour {
 public:
  static constexpr float kPixelsPerUnit = 100.0f;

  std::vector<engine::Ref<engine::Button>> btn;
  engine::Ref<engine::Widget> center;
  float width = 1.0f;
  float Height = 1.0f;
  engine::Vec2 oldSize{0.0f};
  engine::Vec2 userSize{0.0f};
  std::vector<float> distance;
  float speed = 1.0f;

  void onStart() override;
  void onFixedUpdate() override;

  // The horizontal world position of a widget's centre.
  static float worldX(const engine::Widget& widget);
  // The scale an entry at offset `d` from the marker gets from `current` over one step; leaves
  // the target in userSize.
  engine::Vec2 nextScale(float d, engine::Vec2 current, float step);
};

}  // namespace game
