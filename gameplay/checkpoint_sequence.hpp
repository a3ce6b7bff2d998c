#pragma once
// LookAtCheckPoint: the checkpoint sequencer on the vehicle; each gate passed adds time and
// reveals the next gate, the last one reveals the end point; crash zones end the level.

#include <cstdint>

#include "engine/object.hpp"

namespace game {

class HudCameraScript;

class LookAtCheckPoint : public engine::Behaviour {
 public:
  bool check = false;
  float lerpSpeed = 100.0f;
  inline static engine::Ref<LookAtCheckPoint> instance;

  void onStart() override;
  void onTriggerEnter(engine::SceneObject& other) override;

  int32_t gatesPassed() const { return count; }

 private:
  void onCheckPoint(engine::SceneObject& other);
  void traceGate(const engine::SceneObject& gate, const HudCameraScript* hud);
  void onGameOverZone(const engine::SceneObject& lava);

  int32_t levelPrefs = 0;
  engine::Ref<engine::SceneObject> activeCheckPoint;
  int32_t count = 0;
  bool isGameCompleted = false;
};

}  // namespace game
