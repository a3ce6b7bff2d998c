#pragma once
// Timer: a countdown of whole seconds of game time kept in "RemaningTime"; latches once the
// count is used up.

#include "engine/object.hpp"

namespace game {

class Timer : public engine::Behaviour {
 public:
  float trigerTimer = 0.0f;
  bool triger = false;
  float remaningTime = 0.0f;

  void onStart() override;
  void onUpdate() override;

  void showCounter();

 private:
  float nextUsage = 0.0f;
  float delay = 0.0f;
};

}  // namespace game
