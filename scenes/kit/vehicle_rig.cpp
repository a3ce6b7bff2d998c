/*
 * Assembles the drivable vehicle on one root object: body, controller and collider from the
 * profile, then the visible model, then the parts that work on it. The model's wheels go to the
 * wheel visuals and its body mesh to the damage, so the model must be added before either.
 */
#include "scenes/kit/vehicle_rig.hpp"

#include "engine/physics/wheel_visuals.hpp"
#include "names/game_names.hpp"
#include "vehicle/engine_sound.hpp"
#include "vehicle/mesh_damage.hpp"
#include "vehicle/speedometer.hpp"

namespace game::scenes {

using engine::SceneObject;

engine::AudioSource& soundSource(SceneObject& object, const char* clip) {
  auto& source = object.add<engine::AudioSource>();
  source.clip = {clip};
  return source;
}

namespace {

// Shown when the vehicle is frozen at the finish, looking back at it from ahead and aside.
void addFinishView(engine::Runtime& rt, SceneObject& car) {
  SceneObject& view = rt.createObject("FinishView", &car);
  view.setLocalPosition({4.5f, 1.6f, 6.5f});
  view.lookAt(car.position());
  view.add<engine::Camera>().depth = 1;
  view.setActive(false);
}

}  // namespace

VehicleRig buildVehicleRig(engine::Runtime& rt, int number, const engine::VehicleProfile& profile,
                           const RigLook& look) {
  SceneObject& car = rt.createObject("Car" + std::to_string(number));
  car.setTag(tags::Player);
  car.add<engine::Rigidbody>().mass = profile.mass;
  auto& controller = car.add<engine::VehicleController>();
  controller.profile = profile;
  controller.inputGate = look.controls;
  if (look.waitsToDrive) controller.setEnabled(false);
  car.add<engine::BoxCollider>().size = profile.chassisSize;
  // Runs before the model is added, which makes the camera the vehicle's first child, as RigLook
  // promises.
  if (look.finishView) addFinishView(rt, car);

  // Vehicle numbers start at 1 and model indices at 0, so Car1 uses index 0. A number of 0 would
  // wrap to a huge index.
  const VehicleModel model = addVehicleModel(rt, car, profile, size_t(number - 1));
  auto& wheels = car.add<engine::WheelVisuals>();
  for (SceneObject* w : model.wheels) wheels.wheels.emplace_back(w);
  auto& damage = car.add<MeshDamage>();
  damage.optionalMeshList = {model.body->get<engine::MeshFilter>()};
  // Each call adds another source, so the thud does not replace the crash clip.
  damage.hardCrashSound = soundSource(car, clips::Crash);
  damage.lowCrashSound = soundSource(car, clips::Thud);
  car.add<EngineSound>().source = soundSource(car, clips::Engine);
  car.add<Speedometer>().label = look.speed;
  return {car, model};
}

}  // namespace game::scenes
