/*
 * Runs the garage around one shared value, activeObjectIdx, the zero-based index of the vehicle on
 * show. The arrows move it through step, while onUpdate redraws the balance, the arrows and the
 * lock from the prefs on each frame, so a purchase shows without further calls. Next either opens
 * a dialog for a locked vehicle or saves the choice and moves on to level selection. Screens
 * change by showing and hiding scene objects, the ones named as scripts included.
 */
#include "menus/vehicle_selection.hpp"

#include <algorithm>
#include <string>

#include "engine/runtime.hpp"
#include "menus/menu_support.hpp"
#include "progress/progress_keys.hpp"
#include "services/ads_manager.hpp"

namespace game {

namespace {

using menus::show;

void setText(const engine::Ref<engine::Label>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// The unlock key of a garage index that has one (0 to 5), else nullptr.
const progress::IntKey* unlockKey(int32_t index) {
  return progress::vehicleUnlockKey(index + 1);
}

}  // namespace

// A negative table entry counts as 0, so a purchase can never add coins to the balance.
int32_t VehicleSelection::price(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(vehicleprice.size())) return 0;
  return std::max(0, vehicleprice[static_cast<size_t>(index)]);
}

void VehicleSelection::onCreate() {
  runtime().audio().setPaused(false);
  show(cars, true);
}

void VehicleSelection::onEnable() {
  showOne(vehicleList, activeObjectIdx);
  auto& prefs = runtime().prefs();
  setText(totalEarningTxt, std::to_string(progress::get(prefs, progress::TotalEarning)));
  isLocked = false;
  // The first vehicle is marked as owned each time the garage opens, so setLocks finds it unlocked
  // even with fresh prefs.
  progress::set(prefs, progress::VehicleUnlocked[0], 1);
  progress::set(prefs, progress::Texture, activeObjectIdx);
}

void VehicleSelection::onUpdate() {
  setText(totalEarningTxt,
          std::to_string(progress::get(runtime().prefs(), progress::TotalEarning)));
  setLeftRightButtons(activeObjectIdx, 0, count() - 1);
  setLocks();
}

// With six vehicles, index 0 shows only the right arrow, index 5 only the left, and those between
// show both.
void VehicleSelection::setLeftRightButtons(int32_t number, int32_t min, int32_t max) {
  bool left = true;
  bool right = true;
  if (number == min) {
    left = false;
    right = true;
  }
  if (number == max) {
    right = false;
    left = true;
  }
  // Set once, so a control does not flicker off and on within the frame.
  show(leftButton, left);
  show(rightButton, right);
}

// An index without an unlock key counts as unlocked. isLocked is refreshed here for NextBtnFun and
// locked() to read.
void VehicleSelection::setLocks() {
  const progress::IntKey* key = unlockKey(activeObjectIdx);
  isLocked = key && progress::get(runtime().prefs(), *key) == 0;
  show(buyBtn, isLocked);
  show(lockedImage, isLocked);
}

// Wraps at both ends: with six vehicles, -1 becomes 5 and 6 becomes 0. An empty list returns
// early, as there is no index to land on. The old vehicle is hidden before the new one is shown,
// so one is visible at a time.
void VehicleSelection::step(int32_t by) {
  const int32_t n = count();
  if (n == 0) return;
  activeObjectIdx += by;
  if (activeObjectIdx < 0) activeObjectIdx = n - 1;
  if (activeObjectIdx >= n) activeObjectIdx = 0;
  hideAll(vehicleList);
  showOne(vehicleList, activeObjectIdx);
  setText(vehiclepricetxt, std::to_string(price(activeObjectIdx)));
}

void VehicleSelection::LeftFun() {
  SettingsClickSound();
  step(-1);
}

void VehicleSelection::RightFun() {
  SettingsClickSound();
  step(1);
}

// vehicles runs parallel to the list by index. It may be shorter, but entries beyond the list's
// length are not hidden here.
void VehicleSelection::hideAll(const std::vector<engine::Ref<engine::SceneObject>>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    show(list[i], false);
    if (i < vehicles.size()) show(vehicles[i], false);
  }
}

void VehicleSelection::showOne(const std::vector<engine::Ref<engine::SceneObject>>& list,
                               int32_t index) {
  if (index < 0) return;
  const auto i = static_cast<size_t>(index);
  if (i < list.size()) show(list[i], true);
  if (i < vehicles.size()) show(vehicles[i], true);
}

void VehicleSelection::NextBtnFun() {
  playClickSound();
  // The lock is read now: the garage may have been opened in this very frame.
  setLocks();
  if (isLocked) {
    showDialogs();
    return;
  }
  if (activeObjectIdx >= 0 && activeObjectIdx < count()) {
    show(vehicleList[static_cast<size_t>(activeObjectIdx)], false);
  }
  auto& prefs = runtime().prefs();
  // Vehicle is saved counting from 1 and Texture from 0, so the third vehicle is stored as 3 and
  // 2.
  progress::set(prefs, progress::Vehicle, activeObjectIdx + 1);
  progress::set(prefs, progress::Texture, activeObjectIdx);
  show(vehicleSelectionScript, false);
  show(cars, false);
  show(vcam, false);
  show(mcam, true);
  show(LevelSelectionScript, true);
  show(vehcicleselectionPanel, false);
  show(levelSelectionPanel, true);
}

// Each case that cannot be bought, not only a low balance, falls to the insuficientCash dialog.
void VehicleSelection::showDialogs() {
  const progress::IntKey* key = unlockKey(activeObjectIdx);
  auto& prefs = runtime().prefs();
  // A balance of exactly the price buys the vehicle: the unlock itself takes "at least".
  const bool affordable = activeObjectIdx >= 1 && key &&
                          progress::get(prefs, progress::TotalEarning) >= price(activeObjectIdx) &&
                          progress::get(prefs, *key) == 0;
  show(affordable ? unlockDialog : insuficientCash, true);
}

// Checks the balance again for itself, so the subtraction cannot go below zero whatever the dialog
// was opened on: 1200 coins less a price of 500 leaves 700. Index 0 is never sold.
void VehicleSelection::unlockFunction() {
  if (activeObjectIdx < 1) return;
  const progress::IntKey* key = unlockKey(activeObjectIdx);
  if (!key) return;
  auto& prefs = runtime().prefs();
  const int32_t cost = price(activeObjectIdx);
  const int32_t balance = progress::get(prefs, progress::TotalEarning);
  if (balance < cost) return;
  // Coins and the vehicle change hands together: a crash never takes one without the other.
  prefs.batch([&] {
    progress::set(prefs, progress::TotalEarning, balance - cost);
    progress::set(prefs, *key, 1);
  });
}

// The dialog closes whether or not the purchase went through.
void VehicleSelection::UnlockYesFun() {
  playClickSound();
  unlockFunction();
  setText(totalEarningTxt,
          " " + std::to_string(progress::get(runtime().prefs(), progress::TotalEarning)));
  show(unlockDialog, false);
}

void VehicleSelection::UnlockNoBtn() {
  playClickSound();
  show(unlockDialog, false);
}

void VehicleSelection::CashOKBtnFun() {
  playClickSound();
  show(insuficientCash, false);
}

// Only opens the rewardsucceded dialog; no coins are added here. Givereward closes it and asks for
// the video, while rewardBtnFun just closes it.
void VehicleSelection::freecoin() {
  playClickSound();
  show(rewardsucceded, true);
}

void VehicleSelection::Givereward() {
  playClickSound();
  show(rewardsucceded, false);
  // Without an ads manager the press just closes the dialog.
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideo();
}

void VehicleSelection::rewardBtnFun() {
  playClickSound();
  show(rewardsucceded, false);
}

// Unlike Next, leaving this way does not write the Vehicle pref, so the earlier choice stands.
void VehicleSelection::BackButtonFun() {
  playClickSound();
  show(mcam, true);
  show(vcam, false);
  show(mainMenuPanel, true);
  show(mainMenuScript, true);
  show(vehcicleselectionPanel, false);
  show(vehicleSelectionScript, false);
  show(cars, false);
}

void VehicleSelection::playClickSound() {
  menus::playOnce(*this, click);
}

void VehicleSelection::SettingsClickSound() {
  menus::playOnce(*this, SettingsClick);
}

}  // namespace game
