#pragma once
// Levelselection: the mode select and level selection panels of "Main Menu". A mode button
// stores the mode; a level button stores the level and, when it is unlocked, hides the
// banner, asks for an interstitial, shows the loading panel and loads "GamePlay" 2 seconds
// later. A locked level opens the lock dialog instead.

#include <cstdint>
#include <string>
#include <vector>

#include "content/links.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game {

class Levelselection : public engine::Behaviour {
 public:
  static constexpr double kLaunchWait = 2.0;

  engine::AudioClip click;
  engine::AudioClip lvlclick;
  std::vector<engine::Ref<engine::Button>> levelButton;
  engine::Ref<engine::SceneObject> loading;
  int32_t levelNum = 1;
  engine::Ref<engine::SceneObject> lockDialog;
  engine::Ref<engine::SceneObject> levelSelectionPanel;
  engine::Ref<engine::SceneObject> modeSelectPanel;
  engine::Ref<engine::SceneObject> VSSScript;
  engine::Ref<engine::SceneObject> VSPanel;
  engine::Ref<engine::SceneObject> vcam;
  engine::Ref<engine::SceneObject> vcars;
  engine::Ref<engine::SceneObject> mcam;
  engine::Ref<engine::SceneObject> levelSelectionScript;
  engine::Ref<engine::SceneObject> PreviousLevels;
  engine::Ref<engine::SceneObject> NextLevels;
  std::vector<engine::Ref<engine::SceneObject>> buttons;
  // The cross-promotion links, from content/links.json; this screen opens the second and third.
  content::Links links;

  void onCreate() override;
  void onEnable() override;

  void levelSelect();
  void freemode();
  // The arena: the "FreeMode" scene, after the same launch as a level's.
  void arena();
  void BackButton();
  // The level button of level `number` (1 to 10).
  void LoadLevel(int32_t number);
  void selectlevel();
  void nextButtonFunction();
  void Backtomode();
  void Next();
  void Previous();
  void OkButtonClick();
  void no();
  void unlocklevelbutton();
  void bannerModead();
  void banneradLevel();

  int32_t unlocked() const { return unlockLevelNum; }

 private:
  void playClickSound();
  void playlvlclickSound();
  void unlockLevels(int32_t num);
  void chooseMode(int32_t mode);
  void showLockDialogIfLocked();
  void launch(const char* scene);

  int32_t unlockLevelNum = 0;
};

}  // namespace game
