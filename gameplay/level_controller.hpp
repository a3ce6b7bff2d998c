#pragma once
// HudCameraScript: the level controller of the "GamePlay" scene; places the chosen vehicle,
// runs the start countdown and the level clock, keeps the score and ends the level.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"
#include "gameplay/level_info.hpp"
#include "progress/launch_choice.hpp"

namespace game {

class HudCameraScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> pauseMenu;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::SceneObject> OutSideCamera;
  engine::Ref<engine::SceneObject> CameraTarget;
  bool isPause = false;
  bool gameOver = false;
  int32_t cameraPosition = 0;
  bool startPosition = false;
  bool endPosition = false;
  float mytime = 0.0f;
  float timeBarValue = 0.0f;
  float totalTime = 0.0f;
  int32_t earning = 0;
  engine::Ref<engine::Label> timeRemaning;
  engine::Ref<engine::Label> scoreshow;
  engine::AudioClip click;
  engine::Ref<engine::SceneObject> Loading;
  std::vector<engine::Ref<engine::SceneObject>> Spawnpoints;
  engine::Ref<engine::SceneObject> loaderspawnobj;
  engine::Ref<engine::SceneObject> Loader;
  std::vector<engine::Ref<engine::SceneObject>> Cars;
  int32_t levelpref = 0;
  bool istart = false;
  std::vector<LevelInfo> levels;
  engine::Ref<engine::SceneObject> controls;
  engine::Ref<engine::SceneObject> CurrentEndPoint;
  engine::Ref<engine::SceneObject> levelfailedimage;
  engine::Ref<engine::SceneObject> counter;
  engine::Ref<engine::Label> GoText;
  engine::Ref<engine::SceneObject> timebg;
  engine::Ref<engine::SceneObject> coinbg;
  // The record in `levels` of a course of the player's own that the scene plays, counted from
  // 1; 0 when "Level" says which level it plays.
  int32_t courseSlot = 0;
  inline static engine::Ref<HudCameraScript> instance;

  void onCreate() override;
  void onUpdate() override;

  void pauseFunction();
  void resumeFunction();
  void restart();
  void Menu();
  void ResetCar1();
  void scoreadd();
  void LevelComplete();
  void LevelFailed();
  void TimeCalcultion();

  // The clock label for `seconds` left: "45Sec" below a minute, "2:05" from a minute on.
  static std::string clockText(float seconds);
  // The level record of the level being played, or nullptr when none was set up.
  const LevelInfo* currentLevel() const;
  int32_t score() const { return gscore; }
  // The mode, vehicle and level this scene was started with, read as it was created.
  const LaunchChoice& launch() const { return launch_; }
  // The record in `levels` played: courseSlot for a course of the player's own, else the
  // stored level.
  int32_t playedLevel() const { return courseSlot > 0 ? courseSlot : launch_.level; }
  // True while the running level is paused by its own pause control. Start steps that clear
  // a pause carried over from the previous scene leave such a pause alone.
  static bool pausedHere() { return instance && instance->isPause; }

 private:
  void LStart();
  // Begins the start countdown unless an overlay covers the level; then, once it is gone.
  void startCountdownInSight();
  void two();
  void three();
  void Go();
  void HideShow();
  void TimeOver();
  void playClickSound();
  // Checks the stored choice before it indexes anything; false (logged, and the game goes
  // back to the main menu) when a stored number is out of range.
  bool storedChoiceValid() const;

  LaunchChoice launch_;
  bool isLevelSeven = false;
  engine::Ref<engine::SceneObject> box;
  int32_t gscore = 0;
  bool setUp_ = false;
  bool countdownOver_ = false;
  bool countdownStarted_ = false;
};

}  // namespace game
