#pragma once
// EngineSound: the vehicle's engine hum, a looping source whose pitch and volume follow the
// vehicle's speed, so a player hears the car pick up and slow down.

#include "engine/audio.hpp"
#include "engine/object.hpp"

namespace game {

class EngineSound : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> source;
  float idlePitch = 0.6f;
  float topPitch = 2.0f;
  float idleVolume = 0.25f;
  float topVolume = 0.6f;

  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
};

}  // namespace game
