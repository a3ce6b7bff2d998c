#pragma once
// RunRecorder: on the level controller, keeps the driving input and the vehicle's pose at
// every physics step of a level-mode run, times the gates against the best run, moves the
// best run's ghost and, at the finish, hands the run to the record book. It can also feed a
// replay's input back in, step for step.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/object.hpp"
#include "engine/widgets.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/run_files.hpp"
#include "progress/options_file.hpp"

namespace game {

class RunRecorder : public engine::Behaviour {
 public:
  // The translucent copy of the chosen vehicle that follows the best run; it has no collider.
  engine::Ref<engine::SceneObject> ghost;
  // The gap to the best run at the last gate, beside the clock, on the panel shown with it.
  engine::Ref<engine::Label> splitText;
  engine::Ref<engine::SceneObject> splitPanel;
  float splitShowFor = 2.0f;
  // The player's options, whose ghost switch shows or hides the ghost; none shows it.
  std::shared_ptr<const OptionsFile> options;
  inline static engine::Ref<RunRecorder> instance;

  void onCreate() override;
  void onStart() override;
  void onFixedUpdate() override;
  void onLateUpdate() override;

  // The sequencer reports gate number `count` (from 1) as it is passed.
  void gatePassed(int32_t count);
  // The reset button moved the vehicle to `position` before the next step.
  void noteReset(const engine::Vec3& position);
  // The vehicle reached the finish: the run's time and last pose are taken here.
  void finishReached();
  // The level ended complete: keeps the run, and the record when it is the best.
  void levelCompleted();
  // Drives the next run from `replay` instead of the player.
  void playBack(Replay replay);

  bool started() const { return started_; }
  uint32_t step() const { return step_; }
  const Replay& run() const { return run_; }
  // The poses so far, as the ghost of this run would keep them.
  const Ghost& poses() const { return poses_; }
  const std::optional<Ghost>& ghostTrack() const { return ghostTrack_; }
  const std::optional<RunRecord>& bestRun() const { return best_; }
  // True while the run races a rival handed over for it rather than the best run.
  bool racingRival() const { return racingRival_; }
  // The pose the ghost takes `stepsSinceStart` steps after the start.
  static Pose ghostPose(const Ghost& track, uint32_t stepsSinceStart);
  // The gap to the best at a gate, in seconds: negative is ahead of it.
  static double splitGap(uint32_t steps, uint32_t bestSteps, double fixedStep) {
    return (static_cast<double>(steps) - static_cast<double>(bestSteps)) * fixedStep;
  }
  static std::string gapText(double gap);

 private:
  bool setUp();
  // A rival the player chose to race shows whatever the ghost switch says.
  bool ghostShown() const {
    return ghostTrack_ && (racingRival_ || !options || options->options().ghost);
  }
  void takeRival();
  engine::SceneObject* vehicle() const;
  void applyPlayback(engine::SceneObject& car);

  bool setUp_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool framesKept_ = false;  // every frame up to the one that reached the finish
  bool submitted_ = false;
  bool keeps_ = true;  // the run goes to the record book
  uint32_t step_ = 0;
  int32_t vehicleNumber_ = 0;
  Replay run_;
  Ghost poses_;
  std::optional<Replay> playback_;
  size_t nextReset_ = 0;
  std::optional<RunRecord> best_;
  // The run the gaps at the gates are against: the best, or the rival raced.
  std::optional<RunRecord> pace_;
  std::optional<Ghost> ghostTrack_;
  int32_t ghostVehicle_ = 0;
  bool racingRival_ = false;
  content::MedalTimes medals_;
  double splitUntil_ = -1.0;
};

}  // namespace game
