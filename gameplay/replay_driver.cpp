/*
 * Plays a recorded run again through the level's own RunRecorder, which takes the replay while the
 * driver supplies each frame's real step and time scale. Beginning applies the launch choice and
 * the recorded fixed step before GamePlay starts, and the scene load hands the replay over.
 * Finishing then runs frames until the recorder's run has steps, the scene changes or the time
 * limit passes.
 */
#include "gameplay/replay_driver.hpp"

#include "gameplay/run_recorder.hpp"
#include "names/game_names.hpp"
#include "progress/launch_choice.hpp"

namespace game {

void ReplayDriver::onSceneLoaded(engine::Runtime& rt) {
  // The first GamePlay load that finds a recorder takes the replay; later loads leave its progress
  // alone.
  if (handedOver_ || rt.sceneName() != scene_names::GamePlay) return;
  if (auto* recorder = RunRecorder::instance.get()) {
    recorder->playBack(replay_);
    handedOver_ = true;
    frame_ = 0;
    startedAt_ = rt.clock().time();
  }
}

double ReplayDriver::nextFrame(engine::Runtime& rt) {
  if (!handedOver_ || frame_ >= replay_.frames.size()) {
    // Without this, the last recorded frame's time scale would carry on past the recording.
    rt.setTimeScale(1.0f);
    return replay_.fixedStep;
  }
  const ReplayFrame& f = replay_.frames[frame_++];
  rt.setTimeScale(f.timeScale);
  return engine::Clock::toSeconds(f.realTicks);
}

bool ReplayDriver::finished() const {
  const auto* recorder = RunRecorder::instance.get();
  return handedOver_ && recorder && recorder->run().steps > 0;
}

const Replay* ReplayDriver::played() const {
  const auto* recorder = RunRecorder::instance.get();
  return handedOver_ && recorder ? &recorder->run() : nullptr;
}

double replayLimit(const Replay& replay) {
  // With startStep 120, 1800 steps and a 1/60 s step, this gives 1920 / 60 + 10 = 42 game seconds.
  return (replay.startStep + replay.steps) * replay.fixedStep + 10.0;
}

bool beginReplay(engine::Runtime& rt, ReplayDriver& driver) {
  const Replay& replay = driver.replay();
  if (!applyLaunchChoice(rt.prefs(), replay.origin.level, replay.origin.vehicle, 1).empty())
    return false;
  rt.clock().setFixedStep(replay.fixedStep);
  rt.startScene(scene_names::GamePlay);
  return true;
}

ReplayDriver* beginReplay(engine::Runtime& rt, const Replay& replay) {
  // A run on a course of the player's own (a level below 0) plays the course chosen on `rt`.
  const std::optional<int> level =
      replay.origin.level > 0 ? std::optional<int>(replay.origin.level) : std::nullopt;
  // A refused choice returns before a driver is added to the runtime.
  if (!applyLaunchChoice(rt.prefs(), level, replay.origin.vehicle, 1, level.has_value()).empty())
    return nullptr;
  auto& driver = rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<ReplayDriver>(replay));
  return beginReplay(rt, driver) ? &driver : nullptr;
}

std::optional<Replay> finishReplay(engine::Runtime& rt, ReplayDriver& driver) {
  while (!driver.finished() && rt.sceneName() == scene_names::GamePlay &&
         rt.clock().time() <= driver.giveUpAt())
    rt.frame(driver.nextFrame(rt));
  if (!driver.finished()) return std::nullopt;
  // Copied out, because played() points into the recorder's own run.
  return *driver.played();
}

std::optional<Replay> playReplay(engine::Runtime& rt, ReplayDriver& driver) {
  if (!beginReplay(rt, driver)) return std::nullopt;
  return finishReplay(rt, driver);
}

}  // namespace game
