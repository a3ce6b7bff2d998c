#pragma once
// The desktop game services: a local player whose achievements and leaderboard entries are
// kept in services.db, and their views as overlays.

#include "platform/desktop_context.hpp"

namespace platform {

class DesktopGameServices : public GameServices {
 public:
  explicit DesktopGameServices(std::shared_ptr<DesktopContext> context);

  void logIn(std::function<void(bool success)> result) override;
  void submitAchievement(const std::string& achievementId) override;
  void submitScore(int64_t score, const std::string& leaderboardId) override;
  void showAchievements() override;
  void showLeaderboard(const std::string& leaderboardId) override;

  struct Unlocked {
    std::string id;
    int64_t unlockedAt;
  };
  struct Entry {
    int64_t score;
    int64_t submittedAt;
  };
  std::vector<Unlocked> unlocked() const;
  // The board's entries, best first.
  std::vector<Entry> entries(const std::string& leaderboardId, int limit = 10) const;

 private:
  // False (and traced as lost) when nobody is logged in.
  bool loggedIn(const char* what, const std::string& id);
  engine::SceneObject& openView(const std::string& name, const std::string& title);

  std::shared_ptr<DesktopContext> context_;
  bool loggedIn_ = false;
};

}  // namespace platform
