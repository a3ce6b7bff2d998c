/*
 * Runs the result screen component in a small scene built by hand on a fake platform, and checks
 * how it settles and shows a stored ending. Most tests go through open(), which writes the
 * preference keys, clears the trace, starts "Game Over" and steps one frame; reopen() does the
 * same on the keys already there. The assertions then read the stored keys, the scene objects that
 * build() captured, and the trace of sounds, ads and key writes. Preferences and fakes last for a
 * whole test, so a loop over cases resets what it depends on or measures from the value before.
 */
#include "gameplay/result_screen.hpp"

#include <gtest/gtest.h>

#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "gameplay/level_ending.hpp"
#include "platform/fakes.hpp"
#include "progress/progress_keys.hpp"
#include "services/service_objects.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;
using engine::SceneObject;
constexpr double kFrame = 1.0 / 60.0;

class ResultScreen : public ::testing::Test {
 protected:
  // The runtime is declared before the fakes because members are initialised in declaration order
  // and installFakePlatform takes it.
  engine::Runtime rt;
  platform::FakePlatform fakes = platform::installFakePlatform(rt);
  // build() points these at the objects of the "Game Over" scene it has just made. They own
  // nothing and are set again at each start of that scene, so read them only while it is up.
  game::FinalGameOver* screen = nullptr;
  SceneObject *crash = nullptr, *timeUp = nullptr, *complete = nullptr, *loading = nullptr,
              *dialog = nullptr, *next = nullptr;
  engine::Label *earning = nullptr, *total = nullptr, *time = nullptr;

  void SetUp() override {
    // The builder runs when the scene starts, not here. The other two scenes hold a single object,
    // which is enough to tell by name where the game went.
    rt.registerScene("Game Over", [this](engine::Runtime& r) { build(r); });
    rt.registerScene("GamePlay", [](engine::Runtime& r) { r.createObject("Level"); });
    rt.registerScene("Main Menu", [](engine::Runtime& r) { r.createObject("Menu"); });
  }

  // Writes the keys as an ending does, then starts the screen.
  void open(const std::string& outcome, int earned, int level, int unlocked = 0, int seconds = 0) {
    auto& p = rt.prefs();
    progress::set(p, progress::GameOver, outcome);
    progress::set(p, progress::Earning, earned);
    // Marks the ending as unsettled. Without it, a second open() in the same test would find the
    // mark left by the first and pay nothing.
    progress::set(p, progress::OutcomePaid, 0);
    progress::set(p, progress::Level, level);
    progress::set(p, progress::UnlockedLevel, unlocked);
    progress::set(p, progress::Time, seconds);
    // Cleared after the keys are written, so a count of "pref.set" covers what the screen writes
    // and not this setup.
    rt.trace().clear();
    rt.startScene("Game Over");
    rt.frame(kFrame);
  }

  // Starts the screen again on the stored keys, as `--scene "Game Over"` does.
  void reopen() {
    rt.trace().clear();
    rt.startScene("Game Over");
    rt.frame(kFrame);
  }

  int stored(progress::IntKey k) { return progress::get(rt.prefs(), k); }
  // Counts since the trace was last cleared, which after open() or reopen() means since that start
  // of the screen.
  size_t ads(const char* op) { return rt.trace().count("ads.call", {{"op", op}}); }
  size_t sounds(const char* clip) { return rt.trace().count("sound", {{"clip", clip}}); }

 private:
  SceneObject& panel(engine::Runtime& r, const char* name, SceneObject& parent) {
    SceneObject& o = r.createObject(name, &parent);
    // Panels start hidden, so one found active after open() was shown by the screen.
    o.setActive(false);
    return o;
  }
  void build(engine::Runtime& r) {
    game::createServiceObjects(r);
    SceneObject& canvas = r.createObject("Canvas");
    crash = &panel(r, "Crash", canvas);
    timeUp = &panel(r, "TimeUp", canvas);
    complete = &panel(r, "LevelComplete", canvas);
    dialog = &panel(r, "RateDialog", canvas);
    loading = &panel(r, "Loading", canvas);
    // Left switched on, unlike the panels. Tests read its own flag with activeSelf(), so the state
    // of the parent panel doesn't affect the result.
    next = &r.createObject("Next", complete);
    SceneObject& earningObj = r.createObject("Earning", &canvas);
    earning = &earningObj.add<engine::Label>();
    SceneObject& totalObj = r.createObject("Total", &canvas);
    total = &totalObj.add<engine::Label>();
    SceneObject& timeObj = r.createObject("Time", &canvas);
    time = &timeObj.add<engine::Label>();
    SceneObject& result = r.createObject("Result");
    result.add<engine::AudioSource>();
    screen = &result.add<game::FinalGameOver>();
    screen->crash = crash;
    screen->timeUp = timeUp;
    screen->levelComplete = complete;
    screen->loading = loading;
    screen->earningTxt = &earningObj;
    screen->totalEarningTxt = &totalObj;
    screen->timeTxt = &timeObj;
    screen->dialog = dialog;
    // The clip names differ, so the trace tells which sound was played.
    screen->levelCompleteClip = {"fanfare"};
    screen->CrashClip = {"crash"};
    screen->click = {"click"};
    screen->next = next;
  }
};

TEST_F(ResultScreen, PaysTheEarningIntoTheTotalForEveryOutcome) {
  const std::pair<const char*, int> cases[] = {
      {"LevelComplete", 150}, {"Crash", 0}, {"TimeUp", 0},
      {"LevelSkipped", 0},    {"", 0},      {"LevelComplete", 0}};
  for (const auto& [outcome, earned] : cases) {
    SCOPED_TRACE(outcome);
    // The total carries over between cases, so it is put back to 1000 each time: 150 earned gives
    // 1150, and 0 leaves 1000.
    progress::set(rt.prefs(), progress::TotalEarning, 1000);
    open(outcome, earned, 2, 5, 42);
    EXPECT_EQ(stored(progress::TotalEarning), 1000 + earned);
    EXPECT_EQ(screen->totalEarning, 1000 + earned);
    // Exactly one write is expected even when nothing was earned or the outcome is empty.
    EXPECT_EQ(rt.trace().count("pref.set", {{"key", "TotalEarning"}}), 1u);
    EXPECT_EQ(earning->text, std::to_string(earned));
    EXPECT_EQ(time->text, " 42 Sec");
    EXPECT_EQ(total->text, std::to_string(1000 + earned));
  }
}

// The settlement and its mark land together, so whatever stops the game, an ending's coins,
// score and unlock count once: by the screen that finds them unsettled, or by the next ending.
TEST_F(ResultScreen, AnEndingIsSettledExactlyOnce) {
  progress::set(rt.prefs(), progress::TotalEarning, 1000);
  open("LevelComplete", 150, 2, 2);
  EXPECT_EQ(stored(progress::TotalEarning), 1150);
  EXPECT_EQ(stored(progress::Score), 150);
  EXPECT_EQ(stored(progress::UnlockedLevel), 3);
  EXPECT_EQ(stored(progress::OutcomePaid), 1);
  EXPECT_EQ(fakes.games->scores.size(), 1u);
  std::vector<std::string> landed;
  for (const auto& e : rt.trace().events()) {
    if (e.kind == "pref.set") landed.push_back(e.data.value("key", ""));
  }
  // Comparing the whole list fixes both the order and the set of keys: a new key written during
  // settlement has to be added here, and the mark has to stay last.
  EXPECT_EQ(landed, (std::vector<std::string>{"TotalEarning", "Score", "UnlockedLevel",
                                              "OutcomePaid"}))
      << "one transaction, with its mark";

  // The open() above was the first start, so these two are labelled 2 and 3. With the mark at 1
  // they must leave every amount as it was.
  for (int again = 0; again < 2; ++again) {
    reopen();
    EXPECT_EQ(stored(progress::TotalEarning), 1150) << "start " << again + 2;
    EXPECT_EQ(stored(progress::Score), 150);
    EXPECT_EQ(stored(progress::UnlockedLevel), 3);
    EXPECT_EQ(fakes.games->scores.size(), 1u);
    EXPECT_EQ(screen->totalEarning, 1150);
    EXPECT_EQ(earning->text, "150") << "the run's earning is still shown";
    EXPECT_EQ(rt.trace().count("pref.set", {{"key", "TotalEarning"}}), 1u)
        << "the key is still written";
  }

  // Stopped before its screen settled it: the next ending settles it with its own outcome.
  progress::set(rt.prefs(), progress::OutcomePaid, 0);
  rt.trace().clear();
  // The keys still describe the unsettled completion, so endLevel has to settle it before
  // overwriting them: 1150 + 150 = 1300 coins and 150 + 150 = 300 score. The crash's own 0 earning
  // must not replace the 150 first.
  game::endLevel(rt, progress::kCrash, 0, 0);
  EXPECT_EQ(stored(progress::TotalEarning), 1300);
  EXPECT_EQ(stored(progress::Score), 300);
  // The mark is 0 again, but now it belongs to the crash.
  EXPECT_EQ(stored(progress::OutcomePaid), 0);
  EXPECT_EQ(fakes.games->scores.size(), 2u);
  // Gives the crash's own screen time to open and settle; with 0 earned, both 1300 and 300 stay.
  rt.frame(kFrame);
  rt.frame(kFrame);
  EXPECT_EQ(rt.sceneName(), "Game Over");
  EXPECT_EQ(stored(progress::TotalEarning), 1300) << "the crash pays nothing";
  EXPECT_EQ(stored(progress::Score), 300);
}

// "OutcomePaid" is left unwritten here, and an absent mark has to count as paid. That is why the
// test uses reopen(): open() would write a 0 and make the 150 payable.
TEST_F(ResultScreen, ASaveFromBeforeThePaidMarkIsNotPaidAgain) {
  progress::set(rt.prefs(), progress::TotalEarning, 1000);
  progress::set(rt.prefs(), progress::Earning, 150);
  progress::set(rt.prefs(), progress::GameOver, progress::kLevelComplete);
  reopen();
  EXPECT_EQ(stored(progress::TotalEarning), 1000) << "its screen paid it when it first opened";
  EXPECT_EQ(stored(progress::Score), 0);
  EXPECT_EQ(earning->text, "150");
  game::endLevel(rt, progress::kCrash, 0, 0);
  EXPECT_EQ(stored(progress::TotalEarning), 1000) << "nor does the next ending";
}

TEST_F(ResultScreen, AnEndingWritesItsOutcomeAndItsRunUnsettledInOneBatch) {
  progress::set(rt.prefs(), progress::Earning, 150);
  // With the previous run marked as paid, endLevel has nothing to settle first, so the list below
  // holds only the keys of the new ending.
  progress::set(rt.prefs(), progress::OutcomePaid, 1);
  progress::set(rt.prefs(), progress::Level, 4);
  progress::set(rt.prefs(), progress::ModeSelect, 2);
  rt.trace().clear();
  game::endLevel(rt, progress::kLevelComplete, 150, 86);
  std::vector<std::string> keys;
  for (const auto& e : rt.trace().events()) {
    if (e.kind == "pref.set") keys.push_back(e.data.value("key", ""));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Earning", "Time", "GameOver", "EndedRun",
                                            "EndedLevel", "OutcomePaid"}));
  // The mode and the level are stored with the ending: mode 2 becomes "Free mode" and level 4 is
  // copied to "EndedLevel".
  EXPECT_EQ(progress::get(rt.prefs(), progress::EndedRun), "Free mode");
  EXPECT_EQ(stored(progress::EndedLevel), 4);
  EXPECT_EQ(stored(progress::OutcomePaid), 0);
}

// A tampered "Earning" never moves the balance by more than a level pays, and is logged once.
TEST_F(ResultScreen, AStoredEarningOutOfRangePaysWithinWhatALevelPays) {
  // Payment is held to 0 through 150: -1000 pays 0, 151 and INT32_MAX pay 150, and the two ends of
  // the range pass unchanged with no warning.
  const std::pair<int, int> cases[] = {{-1000, 0}, {151, 150}, {INT32_MAX, 150}, {0, 0}, {150, 150}};
  for (const auto& [stored_, paid] : cases) {
    SCOPED_TRACE(stored_);
    progress::set(rt.prefs(), progress::TotalEarning, 500);
    // A crash with a nonzero earning shows that the limit works on the stored amount, whatever the
    // outcome.
    open("Crash", stored_, 2, 2);
    EXPECT_EQ(stored(progress::TotalEarning), 500 + paid);
    EXPECT_EQ(earning->text, std::to_string(paid));
    const bool tampered = stored_ != paid;
    EXPECT_EQ(rt.trace().count("warning"), tampered ? 1u : 0u);
    // The first start set the mark, so this one neither pays nor warns again.
    reopen();
    EXPECT_EQ(stored(progress::TotalEarning), 500 + paid);
    EXPECT_EQ(rt.trace().count("warning"), 0u) << "said once";
  }
}

// An arena or free-mode ending pays and shows its time, and leaves the level progression alone
// whatever "Level" holds; free mode's Next leads only to an open level.
TEST_F(ResultScreen, OnlyALevelModeCompletionMovesTheLevelProgression) {
  // One ending outside level mode. `next` is whether the Next button should be on.
  struct Case {
    const char* run;
    int level, unlocked;
    bool next;
  };
  // Levels 1 and 5 would earn an achievement in level mode and level 3 would bring up the rate
  // dialog, so these cases fail if the progression runs by mistake. In free mode, level 3 with 5
  // unlocked offers Next because level 4 is open; with 3 unlocked, level 4 is closed.
  const Case cases[] = {{"Arena", 1, 1, false}, {"Arena", 5, 5, false},
                        {"Arena", 3, 3, false}, {"Free mode", 3, 3, false},
                        {"Free mode", 3, 5, true}, {"Free mode", 5, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.run << " " << c.level << " " << c.unlocked);
    fakes.games->achievements.clear();
    fakes.games->scores.clear();
    progress::set(rt.prefs(), progress::TotalEarning, 0);
    progress::set(rt.prefs(), progress::Score, 0);
    // open() doesn't write these two keys. Tests that leave them out get the level-mode
    // progression.
    progress::set(rt.prefs(), progress::EndedRun, c.run);
    progress::set(rt.prefs(), progress::EndedLevel, c.level);
    open("LevelComplete", 150, c.level, c.unlocked, 42);
    EXPECT_EQ(stored(progress::TotalEarning), 150);
    EXPECT_EQ(time->text, " 42 Sec");
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_EQ(stored(progress::Score), 0);
    EXPECT_TRUE(fakes.games->scores.empty());
    EXPECT_TRUE(fakes.games->achievements.empty());
    EXPECT_EQ(stored(progress::UnlockedLevel), c.unlocked);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(next->activeSelf(), c.next);
  }
}

TEST_F(ResultScreen, ThePayoutSaturatesInsteadOfWrapping) {
  // Ten below the limit, so adding 150 would pass it by 140; the total must stop at INT32_MAX.
  progress::set(rt.prefs(), progress::TotalEarning, INT32_MAX - 10);
  open("LevelComplete", 150, 2);
  EXPECT_EQ(stored(progress::TotalEarning), INT32_MAX);
}

TEST_F(ResultScreen, EachOutcomeShowsItsPanelSoundAndAd) {
  // A null clip or ad means that none may be played or asked for.
  struct Case {
    const char* outcome;
    int panel;  // 0 crash, 1 time up, 2 complete, -1 none
    const char* clip;
    const char* ad;
  };
  // Time up shares the crash sound but has its own ad. The lower-case "crash" matches no outcome,
  // so the comparison is case-sensitive.
  const Case cases[] = {{"Crash", 0, "crash", "ShowAdmob_Vexa"},
                        {"TimeUp", 1, "crash", "ShowIron_Applovin"},
                        {"LevelComplete", 2, "fanfare", nullptr},
                        {"LevelSkipped", -1, nullptr, nullptr},
                        {"", -1, nullptr, nullptr},
                        {"crash", -1, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    open(c.outcome, 0, 2);
    SceneObject* panels[] = {crash, timeUp, complete};
    // With panel -1 no index matches, so all three must stay hidden.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panels[i]->activeSelf(), i == c.panel);
    EXPECT_EQ(rt.trace().count("sound"), c.clip ? 1u : 0u);
    if (c.clip) {
      EXPECT_EQ(sounds(c.clip), 1u);
    }
    // The banner request is taken out of the total, which leaves the ads that belong to the
    // outcome. This also catches an extra ad that the check by name would miss.
    EXPECT_EQ(rt.trace().count("ads.call") - ads("ShowBannerAdmob"), c.ad ? 1u : 0u);
    if (c.ad) {
      EXPECT_EQ(ads(c.ad), 1u);
    }
    EXPECT_FALSE(rt.audio().paused());
  }
}

TEST_F(ResultScreen, CompletionSubmitsTheLeaderboardAndTheAchievementsOfLevelsOneAndFive) {
  const std::pair<int, const char*> cases[] = {
      {1, "Level1"}, {5, "Level5"}, {2, nullptr}, {10, nullptr}};
  for (const auto& [level, achievement] : cases) {
    SCOPED_TRACE(level);
    fakes.games->achievements.clear();
    // The score grows from case to case, 150, 300, 450, 600, so each case measures from the value
    // before it.
    const int scoreBefore = stored(progress::Score);
    open("LevelComplete", 150, level);
    EXPECT_EQ(stored(progress::Score), scoreBefore + 150);
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(fakes.games->scores.empty());
    EXPECT_EQ(fakes.games->scores.back().first, scoreBefore + 150);
    if (achievement) {
      EXPECT_EQ(fakes.games->achievements, std::vector<std::string>{achievement});
    } else {
      EXPECT_TRUE(fakes.games->achievements.empty());
    }
  }
  // A crash on level 1, whose completion would earn an achievement, must submit nothing. The
  // achievement list is already empty, since the level 10 case cleared it and added none.
  const size_t submitted = fakes.games->scores.size();
  open("Crash", 0, 1);
  EXPECT_EQ(fakes.games->scores.size(), submitted);
  EXPECT_TRUE(fakes.games->achievements.empty());
}

TEST_F(ResultScreen, UnlocksTheNextLevelOnlyWhenTheHighestWasCompleted) {
  // A new save has the first level open: "UnlockedLevel" absent or 0 counts as 1.
  const std::tuple<const char*, int, int, int> cases[] = {{"LevelComplete", 4, 4, 5},
                                                          {"LevelComplete", 4, 7, 7},
                                                          {"LevelComplete", 10, 10, 11},
                                                          {"LevelComplete", 1, 0, 2},
                                                          {"LevelComplete", 2, 0, 0},
                                                          {"Crash", 4, 4, 4},
                                                          {"TimeUp", 4, 4, 4}};
  // Only completing the highest open level moves the key: 4 of 4 gives 5, 4 of 7 stays 7. Level 10
  // still gives 11. A stored 0 counts as 1, so completing level 1 gives 2, while completing level
  // 2 leaves the 0 untouched.
  for (const auto& [outcome, level, unlocked, after] : cases) {
    SCOPED_TRACE(testing::Message() << outcome << " " << level << " " << unlocked);
    open(outcome, 0, level, unlocked);
    EXPECT_EQ(stored(progress::UnlockedLevel), after);
  }
}

TEST_F(ResultScreen, TheRateDialogReturnsOnEveryThirdLevelUntilRateNow) {
  for (int level : {1, 2, 4, 5, 7, 8, 10}) {
    open("LevelComplete", 150, level);
    EXPECT_FALSE(dialog->activeSelf()) << level;
  }
  open("Crash", 0, 3);
  EXPECT_FALSE(dialog->activeSelf());

  open("LevelComplete", 150, 3);
  EXPECT_TRUE(dialog->activeSelf());
  // "Later" hides the dialog but leaves the key at 0, so it comes back at level 6. "Now" stores 1,
  // and level 9 stays without it.
  screen->rateuslater();
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(stored(progress::RateUs), 0);

  open("LevelComplete", 150, 6);
  EXPECT_TRUE(dialog->activeSelf());
  screen->rateusnow();
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(stored(progress::RateUs), 1);
  ASSERT_EQ(fakes.links->opened.size(), 1u);
  // rfind from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(fakes.links->opened[0].rfind("https://", 0), 0u);
  EXPECT_EQ(sounds("click"), 1u);

  open("LevelComplete", 150, 9);
  EXPECT_FALSE(dialog->activeSelf());
}

TEST_F(ResultScreen, NextAdvancesTheLevelAndStartsItAfterTwoSeconds) {
  open("LevelComplete", 150, 4, 4);
  EXPECT_TRUE(next->activeSelf());
  screen->Next();
  EXPECT_EQ(stored(progress::Level), 5);
  EXPECT_TRUE(loading->activeSelf());
  // A completion asks for no such ad by itself, so this one comes from Next.
  EXPECT_EQ(ads("ShowAdmob_Vexa"), 1u);
  // 1.9 s is just short of the two-second delay, and 0.2 s more passes it.
  rt.runFor(1.9, kFrame);
  EXPECT_EQ(rt.sceneName(), "Game Over");
  rt.runFor(0.2, kFrame);
  EXPECT_EQ(rt.sceneName(), "GamePlay");
}

TEST_F(ResultScreen, NextOnLevelTenIsHiddenAndOnlyClicksAndAsksForTheAd) {
  open("LevelComplete", 150, 10, 10);
  EXPECT_FALSE(next->activeSelf());
  // Remembers how long the trace was, so that the loop below sees only the events caused by
  // Next().
  const size_t events = rt.trace().events().size();
  screen->Next();
  const auto& all = rt.trace().events();
  std::vector<std::string> kinds;
  for (size_t i = events; i < all.size(); ++i) kinds.push_back(all[i].kind);
  EXPECT_EQ(kinds.front(), "sound");
  EXPECT_EQ(all[events].data["clip"], "click");
  EXPECT_EQ(ads("ShowAdmob_Vexa"), 1u);
  EXPECT_EQ(stored(progress::Level), 10);
  EXPECT_FALSE(loading->activeSelf());
  // Well past the two-second delay, so a scene load that had been scheduled would show.
  rt.runFor(3.0, kFrame);
  EXPECT_EQ(rt.sceneName(), "Game Over");
  EXPECT_EQ(rt.trace().count("pref.set", {{"key", "Level"}}), 0u);
}

TEST_F(ResultScreen, RestartReplaysTheSameLevel) {
  open("Crash", 0, 6, 6);
  screen->Restart();
  EXPECT_TRUE(loading->activeSelf());
  rt.runFor(2.1, kFrame);
  EXPECT_EQ(rt.sceneName(), "GamePlay");
  EXPECT_EQ(stored(progress::Level), 6);
  EXPECT_EQ(rt.trace().count("ads.call", {{"op", "ShowAdmob_Vexa"}}),
            1u);  // the crash's own ad only
}

TEST_F(ResultScreen, MainMenuHidesTheBannerAsksForTheAdAndLeaves) {
  open("TimeUp", 0, 2);
  screen->mainMenu();
  EXPECT_EQ(ads("HideBanner"), 1u);
  EXPECT_EQ(ads("ShowFacebook_Applovin"), 1u);
  // find() gives the position in the trace, so this checks that the banner is hidden before the ad
  // is asked for.
  EXPECT_LT(*rt.trace().find("ads.call", {{"op", "HideBanner"}}),
            *rt.trace().find("ads.call", {{"op", "ShowFacebook_Applovin"}}));
  rt.runFor(2.2, kFrame);
  EXPECT_EQ(rt.sceneName(), "Main Menu");
}

}  // namespace
}  // namespace gameplaytest
