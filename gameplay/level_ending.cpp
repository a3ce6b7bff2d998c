#include "gameplay/level_ending.hpp"

#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"

namespace game {

void endLevel(engine::Runtime& rt, std::string_view outcome, int32_t earning, int32_t time) {
  auto& prefs = rt.prefs();
  progress::set(prefs, progress::Earning, earning);
  progress::set(prefs, progress::Time, time);
  progress::set(prefs, progress::GameOver, outcome);
  rt.loadScene(scene_names::GameOver);
}

}  // namespace game
