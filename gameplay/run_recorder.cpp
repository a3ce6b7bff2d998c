#include "gameplay/run_recorder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/player_courses.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "progress/progress_keys.hpp"

namespace game {

namespace {
const engine::Color kAhead{0.2f, 0.9f, 0.3f, 1.0f};
const engine::Color kBehind{1.0f, 0.25f, 0.2f, 1.0f};
}  // namespace

void RunRecorder::onCreate() {
  instance = this;
}

// Its first frame is the scene's first, so the frames it keeps are all of the scene's.
void RunRecorder::onStart() {
  if (!setUp_) setUp();
}

bool RunRecorder::setUp() {
  const HudCameraScript* hud = HudCameraScript::instance.get();
  const LevelInfo* level = hud ? hud->currentLevel() : nullptr;
  if (!level || hud->launch().mode != 1) return false;
  vehicleNumber_ = hud->launch().vehicle;
  int32_t recordLevel = hud->levelpref;
  uint64_t hash = 0;
  const auto* courses = runtime().system<content::PlayerCourses>();
  if (courses && courses->chosen()) {
    hash = playerCourseDataHash(courses->chosen()->course);
    recordLevel = playerCourseLevel(hash);
    // A course tried out from the editor is timed, never recorded.
    keeps_ = !courses->tryingOut();
  } else {
    hash = courseDataHash(hud->levelpref);
  }
  run_.origin = {std::string(kGameVersion), hash, recordLevel, vehicleNumber_};
  run_.fixedStep = runtime().clock().fixedStep();
  poses_.origin = run_.origin;
  medals_ = level->medals;
  if (auto* book = keeps_ ? runtime().system<RecordBook>() : nullptr) {
    book->setLastRun({});
    best_ = book->best(run_.origin.level, vehicleNumber_, run_.origin.dataHash);
    ghostTrack_ = book->ghost(run_.origin.level, vehicleNumber_, run_.origin.dataHash);
  }
  pace_ = best_;
  ghostVehicle_ = vehicleNumber_;
  takeRival();
  if (ghost) {
    ghost->setActive(ghostShown());
    for (size_t i = 0; i < ghost->childCount(); ++i)
      ghost->child(i).setActive(static_cast<int32_t>(i) + 1 == ghostVehicle_);
  }
  setUp_ = true;
  return true;
}

// A rival handed over for this level, recorded on this course's data, is raced in place of
// the best run: its ghost drives in its own vehicle, and the gaps are against its times.
void RunRecorder::takeRival() {
  const auto* handOver = runtime().system<ReplayHandOver>();
  if (!handOver || !handOver->rival) return;
  const Rival& rival = *handOver->rival;
  if (rival.run.level != run_.origin.level || rival.ghost.origin.dataHash != run_.origin.dataHash)
    return;
  pace_ = rival.run;
  ghostTrack_ = rival.ghost;
  ghostVehicle_ = rival.run.vehicle;
  racingRival_ = true;
}

engine::SceneObject* RunRecorder::vehicle() const {
  const HudCameraScript* hud = HudCameraScript::instance.get();
  return hud ? hud->target.get() : nullptr;
}

// step_ is not rewound here, so call this before the first counted step, or the replay would begin
// partway through its inputs.
void RunRecorder::playBack(Replay replay) {
  playback_ = std::move(replay);
  nextReset_ = 0;
}

void RunRecorder::applyPlayback(engine::SceneObject& car) {
  auto& input = runtime().input();
  // The recorded input is what reached the wheels, so the on-screen controls no longer gate it.
  if (auto* controller = car.get<engine::VehicleController>()) controller->inputGate = {};
  const engine::DrivingInput in =
      step_ < playback_->inputs.size() ? playback_->inputs[step_] : engine::DrivingInput{};
  input.setAnalog(in.steer, in.throttle, in.brake);
  input.setKey(engine::Key::Handbrake, in.handbrake);
  // The loop applies every reset that is due, in stored order, and noteReset copies each one into
  // the new recording at the current step.
  while (nextReset_ < playback_->resets.size() && playback_->resets[nextReset_].step <= step_) {
    car.setPosition(playback_->resets[nextReset_].position);
    noteReset(playback_->resets[nextReset_].position);
    ++nextReset_;
  }
}

void RunRecorder::onFixedUpdate() {
  if (!setUp_ && !setUp()) return;
  if (finished_) return;
  engine::SceneObject* car = vehicle();
  if (!car) return;
  // Playback goes first, so the replayed input is set before currentInput is read below.
  if (playback_) applyPlayback(*car);
  const auto* controller = car->get<engine::VehicleController>();
  // An entry is stored even without a controller, which keeps inputs[step_] matched to its step.
  run_.inputs.push_back(controller ? controller->currentInput() : engine::DrivingInput{});
  const HudCameraScript* hud = HudCameraScript::instance.get();
  // A replay starts at its recorded step, whatever the on-screen controls show; a live run starts
  // when they become active.
  const bool letGo = playback_ ? step_ >= playback_->startStep
                               : hud && hud->controls && hud->controls->activeInHierarchy();
  if (!started_ && letGo) {
    started_ = true;
    run_.startStep = step_;
  }
  // The start step is included, so the first pose belongs to startStep.
  if (started_) poses_.poses.push_back({car->position(), car->rotation()});
  ++step_;
}

Pose RunRecorder::ghostPose(const Ghost& track, uint32_t stepsSinceStart) {
  if (track.poses.empty()) return {};
  // Past its end the ghost stays at its last pose: with 300 poses, step 450 reads index 299. The
  // empty case must return earlier, because size() - 1 would wrap around.
  return track.poses[std::min<size_t>(stepsSinceStart, track.poses.size() - 1)];
}

void RunRecorder::onLateUpdate() {
  if (setUp_ && !framesKept_) {
    const engine::Clock& clock = runtime().clock();
    run_.frames.push_back({clock.frameRealTicks(), clock.frameTimeScale()});
    framesKept_ = finished_;
  }
  if (ghost && ghostTrack_) {
    // The switch in the pause menu's options takes effect at once.
    ghost->setActive(ghostShown());
    const Pose p = ghostPose(*ghostTrack_, started_ ? step_ - run_.startStep : 0);
    ghost->setPosition(p.position);
    ghost->setRotation(p.rotation);
  }
  if (splitPanel && splitUntil_ >= 0.0 && runtime().clock().time() >= splitUntil_) {
    splitPanel->setActive(false);
    splitUntil_ = -1.0;
  }
}

std::string RunRecorder::gapText(double gap) {
  // Signed by the hundredths shown, so a gap too small to show reads as a tie, not "-0.00".
  const double hundredths = std::round(gap * 100.0);
  if (hundredths == 0.0) return "0.00";
  char text[32];
  std::snprintf(text, sizeof text, "%c%.2f", hundredths < 0.0 ? '-' : '+',
                std::abs(hundredths) / 100.0);
  return text;
}

void RunRecorder::gatePassed(int32_t count) {
  if (!started_ || finished_) return;
  const uint32_t at = step_ - run_.startStep;
  run_.splits.push_back(at);
  if (!pace_ || count < 1 || static_cast<size_t>(count) > pace_->splits.size()) return;
  const double gap = splitGap(at, pace_->splits[static_cast<size_t>(count) - 1], run_.fixedStep);
  if (!splitText) return;
  splitText->text = gapText(gap);
  // Red only when it reads as behind: a tie is shown as level with the best.
  splitText->color = splitText->text.front() == '+' ? kBehind : kAhead;
  if (splitPanel) splitPanel->setActive(true);
  splitUntil_ = runtime().clock().time() + splitShowFor;
}

void RunRecorder::noteReset(const engine::Vec3& position) {
  if (finished_) return;
  run_.resets.push_back({step_, position});
}

void RunRecorder::finishReached() {
  if (!started_ || finished_) return;
  finished_ = true;
  // Setting finished_ also stops onFixedUpdate, so the wait between the finish and the level's
  // completion adds no steps, inputs or poses.
  run_.steps = step_ - run_.startStep;
  if (const engine::SceneObject* car = vehicle())
    run_.finalPose = {car->position(), car->rotation()};
}

void RunRecorder::levelCompleted() {
  if (!finished_ || submitted_) return;
  submitted_ = true;
  auto* book = keeps_ ? runtime().system<RecordBook>() : nullptr;
  if (!book) return;
  RunRecord record;
  record.level = run_.origin.level;
  record.vehicle = vehicleNumber_;
  record.steps = run_.steps;
  record.fixedStep = run_.fixedStep;
  record.splits = run_.splits;
  record.recordedAt = utcNow();
  record.dataHash = run_.origin.dataHash;
  // A replayed run is the old run again, not a new one to record.
  const bool newBest = !playback_ && book->submit(record, poses_, run_);
  RunSummary summary;
  summary.level = record.level;
  summary.vehicle = record.vehicle;
  summary.seconds = record.seconds();
  summary.replay = std::make_shared<const Replay>(run_);
  summary.newBest = newBest;
  if (newBest) {
    summary.best = record.seconds();
  } else if (best_) {
    summary.best = std::min(best_->seconds(), record.seconds());
  }
  summary.medal = medalFor(record.seconds(), medals_);
  book->setLastRun(summary);
}

}  // namespace game
