#pragma once
// CourseTrial: the autopilot at the wheel while the editor has the autopilot try its course;
// at any other time it leaves the driving alone.

#include "engine/runtime.hpp"
#include "gameplay/autopilot.hpp"

namespace game {

class CourseTrial : public engine::System {
 public:
  void onInput(engine::Runtime& rt) override;
  void onSceneLoaded(engine::Runtime& rt) override;

 private:
  static bool trying(const engine::Runtime& rt);
  Autopilot autopilot_;
};

}  // namespace game
