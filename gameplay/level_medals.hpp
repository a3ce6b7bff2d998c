#pragma once
// LevelMedals: on the level selection panel, shows on each level's button the best medal
// won on that level with any vehicle, from the record book, each time the panel opens.

#include <vector>

#include "content/level_course.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game {

class LevelMedals : public engine::Behaviour {
 public:
  // One per level, in level order.
  std::vector<engine::Ref<engine::Label>> medalLabels;
  std::vector<content::MedalTimes> medalTimes;

  void onEnable() override;
};

}  // namespace game
