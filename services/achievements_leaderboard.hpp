#pragma once
// AchievementsLeaderboard: the game's one point of contact with the game services; keeps the
// leaderboard score in "Score" and submits the running total.

#include "engine/object.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

enum class AchievementId { Level1 = 0, Level5 = 1, AllCarsUnlocked = 2 };
enum class LeaderboardId { Score = 0 };

// The name each identifier is bound to in the game services' configuration.
std::string serviceId(AchievementId id);
std::string serviceId(LeaderboardId id);

class AchievementsLeaderboard : public engine::Component {
 public:
  inline static engine::Ref<AchievementsLeaderboard> Instance;
  std::vector<AchievementId> allAchievements;
  std::vector<LeaderboardId> allLeaderboards;

  void onCreate() override;

  void SubmitAchievement(int32_t achievementID);
  void SubmitLeaderboard(int32_t leaderboardID);
  void ShowAchievement();
  void ShowLeaderboard(int32_t leaderboardID);

 private:
  void LoginResult(bool success);
  // The entry at `index`, or nullptr (logged as a configuration fault) beyond the array.
  template <class T>
  const T* entry(const std::vector<T>& list, int32_t index, const char* what);
};

}  // namespace game
