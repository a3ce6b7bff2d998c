#pragma once
// LevelInfo: the record of one level that the scene fills in, read by the level controller
// and the checkpoint sequencer.

#include <string>
#include <vector>

#include "content/level_course.hpp"
#include "engine/object.hpp"

namespace game {

struct LevelInfo {
  std::string levelno;
  engine::Ref<engine::SceneObject> startPoint;
  // The gates in driving order.
  std::vector<engine::Ref<engine::SceneObject>> checkPoints;
  // Its parent is the level's group of scene objects.
  engine::Ref<engine::SceneObject> EndPoint;
  float levelTime = 0.0f;
  content::MedalTimes medals;
};

}  // namespace game
