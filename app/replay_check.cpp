#include "app/replay_check.hpp"

#include <tuple>

#include "content/player_courses.hpp"
#include "engine/physics/bullet_physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/balloon_holder.hpp"
#include "gameplay/checkpoint_sequence.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/prop_points.hpp"
#include "gameplay/replay_driver.hpp"
#include "gameplay/run_recorder.hpp"
#include "platform/fakes.hpp"
#include "scenes/game_scenes.hpp"
#include "services/achievements_leaderboard.hpp"
#include "services/ads_manager.hpp"
#include "vehicle/chase_camera.hpp"

namespace app {

namespace {

// Clears the handles given for as long as it lives, and gives them their values back after.
template <class... T>
class SetAside {
 public:
  explicit SetAside(engine::Ref<T>&... handles) : handles_(handles...), kept_(handles...) {
    ((handles = nullptr), ...);
  }
  ~SetAside() { handles_ = kept_; }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  std::tuple<engine::Ref<T>&...> handles_;
  std::tuple<engine::Ref<T>...> kept_;
};

}  // namespace

std::optional<game::Replay> replayHeadless(const game::Replay& replay,
                                           const game::content::LevelCourse* course) {
  // The handles the scenes' behaviours publish themselves in: the replay's own scene takes
  // them over while it runs, and a game that is running gets its own back after. The game's
  // services are not the replay's to call, so the replay runs without them.
  const SetAside setAside(game::AdsManager::Instance, game::AchievementsLeaderboard::Instance,
                          game::GetPoints::instance, game::FreeModeGameManager::instance,
                          game::HudCameraScript::instance, game::RunRecorder::instance,
                          game::LookAtCheckPoint::instance, game::ballonmovement::instance,
                          game::SmoothFollowCSharp::instance);
  std::optional<game::Replay> played;
  {
    engine::Runtime rt;
    rt.trace().setRecording(false);
    rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
    platform::installFakePlatform(rt);
    try {
      game::registerGameScenes(rt);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    if (course) rt.system<game::content::PlayerCourses>()->choose({*course, {}, {}});
    played = game::playReplay(rt, replay);
  }
  return played;
}

}  // namespace app
