/*
 * Plays a recorded run again in a runtime of its own, side by side with the game's. Behaviours
 * find each other through static handles, so the methods that run or read them open an Inside,
 * which swaps the world's handles in and the game's back out on leaving. The constructor turns the
 * recording into a table of frame start times, which seeking and the end test rely on. After that
 * start() builds the level and its driver, and step() or playToEnd() feeds the recorded input to
 * the runtime.
 */
#include "replays/replay_world.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "gameplay/balloon_holder.hpp"
#include "gameplay/checkpoint_sequence.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/prop_points.hpp"
#include "gameplay/run_recorder.hpp"
#include "services/achievements_leaderboard.hpp"
#include "services/ads_manager.hpp"
#include "vehicle/chase_camera.hpp"
#include "vehicle/speedometer.hpp"

namespace game {

namespace {

// The handles the scenes' behaviours publish themselves in, each exchanged with a value kept
// aside: exchanging twice puts everything back.
template <class... T>
class HandleSwap {
 public:
  explicit HandleSwap(engine::Ref<T>&... handles) : handles_(handles...) {}
  void exchange() { exchangeAll(std::index_sequence_for<T...>{}); }

 private:
  template <size_t... I>
  void exchangeAll(std::index_sequence<I...>) {
    (std::swap(std::get<I>(handles_), std::get<I>(kept_)), ...);
  }
  // References to the statics themselves, so a swap changes what the behaviours see at once.
  std::tuple<engine::Ref<T>&...> handles_;
  // The set not in force: the world's while outside, the game's while inside. It is a plain toggle
  // with no depth count, so an Inside opened within another of the same world would put the game's
  // handles back too early.
  std::tuple<engine::Ref<T>...> kept_;
};

using AllHandles =
    HandleSwap<AdsManager, AchievementsLeaderboard, GetPoints, FreeModeGameManager, HudCameraScript,
               RunRecorder, LookAtCheckPoint, ballonmovement, SmoothFollowCSharp>;

std::string text(const engine::Ref<engine::Label>& label) {
  return label ? label->text : std::string();
}

}  // namespace

// The world starts with none of them set: the game's services are not the world's to call.
class ReplayWorld::Handles : public AllHandles {
 public:
  Handles()
      : AllHandles(AdsManager::Instance, AchievementsLeaderboard::Instance, GetPoints::instance,
                   FreeModeGameManager::instance, HudCameraScript::instance, RunRecorder::instance,
                   LookAtCheckPoint::instance, ballonmovement::instance,
                   SmoothFollowCSharp::instance) {}
};

ReplayWorld::Inside::Inside(ReplayWorld& world) : world_(world) {
  world_.handles_->exchange();
}

ReplayWorld::Inside::~Inside() {
  world_.handles_->exchange();
}

ReplayWorld::ReplayWorld(std::shared_ptr<const Replay> replay)
    : replay_(std::move(replay)),
      handles_(std::make_unique<Handles>()),
      rt_(std::make_unique<engine::Runtime>()) {
  // Entry i is the start of frame i and the last entry is the end of the run, so the table holds
  // one more entry than there are frames and is never empty.
  times_.push_back(0.0);
  // The loop counts both ends: a startStep of 100 and 500 steps give 601 frames of fixedStep each.
  if (replay_->frames.empty()) {
    // The first format played one step a frame.
    for (uint32_t i = 0; i <= replay_->startStep + replay_->steps; ++i)
      times_.push_back(times_.back() + replay_->fixedStep);
    return;
  }
  // Game time, as the clock counts it: a long frame capped, a paused one none at all.
  const double cap = rt_->clock().maxFrameStep();
  // A frame of 0.02 s at a timeScale of 0.5 adds 0.01 s, and one at 0 adds nothing, so
  // neighbouring entries can be equal.
  for (const ReplayFrame& f : replay_->frames) {
    times_.push_back(times_.back() +
                     std::min(engine::Clock::toSeconds(f.realTicks), cap) * f.timeScale);
  }
}

ReplayWorld::~ReplayWorld() {
  // The scene's behaviours go with the world's handles in place, as they came.
  const Inside in(*this);
  // Reset by hand because members are destroyed after this body, when `in` has already given the
  // game its handles back.
  rt_.reset();
}

std::unique_ptr<ReplayWorld> ReplayWorld::start(std::shared_ptr<const Replay> replay,
                                                const SetUp& setUp, std::string& error) {
  std::unique_ptr<ReplayWorld> world(new ReplayWorld(std::move(replay)));
  // Declared after `world`, so on a failed return it ends first, and the world's destructor can
  // open an Inside of its own.
  const Inside in(*world);
  engine::Runtime& rt = *world->rt_;
  rt.trace().setRecording(false);
  if (!setUp(rt)) {
    error = "the game's content could not be read";
    return nullptr;
  }
  world->driver_ = beginReplay(rt, *world->replay_);
  if (!world->driver_ || !RunRecorder::instance) {
    error = "it names no level or vehicle of this game";
    return nullptr;
  }
  return world;
}

// Finds the first entry not before `seconds` and steps back one if that is strictly nearer. With
// entries 0, 0.5 and 1, 0.6 gives frame 1, while 0.75 is a tie and gives 2. Times past the end
// give frames().
size_t ReplayWorld::frameAt(double seconds) const {
  const auto after = std::lower_bound(times_.begin(), times_.end(), seconds);
  if (after == times_.end()) return frames();
  const size_t i = static_cast<size_t>(after - times_.begin());
  return i > 0 && seconds - times_[i - 1] < *after - seconds ? i - 1 : i;
}

bool ReplayWorld::step() {
  if (atEnd()) return false;
  const Inside in(*this);
  rt_->frame(driver_->nextFrame(*rt_));
  ++frame_;
  return true;
}

// Runs on from wherever step() left off, without moving frame_, so frame() and atEnd() do not
// reflect what is played here.
std::optional<Replay> ReplayWorld::playToEnd() {
  const Inside in(*this);
  return finishReplay(*rt_, *driver_);
}

RunView ReplayWorld::view() {
  const Inside in(*this);
  RunView v;
  v.vehicleNumber = replay_->origin.vehicle;
  const HudCameraScript* hud = HudCameraScript::instance.get();
  const RunRecorder* recorder = RunRecorder::instance.get();
  // Without a HUD or recorder only the vehicle number is filled in; the rest keeps its defaults.
  if (!hud || !recorder) return v;
  v.vehicle = hud->target.get();
  v.clock = text(hud->timeRemaning);
  v.score = text(hud->scoreshow);
  if (v.vehicle) {
    if (const auto* meter = v.vehicle->get<Speedometer>()) v.speed = text(meter->label);
  }
  if (const LevelInfo* level = hud->currentLevel()) v.gates = level->checkPoints.size();
  const Replay& run = recorder->run();
  v.started = recorder->started();
  v.finished = run.steps > 0;
  // The recorder counts from the scene's start, so startStep is taken off: step 350 with a
  // startStep of 100 and a fixedStep of 0.02 shows 5 s. Once finished, the run's own count holds
  // the time still.
  const uint32_t steps = v.finished ? run.steps : v.started ? recorder->step() - run.startStep : 0;
  v.runSeconds = steps * run.fixedStep;
  for (uint32_t s : run.splits) v.splits.push_back(s * run.fixedStep);
  return v;
}

}  // namespace game
