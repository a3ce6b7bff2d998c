/*
 * Writes the vehicle controller's speed to a label as whole km/h, touching the text only when the
 * rounded number changes.
 */
#include "vehicle/speedometer.hpp"

#include <cmath>
#include <string>

#include "engine/physics/physics.hpp"

namespace game {

namespace {
constexpr float kKmhPerMs = 3.6f;

int wholeKmh(float metresPerSecond) {
  return static_cast<int>(std::lround(std::abs(metresPerSecond) * kKmhPerMs));
}
}  // namespace

std::string Speedometer::text(float metresPerSecond) {
  return std::to_string(wholeKmh(metresPerSecond)) + " km/h";
}

void Speedometer::onUpdate() {
  const auto* controller = object().get<engine::VehicleController>();
  if (!label || !controller) return;
  const int kmh = wholeKmh(controller->speed());
  // shown_ starts at -1, which an absolute speed never gives, so even a standstill gets written
  // once.
  if (kmh == shown_) return;
  shown_ = kmh;
  label->text = text(controller->speed());
}

}  // namespace game
