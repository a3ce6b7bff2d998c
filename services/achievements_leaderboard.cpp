/*
 * Passes the game's requests on to the platform's game services and records them in the trace.
 * Callers name an achievement or leaderboard by its position in the component's lists; entry
 * checks that position, and serviceId turns the value found into the service's name. Instance
 * holds the copy that survives scene changes.
 */
#include "services/achievements_leaderboard.hpp"

#include "engine/runtime.hpp"
#include "names/trace_kinds.hpp"
#include "platform/services.hpp"
#include "progress/progress_keys.hpp"

namespace game {

namespace {
constexpr int32_t kScorePerLevel = 150;
}

std::string serviceId(AchievementId id) {
  switch (id) {
    case AchievementId::Level1: return "Level1";
    case AchievementId::Level5: return "Level5";
    case AchievementId::AllCarsUnlocked: return "AllCarsUnlocked";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

std::string serviceId(LeaderboardId) { return "Score"; }

void AchievementsLeaderboard::onCreate() {
  // An Instance that is empty or already this object leads to the else branch; otherwise this copy
  // is the newcomer and gives way.
  if (Instance && Instance.get() != this) {
    runtime().trace().emit(trace_kinds::GamesDuplicate, {{"object", object().path()}});
    runtime().destroy(object());
  } else {
    Instance = this;
    runtime().dontDestroyOnLoad(object());
  }
  runtime().trace().emit(trace_kinds::GamesLogin, nlohmann::json::object());
  // The answer may come after this component is gone, so the callback tests the reference before
  // using it.
  engine::Ref<AchievementsLeaderboard> self(this);
  platform::Platform::of(runtime()).games->logIn([self](bool success) {
    if (self) self->LoginResult(success);
  });
}

void AchievementsLeaderboard::LoginResult(bool success) {
  runtime().log().info(std::string("Login success: ") + (success ? "True" : "False"));
}

// The pointer leads into the list itself, so it holds only while the list is unchanged. With three
// entries, indices 0 to 2 pass; 3 or -1 logs a warning, and an empty list refuses every index.
template <class T>
const T* AchievementsLeaderboard::entry(const std::vector<T>& list, int32_t index, const char* what) {
  if (index >= 0 && index < static_cast<int32_t>(list.size())) return &list[index];
  runtime().log().warn(std::string("game services: no ") + what + " at index " + std::to_string(index) +
                       " (the list has " + std::to_string(list.size()) + "); skipped");
  return nullptr;
}

void AchievementsLeaderboard::SubmitAchievement(int32_t achievementID) {
  const AchievementId* id = entry(allAchievements, achievementID, "achievement");
  if (!id) return;
  runtime().trace().emit(trace_kinds::GamesAchievement, {{"id", serviceId(*id)}});
  platform::Platform::of(runtime()).games->submitAchievement(serviceId(*id));
}

void AchievementsLeaderboard::SubmitLeaderboard(int32_t leaderboardID) {
  auto& prefs = runtime().prefs();
  // The points are added before the index is checked, so they count even when no leaderboard is
  // found. Reading the score back afterwards puts them in the submission: a saved 300 is sent as
  // 450.
  progress::add(prefs, progress::Score, kScorePerLevel);
  const int64_t score = progress::get(prefs, progress::Score);
  const LeaderboardId* id = entry(allLeaderboards, leaderboardID, "leaderboard");
  if (!id) return;
  runtime().trace().emit(trace_kinds::GamesScore,
                         {{"leaderboard", serviceId(*id)}, {"score", score}});
  platform::Platform::of(runtime()).games->submitScore(score, serviceId(*id));
}

void AchievementsLeaderboard::ShowAchievement() {
  runtime().trace().emit(trace_kinds::GamesShowAchievements, nlohmann::json::object());
  platform::Platform::of(runtime()).games->showAchievements();
}

void AchievementsLeaderboard::ShowLeaderboard(int32_t leaderboardID) {
  const LeaderboardId* id = entry(allLeaderboards, leaderboardID, "leaderboard");
  if (!id) return;
  runtime().trace().emit(trace_kinds::GamesShowLeaderboard, {{"leaderboard", serviceId(*id)}});
  platform::Platform::of(runtime()).games->showLeaderboard(serviceId(*id));
}

}  // namespace game
