#pragma once
// MainMenu: the first screen of "Main Menu"; shows the banner each time the scene opens on it,
// asks for a rating at every third opening until the player rated, offers the store links, the
// achievements and the leaderboard, asks before quitting on the back key, and on Play opens
// the garage.

#include "content/links.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"

namespace game {

class MainMenu : public engine::Behaviour {
 public:
  static constexpr int32_t kRateEvery = 3;

  engine::Ref<engine::SceneObject> vcam;
  engine::Ref<engine::SceneObject> mcam;
  engine::Ref<engine::SceneObject> VehicleSelction;
  engine::Ref<engine::SceneObject> MainMenupanel;
  engine::Ref<engine::SceneObject> vehicleselectionscript;
  engine::Ref<engine::SceneObject> mainmenuscript;
  engine::Ref<engine::SceneObject> cars;
  engine::AudioClip click;
  engine::Ref<engine::SceneObject> exitdialoge;
  engine::Ref<engine::SceneObject> RateUsDialog;
  // The store pages and the cross-promotion link, from content/links.json.
  content::Links links;

  void onCreate() override;
  void onEnable() override;
  void onUpdate() override;

  void Play();
  void ShowRateDialog();
  void RateUsButton();
  void laterDialogButton();
  void RateUsLink();
  void MoreAppsButton();
  void InHouseAd();
  void ShowLeaderBoard();
  void ShowAchievement();
  void ExitDialogYesButton();
  void ExitDialogNoButton();
  // The best runs of every course, with their replays and ghosts.
  void ShowRecords();

 private:
  void playClickSound();

  bool opened_ = false;
};

}  // namespace game
