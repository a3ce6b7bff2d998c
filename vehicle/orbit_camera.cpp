/*
 * Keeps a camera on an orbit around a target, with x as yaw and y as pitch in degrees. The drag
 * handlers registered at start only flip isDrag; each update then moves the angles by mouse or by
 * idle drift, derives the wanted pose from them and eases the object toward it.
 */
#include "vehicle/orbit_camera.hpp"

#include <algorithm>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"

namespace game {

void MouseOrbitScript::onStart() {
  const engine::Vec3 angles = object().eulerAngles();
  x = angles.y;
  // Pitch reads as -180..180, so a camera tipped up a little starts there, not at the limit.
  y = engine::deltaAngle(0.0f, angles.x);
  if (auto* trigger = runtime().findObjectOfType<engine::EventTrigger>()) {
    trigger->onDrag.push_back(engine::bind(*this, &MouseOrbitScript::OnDrag));
    trigger->onEndDrag.push_back(engine::bind(*this, &MouseOrbitScript::OnEndDrag));
  }
  cam = object().get<engine::Camera>();
  if (auto* body = object().get<engine::Rigidbody>()) body->setFreezeRotation(true);
  runtime().setTimeScale(1.0f);
}

void MouseOrbitScript::onUpdate() {
  if (!isDrag) {
    // A slow spin per frame, not per second.
    x += 0.04f;
  } else {
    const engine::Input& input = runtime().input();
    x += input.axis("Mouse X") * xSpeed * 0.02f;
    y -= input.axis("Mouse Y") * ySpeed * 0.02f;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);

  rotation = engine::fromEuler(y, x, 0.0f);
  // The angles and rotation have already advanced by now, so the orbit keeps turning while there
  // is no target.
  const engine::SceneObject* orbited = target.get();
  if (!orbited) return;
  position = rotation * engine::Vec3(0.0f, 0.0f, -distance) + orbited->position();

  const float dt = runtime().clock().deltaTime();
  // With lerpSpeed 15 and a frame of 1/60 s this covers a quarter of the remaining way.
  const float fraction = lerpSpeed * dt;
  clearance_.restore(object());
  object().setRotation(engine::slerp(object().rotation(), rotation, fraction));
  object().setPosition(engine::lerp(object().position(), position, fraction));
  clearance_.keepOut(object(), orbited->position(), dt);
}

// With a max of 80, 400 becomes 40, while 800 becomes 440 and ends at 80.
float MouseOrbitScript::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::max(min, std::min(angle, max));
}

void MouseOrbitScript::OnDrag() {
  runtime().log().info("Drag");
  isDrag = true;
}

void MouseOrbitScript::OnEndDrag() {
  isDrag = false;
}

}  // namespace game
