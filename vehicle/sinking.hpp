#pragma once
// Sinking: on a vehicle, what water and lava do to it before the level ends. It stops, sinks
// and tips onto its nose, with spray off water or smoke off lava and a sound of either, for
// `duration` seconds of game time; then the ending it was given runs.

#include <functional>

#include "engine/audio.hpp"
#include "engine/object.hpp"

namespace game {

class Sinking : public engine::Behaviour {
 public:
  enum class Into { Water, Lava };

  engine::Ref<engine::SceneObject> spray;  // hidden effects, shown at the surface
  engine::Ref<engine::SceneObject> smoke;
  engine::Ref<engine::AudioSource> splash;
  engine::Ref<engine::AudioSource> sizzle;
  float duration = 1.5f;  // s
  float depth = 0.8f;     // m it goes down in that time beyond its own height
  float tilt = 18.0f;     // degrees its nose dips

  // Starts sinking into `into`, whose volume is `zone` (its box collider); `then` runs once it
  // has. A vehicle that only clipped the zone's edge slides fully into it as it goes down. The
  // first water or lava met decides: while it sinks, another does nothing and false is returned.
  bool sink(Into into, const engine::SceneObject& zone, std::function<void()> then);
  bool sinking() const { return sinking_; }

  void onUpdate() override;

 private:
  bool sinking_ = false;
  float elapsed_ = 0.0f;
  engine::Vec3 from_{0.0f};
  engine::Vec3 into_{0.0f};  // where over the zone it goes down
  float down_ = 0.0f;        // how far
  engine::Quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<engine::SceneObject> effect_;
};

}  // namespace game
