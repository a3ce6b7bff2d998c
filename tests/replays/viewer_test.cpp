// The replay viewer as a player uses it, headless on the game's own scenes and the real
// physics: a moment sought is the moment played to, a run watched at any speed ends at its
// recorded time as the run recorded to the last bit, the trackside camera always has the
// vehicle in sight, and the viewer's keys do what the README says.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/mesh.hpp"
#include "engine/physics/physics.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "headless_game.hpp"
#include "replays/replay_viewer.hpp"
#include "scenes/replay_viewer_scene.hpp"

namespace {

using game::Replay;
using game::ReplayViewer;
using game::ViewerCamera;
using gameplaytest::HeadlessGame;
namespace paths = game::scenes;

// The autopilot's run of a level, recorded once for the whole suite.
std::shared_ptr<const Replay> recordedRun(int level) {
  static std::map<int, std::shared_ptr<const Replay>> runs;
  auto& run = runs[level];
  if (!run) run = std::make_shared<const Replay>(gameplaytest::recordAutopilotRun(level));
  return run;
}

struct Moment {
  size_t frame = 0;
  game::Pose pose;
  double runSeconds = 0.0;
  std::vector<double> splits;
  bool operator==(const Moment&) const = default;
};

class Viewer : public ::testing::Test {
 protected:
  HeadlessGame game{{}, false};
  engine::Runtime& rt = game.rt;

  ReplayViewer& watch(std::shared_ptr<const Replay> run, const char* backTo = "Main Menu") {
    EXPECT_GT(run->steps, 0u) << "the autopilot did not finish";
    rt.system<game::ReplayHandOver>()->watch = game::WatchRequest{std::move(run), "a test", backTo};
    rt.startScene(game::scene_names::Replay);
    rt.frame(HeadlessGame::kStep);
    return *rt.findObjectOfType<ReplayViewer>();
  }
  Moment moment(ReplayViewer& v) {
    const game::RunView view = v.world()->view();
    return {v.world()->frame(),
            {view.vehicle->position(), view.vehicle->rotation()},
            view.runSeconds,
            view.splits};
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(HeadlessGame::kStep);
  }
  void untilSought(ReplayViewer& v) {
    for (int i = 0; i < 20000 && v.seeking(); ++i) rt.frame(HeadlessGame::kStep);
    ASSERT_FALSE(v.seeking());
  }
  void press(const char* path) { ASSERT_TRUE(rt.press(path)) << path; }
  void tap(engine::Key key) { game.tap(key); }
};

// Played to a moment (at four times speed, paused there), then sought back to the start and
// forward to it again, and sought straight to it in a viewer of its own: the vehicle is where
// it was, to the last bit, with the same clock and gate times.
TEST_F(Viewer, SeekingToAMomentGivesThePosePlayingToItGives) {
  const auto run = recordedRun(1);
  for (double share : {0.1, 0.55, 1.0}) {
    SCOPED_TRACE(share);
    ReplayViewer& v = watch(run);
    for (int i = 0; i < 2; ++i) press(paths::kViewerFaster);
    const double at = share * v.world()->duration();
    while (v.playing() && v.world()->timeAt(v.world()->frame()) < at) frames(1);
    if (v.playing()) press(paths::kViewerPlay);
    const Moment played = moment(v);
    const double when = v.world()->timeAt(played.frame);

    v.seekTo(0.0);
    untilSought(v);
    EXPECT_EQ(v.world()->frame(), 0u);
    v.seekTo(when);
    untilSought(v);
    EXPECT_EQ(moment(v), played) << "sought back and forward again";

    ReplayViewer& fresh = watch(run);
    press(paths::kViewerPlay);
    fresh.seekTo(when);
    untilSought(fresh);
    EXPECT_EQ(moment(fresh), played) << "sought from the start";
  }
}

// At every speed the run ends where it ended when it was recorded, at its recorded time, and
// is the recorded run bit for bit; then the viewer waits at the end.
TEST_F(Viewer, AReplayWatchedAtAnySpeedEndsAtTheRecordedTime) {
  const auto run = recordedRun(1);
  const double recorded = run->steps * run->fixedStep;
  // From 1x: two steps down to a quarter, two up to four times.
  const struct {
    const char* press;
    int times;
    float speed;
  } speeds[] = {{paths::kViewerSlower, 2, 0.25f},
                {paths::kViewerSlower, 1, 0.5f},
                {paths::kViewerFaster, 0, 1.0f},
                {paths::kViewerFaster, 1, 2.0f},
                {paths::kViewerFaster, 2, 4.0f}};
  for (const auto& s : speeds) {
    SCOPED_TRACE(s.speed);
    ReplayViewer& v = watch(run);
    for (int i = 0; i < s.times; ++i) press(s.press);
    EXPECT_EQ(v.speed(), s.speed);
    const double wall = rt.clock().realtime();
    while (v.playing()) frames(1);
    const double took = rt.clock().realtime() - wall;
    EXPECT_NEAR(took, v.world()->duration() / s.speed, 0.1) << "it plays at its speed";
    EXPECT_TRUE(v.world()->atEnd());
    const game::RunView view = v.world()->view();
    EXPECT_TRUE(view.finished);
    EXPECT_DOUBLE_EQ(view.runSeconds, recorded);
    EXPECT_EQ(view.splits.size(), run->splits.size());
    const Replay played = v.world()->inside([] { return game::RunRecorder::instance->run(); });
    EXPECT_EQ(game::replayDifference(*run, &played), "");
    frames(30);
    EXPECT_EQ(v.world()->frame(), v.world()->frames()) << "it waits at the end";
  }
  // At the end, play starts it again.
  ReplayViewer& v = watch(run);
  v.seekTo(v.world()->duration());
  untilSought(v);
  frames(1);
  EXPECT_FALSE(v.playing());
  press(paths::kViewerPlay);
  untilSought(v);
  EXPECT_TRUE(v.playing());
  EXPECT_LT(v.world()->frame(), 5u);
}

// Every frame of two whole runs, the trackside view looks at the vehicle from a post with
// nothing solid in between, within the posts' range, and cuts between posts as it passes.
TEST_F(Viewer, TheTracksideCameraAlwaysSeesTheVehicle) {
  for (int level : {2, 5}) {
    SCOPED_TRACE("level " + std::to_string(level));
    ReplayViewer& v = watch(recordedRun(level));
    press(paths::kViewerFaster);
    press(paths::kViewerFaster);
    v.setCamera(ViewerCamera::Trackside);
    const engine::SceneObject* eye = v.world()->runtime().find("ViewerCamera");
    ASSERT_NE(eye, nullptr);
    const auto* physics = v.world()->runtime().system<engine::Physics>();
    engine::Vec3 lastPost{0.0f};
    int cuts = 0;
    while (v.playing()) {
      frames(1);
      const game::RunView view = v.world()->view();
      const engine::Vec3 car = view.vehicle->position() + engine::kUp * 0.8f;
      const engine::Vec3 from = eye->position();
      const engine::Vec3 look = eye->rotation() * engine::kForward;
      const float distance = glm::length(car - from);
      const float fov = eye->get<engine::Camera>()->fieldOfView;
      ASSERT_LE(distance, game::TracksideCameras::kRange + 0.01f);
      const float off =
          glm::degrees(std::acos(std::min(1.0f, glm::dot(look, (car - from) / distance))));
      ASSERT_LT(off, fov * 0.5f) << "at frame " << v.world()->frame();
      const auto hit = physics->raycast(from, (car - from) / distance, distance);
      const bool clear =
          !hit || hit->object == view.vehicle || hit->object->parent() == view.vehicle;
      ASSERT_TRUE(clear) << "at frame " << v.world()->frame() << ", " << hit->object->name()
                         << " is in the way";
      if (from != lastPost) ++cuts;
      lastPost = from;
    }
    EXPECT_GE(cuts, 4) << "it cuts from post to post";
  }
}

// The keys as the README lists them, pressed as a player presses them.
TEST_F(Viewer, TheViewersKeysDoWhatTheReadmeSays) {
  ReplayViewer& v = watch(recordedRun(1));
  frames(60);
  EXPECT_TRUE(v.playing());
  tap(engine::Key::Brake);  // Space
  EXPECT_FALSE(v.playing());
  const size_t at = v.world()->frame();
  tap(engine::Key::Handbrake);  // Shift: a frame on
  EXPECT_EQ(v.world()->frame(), at + 1);
  tap(engine::Key::Right);
  untilSought(v);
  EXPECT_NEAR(v.world()->timeAt(v.world()->frame()) - v.world()->timeAt(at + 1),
              ReplayViewer::kJumpSeconds, 0.02);
  tap(engine::Key::Left);
  untilSought(v);
  EXPECT_EQ(v.world()->frame(), at + 1) << "and back again";
  tap(engine::Key::Up);
  EXPECT_EQ(v.speed(), 2.0f);
  tap(engine::Key::Down);
  tap(engine::Key::Down);
  EXPECT_EQ(v.speed(), 0.5f);
  const ViewerCamera cameras[] = {ViewerCamera::Orbit, ViewerCamera::Seat, ViewerCamera::Trackside,
                                  ViewerCamera::Chase};
  for (ViewerCamera c : cameras) {
    tap(engine::Key::Camera);
    EXPECT_EQ(v.camera(), c);
    if (c != ViewerCamera::Orbit) continue;
    // A drag over the picture turns the orbit far more than its own slow turn does.
    const engine::SceneObject* eye = v.world()->runtime().find("ViewerCamera");
    const engine::Quat before = eye->rotation();
    rt.find("Canvas/Picture")->get<engine::EventTrigger>()->drag();
    rt.input().addPointerDelta(3.0f, 0.0f);
    frames(1);
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * eye->rotation()));
    EXPECT_GT(turned, 10.0f);
    rt.find("Canvas/Picture")->get<engine::EventTrigger>()->endDrag();
  }
  tap(engine::Key::Pause);  // P plays again
  EXPECT_TRUE(v.playing());
  tap(engine::Key::Reset);  // R: from the start
  untilSought(v);
  EXPECT_LT(v.world()->frame(), 5u);
  tap(engine::Key::Back);
  frames(1);
  EXPECT_EQ(rt.sceneName(), "Main Menu");
}

// The seek bar goes where it is pressed and follows a drag; a replay that names no level of
// this game is refused in the viewer, which says so and goes back; from the command line, Back
// quits.
TEST_F(Viewer, TheSeekBarAReplayThatCannotBePlayedAndBackFromTheCommandLine) {
  ReplayViewer& v = watch(recordedRun(1));
  ASSERT_TRUE(v.world());
  press(paths::kViewerPlay);
  engine::EventTrigger* bar = rt.find(paths::kViewerSeekBar)->get<engine::EventTrigger>();
  const auto near = [&](double share) {
    EXPECT_NEAR(v.world()->timeAt(v.world()->frame()), v.world()->duration() * share, 0.02);
  };
  bar->pointer = {2.0f / 3.0f, 0.5f};
  bar->pointerDown();
  untilSought(v);
  near(2.0 / 3.0);
  // A drag follows the pointer on; back, it waits to be let go.
  bar->pointer = {0.9f, 0.5f};
  bar->drag();
  untilSought(v);
  near(0.9);
  bar->pointer = {0.2f, 0.5f};
  bar->drag();
  untilSought(v);
  near(0.9);
  bar->endDrag();
  untilSought(v);
  near(0.2);

  auto broken = std::make_shared<Replay>(*recordedRun(1));
  broken->origin.level = 99;
  ReplayViewer& refused = watch(broken);
  EXPECT_EQ(refused.world(), nullptr);
  EXPECT_TRUE(rt.find(paths::kViewerProblem)->activeSelf());
  press(paths::kViewerProblemBack);
  frames(1);
  EXPECT_EQ(rt.sceneName(), "Main Menu");

  // Opened from the command line, Back quits.
  watch(recordedRun(1), "");
  tap(engine::Key::Back);
  EXPECT_TRUE(rt.quitRequested());
}

}  // namespace
