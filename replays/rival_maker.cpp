/*
 * Turns a replay into a rival by playing it again a slice of time per call. The first work() call
 * starts the world, each call steps it until the budget is spent, and after the last frame
 * finish() compares the outcome with the recording and sets either rival or problem. refusal()
 * stands apart: work() does not call it, so a caller has to ask it beforehand.
 */
#include "replays/rival_maker.hpp"

#include <chrono>
#include <cstdio>

#include "gameplay/run_recorder.hpp"

namespace game {

std::string RivalMaker::refusal(const Replay& replay, uint64_t currentHash, double fixedStep) {
  const RunOrigin& origin = replay.origin;
  if (origin.version != kGameVersion) {
    return "recorded by Gatecrash " + origin.version + ", and this is " + std::string(kGameVersion);
  }
  if (origin.dataHash != currentHash) {
    return "recorded on another version of the course of level " + std::to_string(origin.level) +
           " (or of the vehicles)";
  }
  // Compared exactly, with no tolerance: the two must be the same double.
  if (replay.fixedStep != fixedStep) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "recorded at a physics step of %.4f s, and this game's is %.4f s",
                  replay.fixedStep, fixedStep);
    return text;
  }
  return {};
}

RivalMaker::RivalMaker(std::shared_ptr<const Replay> replay, std::string from,
                       ReplayWorld::SetUp setUp)
    : replay_(std::move(replay)), from_(std::move(from)), setUp_(std::move(setUp)) {}

bool RivalMaker::work(double budget) {
  if (done_) return true;
  if (!world_) {
    world_ = ReplayWorld::start(replay_, setUp_, problem);
    if (!world_) {
      done_ = true;
      return true;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  // The clock is read after a frame, so a call plays at least one frame if any is left and can
  // overrun by the length of one. Starting the world above is not counted in the budget.
  while (world_->step()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budget)
      return false;
  }
  finish();
  return true;
}

double RivalMaker::progress() const {
  if (done_) return 1.0;
  // Guards against a world not yet started and against dividing by zero frames.
  return world_ && world_->frames() > 0 ? double(world_->frame()) / double(world_->frames()) : 0.0;
}

void RivalMaker::finish() {
  done_ = true;
  // The recording's frames end where it reached the finish; one that strays is played on a
  // little past it, as a check would, to say how it ended.
  const std::optional<Replay> played = world_->playToEnd();
  problem = replayDifference(*replay_, played ? &*played : nullptr);
  if (!problem.empty()) return;
  const Replay& r = *replay_;
  RunRecord run;
  run.level = r.origin.level;
  run.vehicle = r.origin.vehicle;
  run.steps = r.steps;
  run.fixedStep = r.fixedStep;
  run.splits = r.splits;
  run.version = r.origin.version;
  run.dataHash = r.origin.dataHash;
  // The lambda returns by value, so the ghost is a copy that outlives the reset of the world
  // below.
  Ghost ghost = world_->inside([] { return RunRecorder::instance->poses(); });
  rival = Rival{std::move(ghost), run, from_};
  world_.reset();
}

}  // namespace game
