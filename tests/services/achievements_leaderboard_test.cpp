/*
 * Drives the achievements and leaderboard component against fake game services, so that each call
 * can be checked by what the fakes recorded, what the preferences hold and what the trace logged.
 * The fakes are installed in the runtime before a component is added, since adding one already
 * attempts a log-in. Submissions then pass through the component's index arrays, which turn a
 * number into the name the fakes receive. A static instance outlives scene changes, and a second
 * component gives way to the first.
 */
#include "services/achievements_leaderboard.hpp"

#include <gtest/gtest.h>

#include "platform/fakes.hpp"
#include "progress/progress_keys.hpp"
#include "services/service_objects.hpp"

namespace game {
namespace {

class AchievementsTest : public ::testing::Test {
 protected:
  AchievementsTest() : fakes(platform::installFakePlatform(rt)) {}

  AchievementsLeaderboard& make(const std::string& name = "AchievementsLeaderboard") {
    // The log-in has already run when this returns, so a test sets its outcome beforehand. The
    // arrays are filled only afterwards; they make 0 to 2 the valid achievement indices and 0 the
    // only leaderboard.
    auto& a = rt.createObject(name).add<AchievementsLeaderboard>();
    a.allAchievements = {AchievementId::Level1, AchievementId::Level5,
                         AchievementId::AllCarsUnlocked};
    a.allLeaderboards = {LeaderboardId::Score};
    return a;
  }

  bool logged(const std::string& text) {
    // Matches an entry from any earlier moment of the test, not just the latest one.
    return rt.trace().find("log", {{"text", text}}).has_value();
  }

  // Must stay declared before the fakes: members are initialised in this order, and the
  // constructor hands the runtime to the installer.
  engine::Runtime rt;
  platform::FakePlatform fakes;
};

TEST_F(AchievementsTest, ScoreGrowsBy150PerSubmissionAndTheTotalIsSubmitted) {
  AchievementsLeaderboard& a = make();
  a.SubmitLeaderboard(0);
  EXPECT_EQ(progress::get(rt.prefs(), progress::Score), 150) << "from an absent key";
  a.SubmitLeaderboard(0);
  a.SubmitLeaderboard(0);
  EXPECT_EQ(progress::get(rt.prefs(), progress::Score), 450);
  using Sub = std::pair<int64_t, std::string>;
  EXPECT_EQ(fakes.games->scores,
            (std::vector<Sub>{{150, "Score"}, {300, "Score"}, {450, "Score"}}));
}

TEST_F(AchievementsTest, AchievementsAreSubmittedByIndexEveryTime) {
  AchievementsLeaderboard& a = make();
  a.SubmitAchievement(0);
  a.SubmitAchievement(0);
  a.SubmitAchievement(1);
  a.SubmitAchievement(2);
  EXPECT_EQ(fakes.games->achievements,
            (std::vector<std::string>{"Level1", "Level1", "Level5", "AllCarsUnlocked"}));
}

TEST_F(AchievementsTest, IndicesBeyondTheArraysAreLoggedAndSkipped) {
  AchievementsLeaderboard& a = make();
  a.SubmitAchievement(3);
  a.SubmitAchievement(-1);
  a.ShowLeaderboard(1);
  a.SubmitLeaderboard(7);
  rt.frame(1.0 / 60);
  EXPECT_TRUE(fakes.games->achievements.empty());
  EXPECT_TRUE(fakes.games->leaderboardViews.empty());
  EXPECT_TRUE(fakes.games->scores.empty());
  // One warning for each bad index: 3, -1, 1 and 7.
  EXPECT_EQ(rt.trace().count("warning"), 4u);
  // The local score still grows first, as for any submission the services cannot carry out.
  EXPECT_EQ(progress::get(rt.prefs(), progress::Score), 150);
}

TEST_F(AchievementsTest, ViewsOpenThroughTheGameServices) {
  AchievementsLeaderboard& a = make();
  a.ShowAchievement();
  a.ShowLeaderboard(0);
  EXPECT_EQ(fakes.games->achievementViews, 1);
  EXPECT_EQ(fakes.games->leaderboardViews, std::vector<std::string>{"Score"});
}

TEST_F(AchievementsTest, LogInOutcomeIsOnlyLogged) {
  fakes.games->loginSucceeds = false;
  AchievementsLeaderboard& a = make();
  EXPECT_TRUE(logged("Login success: False"));
  // Has to come before the second log-in below, whose entry would make this fail.
  EXPECT_FALSE(logged("Login success: True"));
  a.SubmitLeaderboard(0);
  EXPECT_EQ(progress::get(rt.prefs(), progress::Score), 150);
  EXPECT_EQ(fakes.games->scores.size(), 1u) << "later operations are still attempted";

  fakes.games->loginSucceeds = true;
  make("AchievementsLeaderboard (copy)");
  EXPECT_TRUE(logged("Login success: True")) << "the copy logs in too";
}

TEST_F(AchievementsTest, SecondInstanceIsDestroyedAndTheFirstStays) {
  AchievementsLeaderboard& first = make();
  make("AchievementsLeaderboard (copy)");
  EXPECT_EQ(fakes.games->logIns, 2);
  // The copy is looked up only after a frame has run, by which time it is gone.
  rt.frame(1.0 / 60);
  EXPECT_EQ(rt.find("AchievementsLeaderboard (copy)"), nullptr);
  EXPECT_EQ(AchievementsLeaderboard::Instance.get(), &first);
}

TEST_F(AchievementsTest, ServiceObjectsCarryBothSingletonsAcrossScenes) {
  rt.registerScene("A", [](engine::Runtime& r) { createServiceObjects(r); });
  // Scene B creates nothing, so an instance found after the load can only be the one from A.
  rt.registerScene("B", [](engine::Runtime&) {});
  rt.startScene("A");
  auto* board = AchievementsLeaderboard::Instance.get();
  ASSERT_NE(board, nullptr);
  rt.loadScene("B");
  rt.frame(1.0 / 60);
  EXPECT_EQ(AchievementsLeaderboard::Instance.get(), board);
  // Index 1 yields Level5 from the arrays the service objects were created with, not from the
  // fixture's.
  board->SubmitAchievement(1);
  EXPECT_EQ(fakes.games->achievements, std::vector<std::string>{"Level5"});
}

}  // namespace
}  // namespace game
