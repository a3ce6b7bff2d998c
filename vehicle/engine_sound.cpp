/*
 * Starts the loop on enable, stops it on disable, and on each update between maps speed as a share
 * of top speed linearly onto pitch and volume.
 */
#include "vehicle/engine_sound.hpp"

#include <cmath>

#include "engine/math.hpp"
#include "engine/physics/physics.hpp"

namespace game {

void EngineSound::onEnable() {
  if (!source) return;
  source->loop = true;
  source->group = engine::SoundGroup::Engine;
  if (!source->isPlaying()) source->play();
}

void EngineSound::onDisable() {
  if (source) source->stop();
}

void EngineSound::onUpdate() {
  if (!source) return;
  const auto* controller = object().get<engine::VehicleController>();
  const float top = controller ? controller->profile.topSpeed : 30.0f;
  const float speed = controller ? std::abs(controller->speed()) : 0.0f;
  // A top speed of zero or less gives the idle sound; half of top gives pitch 1.3 by default.
  const float t = engine::clamp01(top > 0.0f ? speed / top : 0.0f);
  source->pitch = idlePitch + (topPitch - idlePitch) * t;
  source->volume = idleVolume + (topVolume - idleVolume) * t;
}

}  // namespace game
