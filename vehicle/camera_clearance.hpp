#pragma once
// Keeps a following camera out of solid things. A sphere a little wider than the view's near
// plane is swept from the point the camera looks at out to where its follow step put it; where
// it meets static geometry the camera is pulled in at once, and once the way is clear it eases
// back out to where the follow step puts it.

#include "engine/object.hpp"

namespace game {

class CameraClearance {
 public:
  // Wider than the near plane's corners (0.46 m from the eye at the default field of view), so
  // no wall is cut by the view.
  static constexpr float kRadius = 0.5f;
  // Back out by this share of the way left each second, and never slower than kLeastEase m/s.
  static constexpr float kEaseOut = 2.0f;
  static constexpr float kLeastEase = 0.5f;

  // Puts the camera back where the follow step left it, so that the step's smoothing carries on
  // from there rather than from the spot it was pulled in to. A camera that something else
  // moved since is left where it is.
  void restore(engine::SceneObject& camera) const;
  // Pulls `camera`, just placed by its follow step, in toward `pivot` as far as the static
  // geometry between them asks.
  void keepOut(engine::SceneObject& camera, const engine::Vec3& pivot, float dt);

 private:
  bool placed_ = false;
  engine::Vec3 free_{0.0f};   // where the follow step put the camera
  engine::Vec3 shown_{0.0f};  // where the camera was left
  float reach_ = 0.0f;        // how far out from the pivot it was left
};

}  // namespace game
