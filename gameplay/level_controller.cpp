/*
 * Runs one timed level from scene load to its outcome. onCreate reads the stored launch choice and
 * LStart places the vehicle; if that does not set setUp_, the scene goes back to the main menu and
 * the frame updates stay idle. Two timers then run side by side: the countdown, a chain of
 * one-second real-time steps from two to HideShow, and mytime, which loses each frame's delta
 * time. Completion, failure and a spent clock all end in endLevel, which stores the outcome and
 * switches scene.
 */
#include "gameplay/level_controller.hpp"

#include <cmath>
#include <cstdio>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/level_ending.hpp"
#include "gameplay/run_recorder.hpp"
#include "names/game_names.hpp"
#include "progress/launch_choice.hpp"
#include "progress/progress_keys.hpp"
#include "services/ads_manager.hpp"
#include "vehicle/chase_camera.hpp"

namespace game {

namespace {
constexpr int32_t kScoreStep = 10;
constexpr double kCountdownStep = 1.0;
constexpr double kSceneWait = 2.0;
constexpr float kResetLift = 3.0f;

void setVehicleControl(const engine::Ref<engine::SceneObject>& vehicle, bool on) {
  if (!vehicle) return;
  if (auto* controller = vehicle->get<engine::VehicleController>()) controller->setEnabled(on);
}
}  // namespace

void HudCameraScript::onCreate() {
  instance = this;
  if (AdsManager::Instance) AdsManager::Instance->ShowBannerAdmob();
  startCountdownInSight();
  show(Loading, true);
  show(controls, false);

  // A course of the player's own is played whatever "Level" holds.
  launch_ = readLaunchChoice(runtime().prefs(), courseSlot == 0);
  // Any mode other than 1 or 2 leaves setUp_ false and ends in the fallback below.
  if (launch_.mode == 2) {
    LStart();
    if (setUp_) {
      box = runtime().findWithTag(tags::Box);
      show(box, false);
    }
  }
  if (launch_.mode == 1) LStart();
  if (!setUp_) {
    std::string problem = launch_.problem;
    // No problem in the choice itself means that LStart turned it down against this scene's own
    // lists.
    if (problem.empty())
      problem = "the scene has no vehicle, level record or spawn point for the stored choice";
    problem.insert(0, "GamePlay: ");
    problem += "; going back to the main menu";
    runtime().log().warn(problem);
    runtime().loadScene(scene_names::MainMenu);
  }
}

void HudCameraScript::onUpdate() {
  if (!setUp_) return;
  // This object rides along with the vehicle, which gives ResetCar1 the point it lifts from.
  if (target) {
    object().setPosition(target->position());
  }
  // Behind a full-window overlay (an ad brought along from the menus) the level waits: the
  // player sees the countdown from its first number and the clock from its first second.
  startCountdownInSight();
  if (!runtime().overlayCovers()) TimeCalcultion();
}

void HudCameraScript::startCountdownInSight() {
  // Called at creation and again on each update, so the flag keeps a second countdown from
  // starting.
  if (countdownStarted_ || runtime().overlayCovers()) return;
  countdownStarted_ = true;
  runtime().afterRealtime(kCountdownStep, *this, [this] { two(); });
}

bool HudCameraScript::storedChoiceValid() const {
  const int32_t vehicle = launch_.vehicle;
  const int32_t level = playedLevel();
  // Only upper bounds are compared below, so the index arithmetic depends on playable() having
  // refused numbers under 1.
  if (!launch_.playable()) return false;
  if (vehicle > static_cast<int32_t>(Cars.size()) || !Cars[vehicle - 1]) return false;
  if (level > static_cast<int32_t>(levels.size()) || !levels[level - 1].EndPoint) return false;
  if (!loaderspawnobj || level > static_cast<int32_t>(loaderspawnobj->childCount())) return false;
  // LStart takes the spawn pose from the first child of the level's point, so a point without
  // children is refused here.
  return loaderspawnobj->child(level - 1).childCount() > 0;
}

// Returning early leaves setUp_ false, which is how onCreate learns of the refusal; the flag is
// therefore set last.
void HudCameraScript::LStart() {
  if (!storedChoiceValid()) return;
  // Leaving from the pause panel through restart or Menu resets the time scale but not the audio,
  // so the audio pause is lifted here.
  runtime().audio().setPaused(false);
  show(controls, false);
  target = Cars[launch_.vehicle - 1];
  levelpref = playedLevel();
  runtime().screen().neverSleep = true;
  const LevelInfo& record = levels[levelpref - 1];
  if (engine::SceneObject* group = record.EndPoint->parent()) group->setActive(true);
  CurrentEndPoint = record.EndPoint;
  Loader = Cars[launch_.vehicle - 1];
  show(Loader, true);
  // The points are appended, so the index below fits only if Spawnpoints was empty on entry. Level
  // 3 then uses entry 2 and takes the pose of that entry's first child.
  for (const auto& point : loaderspawnobj->children()) Spawnpoints.emplace_back(point.get());
  const int32_t level = playedLevel();
  const engine::SceneObject& spawn = Spawnpoints[level - 1]->child(0);
  Loader->setPosition(spawn.position());
  Loader->setRotation(spawn.rotation());
  mytime = levels[level - 1].levelTime;
  setVehicleControl(target, true);
  // The chase camera follows the vehicle chosen, framed for its size.
  if (OutSideCamera) {
    if (auto* chase = OutSideCamera->get<SmoothFollowCSharp>()) chase->follow(launch_.vehicle - 1);
  }
  show(Loading, false);
  setUp_ = true;
}

// Counted from the start of the countdown, "2" appears after 1 second, "1" after 2, "GO" after 3,
// and HideShow reveals the controls after 4.
void HudCameraScript::two() {
  show(Loading, false);
  if (GoText) GoText->text = "2";
  runtime().afterRealtime(kCountdownStep, *this, [this] { three(); });
}

void HudCameraScript::three() {
  if (GoText) GoText->text = "1";
  runtime().afterRealtime(kCountdownStep, *this, [this] { Go(); });
}

void HudCameraScript::Go() {
  if (GoText) GoText->text = "GO";
  runtime().afterRealtime(kCountdownStep, *this, [this] { HideShow(); });
}

// The countdown runs in real time, so it may end under the pause panel; the controls then
// wait for the resume.
void HudCameraScript::HideShow() {
  if (GoText) GoText->object().setActive(false);
  show(counter, false);
  countdownOver_ = true;
  show(controls, !isPause);
}

void HudCameraScript::TimeCalcultion() {
  // The test comes before the subtraction, so the run ends one frame after the clock passes zero:
  // 0.01 left minus a 0.02 frame gives -0.01, still shown as "0Sec", and the next call ends it.
  // The negated form also ends the run when mytime is not a number.
  if (!(mytime >= 0.0f)) {
    TimeOver();
    return;
  }
  mytime -= runtime().clock().deltaTime();
  if (timeRemaning) timeRemaning->text = clockText(mytime);
}

std::string HudCameraScript::clockText(float seconds) {
  // Fractions are cut, not rounded: 59.9 reads "59Sec" and 60.0 reads "1:00".
  const auto s = static_cast<int64_t>(std::trunc(seconds));
  if (seconds < 60.0f) {
    std::string text = std::to_string(s);
    text += "Sec";
    return text;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                static_cast<long long>(s % 60));
  return text;
}

const LevelInfo* HudCameraScript::currentLevel() const {
  if (!setUp_ || levelpref < 1 || levelpref > static_cast<int32_t>(levels.size())) return nullptr;
  return &levels[levelpref - 1];
}

void HudCameraScript::scoreadd() {
  gscore = progress::saturatingAdd(gscore, kScoreStep);
  if (scoreshow) scoreshow->text = std::to_string(gscore);
}

void HudCameraScript::ResetCar1() {
  if (!target) return;
  // Only the position is set, so the vehicle keeps its rotation; from height 1 it is put at height
  // 4.
  target->setPosition(object().position() + engine::Vec3(0.0f, kResetLift, 0.0f));
  if (auto* recorder = RunRecorder::instance.get()) recorder->noteReset(target->position());
}

void HudCameraScript::LevelComplete() {
  show(controls, false);
  // The recorder hears of the finish before endLevel asks for the scene switch. The stored time is
  // whole seconds left, so 41.8 becomes 41.
  if (auto* recorder = RunRecorder::instance.get()) recorder->levelCompleted();
  endLevel(runtime(), progress::kLevelComplete, progress::kLevelPays,
           static_cast<int32_t>(std::trunc(mytime)));
}

void HudCameraScript::LevelFailed() {
  gameOver = true;
  show(controls, false);
  endLevel(runtime(), progress::kCrash, 0, 0);
}

// Leaves the controls as they are; the scene switch at the end of the frame takes them away.
void HudCameraScript::TimeOver() {
  gameOver = true;
  endLevel(runtime(), progress::kTimeUp, 0, 0);
}

void HudCameraScript::playClickSound() {
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(click);
}

void HudCameraScript::pauseFunction() {
  playClickSound();
  setVehicleControl(target, false);
  show(controls, false);
  // HideShow reads this flag, so a countdown that ends during the pause does not bring the
  // controls up.
  isPause = true;
  runtime().setTimeScale(0.0f);
  runtime().audio().setPaused(true);
  show(pauseMenu, true);
}

void HudCameraScript::resumeFunction() {
  playClickSound();
  setVehicleControl(target, true);
  // Not before "GO": a pause during the countdown resumes into the rest of it.
  show(controls, countdownOver_);
  isPause = false;
  runtime().audio().setPaused(false);
  show(pauseMenu, false);
  runtime().setTimeScale(1.0f);
}

void HudCameraScript::restart() {
  playClickSound();
  if (AdsManager::Instance) AdsManager::Instance->ShowIron_Applovin();
  // A pause leaves the time scale at 0, so it is restored before the load is scheduled with
  // after(), which is not the real-time timer the countdown uses.
  runtime().setTimeScale(1.0f);
  show(Loading, true);
  runtime().after(kSceneWait, *this, [this] { runtime().loadSceneAsync(scene_names::GamePlay); });
}

void HudCameraScript::Menu() {
  playClickSound();
  if (AdsManager::Instance) {
    AdsManager::Instance->HideBanner();
    AdsManager::Instance->ShowFacebook_Applovin();
  }
  runtime().setTimeScale(1.0f);
  show(Loading, true);
  runtime().after(kSceneWait, *this, [this] { runtime().loadSceneAsync(scene_names::MainMenu); });
}

}  // namespace game
