#pragma once
// Speedometer: on a vehicle, shows its speed in km/h on a HUD label while the vehicle is in play.

#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game {

class Speedometer : public engine::Behaviour {
 public:
  engine::Ref<engine::Label> label;

  void onUpdate() override;

  // "72 km/h" for 20 m/s, forward or back.
  static std::string text(float metresPerSecond);

 private:
  int shown_ = -1;  // the whole km/h on the label, so it is rewritten only when that changes
};

}  // namespace game
