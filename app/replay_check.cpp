#include "app/replay_check.hpp"

#include "replays/replay_world.hpp"
#include "scenes/game_scenes.hpp"

namespace app {

std::optional<game::Replay> replayHeadless(const game::Replay& replay) {
  std::string error;
  auto world = game::ReplayWorld::start(std::make_shared<const game::Replay>(replay),
                                        game::setUpReplayWorld, error);
  return world ? world->playToEnd() : std::nullopt;
}

}  // namespace app
