#include "menus/main_menu.hpp"

#include "engine/runtime.hpp"
#include "menus/menu_support.hpp"
#include "platform/services.hpp"
#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "services/achievements_leaderboard.hpp"
#include "services/ads_manager.hpp"

namespace game {

using menus::show;

void MainMenu::onCreate() {
  runtime().screen().neverSleep = true;
}

// Runs once per load of "Main Menu": the garage and the options hand back to the main menu by
// enabling it again, and that is no new opening (no banner request, no count toward the rate
// dialog).
void MainMenu::onEnable() {
  if (opened_) return;
  opened_ = true;
  if (AdsManager::Instance) AdsManager::Instance->ShowBannerIronSource();
  runtime().audio().setPaused(false);
  auto& prefs = runtime().prefs();
  const int32_t n = progress::get(prefs, progress::ShowRateDialog);
  const int32_t r = progress::get(prefs, progress::AlreadyRated);
  if (r == 1) {
    show(RateUsDialog, false);
  } else if (r == 0 && n % kRateEvery == 0) {
    ShowRateDialog();
  }
  progress::set(prefs, progress::ShowRateDialog, progress::saturatingAdd(n, 1));
}

// A back key a dialog or an overlay handled went no further (engine::Input::claim); one that
// reaches a covered main menu is theirs too.
void MainMenu::onUpdate() {
  if (runtime().input().key(engine::Key::Back) && !runtime().modal()) show(exitdialoge, true);
}

void MainMenu::Play() {
  if (AdsManager::Instance) AdsManager::Instance->ShowAdmob_Vexa();
  playClickSound();
  show(VehicleSelction, true);
  show(vehicleselectionscript, true);
  show(cars, true);
  show(vcam, true);
  show(mcam, false);
  show(mainmenuscript, false);
  show(MainMenupanel, false);
}

void MainMenu::ShowRateDialog() {
  show(RateUsDialog, true);
}

// The rating is stored before the page opens, so it counts even when no address is configured.
void MainMenu::RateUsButton() {
  progress::set(runtime().prefs(), progress::AlreadyRated, 1);
  playClickSound();
  menus::openAddress(runtime(), links.gameStorePage, "game store page");
  show(RateUsDialog, false);
}

// Leaves the dialog up; the next onEnable hides it because AlreadyRated is now 1.
void MainMenu::RateUsLink() {
  progress::set(runtime().prefs(), progress::AlreadyRated, 1);
  playClickSound();
  menus::openAddress(runtime(), links.gameStorePage, "game store page");
}

// AlreadyRated stays untouched, so the dialog comes back at a later multiple of kRateEvery.
void MainMenu::laterDialogButton() {
  playClickSound();
  show(RateUsDialog, false);
}

void MainMenu::MoreAppsButton() {
  playClickSound();
  menus::openAddress(runtime(), links.makerStorePage, "maker store page");
}

void MainMenu::InHouseAd() {
  playClickSound();
  // The list may be empty, so its first entry is read only after the check.
  const std::string address = links.crossPromotion.empty() ? "" : links.crossPromotion[0];
  menus::openAddress(runtime(), address, "first cross-promotion link");
}

void MainMenu::ShowLeaderBoard() {
  if (AchievementsLeaderboard::Instance) AchievementsLeaderboard::Instance->ShowLeaderboard(0);
}

void MainMenu::ShowAchievement() {
  if (AchievementsLeaderboard::Instance) AchievementsLeaderboard::Instance->ShowAchievement();
}

void MainMenu::ExitDialogYesButton() {
  playClickSound();
  platform::Platform::quit(runtime());
}

void MainMenu::ExitDialogNoButton() {
  playClickSound();
  show(exitdialoge, false);
}

void MainMenu::ShowRecords() {
  playClickSound();
  runtime().loadScene(scene_names::Records);
}

void MainMenu::playClickSound() {
  menus::playOnce(*this, click);
}

}  // namespace game
