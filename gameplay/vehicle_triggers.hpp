#pragma once
// checkp: the vehicle trigger handler; reacts to the course's gates, finish, props and fail
// zones that the vehicle drives into.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"

namespace game {

class checkp : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> particls;
  engine::Ref<engine::SceneObject> coinparticle;
  engine::Ref<engine::SceneObject> endparticle;
  engine::Ref<engine::AudioSource> ballhit;
  engine::Ref<engine::AudioSource> checkpoint;
  engine::Ref<engine::SceneObject> mainCamera;

  void onStart() override;
  void onTriggerEnter(engine::SceneObject& other) override;

  int32_t gatesPassed() const { return count; }

 private:
  void onCheckPoint(engine::SceneObject& other);
  void onFinish();
  void onFail(const engine::SceneObject& water);
  void onBall(engine::SceneObject& other);
  void onCoin(engine::SceneObject& other);
  void onBreakBox(engine::SceneObject& other);
  void onBalloonGate(const engine::SceneObject& other);
  void waittorig();
  void waitfor();
  void waitparticl();
  void wait();
  void waittohide();

  int32_t levelPrefs = 0;
  engine::Ref<engine::SceneObject> currtparticle;
  int32_t index = 0;
  int32_t count = 0;
  engine::Ref<engine::SceneObject> des;
  engine::Ref<engine::SceneObject> carr;
  engine::Ref<engine::SceneObject> breakb;
  // Fixed seed: runs replay the same effects.
  std::minstd_rand random_{20240611u};
};

}  // namespace game
