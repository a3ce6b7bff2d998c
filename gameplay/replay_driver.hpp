#pragma once
// ReplayDriver: hands a replay to the level's run recorder when "GamePlay" starts, so the run
// is driven step for step by the recorded input instead of a player.

#include "engine/runtime.hpp"
#include "gameplay/run_files.hpp"

namespace game {

class ReplayDriver : public engine::System {
 public:
  explicit ReplayDriver(Replay replay) : replay_(std::move(replay)) {}
  void onSceneLoaded(engine::Runtime& rt) override;
  // True once the replayed run reached the finish.
  bool finished() const;
  // The run as it played out this time.
  const Replay* played() const;

 private:
  Replay replay_;
  bool handedOver_ = false;
};

}  // namespace game
