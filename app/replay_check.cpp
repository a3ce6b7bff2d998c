#include "app/replay_check.hpp"

#include "app/assembly.hpp"
#include "content/player_courses.hpp"
#include "replays/replay_world.hpp"

namespace app {

std::optional<game::Replay> replayHeadless(const game::Replay& replay,
                                           const game::content::LevelCourse* course) {
  std::string error;
  // A run on a course of the player's own plays that course in the world's "GamePlay".
  const auto setUp = [course](engine::Runtime& rt) {
    if (!setUpReplayWorld(rt)) return false;
    if (course) rt.system<game::content::PlayerCourses>()->choose({*course, {}, {}});
    return true;
  };
  auto world = game::ReplayWorld::start(std::make_shared<const game::Replay>(replay), setUp, error);
  return world ? world->playToEnd() : std::nullopt;
}

}  // namespace app
