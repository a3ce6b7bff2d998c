#pragma once
// Meshes made in code: the basic shapes, built headless, with per-vertex normals and colours.
// Sizes are in metres in the object's own frame (+X right, +Y up, +Z forward); each shape sits
// on y = 0 unless said otherwise, so it stands on the ground.
// Vertex colours default to white, which leaves the renderer's material colour in charge.

#include <memory>

#include "engine/mesh.hpp"

namespace engine::meshes {

inline const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A box centred on the origin, flat-shaded (4 vertices a face).
std::shared_ptr<Mesh> box(const Vec3& size, const Color& color = kWhite);
// A box centred on the origin whose faces are split into `divisions` x `divisions` quads, so
// it can be dented.
std::shared_ptr<Mesh> subdividedBox(const Vec3& size, int divisions, const Color& color = kWhite);
// A wedge rising along +Z from 0 at z = 0 to `height` at z = `length`, centred on x.
std::shared_ptr<Mesh> ramp(float width, float length, float height, const Color& color = kWhite);
// An upright cylinder from y = 0 to `height`, smooth sides and flat caps.
std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 24,
                               const Color& color = kWhite);
// A sphere centred on the origin.
std::shared_ptr<Mesh> sphere(float radius, int rings = 12, int segments = 24,
                             const Color& color = kWhite);
// A round arrow along +Z from its tail at z = 0 to its tip at z = `length`: a shaft and a
// cone head, the same from every side.
std::shared_ptr<Mesh> arrow(float length, float shaftRadius, float headRadius, float headLength,
                            int segments = 16, const Color& color = kWhite);
// Two posts and a beam across, facing along Z: the opening is `width` wide and `height` high.
std::shared_ptr<Mesh> gateArch(float width, float height, float thickness,
                               const Color& color = kWhite);

struct GroundOptions {
  float size = 400.0f;  // the square's side
  int cells = 40;       // grid cells along a side
  Color colorA{0.36f, 0.55f, 0.30f, 1.0f};
  Color colorB{0.33f, 0.51f, 0.28f, 1.0f};
  Color lineColor{0.27f, 0.42f, 0.23f, 1.0f};
  float lineWidth = 0.06f;  // fraction of a cell taken by its grid line
};
// A flat square on y = 0, centred on the origin, in two alternating tones with grid lines.
std::shared_ptr<Mesh> ground(const GroundOptions& options = {});

struct CarBodyOptions {
  float length = 4.2f;
  float width = 1.8f;
  float height = 1.4f;  // from the underside to the roof
  float groundClearance = 0.3f;
  int segments = 56;  // lengthwise
  int slices = 40;    // around the section
  Color paint{1.0f, 1.0f, 1.0f, 1.0f};
  Color glass{0.18f, 0.24f, 0.32f, 1.0f};
};
// A smooth car body, a few thousand vertices so that dents show; front toward +Z.
std::shared_ptr<Mesh> carBody(const CarBodyOptions& options = {});

// Appends `part` to `into` with its vertices moved by `transform`; used to merge props into one
// draw.
void append(Mesh& into, const Mesh& part, const Mat4& transform);

}  // namespace engine::meshes
