/*
 * Carries the player from a mode choice to a loading level, keeping the choices in the stored
 * preferences. Enabling the screen resets the mode, reads how many levels are unlocked and opens
 * their buttons. Level buttons set levelNum and store it, then nextButtonFunction() compares it
 * with unlockLevelNum and either opens the lock dialog or goes to launch(). The arena skips the
 * level check but shares the same launch.
 */
#include "menus/levelselection.hpp"

#include <algorithm>

#include "engine/runtime.hpp"
#include "menus/menu_support.hpp"
#include "names/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "services/ads_manager.hpp"

namespace game {

namespace {

using menus::show;

void showAt(const std::vector<engine::Ref<engine::SceneObject>>& list, size_t i, bool on) {
  if (i < list.size()) show(list[i], on);
}

// A list too short for the index gives an empty string instead of a read past its end, so callers
// can use fixed positions.
std::string crossPromotion(const content::Links& links, size_t i) {
  return i < links.crossPromotion.size() ? links.crossPromotion[i] : std::string();
}

}  // namespace

void Levelselection::onCreate() {
  levelNum = 1;
}

void Levelselection::onEnable() {
  auto& prefs = runtime().prefs();
  progress::set(prefs, progress::ModeSelect, 0);
  // A stored count of 0 is raised to 1, so the first level can always be played.
  if (progress::get(prefs, progress::UnlockedLevel) == 0) {
    progress::set(prefs, progress::UnlockedLevel, 1);
    progress::set(prefs, progress::LevelSelectionOpened, "1 0");
  }
  unlockLevelNum = progress::get(prefs, progress::UnlockedLevel);
  levelNum = 1;
  unlockLevels(unlockLevelNum);
}

void Levelselection::unlockLevels(int32_t num) {
  // A negative count is clamped before the cast, which would otherwise turn it into a huge size.
  // With 10 buttons, 3 opens the first three and 12 stops at ten.
  const size_t n = std::min(levelButton.size(), static_cast<size_t>(std::max(0, num)));
  for (size_t i = 0; i < n; ++i) {
    engine::Button* b = levelButton[i].get();
    // The button's first child marks it as locked; it is only ever hidden here, never shown again.
    if (b && b->object().childCount() > 0) b->object().child(0).setActive(false);
  }
}

// Both modes lead to the same level panel and differ only in the stored value, 1 or 2; onEnable()
// puts it back to 0.
void Levelselection::chooseMode(int32_t mode) {
  playClickSound();
  progress::set(runtime().prefs(), progress::ModeSelect, mode);
  show(levelSelectionPanel, true);
  show(modeSelectPanel, false);
}

void Levelselection::levelSelect() {
  chooseMode(1);
}

void Levelselection::freemode() {
  chooseMode(2);
}

void Levelselection::showLockDialogIfLocked() {
  show(lockDialog, levelNum > unlockLevelNum);
}

void Levelselection::LoadLevel(int32_t number) {
  playlvlclickSound();
  // Checked before anything is stored, so a wrongly wired button leaves the previous level in
  // place.
  if (number < 1 || number > static_cast<int32_t>(levelButton.size())) {
    runtime().log().warn("Levelselection: a level button passes " + std::to_string(number) +
                         ", expected a level number from 1 to " +
                         std::to_string(levelButton.size()) + "; nothing starts");
    return;
  }
  levelNum = number;
  progress::set(runtime().prefs(), progress::Level, levelNum);
  showLockDialogIfLocked();
  nextButtonFunction();
}

// Starts whatever levelNum holds, which is 1 after onEnable() until a level button changes it.
void Levelselection::selectlevel() {
  progress::set(runtime().prefs(), progress::Level, levelNum);
  showLockDialogIfLocked();
  nextButtonFunction();
}

void Levelselection::nextButtonFunction() {
  playlvlclickSound();
  // The gate for every level start: with 3 unlocked, levels 1 to 3 launch and 4 opens the dialog.
  if (levelNum > unlockLevelNum) {
    show(lockDialog, true);
    return;
  }
  launch(scene_names::GamePlay);
}

void Levelselection::arena() {
  playClickSound();
  launch(scene_names::FreeMode);
}

void Levelselection::launch(const char* scene) {
  if (AdsManager::Instance) {
    AdsManager::Instance->HideBanner();
    AdsManager::Instance->ShowFacebook_Applovin();
  }
  show(loading, true);
  // The panel stays up for the wait before loading begins. scene is captured as a bare pointer, so
  // it must outlive the wait; pass a constant, not the text of a temporary string.
  runtime().after(kLaunchWait, *this, [this, scene] { runtime().loadSceneAsync(scene); });
}

void Levelselection::OkButtonClick() {
  playClickSound();
  show(lockDialog, false);
}

void Levelselection::no() {
  playClickSound();
  show(levelSelectionPanel, true);
  show(lockDialog, false);
}

void Levelselection::unlocklevelbutton() {
  playClickSound();
  auto& prefs = runtime().prefs();
  // Never past the last level button: each unlocked level has a button to open.
  const auto last = static_cast<int32_t>(levelButton.size());
  const int32_t now = progress::get(prefs, progress::UnlockedLevel);
  // With 10 buttons, 9 becomes 10 and 10 stays 10. The saturating add keeps the sum from
  // overflowing before std::min sees it.
  progress::set(prefs, progress::UnlockedLevel, std::min(last, progress::saturatingAdd(now, 1)));
  progress::set(prefs, progress::UnlockLevelAdd, 1);
  // Refreshes the copy that nextButtonFunction() tests; without it the new level would stay
  // refused until the screen is enabled again.
  unlockLevelNum = progress::get(prefs, progress::UnlockedLevel);
  unlockLevels(unlockLevelNum);
}

// Swaps the two level pages and their buttons: entry 0 belongs to the first page and entry 1 to
// the second. Previous() is the exact reverse, so a change to one needs the other.
void Levelselection::Next() {
  show(NextLevels, true);
  show(PreviousLevels, false);
  showAt(buttons, 0, false);
  showAt(buttons, 1, true);
}

void Levelselection::Previous() {
  show(PreviousLevels, true);
  show(NextLevels, false);
  showAt(buttons, 1, false);
  showAt(buttons, 0, true);
}

void Levelselection::Backtomode() {
  playClickSound();
  show(modeSelectPanel, true);
  show(levelSelectionPanel, false);
}

void Levelselection::BackButton() {
  playClickSound();
  show(mcam, true);
  show(vcam, true);
  show(levelSelectionScript, false);
  show(modeSelectPanel, false);
  show(VSPanel, true);
  show(VSSScript, true);
  show(vcars, true);
}

void Levelselection::bannerModead() {
  playClickSound();
  // Positions count from 0, so 1 is the second link.
  menus::openAddress(runtime(), crossPromotion(links, 1), "second cross-promotion link");
}

void Levelselection::banneradLevel() {
  playClickSound();
  menus::openAddress(runtime(), crossPromotion(links, 2), "third cross-promotion link");
}

void Levelselection::playClickSound() {
  menus::playOnce(*this, click);
}

void Levelselection::playlvlclickSound() {
  menus::playOnce(*this, lvlclick);
}

}  // namespace game
