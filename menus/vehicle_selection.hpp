#pragma once
// VehicleSelection: the garage of "Main Menu". Shows one vehicle of six at a time with the
// balance and its price, steps left and right, unlocks a vehicle for coins after a dialog,
// offers a rewarded video for coins, and on Next stores the chosen vehicle.
//
// One price table, `vehicleprice`, is both shown and charged, so the label never names a
// price other than the one taken.

#include <cstdint>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game {

class VehicleSelection : public engine::Behaviour {
 public:
  engine::AudioClip click;
  engine::AudioClip SettingsClick;
  engine::Ref<engine::Label> totalEarningTxt;
  engine::Ref<engine::Label> vehiclepricetxt;
  engine::Ref<engine::SceneObject> lockedImage;
  int32_t activeObjectIdx = 0;
  engine::Ref<engine::SceneObject> rightButton;
  engine::Ref<engine::SceneObject> leftButton;
  std::vector<engine::Ref<engine::SceneObject>> vehicleList;
  std::vector<engine::Ref<engine::SceneObject>> vehicles;
  std::vector<int32_t> vehicleprice;
  engine::Ref<engine::SceneObject> unlockDialog;
  engine::Ref<engine::SceneObject> insuficientCash;
  engine::Ref<engine::SceneObject> vehcicleselectionPanel;
  engine::Ref<engine::SceneObject> vehicleSelectionScript;
  engine::Ref<engine::SceneObject> mainMenuPanel;
  engine::Ref<engine::SceneObject> mainMenuScript;
  engine::Ref<engine::SceneObject> levelSelectionPanel;
  engine::Ref<engine::SceneObject> LevelSelectionScript;
  engine::Ref<engine::SceneObject> buyBtn;
  engine::Ref<engine::SceneObject> rewardsucceded;
  engine::Ref<engine::SceneObject> cars;
  engine::Ref<engine::SceneObject> vcam;
  engine::Ref<engine::SceneObject> mcam;

  void onCreate() override;
  void onEnable() override;
  void onUpdate() override;

  void LeftFun();
  void RightFun();
  void NextBtnFun();
  void BackButtonFun();
  void UnlockYesFun();
  void UnlockNoBtn();
  void CashOKBtnFun();
  void freecoin();
  void Givereward();
  void rewardBtnFun();

  // The price of the vehicle at a garage index; 0 where the table has no entry.
  int32_t price(int32_t index) const;
  bool locked() const { return isLocked; }

 private:
  void playClickSound();
  void SettingsClickSound();
  void setLeftRightButtons(int32_t number, int32_t min, int32_t max);
  void setLocks();
  void showDialogs();
  void unlockFunction();
  void step(int32_t by);
  void hideAll(const std::vector<engine::Ref<engine::SceneObject>>& list);
  void showOne(const std::vector<engine::Ref<engine::SceneObject>>& list, int32_t index);
  int32_t count() const { return static_cast<int32_t>(vehicleList.size()); }
  bool isLocked = false;
};

}  // namespace game
