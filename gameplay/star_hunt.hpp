#pragma once
// StarHunt: the arena's goal. The stars are to be collected before the clock runs out; the
// last star completes the run and an empty clock ends it as time over, both through the
// free mode controller.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game {

class StarHunt : public engine::Behaviour {
 public:
  float timeLimit = 180.0f;
  std::vector<engine::Ref<engine::SceneObject>> stars;
  engine::Ref<engine::Label> clockLabel;
  engine::Ref<engine::Label> starsLabel;
  engine::AudioClip chime;

  void onStart() override;
  void onUpdate() override;

  // Takes `star` when it is one of this hunt's and still out; the last one ends the run.
  void collect(engine::SceneObject& star);

  float timeLeft() const { return left_; }
  int32_t collected() const { return collected_; }
  bool ended() const { return ended_; }

 private:
  void showCount();

  float left_ = 0.0f;
  int32_t collected_ = 0;
  bool ended_ = false;
};

// Star: one collectable; the player's vehicle driving through its trigger takes it.
class Star : public engine::Behaviour {
 public:
  engine::Ref<StarHunt> hunt;
  void onTriggerEnter(engine::SceneObject& other) override;
};

}  // namespace game
