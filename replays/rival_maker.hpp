#pragma once
// RivalMaker: a rival to race from anyone's replay file. A run recorded by another version of
// the game, on another version of its course, or at another physics step is refused in one
// line that says which; any other is played again in a world of its own, and must reach its
// time there, to take its ghost: the vehicle's pose at every step from the start line.

#include <memory>
#include <optional>
#include <string>

#include "gameplay/replay_hand_over.hpp"
#include "replays/replay_world.hpp"

namespace game {

class RivalMaker {
 public:
  // Why the run of `replay` cannot race on this game, whose data for its level hashes to
  // `currentHash` and whose physics steps `fixedStep`: "recorded by Gatecrash 0.4.0, and this
  // is 0.5.0", ...; empty when it can.
  static std::string refusal(const Replay& replay, uint64_t currentHash, double fixedStep);

  // `from` names the file on the screens.
  RivalMaker(std::shared_ptr<const Replay> replay, std::string from, ReplayWorld::SetUp setUp);
  // Plays on for at most `budget` seconds; true once done, with the rival made or a problem.
  bool work(double budget);
  // How far the run has been played again, 0 to 1.
  double progress() const;

  std::optional<Rival> rival;
  std::string problem;  // why none was made: "its replay finishes in 31.20 s, not in 30.00 s"

 private:
  void finish();

  std::shared_ptr<const Replay> replay_;
  std::string from_;
  ReplayWorld::SetUp setUp_;
  std::unique_ptr<ReplayWorld> world_;
  bool done_ = false;
};

}  // namespace game
