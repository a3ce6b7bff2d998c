/*
 * Builds a world from a recorded run, steps it through the recording and shows it with labels,
 * bars and a choice of cameras. onStart takes the run from the hand-over and startWorld builds its
 * world. Each onUpdate then either carries a seek on or plays at the chosen speed, and afterwards
 * sets sound, camera and labels from the state reached. The buttons and the seek bar mostly just
 * change that state. The world is only ever stepped forward, so a seek back replaces it, along
 * with the sound and camera that belong to it. After a failure there is no world, hence the tests
 * of world_.
 */
#include "replays/replay_viewer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/mesh.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "replays/screen_text.hpp"

namespace game {

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kLookDown = 17.0f;
constexpr float kOrbitTurn = 12.0f;  // degrees a second, by itself
constexpr float kOrbitDrag = 6.0f;   // degrees per unit of the pointer's axes
constexpr float kOrbitLowest = 4.0f, kOrbitHighest = 70.0f;
// The viewer's own camera outranks every camera of the level while it is in use.
constexpr int kViewDepth = 1000;
// A slow machine falls behind the recording rather than stalling the window.
constexpr double kPlayBudget = 0.1;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

using replay_screens::fillBar;
using replay_screens::seconds;
using replay_screens::setText;

// Walks up the parents, so a part of the vehicle counts as the vehicle; null gives false.
bool isOrUnder(const engine::SceneObject* o, const engine::SceneObject* root) {
  for (; o; o = o->parent()) {
    if (o == root) return true;
  }
  return false;
}

}  // namespace

void ReplayViewer::onStart() {
  if (seekBar) {
    seekBar->onPointerDown.push_back(engine::bind(*this, &ReplayViewer::onSeekBarPressed));
    seekBar->onDrag.push_back(engine::bind(*this, &ReplayViewer::onSeekBarDragged));
    seekBar->onEndDrag.push_back(engine::bind(*this, &ReplayViewer::onSeekBarReleased));
  }
  if (pictureDrag) {
    // The handlers test the Ref, so a drag event that comes once the viewer is gone does nothing.
    engine::Ref<ReplayViewer> self(*this);
    pictureDrag->onDrag.push_back([self] {
      if (self) self->draggingPicture_ = true;
    });
    pictureDrag->onEndDrag.push_back([self] {
      if (self) self->draggingPicture_ = false;
    });
  }
  if (busy) busy->setActive(false);
  if (problem) problem->setActive(false);
  const auto* handOver = runtime().system<ReplayHandOver>();
  if (!handOver || !handOver->watch || !handOver->watch->replay) {
    showProblem("There is no replay to watch.");
    return;
  }
  replay_ = handOver->watch->replay;
  backTo_ = handOver->watch->backTo;
  setText(titleText, titleOf(*replay_));
  setText(aboutText, handOver->watch->about);
  setText(recordedText, "of " + seconds(replay_->steps * replay_->fixedStep));
  // A run of a course not in the list has no road here, so trackside_ stays empty; the run itself
  // still plays.
  if (const Course* course = courseOf(*replay_)) trackside_.emplace(course->road);
  startWorld();
}

const ReplayViewer::Course* ReplayViewer::courseOf(const Replay& replay) const {
  for (const Course& c : courses) {
    if (c.number == replay.origin.level) return &c;
  }
  return nullptr;
}

std::string ReplayViewer::titleOf(const Replay& replay) const {
  const Course* course = courseOf(replay);
  // Vehicle numbers count from 1, so 2 reads vehicleNames[1]. A number outside the list is shown
  // as it is, such as "vehicle 0".
  const int32_t v = replay.origin.vehicle;
  const std::string vehicle = v >= 1 && static_cast<size_t>(v) <= vehicleNames.size()
                                  ? vehicleNames[v - 1]
                                  : "vehicle " + std::to_string(v);
  return (course ? course->name : "Level " + std::to_string(replay.origin.level)) + " - " +
         vehicle + " - " + seconds(replay.steps * replay.fixedStep);
}

void ReplayViewer::onDestroy() {
  // The world goes with this behaviour; the window must not draw it after.
  runtime().showWorld(nullptr);
}

// Used both at the start and for a seek back. False means that showProblem has run and world_ is
// null, so the caller must not go on to step it.
bool ReplayViewer::startWorld() {
  std::string error;
  // The world is heard through the game's own sound, at the game's volumes, from its first frame.
  engine::Audio& heard = runtime().audio();
  const auto setUp = [this, &heard](engine::Runtime& world) {
    auto sound = std::make_unique<RelayedSound>(heard);
    // Noted before ownership passes to the world's audio. If the start then fails, showProblem
    // clears the pointer.
    sound_ = sound.get();
    world.audio().setBackend(std::move(sound));
    world.audio().setMasterVolume(heard.masterVolume());
    for (auto group : {engine::SoundGroup::Effects, engine::SoundGroup::Engine})
      world.audio().setGroupVolume(group, heard.groupVolume(group));
    return worldSetUp(world);
  };
  auto fresh = ReplayWorld::start(replay_, setUp, error);
  if (!fresh) {
    showProblem("This replay cannot be played: " + error + ".");
    return false;
  }
  // The old world is drawn until the new one can be.
  runtime().showWorld(&fresh->runtime());
  // This destroys the old world, so it has to come after the window has been turned to the new
  // one.
  world_ = std::move(fresh);
  // Off until a view of the viewer's own is chosen (see placeCamera).
  engine::SceneObject& eye = world_->runtime().createObject("ViewerCamera");
  eye.add<engine::Camera>().depth = kViewDepth;
  eye.setActive(false);
  viewCamera_ = eye;
  if (trackside_) trackside_->reset();
  due_ = 0.0;
  return true;
}

// The window lets go of the world before it is destroyed. The target goes too, so no seek is left
// waiting for a world that is not there.
void ReplayViewer::showProblem(const std::string& text) {
  runtime().showWorld(nullptr);
  world_.reset();
  sound_ = nullptr;
  target_.reset();
  if (busy) busy->setActive(false);
  if (problem) problem->setActive(true);
  setText(problemText, text);
}

void ReplayViewer::onUpdate() {
  if (!world_) return;
  // Unscaled, so the game's own time scale does not alter the playback; speed() alone does.
  const double dt = runtime().clock().unscaledDeltaTime();
  if (target_) {
    carryOnSeeking();
  } else if (playing_) {
    playOn(dt * speed());
  }
  // carryOnSeeking may have failed to build the world afresh and left none.
  if (!world_) return;
  if (draggingPicture_) {
    const engine::Input& in = runtime().input();
    orbitYaw_ += in.axis("Mouse X") * kOrbitDrag;
    orbitPitch_ =
        std::clamp(orbitPitch_ - in.axis("Mouse Y") * kOrbitDrag, kOrbitLowest, kOrbitHighest);
  } else {
    orbitYaw_ += kOrbitTurn * static_cast<float>(dt);
  }
  // Sent at each update because a rebuilt world has a new sound, which starts at rate 1. playing_
  // can stay true through a seek, so target_ is tested as well.
  if (sound_) {
    sound_->setRate(speed());
    sound_->setHeard(playing_ && !target_);
  }
  const RunView view = world_->view();
  placeCamera(view);
  showRun(view);
}

// Plays a recorded frame once its whole length has gathered in due_, and keeps the rest for the
// next update. With recorded frames and window updates of 0.02 s, 4x gathers 0.08 s and plays
// about four frames an update, while 0.25x gathers 0.005 s and plays one about every fourth
// update.
void ReplayViewer::playOn(double seconds) {
  due_ += seconds;
  const auto start = Clock::now();
  while (!world_->atEnd()) {
    const size_t f = world_->frame();
    const double length = world_->timeAt(f + 1) - world_->timeAt(f);
    if (length > due_) break;
    due_ -= length;
    world_->step();
    if (since(start) > kPlayBudget) {
      // The time owed is dropped; if kept, it would push the following updates over the budget
      // too.
      due_ = 0.0;
      break;
    }
  }
  if (world_->atEnd()) {
    playing_ = false;
    due_ = 0.0;
  }
}

// Only notes the target; carryOnSeeking does the stepping. The moment is clamped to the run, so 5
// s back from 3 s is 0. Each call decides afresh on a rebuild: with the world at frame 500, a seek
// to 100 asks for one, and a seek to 600 before the next update withdraws it.
void ReplayViewer::seekTo(double at) {
  if (!world_) return;
  const size_t frame = world_->frameAt(std::clamp(at, 0.0, world_->duration()));
  target_ = frame;
  rebuild_ = frame < world_->frame();
  seekFrom_ = rebuild_ ? 0 : world_->frame();
  // Going back builds the world afresh first, which takes a moment: say so before it starts.
  if (busy) busy->setActive(rebuild_);
  if (busyFill) busyFill->rect.w = 0.0f;
}

void ReplayViewer::carryOnSeeking() {
  if (rebuild_) {
    rebuild_ = false;
    if (!startWorld()) return;
  }
  const auto start = Clock::now();
  while (world_->frame() < *target_ && since(start) < kSeekBudget) world_->step();
  // A short forward seek ends here in its first update, so the progress bar never flashes up for
  // it.
  if (world_->frame() >= *target_) {
    target_.reset();
    due_ = 0.0;
    if (busy) busy->setActive(false);
    return;
  }
  if (busy) busy->setActive(true);
  // The divisor is not zero, as the target still lies beyond the current frame. Seeking from 200
  // to 600, frame 300 fills a quarter.
  fillBar(busyFill, double(world_->frame() - seekFrom_) / double(*target_ - seekFrom_));
}

void ReplayViewer::placeCamera(const RunView& view) {
  engine::SceneObject* eye = viewCamera_.get();
  if (!eye) return;
  // The chase view is the level's own camera, as the player saw it.
  const bool own = camera_ != ViewerCamera::Chase && view.vehicle;
  // Acts only on a change. A new world's eye starts inactive, so after a rebuild this also hides
  // the chase objects of the new world.
  if (own != eye->activeSelf()) {
    eye->setActive(own);
    showChaseOnly(!own);
  }
  if (!own) return;
  const Vec3 at = view.vehicle->position();
  const engine::Quat turn = view.vehicle->rotation();
  CameraPose pose;
  switch (camera_) {
    case ViewerCamera::Orbit:
      pose = orbitPose(at + engine::kUp * 0.8f, orbitYaw_, orbitPitch_, orbitDistance);
      break;
    case ViewerCamera::Seat: {
      // Vehicle 1 reads seats[0]. Numbers below 1 are taken as 1, and one past the list gets a
      // default eye point.
      const size_t v = static_cast<size_t>(std::max(view.vehicleNumber, 1) - 1);
      pose = seatPose(at, turn, v < seats.size() ? seats[v] : Vec3(0.0f, 1.2f, 0.3f), kLookDown);
      break;
    }
    case ViewerCamera::Trackside: {
      if (!trackside_) return;
      const auto* physics = world_->runtime().system<engine::Physics>();
      const engine::SceneObject* vehicle = view.vehicle;
      // The line is clear when the ray meets nothing, or meets the vehicle itself first. Without
      // physics every line counts as clear.
      const ClearSight clear = [physics, vehicle](const Vec3& from, const Vec3& to) {
        if (!physics) return true;
        const Vec3 along = to - from;
        const float length = glm::length(along);
        const auto hit = physics->raycast(from, along / length, length);
        return !hit || isOrUnder(hit->object, vehicle);
      };
      pose = trackside_->follow(at, turn * engine::kForward, clear);
      break;
    }
    case ViewerCamera::Chase:
      return;
  }
  eye->setPosition(pose.position);
  eye->setRotation(pose.rotation);
  auto* lens = eye->get<engine::Camera>();
  lens->fieldOfView = pose.fieldOfView;
  lens->nearClip = pose.nearClip;
}

// Only drawing changes: the objects stay active, so the world plays as it was recorded.
void ReplayViewer::showChaseOnly(bool on) {
  // Paths are looked up on each switch, since a seek back replaces the world's objects; one that
  // is not found is passed over.
  for (const std::string& path : chaseOnly) {
    const engine::SceneObject* o = world_->runtime().find(path);
    if (!o) continue;
    std::vector<engine::MeshRenderer*> looks;
    o->getAllInChildren(looks, true);
    for (engine::MeshRenderer* look : looks) look->setEnabled(on);
  }
}

void ReplayViewer::showRun(const RunView& view) {
  setText(clockText, view.clock);
  setText(scoreText, view.score);
  setText(speedText, view.speed);
  setText(runTimeText, seconds(view.runSeconds));
  char line[64];
  std::snprintf(line, sizeof line, "Gate %zu of %zu", view.splits.size(), view.gates);
  setText(gatesText, view.finished ? std::string("Finished") : std::string(line));
  // One line for each gate passed, then the finish: a run finished after two gates gives three
  // lines.
  std::string splits;
  for (size_t i = 0; i < view.splits.size(); ++i) {
    std::snprintf(line, sizeof line, "%sGate %zu  %s", i ? "\n" : "", i + 1,
                  seconds(view.splits[i]).c_str());
    splits += line;
  }
  if (view.finished)
    splits += (splits.empty() ? "" : "\n") + ("Finish  " + seconds(view.runSeconds));
  setText(splitsText, splits);
  std::snprintf(line, sizeof line, "%gx", static_cast<double>(speed()));
  setText(playSpeedText, line);
  if (playButton) playButton->text = playing_ ? "Pause" : world_->atEnd() ? "Again" : "Play";
  if (cameraButton) cameraButton->text = viewerCameraName(camera_);
  fillBar(seekFill,
          world_->duration() > 0.0 ? world_->timeAt(world_->frame()) / world_->duration() : 0.0);
}

void ReplayViewer::PlayPause() {
  playClick();
  if (!world_) return;
  // At the end there is nothing left to play, so the button starts the run over. While a seek is
  // pending the world is about to move, so it just toggles.
  if (world_->atEnd() && !target_) {
    seekTo(0.0);
    playing_ = true;
    return;
  }
  playing_ = !playing_;
  due_ = 0.0;
}

void ReplayViewer::Faster() {
  playClick();
  speedIndex_ = std::min(speedIndex_ + 1, kSpeeds.size() - 1);
}

void ReplayViewer::Slower() {
  playClick();
  speedIndex_ = speedIndex_ > 0 ? speedIndex_ - 1 : 0;
}

void ReplayViewer::StepFrame() {
  playClick();
  playing_ = false;
  // During a seek the press still pauses, but adds no step of its own.
  if (world_ && !target_) world_->step();
}

void ReplayViewer::Restart() {
  playClick();
  seekTo(0.0);
  playing_ = true;
}

void ReplayViewer::JumpBack() {
  playClick();
  // Counts from a pending target if there is one, so quick presses add up: two from 30 s aim at
  // about 20 s.
  if (world_) seekTo(world_->timeAt(target_.value_or(world_->frame())) - kJumpSeconds);
}

void ReplayViewer::JumpForward() {
  playClick();
  if (world_) seekTo(world_->timeAt(target_.value_or(world_->frame())) + kJumpSeconds);
}

void ReplayViewer::NextCamera() {
  playClick();
  const auto at = std::find(kViewerCameras.begin(), kViewerCameras.end(), camera_);
  setCamera(kViewerCameras[(static_cast<size_t>(at - kViewerCameras.begin()) + 1) %
                           kViewerCameras.size()]);
}

void ReplayViewer::setCamera(ViewerCamera camera) {
  // Only a change to the orbit takes the vehicle's heading; choosing it again keeps the angle
  // reached.
  if (camera == ViewerCamera::Orbit && camera_ != camera && world_) {
    // It starts from behind the vehicle, where the chase view was.
    if (const RunView view = world_->view(); view.vehicle)
      orbitYaw_ = engine::eulerAngles(view.vehicle->rotation()).y;
  }
  camera_ = camera;
}

void ReplayViewer::Back() {
  playClick();
  if (backTo_.empty()) {
    runtime().quit();
  } else {
    runtime().loadScene(backTo_);
  }
}

void ReplayViewer::onSeekBarPressed() {
  if (!world_ || !seekBar) return;
  // A target left by an earlier drag must not be sought when this press is let go.
  dragTarget_.reset();
  seekTo(std::clamp(seekBar->pointer.x, 0.0f, 1.0f) * world_->duration());
}

// Forward is only a little more of the recording; going back starts the world over, so that
// waits until the bar is let go.
void ReplayViewer::onSeekBarDragged() {
  if (!world_ || !seekBar) return;
  const double at = std::clamp(seekBar->pointer.x, 0.0f, 1.0f) * world_->duration();
  const size_t frame = world_->frameAt(at);
  // Compared with where the world is, not with a pending target: at frame 300 on the way to 600, a
  // drag to 400 still needs no rebuild.
  if (frame >= world_->frame()) {
    dragTarget_.reset();
    seekTo(at);
  } else {
    dragTarget_ = frame;
  }
}

// Acts only when the drag ended behind the world's frame; presses and forward drags have already
// been sought.
void ReplayViewer::onSeekBarReleased() {
  if (!world_ || !dragTarget_) return;
  seekTo(world_->timeAt(*dragTarget_));
  dragTarget_.reset();
}

void ReplayViewer::playClick() {
  // The source is on the viewer's own object, outside the replay's world, so silencing the run
  // does not silence the click.
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(click);
}

}  // namespace game
