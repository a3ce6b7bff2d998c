/*
 * Hands the stored replay to RunRecorder once, on a GamePlay load, and answers later queries from
 * the recorder's own run.
 */
#include "gameplay/replay_driver.hpp"

#include "gameplay/run_recorder.hpp"
#include "progress/game_names.hpp"

namespace game {

void ReplayDriver::onSceneLoaded(engine::Runtime& rt) {
  if (handedOver_ || rt.sceneName() != scene_names::GamePlay) return;
  // Without a recorder the flag stays false, so the next GamePlay load tries again.
  if (auto* recorder = RunRecorder::instance.get()) {
    recorder->playBack(replay_);
    handedOver_ = true;
  }
}

bool ReplayDriver::finished() const {
  const auto* recorder = RunRecorder::instance.get();
  return handedOver_ && recorder && recorder->run().steps > 0;
}

const Replay* ReplayDriver::played() const {
  const auto* recorder = RunRecorder::instance.get();
  return handedOver_ && recorder ? &recorder->run() : nullptr;
}

}  // namespace game
