#pragma once
// Vehicle meshes made in code: a body for each kind of vehicle, shaped from a side profile
// lofted along its length, with windows, lights and wheel arches in the one mesh (so a dent
// moves them with the panel around them), and a wheel to go with it. Front toward +Z, the
// body's y = 0 on the ground. Vertex colours carry the paint; lights glow (see engine/mesh.hpp).

#include <memory>

#include "engine/mesh.hpp"

namespace game::art {

enum class BodyKind { Roadster, Hauler, Buggy, Muscle, Rally, Monster };

struct VehicleBodyOptions {
  BodyKind kind = BodyKind::Roadster;
  float length = 4.0f;
  float width = 1.8f;
  float height = 1.4f;     // ground to roof
  float clearance = 0.3f;  // ground to the underside between the wheels
  // Where the wheels stand, so the arches clear them: axle positions along the length and
  // the wheels' radius and centre height.
  float frontAxle = 1.3f;
  float rearAxle = -1.3f;
  float wheelRadius = 0.35f;
  float wheelCenter = 0.35f;
  int segments = 40;  // rings along the length
  int slices = 24;    // vertices around each ring
  engine::Color paint{0.8f, 0.1f, 0.1f, 1.0f};
  engine::Color glass{0.12f, 0.16f, 0.22f, 1.0f};
  engine::Color trim{0.1f, 0.1f, 0.11f, 1.0f};
};

std::shared_ptr<engine::Mesh> vehicleBody(const VehicleBodyOptions& options);
// The same body's skin in a few rings, without windows or lights: what its shadow needs.
std::shared_ptr<engine::Mesh> vehicleBodyShadow(const VehicleBodyOptions& options);

struct WheelOptions {
  float radius = 0.35f;
  float width = 0.26f;
  int segments = 20;  // a multiple of ten keeps the spokes even
  engine::Color tyre{0.09f, 0.09f, 0.1f, 1.0f};
  engine::Color rim{0.78f, 0.8f, 0.84f, 1.0f};
};

// A wheel centred on the origin, rolling about the X axis; spokes on both faces show it turn.
std::shared_ptr<engine::Mesh> wheel(const WheelOptions& options);

}  // namespace game::art
