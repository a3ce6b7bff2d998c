#pragma once
// FinalGameOver: the result screen of the "Game Over" scene; settles the run that ended (pays
// it out and, after a completed level in level mode, moves the level progression on), shows
// its outcome and offers the next level, the same run again or the main menu.

#include <cstdint>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"
#include "progress/progress_keys.hpp"

namespace game {

class FinalGameOver : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> crash;
  engine::Ref<engine::SceneObject> timeUp;
  engine::Ref<engine::SceneObject> levelComplete;
  engine::Ref<engine::SceneObject> loading;
  engine::Ref<engine::SceneObject> earningTxt;
  engine::Ref<engine::SceneObject> totalEarningTxt;
  engine::Ref<engine::SceneObject> timeTxt;
  engine::Ref<engine::SceneObject> dialog;
  engine::AudioClip levelCompleteClip;
  engine::AudioClip CrashClip;
  engine::AudioClip click;
  engine::Ref<engine::SceneObject> next;
  int32_t totalEarning = 0;
  // The time trial's lines: this run's time, the best time, "New best!" and the medal, and
  // the button that restarts against the best run's ghost.
  engine::Ref<engine::SceneObject> timeTrial;
  engine::Ref<engine::SceneObject> runTimeTxt;
  engine::Ref<engine::SceneObject> bestTimeTxt;
  engine::Ref<engine::SceneObject> newBest;
  engine::Ref<engine::SceneObject> medalTxt;
  engine::Ref<engine::SceneObject> raceGhost;
  // Watches the run that just ended again, in the replay viewer.
  engine::Ref<engine::SceneObject> watch;
  // Restart, relabelled after an arena run, which it plays again.
  engine::Ref<engine::Button> restartButton;

  void onCreate() override;
  void onStart() override;

  void Next();
  void Restart();
  void RaceTheGhost();
  void Watch();
  void mainMenu();
  void rateusnow();
  void rateuslater();

  void playCrashSound();
  void playCompleteSound();
  void playclickSound();

 private:
  void onLevelComplete();
  void showTimeTrial();
  void Wait();
  void Wait1();
  void Wait2();

  // The kind of run that ended: what it settles, what the screen offers and where Restart goes.
  progress::RunKind ended_ = progress::RunKind::LevelMode;
};

}  // namespace game
