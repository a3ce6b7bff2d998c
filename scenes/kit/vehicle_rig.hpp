#pragma once
// The playable vehicle as the level and the arena both build it: the driven body with its
// controller and collider, the model with its wheels, the dents, the crash and engine sounds
// and the speedometer; and an audio source playing one clip, which the scenes put on objects.

#include <string>

#include "engine/audio.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "scenes/shapes.hpp"

namespace game::scenes {

// An audio source on `object` with the clip it plays.
engine::AudioSource& soundSource(engine::SceneObject& object, const char* clip);

struct RigLook {
  // Driving input reaches the controller only while this panel is shown.
  engine::SceneObject* controls = nullptr;
  engine::Label* speed = nullptr;
  // The controller waits for the scene to enable it, as a level does after its countdown.
  bool waitsToDrive = false;
  // The vehicle's first child: a camera on the vehicle, off until the finish shows it.
  bool finishView = false;
};

struct VehicleRig {
  engine::SceneObject& car;
  VehicleModel model;
};

// Vehicle `number` (1 to 6) of the roster, tagged as the player, shown; the scene adds its
// own behaviours and hides it.
VehicleRig buildVehicleRig(engine::Runtime& rt, int number, const engine::VehicleProfile& profile,
                           const RigLook& look);

}  // namespace game::scenes
