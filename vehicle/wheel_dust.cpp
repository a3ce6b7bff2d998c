/*
 * Pairs emitters with wheels by index each frame, turning dust on or off before placing and
 * colouring it.
 */
#include "vehicle/wheel_dust.hpp"

#include <cmath>

#include "engine/particles.hpp"
#include "engine/physics/physics.hpp"

namespace game {

void WheelDust::onUpdate() {
  const auto* controller = object().get<engine::VehicleController>();
  if (!controller) return;
  const auto& wheels = controller->wheels();
  const float speed = std::abs(controller->speed());
  for (size_t i = 0; i < emitters.size(); ++i) {
    engine::SceneObject* o = emitters[i].get();
    auto* emitter = o ? o->get<engine::ParticleEmitter>() : nullptr;
    if (!emitter) continue;
    const engine::SceneObject* ground =
        i < wheels.size() && wheels[i].grounded ? wheels[i].ground.get() : nullptr;
    const auto* loose = ground ? ground->get<LooseGround>() : nullptr;
    emitter->emitting = loose && speed > minSpeed;
    // Past here loose is set and i is a valid wheel index, which the lines below rely on.
    if (!emitter->emitting) continue;
    // From where the tyre meets the ground.
    const engine::Vec3 centre = object().transformPoint(wheels[i].localPosition);
    // A radius of 0.5 puts the emitter 0.4 below the wheel centre. Move it first, as dustAt
    // samples this position.
    o->setPosition(centre - object().up() * wheels[i].radius * 0.8f);
    // At the defaults, speed 9 gives 22.5; above fullSpeed the rate stays at 45.
    emitter->rate = rate * engine::clamp01(speed / fullSpeed);
    const engine::Color dust = loose->dustAt ? loose->dustAt(o->position()) : loose->dust;
    emitter->color = dust;
    emitter->endColor = engine::Color(engine::Vec3(dust), 0.0f);
  }
}

}  // namespace game
