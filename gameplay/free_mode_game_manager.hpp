#pragma once
// FreeModeGameManager: the controller of the "FreeMode" arena; places the chosen vehicle on
// the start mark, switches the three camera views, pauses, skips, restarts, resets the
// vehicle and ends the run.

#include <cstdint>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"
#include "vehicle/chase_camera.hpp"

namespace game {

class StarHunt;

class FreeModeGameManager : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> pauseMenu;
  engine::Ref<engine::SceneObject> OutSideCamera;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::Toggle> settingtoggle;
  engine::Ref<engine::SceneObject> cameradash;
  engine::Ref<engine::SceneObject> maincamea;
  engine::Ref<engine::SceneObject> greencam;
  engine::Ref<engine::SceneObject> blackcam;
  engine::Ref<engine::SceneObject> CameraTarget;
  bool isPause = false;
  int32_t cameraPosition = 0;
  engine::AudioClip click;
  engine::Ref<engine::SceneObject> Loading;
  engine::Ref<engine::SceneObject> Loader;
  std::vector<engine::Ref<engine::SceneObject>> BicycleList;
  std::vector<engine::Ref<engine::SceneObject>> vehicles;
  engine::Ref<engine::SceneObject> levelstart;
  engine::Ref<SmoothFollowCSharp> smoothFollowScript;
  // The arena's clock, whose time left a completed run stores as "Time"; none stores 0.
  engine::Ref<StarHunt> arenaClock;
  // The on-screen driving buttons, shown while "Control" is 1.
  engine::Ref<engine::SceneObject> drivingButtons;
  inline static engine::Ref<FreeModeGameManager> instance;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

  void switchCameraFunction();
  void SettingTootgle();
  void ResetCar1();
  void skipLevelButtonClick();
  void skipLevelyesButton();
  void skipLevelNoButton();
  void PauseButton();
  void pauseFunction();
  void resumeFunction();
  void restart();
  void Menu();
  void LevelComplete();
  void TimeOver();

 private:
  void playClickSound();
  void Wait();
  // The garage index of the stored vehicle; the first vehicle when the stored number has no
  // entry in both lists.
  size_t vehicleIndex();
};

}  // namespace game
