#pragma once

#include "engine/audio.hpp"
#include "engine/mesh.hpp"
#include "engine/object.hpp"
#include "vehicle/hull_points.hpp"

#include <vector>

namespace game {

// MeshDamage: dents a vehicle body's meshes where it hits something and rebuilds its collider.
class MeshDamage : public engine::Behaviour {
 public:
  float maxMoveDelta = 1.0f;
  float maxCollisionStrength = 50.0f;
  float YforceDamp = 0.1f;
  float demolutionRange = 0.5f;
  float impactDirManipulator = 0.0f;
  std::vector<engine::Ref<engine::MeshFilter>> optionalMeshList;
  engine::Ref<engine::AudioSource> hardCrashSound;
  engine::Ref<engine::AudioSource> lowCrashSound;
  std::vector<engine::Ref<engine::MeshFilter>> meshfilters;
  float sqrDemRange = 0.0f;

  // Impacts of at least this force play the hard crash sound; lighter ones the low one.
  static constexpr float kHardCrashForce = 0.5f;

  void onStart() override;
  void onCollisionEnter(const engine::Collision& collision) override;

  // Dents every listed mesh around the world point `originPos` with `force` (0..1), then
  // gives the body a collider of the dented shape.
  void OnMeshForce(const engine::Vec3& originPos, float force);
  // x, y and z are the point, w is the force.
  void OnMeshForce(const engine::Vec4& originPosAndForce);

 private:
  void chooseMeshes();
  void deform(engine::MeshFilter& filter, const engine::Vec3& originPos, float force);
  void replaceCollider();
  void playCrashSound(float force);

  bool prepared_ = false;
  HullPointPicker hull_;
  std::vector<engine::Vec3> hullPoints_;
};

}  // namespace game
