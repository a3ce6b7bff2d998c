#pragma once
// The "Control" setting: whether the on-screen driving buttons (steer, brake, gas) are shown.
// Hiding them leaves the driving panel up, so keys, a gamepad and the autopilot still drive.

#include "engine/object.hpp"
#include "engine/runtime.hpp"

namespace game {

// Shows `buttons` when "Control" is 1, hides them otherwise.
void showDrivingButtons(engine::Runtime& rt, const engine::Ref<engine::SceneObject>& buttons);

// Applies the setting to `buttons` each time its object (the driving panel) is shown.
class DrivingButtons : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> buttons;
  void onEnable() override { showDrivingButtons(runtime(), buttons); }
};

}  // namespace game
