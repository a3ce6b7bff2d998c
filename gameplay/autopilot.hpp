#pragma once
// Autopilot: drives the chosen vehicle of the running level toward the gate that is shown,
// then the end point and the finish, through the same driving input a player gives. It can
// also keep playing on the result screen: it puts off a dialog there (the rate dialog, "Later")
// and presses Next (or Restart after a lost level), one press per attempt.

#include <string>

#include "engine/runtime.hpp"

namespace game {

struct AutopilotSettings {
  float cruiseSpeed = 17.0f;    // m/s on straight stretches
  float cornerSpeed = 7.0f;     // m/s when the target is far off the nose
  float fullLockAngle = 28.0f;  // degrees off the nose that ask for full steering
  // Share of the vehicle's cornering acceleration it turns with, leaving some grip in hand.
  float corneringShare = 0.8f;
  float finishApproach = 7.0f;  // distance to the end point at which it aims for the finish
  // It keeps to the line from the last target to the next, aiming this many seconds of its
  // speed along the line (and at least lookAheadMin metres), so it comes back to it after a
  // knock instead of cutting across.
  float lookAhead = 0.8f;
  float lookAheadMin = 8.0f;
  bool pressResultButtons = false;
  std::string resetButton = "HUD/Controls/Reset";
  std::string nextButton = "Canvas/LevelComplete/Next";
  std::string restartButton = "Canvas/Buttons/Restart";
};

class Autopilot : public engine::System {
 public:
  explicit Autopilot(AutopilotSettings settings = {}) : settings_(std::move(settings)) {}
  void onInput(engine::Runtime& rt) override;
  void onSceneLoaded(engine::Runtime& rt) override;

 private:
  void drive(engine::Runtime& rt);
  void answerResult(engine::Runtime& rt);
  const engine::SceneObject* currentTarget(engine::Runtime& rt);
  engine::Vec3 aimPoint(const engine::Vec3& car, const engine::Vec3& goal, float speed) const;

  AutopilotSettings settings_;
  double slowSince_ = -1.0;
  double reverseUntil_ = -1.0;
  double sceneStart_ = 0.0;
  double watchSince_ = -1.0;
  engine::Vec3 watchedAt_{0.0f};
  bool nearEnd_ = false;
  // The target of the last frame (only compared, never followed) and where it stood.
  const engine::SceneObject* goal_ = nullptr;
  engine::Vec3 goalAt_{0.0f};
  engine::Vec3 from_{0.0f};  // where the line to the target starts
  bool answered_ = false;
  double nextAttempt_ = 0.0;
};

}  // namespace game
