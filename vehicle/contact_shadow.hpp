#pragma once
// A soft dark patch on the ground under a vehicle. The sun's shadow alone does not ground it:
// under a high sun the body hides it, and Low draws none. Each frame the patch is laid on
// what lies below the vehicle and fades as the vehicle rises off it; with nothing below (a
// menu's drawn-only place) it stays where the vehicle's wheels stand.

#include "engine/object.hpp"

namespace game {

class ContactShadow : public engine::Behaviour {
 public:
  float strength = 0.55f;    // its opacity on the ground
  float fadeHeight = 3.0f;   // m above the ground where it is gone
  float reach = 8.0f;        // m below the vehicle that the ground is looked for

  void onStart() override;
  void onUpdate() override;

 private:
  engine::Vec3 rest_{0.0f};  // where it lies, in the vehicle's frame, standing on its wheels
};

}  // namespace game
