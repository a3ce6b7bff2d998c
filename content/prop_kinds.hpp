#pragma once
// The kinds of prop a level file places under "props": the tag each carries and its body, in
// one table that the course loader reads the tags from and the course builder reads masses,
// sizes and colours from.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/math.hpp"
#include "names/game_names.hpp"

namespace game::content {

enum class PropKind { Football, Card, Cards, Bottle, Vlc, Target, Pipe };

// How a prop is built. `size` is the extent of its solid: width, height, depth.
enum class PropShape {
  Ball,     // a sphere size.x across, scored when touched
  Card,     // a thin standing board of `size`, scored when touched
  Upright,  // a standing capsule size.x across and size.y high
  Target,   // a round board size.x across on a box collider of `size`
  Lying,    // a capsule lying along x, size.x long and size.y across
};

struct PropSpec {
  PropKind kind;
  const char* tag;
  PropShape shape;
  float mass;
  bool kinematic;  // stands still until the game releases it
  engine::Vec3 size;
  engine::Color color;
};

inline constexpr std::array<PropSpec, 7> kPropSpecs = {{
    {PropKind::Football, tags::Football, PropShape::Ball, 1.0f, true, engine::Vec3(0.8f),
     engine::Color(0.95f, 0.95f, 0.95f, 1.0f)},
    {PropKind::Card, tags::Card, PropShape::Card, 0.5f, true, engine::Vec3(1.0f, 1.4f, 0.06f),
     engine::Color(0.85f, 0.1f, 0.1f, 1.0f)},
    {PropKind::Cards, tags::Cards, PropShape::Card, 0.5f, true, engine::Vec3(1.0f, 1.4f, 0.06f),
     engine::Color(0.95f, 0.95f, 0.9f, 1.0f)},
    {PropKind::Bottle, tags::Bottle, PropShape::Upright, 0.5f, false,
     engine::Vec3(0.3f, 0.6f, 0.3f), engine::Color(0.2f, 0.6f, 0.25f, 1.0f)},
    {PropKind::Vlc, tags::Vlc, PropShape::Upright, 1.5f, false, engine::Vec3(0.6f, 0.8f, 0.6f),
     engine::Color(1.0f, 0.45f, 0.05f, 1.0f)},
    {PropKind::Target, tags::Target, PropShape::Target, 5.0f, true, engine::Vec3(2.0f, 2.0f, 0.3f),
     engine::Color(0.95f, 0.2f, 0.2f, 1.0f)},
    {PropKind::Pipe, tags::Pipe, PropShape::Lying, 20.0f, false, engine::Vec3(3.0f, 0.7f, 0.7f),
     engine::Color(0.55f, 0.55f, 0.6f, 1.0f)},
}};

inline constexpr const PropSpec& propSpec(PropKind kind) {
  return kPropSpecs[static_cast<size_t>(kind)];
}

constexpr bool propSpecsInKindOrder() {
  for (size_t i = 0; i < kPropSpecs.size(); ++i) {
    if (static_cast<size_t>(kPropSpecs[i].kind) != i) return false;
  }
  return true;
}
static_assert(propSpecsInKindOrder(), "propSpec indexes the table by kind");

inline std::optional<PropKind> propKindTagged(std::string_view tag) {
  for (const PropSpec& p : kPropSpecs) {
    if (tag == p.tag) return p.kind;
  }
  return std::nullopt;
}

}  // namespace game::content
