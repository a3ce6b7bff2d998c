#pragma once
// ReplayDriver: hands a replay to the level's run recorder when "GamePlay" starts, so the run
// is driven step for step by the recorded input instead of a player, and gives the frames the
// run was played in, so that everything between the steps happens where it happened then.

#include "engine/runtime.hpp"
#include "gameplay/run_files.hpp"

namespace game {

// Game seconds after which a replay that strayed from its run is given up: a little after
// the recorded finish.
double replayLimit(const Replay& replay);

class ReplayDriver : public engine::System {
 public:
  explicit ReplayDriver(Replay replay) : replay_(std::move(replay)) {}
  const Replay& replay() const { return replay_; }
  void onSceneLoaded(engine::Runtime& rt) override;
  // The real step of the next frame, with the time scale it ran at set on `rt`: the recorded
  // frames in turn, then (and for a replay that keeps none) one fixed step a frame.
  double nextFrame(engine::Runtime& rt);
  // True once the replayed run reached the finish.
  bool finished() const;
  // Game time past which the run has strayed from the recording (replayLimit after the scene
  // it drives began).
  double giveUpAt() const { return startedAt_ + replayLimit(replay_); }
  // The run as it played out this time.
  const Replay* played() const;

 private:
  Replay replay_;
  bool handedOver_ = false;
  size_t frame_ = 0;
  double startedAt_ = 0.0;
};

// Starts "GamePlay" on `rt` (its scenes registered, its physics added, nothing started yet) for
// the replay's level and vehicle, driven by a driver added for it; null when the replay names
// no level or vehicle of this game.
ReplayDriver* beginReplay(engine::Runtime& rt, const Replay& replay);
// Plays the begun replay on frame by frame until the run reaches the finish or strays past it;
// returns the run as it played out, or nothing when it did not finish.
std::optional<Replay> finishReplay(engine::Runtime& rt, ReplayDriver& driver);
// Both of the above.
std::optional<Replay> playReplay(engine::Runtime& rt, const Replay& replay);

}  // namespace game
