/*
 * Runs a free-mode session from picking the vehicle to reporting the outcome. onStart turns the
 * stored vehicle number into an index that selects the target, the object to activate and the
 * vehicle the cameras follow, then applies the first camera view. While the session runs, onUpdate
 * keeps this object at the target's position, which ResetCar1 later builds on. The menu handlers
 * share the time scale: pausing or asking to skip sets it to 0, and the ways out set it back to 1.
 * Completion, time-up and a confirmed skip all finish through endLevel.
 */
#include "gameplay/free_mode_game_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/driving_buttons.hpp"
#include "gameplay/level_ending.hpp"
#include "gameplay/star_hunt.hpp"
#include "names/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "vehicle/dashboard_camera.hpp"

namespace game {

namespace {
constexpr double kRestartWait = 2.0;
constexpr float kResetLift = 3.0f;

// Each view aims above the vehicle so that the road runs up to a horizon in the upper third of
// the picture, below the HUD's buttons, with the vehicle in the lower half.
struct ChaseView {
  float distance;
  float height;
  float lookHeight;
};
constexpr ChaseView kFarView{8.18f, 4.62f, 2.3f};
// Nearer and lower, so the vehicle's tail stays in the picture below that horizon.
constexpr ChaseView kNearView{7.0f, 3.5f, 1.75f};

}  // namespace

void FreeModeGameManager::onCreate() {
  instance = this;
}

// Converts the stored number, which counts from 1, to an index from 0. The shorter list sets the
// limit: with lists of 5 and 4, a stored 5 falls back to index 0. With an empty list the result is
// still 0, so callers must check it against the list they index.
size_t FreeModeGameManager::vehicleIndex() {
  const int32_t stored = progress::get(runtime().prefs(), progress::Vehicle);
  const size_t count = std::min(BicycleList.size(), vehicles.size());
  if (stored >= 1 && static_cast<size_t>(stored) <= count) return static_cast<size_t>(stored) - 1;
  runtime().log().warn("FreeMode: \"Vehicle\" is " + std::to_string(stored) + ", expected 1 to " +
                       std::to_string(count) + "; driving vehicle 1");
  return 0;
}

void FreeModeGameManager::onStart() {
  const size_t index = vehicleIndex();
  if (index < vehicles.size()) target = vehicles[index];
  runtime().screen().neverSleep = true;
  if (index < BicycleList.size()) Loader = BicycleList[index];
  if (Loader) {
    Loader->setActive(true);
    if (levelstart) {
      Loader->setPosition(levelstart->position());
      Loader->setRotation(levelstart->rotation());
    }
  }
  if (OutSideCamera) smoothFollowScript = OutSideCamera->get<SmoothFollowCSharp>();
  // The cameras ride with the vehicle chosen.
  if (smoothFollowScript) smoothFollowScript->follow(index);
  if (cameradash) {
    if (auto* seat = cameradash->get<DashboardCamera>()) seat->vehicle = index;
  }
  // Assigning isOn directly, not through setIsOn, shows the stored setting without running the
  // toggle's change handler.
  if (settingtoggle) settingtoggle->isOn = progress::get(runtime().prefs(), progress::Control) == 1;
  showDrivingButtons(runtime(), drivingButtons);
  // cameraPosition names the view the next switch will apply, so starting at 1 makes the call
  // below show the far view and leave 2 behind.
  cameraPosition = 1;
  switchCameraFunction();
}

void FreeModeGameManager::onUpdate() {
  if (target) object().setPosition(target->position());
}

void FreeModeGameManager::switchCameraFunction() {
  playClickSound();
  CameraTarget = runtime().findWithTag(tags::MainCamera);
  SmoothFollowCSharp* chase = smoothFollowScript.get();
  // A body longer than a car's 4 m takes the views farther back and up, as in the levels, so it
  // stays whole in the picture.
  const auto* controller = target ? target->get<engine::VehicleController>() : nullptr;
  const float length = controller ? controller->profile.chassisSize.z : 0.0f;
  // A 4 m body gives (4 + 3.5) / 7.5 = 1 and an 8 m body about 1.53. Shorter bodies, or no
  // controller (length 0), are held at 1.
  const float scale = std::max(1.0f, (length + 3.5f) / 7.5f);
  const auto setView = [chase, scale](const ChaseView& v) {
    if (!chase) return;
    chase->distance = v.distance * scale;
    chase->height = v.height * scale;
    chase->lookHeight = v.lookHeight * scale;
  };
  switch (cameraPosition) {
    case 1:
      show(maincamea, true);
      show(cameradash, false);
      show(greencam, false);
      show(blackcam, false);
      setView(kFarView);
      cameraPosition = 2;
      break;
    // Only the chase distances change here; the main camera stays on from view 1.
    case 2:
      setView(kNearView);
      cameraPosition = 3;
      break;
    case 3:
      show(maincamea, false);
      show(cameradash, true);
      show(greencam, true);
      show(blackcam, true);
      cameraPosition = 1;
      break;
    default:
      break;
  }
}

void FreeModeGameManager::ResetCar1() {
  if (!target) return;
  // The lift starts from the position copied in the last onUpdate, so a vehicle last seen at
  // height 1 is put at height 4.
  target->setPosition(object().position() + engine::Vec3(0.0f, kResetLift, 0.0f));
}

void FreeModeGameManager::SettingTootgle() {
  const bool on = settingtoggle && settingtoggle->isOn;
  // Stored before the buttons are refreshed, because showDrivingButtons goes by the setting. With
  // no toggle, 0 is stored.
  progress::set(runtime().prefs(), progress::Control, on ? 1 : 0);
  showDrivingButtons(runtime(), drivingButtons);
}

void FreeModeGameManager::PauseButton() {
  playClickSound();
  pauseFunction();
}

void FreeModeGameManager::pauseFunction() {
  isPause = true;
  runtime().setTimeScale(0.0f);
  show(pauseMenu, true);
}

void FreeModeGameManager::resumeFunction() {
  isPause = false;
  show(pauseMenu, false);
  runtime().setTimeScale(1.0f);
}

void FreeModeGameManager::skipLevelButtonClick() {
  playClickSound();
  // Time stays stopped until the yes or no handler sets the scale back to 1.
  runtime().setTimeScale(0.0f);
}

// A skipped run earns nothing: zeroing the outcome keys keeps the result screen from paying
// the previous run's earning again.
void FreeModeGameManager::skipLevelyesButton() {
  runtime().setTimeScale(1.0f);
  endLevel(runtime(), progress::kLevelSkipped, 0, 0);
}

void FreeModeGameManager::skipLevelNoButton() {
  runtime().setTimeScale(1.0f);
  // Also clears isPause and closes the pause menu, so answering no returns straight to driving.
  resumeFunction();
}

void FreeModeGameManager::restart() {
  playClickSound();
  // A restart may come while the scale is 0, so it is put back before the wait is scheduled.
  runtime().setTimeScale(1.0f);
  show(Loading, true);
  runtime().after(kRestartWait, *this, [this] { Wait(); });
}

void FreeModeGameManager::Wait() {
  runtime().loadScene(scene_names::FreeMode);
}

void FreeModeGameManager::Menu() {
  playClickSound();
  runtime().setTimeScale(1.0f);
  runtime().loadScene(scene_names::MainMenu);
}

void FreeModeGameManager::LevelComplete() {
  const StarHunt* clock = arenaClock.get();
  // Time left is passed on in whole seconds: 12.9 becomes 12, while an overrun or a missing clock
  // gives 0.
  const float left = clock ? std::max(0.0f, clock->timeLeft()) : 0.0f;
  endLevel(runtime(), progress::kLevelComplete, progress::kLevelPays,
           static_cast<int32_t>(std::trunc(left)));
}

void FreeModeGameManager::TimeOver() {
  endLevel(runtime(), progress::kTimeUp, 0, 0);
}

void FreeModeGameManager::playClickSound() {
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(click);
}

}  // namespace game
