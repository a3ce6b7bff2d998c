#include "app/replay_check.hpp"

#include "app/assembly.hpp"
#include "replays/replay_world.hpp"

namespace app {

std::optional<game::Replay> replayHeadless(const game::Replay& replay) {
  std::string error;
  auto world = game::ReplayWorld::start(std::make_shared<const game::Replay>(replay),
                                        setUpReplayWorld, error);
  return world ? world->playToEnd() : std::nullopt;
}

}  // namespace app
