#include "gameplay/result_screen.hpp"

#include <algorithm>
#include <cstdio>

#include "content/content_error.hpp"
#include "content/links.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "gameplay/level_ending.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "names/game_names.hpp"
#include "platform/services.hpp"
#include "progress/progress_keys.hpp"
#include "services/ads_manager.hpp"

namespace game {

namespace {
constexpr int32_t kLastLevel = 10;
constexpr int32_t kRateEvery = 3;
constexpr double kSceneWait = 2.0;

void setText(const engine::Ref<engine::SceneObject>& o, std::string text) {
  if (!o) return;
  if (auto* label = o->get<engine::Label>()) label->text = std::move(text);
}

AdsManager* ads() {
  return AdsManager::Instance.get();
}

// The store page from configuration, read when it is needed; empty (logged) when the file is bad.
std::string gameStorePage(engine::Runtime& rt) {
  try {
    return content::loadLinks(content::contentDirectory() + "/links.json").gameStorePage;
  } catch (const content::ContentError& e) {
    rt.log().warn(e.what());
    return {};
  }
}
}  // namespace

void FinalGameOver::onCreate() {
  // After the last level there is nothing to go on to; Next() has a matching guard.
  if (progress::get(runtime().prefs(), progress::Level) == kLastLevel) show(next, false);
}

void FinalGameOver::onStart() {
  auto& prefs = runtime().prefs();
  runtime().audio().setPaused(false);
  ended_ = endedRun(prefs).kind;
  const Settlement settled = settleEnding(runtime());
  // Every opening writes the total, as the payout does, also of an ending settled before.
  if (!settled.now) progress::set(prefs, progress::TotalEarning, settled.total);
  totalEarning = settled.total;
  std::string time = " ";
  time += std::to_string(progress::get(prefs, progress::Time));
  time += " Sec";
  setText(timeTxt, std::move(time));
  setText(earningTxt, std::to_string(settled.earned));
  // The coin total after the payout, so the player sees what the run brought in.
  setText(totalEarningTxt, std::to_string(totalEarning));
  if (ended_ == progress::RunKind::Arena) {
    show(next, false);
    if (restartButton) restartButton->text = "Arena again";
  } else if (ended_ == progress::RunKind::PlayerCourse) {
    // A course of the player's own has no next level.
    show(next, false);
  } else if (ended_ == progress::RunKind::FreeMode) {
    // Free mode keeps to the open levels, as the level selection does.
    const int32_t unlocked = std::max(1, progress::get(prefs, progress::UnlockedLevel));
    if (progress::get(prefs, progress::Level) >= unlocked) show(next, false);
  }

  const std::string outcome = progress::get(prefs, progress::GameOver);
  if (outcome == progress::kTimeUp) {
    if (ads()) ads()->ShowIron_Applovin();
    playCrashSound();
    show(timeUp, true);
  }
  if (outcome == progress::kCrash) {
    if (ads()) ads()->ShowAdmob_Vexa();
    playCrashSound();
    show(crash, true);
  }
  if (outcome == progress::kLevelComplete) onLevelComplete();
}

// The score, the achievements and the unlock were settled with the payout; what is left is
// what the player sees and hears.
void FinalGameOver::onLevelComplete() {
  playCompleteSound();
  if (ended_ == progress::RunKind::LevelMode) {
    auto& prefs = runtime().prefs();
    const int32_t level = progress::get(prefs, progress::Level);
    if (level % kRateEvery == 0 && progress::get(prefs, progress::RateUs) == 0) show(dialog, true);
  }
  show(levelComplete, true);
  showTimeTrial();
}

// Only the level-mode run that just ended has a time to show: the record book keeps the last
// finished run, which may be an older one.
void FinalGameOver::showTimeTrial() {
  if (ended_ != progress::RunKind::LevelMode && ended_ != progress::RunKind::PlayerCourse) return;
  const auto* book = runtime().system<RecordBook>();
  const auto& run = book ? book->lastRun() : std::nullopt;
  if (!run || run->seconds <= 0.0 || run->level != endedRun(runtime().prefs()).level) return;
  auto seconds = [](double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return std::string(text);
  };
  setText(runTimeTxt, "Time " + seconds(run->seconds));
  setText(bestTimeTxt, "Best " + (run->best ? seconds(*run->best) : std::string("-")));
  show(newBest, run->newBest);
  const char* medal = medalName(run->medal);
  setText(medalTxt, *medal ? std::string(medal) + " medal" : "No medal");
  show(timeTrial, true);
  show(raceGhost, run->best.has_value());
  show(watch, run->replay != nullptr);
}

void FinalGameOver::Next() {
  playclickSound();
  if (ads()) ads()->ShowAdmob_Vexa();
  auto& prefs = runtime().prefs();
  // Level 9 still moves on to 10, while at level 10 the press ends here after the click sound and
  // the ad.
  if (progress::get(prefs, progress::Level) > kLastLevel - 1) return;
  show(loading, true);
  // The new level is saved before the delay, so it is in place when Wait2() loads the scene.
  progress::add(prefs, progress::Level, 1);
  runtime().after(kSceneWait, *this, [this] { Wait2(); });
}

void FinalGameOver::Restart() {
  playclickSound();
  show(loading, true);
  runtime().after(kSceneWait, *this, [this] { Wait(); });
}

// The record book already holds the new best, so the next run races its ghost.
void FinalGameOver::RaceTheGhost() {
  Restart();
}

// The viewer comes back here: the ending is settled already, so nothing is paid twice.
void FinalGameOver::Watch() {
  playclickSound();
  const auto* book = runtime().system<RecordBook>();
  auto* handOver = runtime().system<ReplayHandOver>();
  if (!book || !book->lastRun() || !book->lastRun()->replay || !handOver) return;
  handOver->watch =
      WatchRequest{book->lastRun()->replay, "The run you just finished", scene_names::GameOver};
  show(loading, true);
  runtime().after(kSceneWait, *this, [this] { runtime().loadScene(scene_names::Replay); });
}

void FinalGameOver::mainMenu() {
  playclickSound();
  if (ads()) {
    ads()->HideBanner();
    ads()->ShowFacebook_Applovin();
  }
  show(loading, true);
  runtime().after(kSceneWait, *this, [this] { Wait1(); });
}

void FinalGameOver::rateusnow() {
  playclickSound();
  const std::string address = gameStorePage(runtime());
  // An empty address opens nothing, but the answer is stored and the dialog closed either way.
  if (!address.empty()) platform::Platform::of(runtime()).links->open(address);
  progress::set(runtime().prefs(), progress::RateUs, 1);
  show(dialog, false);
}

void FinalGameOver::rateuslater() {
  playclickSound();
  show(dialog, false);
}

void FinalGameOver::playCrashSound() {
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(CrashClip);
}

void FinalGameOver::playCompleteSound() {
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(levelCompleteClip);
}

void FinalGameOver::playclickSound() {
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(click);
}

// Back to where the run was played: "GamePlay", or the arena.
void FinalGameOver::Wait() {
  runtime().loadScene(ended_ == progress::RunKind::Arena ? scene_names::FreeMode
                                                         : scene_names::GamePlay);
}

void FinalGameOver::Wait1() {
  runtime().loadSceneAsync(scene_names::MainMenu);
}

void FinalGameOver::Wait2() {
  runtime().loadSceneAsync(scene_names::GamePlay);
}

}  // namespace game
