/*
 * Creates two scene objects, one carrying the ad manager and the other the achievements and
 * leaderboard component, and fills in their fields.
 */
#include "services/service_objects.hpp"

#include "services/achievements_leaderboard.hpp"
#include "services/ads_manager.hpp"

namespace game {

engine::SceneObject& createServiceObjects(engine::Runtime& runtime) {
  engine::SceneObject& ads = runtime.createObject("AdsManager");
  auto& manager = ads.add<AdsManager>();
  manager.hours = 24;
  manager.gameName = "Gatecrash";
  manager.notificationBody = "Your cars are waiting. Come back and crash some gates!";

  engine::SceneObject& games = runtime.createObject("AchievementsLeaderboard");
  auto& board = games.add<AchievementsLeaderboard>();
  board.allAchievements = {AchievementId::Level1, AchievementId::Level5, AchievementId::AllCarsUnlocked};
  board.allLeaderboards = {LeaderboardId::Score};
  // Only the object with the ad manager is returned, not the second one created above.
  return ads;
}

}  // namespace game
