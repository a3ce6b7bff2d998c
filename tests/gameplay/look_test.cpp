// What the game looks like, where a fault would go unseen by the other tests: the arrow's
// heading, wheels that sit where the vehicle rests, effects that end, and a HUD clear of the
// banner; and that drawing effects never changes how a level plays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/mesh.hpp"
#include "engine/particles.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/wheel_visuals.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/widgets.hpp"
#include "gameplay/prop_points.hpp"
#include "gameplay/vehicle_triggers.hpp"
#include "headless_game.hpp"
#include "vehicle/crash_sparks.hpp"
#include "vehicle/wheel_dust.hpp"

namespace gameplaytest {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Reference pixels the banner takes at the top of the screen (an ad may fill the width).
constexpr float kBannerStrip = 50.0f;

// A game already started in the level scene in mode 1 with the autopilot driving, for tests that
// look at objects, meshes and particles rather than at the trace, whose recording is switched off.
struct Level : HeadlessGame {
  engine::ParticleSystem* particles = nullptr;

  Level(int level, int vehicle, bool drawn = true) {
    // Without drawing there is no particle system and the pointer stays null, so only tests that
    // ask for drawing may read the pool.
    if (drawn) {
      particles =
          &rt.addSystem(engine::SystemSlot::Effects, std::make_unique<engine::ParticleSystem>());
    }
    rt.trace().setRecording(false);
    game::applyLaunchChoice(rt.prefs(), level, vehicle, 1);
    rt.startScene(game::scene_names::GamePlay);
  }
  void run(double seconds) {
    // Adding a half rounds to the nearest whole frame: 1.3 s is 78 frames, even if the division
    // comes out a hair below 78.
    for (int i = 0; i < int(seconds / kStep + 0.5); ++i) rt.frame(kStep);
  }
  SceneObject& car(int vehicle) const { return *rt.find("Car" + std::to_string(vehicle)); }
};

// Heading seen from above, height ignored: +z is 0 degrees, +x is 90 and -x is -90.
float headingDegrees(const Vec3& v) {
  return glm::degrees(std::atan2(v.x, v.z));
}

TEST(Look, TheArrowPointsAtTheEndOfTheCourseFromWhereverTheVehicleIs) {
  Level game(1, 1);
  const SceneObject* end = game.rt.findWithTag(game::tags::EndPoint);
  ASSERT_NE(end, nullptr);
  for (double at : {0.5, 6.0, 9.0, 15.0}) {
    SCOPED_TRACE(at);
    // The listed times count from the start of the level, so each pass runs only what is left: 0.5
    // s, then 5.5, then 3, then 6.
    game.run(at - game.rt.clock().time());
    const SceneObject& arrow = *game.rt.find("MainCamera/Arrow/Plate/Solid");
    const Vec3 tip = arrow.forward();
    // Taken from the arrow's own position, not the vehicle's, because the two lie apart and close
    // to the end that changes the heading.
    const Vec3 toEnd = end->position() - arrow.position();
    EXPECT_NEAR(headingDegrees(tip), headingDegrees(toEnd), 1.0);
    EXPECT_GT(tip.y, 0.3f) << "tipped up toward the camera behind it";
  }
}

TEST(Look, EveryVehiclesWheelsRestWhereTheSceneFirstPutThem) {
  for (int vehicle = 1; vehicle <= 6; ++vehicle) {
    SCOPED_TRACE(vehicle);
    Level game(1, vehicle);
    SceneObject& car = game.car(vehicle);
    const auto* visuals = car.get<engine::WheelVisuals>();
    ASSERT_NE(visuals, nullptr);
    ASSERT_EQ(visuals->wheels.size(), 4u);
    // Copied before the test runs a frame, while the wheels still stand where the scene put them;
    // later they follow the suspension.
    std::vector<Vec3> placed;
    for (const auto& w : visuals->wheels) placed.push_back(w->localPosition());
    // Still in the countdown: the vehicle has settled on its springs.
    game.run(2.5);
    const auto& poses = car.get<engine::VehicleController>()->wheels();
    ASSERT_EQ(poses.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      // Two separate checks: the sprung wheel settles within 3 cm of its first place, so it does
      // not jump at the start, and the drawn wheel sits on the simulated one to a tenth of a
      // millimetre.
      EXPECT_LT(glm::distance(placed[i], poses[i].localPosition), 0.03f) << "wheel " << i;
      EXPECT_LT(
          glm::distance(visuals->wheels[i]->position(), car.transformPoint(poses[i].localPosition)),
          1e-4f);
      EXPECT_TRUE(poses[i].grounded);
    }
  }
}

TEST(Look, HitEffectsPlayOutHideThemselvesAndEmptyThePool) {
  Level game(1, 1);
  // Only these effects' particles: no dust, and no pickup on the way sets one off again.
  SceneObject& car = game.car(1);
  car.get<game::WheelDust>()->setEnabled(false);
  car.get<game::checkp>()->setEnabled(false);
  car.get<game::GetPoints>()->setEnabled(false);
  game.run(0.5);
  const char* const kHits[] = {"Spark1",      "Spark2",  "Spark3",  "CoinBurst",
                               "FootballHit", "PropHit", "ConeHit", "CrashSparks"};
  for (const char* name : kHits) {
    SceneObject& effect = *game.rt.find(std::string("Car1/") + name);
    ASSERT_FALSE(effect.activeSelf()) << name;
    // Particles of the effects already set off are still in the pool, so each effect is measured
    // by what it adds. The burst must come from setActive itself, as no frame runs in between.
    const size_t before = game.particles->pool().size();
    effect.setActive(true);
    EXPECT_GE(game.particles->pool().size(), before + 30) << name;
  }
  // That makes 0.9 times 1.3, or 1.17 s, so 1.3 s outlasts them all.
  game.run(1.3);  // the longest lived of them: 0.9 s and 30% more
  for (const char* name : kHits) {
    EXPECT_FALSE(game.rt.find(std::string("Car1/") + name)->activeSelf()) << name;
  }
  EXPECT_EQ(game.particles->pool().size(), 0u);
  // The finish streams confetti for as long as it is shown.
  SceneObject& confetti = *game.rt.find("Car1/Confetti");
  confetti.setActive(true);
  game.run(2.0);
  EXPECT_TRUE(confetti.activeSelf());
  EXPECT_GT(game.particles->pool().size(), 100u);
  // Hiding the emitter stops new confetti, but the pieces in the air live on, which is why the
  // pool gets 3 s to empty.
  confetti.setActive(false);
  game.run(3.0);
  EXPECT_EQ(game.particles->pool().size(), 0u);
}

TEST(Look, CrashDebrisTakesTheColourOfWhatWasStruck) {
  Level game(5, 1);
  SceneObject& car = game.car(1);
  car.get<game::WheelDust>()->setEnabled(false);
  game.run(0.5);
  // Builds a hit by hand, at the prop's position and at 12 m/s along -z, and the handlers are
  // called with it directly. No vehicle has to be driven into the prop, so the hit is the same
  // each time.
  const auto struck = [&](SceneObject& other) {
    engine::Collision c;
    c.other = &other;
    c.relativeVelocity = {0.0f, 0.0f, -12.0f};
    c.contacts.push_back({other.position(), Vec3(0.0f, 0.0f, -1.0f)});
    return c;
  };
  // The cone is found by its tag, the crate by its path, and the two are answered by different
  // components: GetPoints for the cone, CrashSparks for the crate.
  SceneObject* cone = game.rt.findWithTag(game::tags::Vlc);
  ASSERT_NE(cone, nullptr);
  struct Case {
    const char* what;
    SceneObject* prop;
    const char* effect;
    float warmth;  // how much redder than blue the prop is seen, at least
  };
  const Case cases[] = {
      // Struck on its collider, a part that draws nothing; the crate's wood is in its texture.
      {"a crate", game.rt.find("Level5/BreakBox0/Solid"), "CrashSparks", 0.15f},
      {"an orange and white cone", cone, "ConeHit", 0.3f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_NE(k.prop, nullptr);
    game.run(1.5);  // the last effect has played out
    // The loop below goes through the whole pool, so leftovers of the previous case would be taken
    // for pieces of this one.
    ASSERT_EQ(game.particles->pool().size(), 0u);
    const auto& sparks =
        game.rt.find(std::string("Car1/") + k.effect)->get<engine::ParticleEmitter>()->palette;
    if (std::string(k.effect) == "CrashSparks") {
      car.get<game::CrashSparks>()->onCollisionEnter(struck(*k.prop));
    } else {
      car.get<game::GetPoints>()->onCollisionEnter(struck(*k.prop));
    }
    int pieces = 0;
    // Starting values beyond any real size, so the first piece replaces both.
    float smallest = 1e9f, largest = 0.0f;
    for (const engine::Particle& p : game.particles->pool()) {
      // The effect's first two palette colours are its sparks; what remains are the pieces that
      // must look like the prop.
      if (p.color == sparks[0] || p.color == sparks[1]) continue;
      ++pieces;
      // Red over green over blue is a warm colour. For example (0.6, 0.4, 0.2) has 0.4 more red
      // than blue and passes for both props, while any grey has a difference of 0 and fails.
      const Vec3 c(p.color);
      // Not the grey and near-black dots the effect starts with.
      EXPECT_TRUE(c.r > c.g && c.g > c.b && c.r - c.b > k.warmth)
          << c.r << " " << c.g << " " << c.b;
      EXPECT_GT(std::max({c.r, c.g, c.b}), 0.45f) << "dark: " << c.r << " " << c.g << " " << c.b;
      smallest = std::min(smallest, p.size);
      largest = std::max(largest, p.size);
    }
    EXPECT_GT(pieces, 20);
    EXPECT_GT(largest, smallest * 1.5f) << "pieces of all sizes";
  }
}

TEST(Look, DustRisesBehindTheWheelsOnTheGrassOnceTheVehicleMoves) {
  Level game(1, 1);
  game.run(3.0);
  // At 3 s the countdown still holds the vehicle, so dust here would mean that standing wheels
  // raise it.
  EXPECT_EQ(game.particles->pool().size(), 0u) << "standing at the start";
  game.run(5.0);  // the autopilot drives off across the grass
  ASSERT_GT(std::abs(game.car(1).get<engine::VehicleController>()->speed()), 5.0f);
  EXPECT_GT(game.particles->pool().size(), 20u);
}

TEST(Look, DrawingTheEffectsChangesNothingInHowALevelPlays) {
  // One game at a time: the game's singletons are process-wide.
  const auto playOut = [](bool drawn) {
    // The game lives only as long as this call. The pair returned below holds copies of the
    // position and rotation, so both results outlast their games.
    Level game(7, 4, drawn);
    size_t most = 0;
    for (int second = 0; second < 25; ++second) {
      game.run(1.0);
      // The pool rises and falls with the driving, so the highest of 25 samples is kept rather
      // than the last.
      if (drawn) most = std::max(most, game.particles->pool().size());
    }
    if (drawn) {
      EXPECT_GT(most, 20u) << "there was dust to draw";
    }
    const SceneObject& car = game.car(4);
    return std::pair(car.position(), car.rotation());
  };
  const auto drawn = playOut(true);
  const auto headless = playOut(false);
  EXPECT_GT(glm::length(drawn.first), 100.0f) << "the vehicle went somewhere";
  // Compared exactly, with no tolerance: both runs take the same fixed steps, so even a tiny
  // influence of the effects on the physics would grow over 25 s and show here.
  EXPECT_EQ(drawn.first, headless.first);
  EXPECT_EQ(drawn.second, headless.second);
}

// How high `p` shows in the main camera's picture: 1 at the top edge, -1 at the bottom.
float shownHeight(const SceneObject& camera, const Vec3& p) {
  // Perspective by hand: the height in camera space is divided by half the picture's height at
  // that depth. With a 60 degree field of view, a point 10 m ahead and 5.77 m up gives 5.77 / (10
  // * 0.577), about 1, the top edge. The point must lie in front of the camera, as a negative
  // depth would flip the sign.
  const Vec3 local = camera.inverseTransformPoint(p);
  const float half = glm::radians(camera.get<engine::Camera>()->fieldOfView * 0.5f);
  return local.y / (local.z * std::tan(half));
}

TEST(Look, TheChaseCameraShowsTheRoadAheadOverEveryBodyAndTheHorizonUnderTheBanner) {
  constexpr float kPastTheNose = 5.0f;  // metres
  // The picture is 2 units high from -1 to 1, so the strip's pixels count double: with a reference
  // height of 500, the line would be at 1 - 100 / 500 = 0.8.
  const float bannerLine = 1.0f - 2.0f * kBannerStrip / engine::kReferenceHeight;
  for (int vehicle = 1; vehicle <= 6; ++vehicle) {
    SCOPED_TRACE(vehicle);
    Level game(1, vehicle, false);
    game.run(2.5);  // the camera has settled behind the vehicle standing at the start
    const SceneObject& camera = *game.rt.find("MainCamera");
    const SceneObject& body = *game.rt.find("Car" + std::to_string(vehicle) + "/Body");
    const engine::Mesh& mesh = *body.get<engine::MeshFilter>()->sharedMesh;
    // Both start outside the picture, on the side opposite to where they move.
    float bodyTop = -2.0f, bodyBottom = 2.0f;
    for (const Vec3& v : mesh.vertices) {
      const Vec3 at = body.transformPoint(v);
      // Checked before shownHeight is used, since its result means nothing for a point behind the
      // camera.
      ASSERT_GT(camera.inverseTransformPoint(at).z, 0.0f) << "the body is in front of the camera";
      bodyTop = std::max(bodyTop, shownHeight(camera, at));
      bodyBottom = std::min(bodyBottom, shownHeight(camera, at));
    }
    // The body's mesh stands on the ground at y = 0, its nose toward +z.
    const float nose = mesh.bounds().max.z;
    const float road = shownHeight(camera, body.transformPoint({0.0f, 0.0f, nose + kPastTheNose}));

    EXPECT_GT(road, bodyTop) << "the road just past the nose is hidden behind the body";
    // Ground 500 m ahead stands in for the horizon, as at that distance it appears almost level
    // with the camera.
    const float horizon = shownHeight(camera, body.transformPoint({0.0f, 0.0f, nose + 500.0f}));
    EXPECT_LT(horizon, bannerLine) << "the horizon is above the picture or behind the banner";
    EXPECT_GT(bodyBottom, -0.95f) << "the vehicle is cut off at the bottom of the picture";
  }
}

// Whether the segment from `from` to `to` passes through a triangle of `mesh` placed by `o`.
bool blocks(const SceneObject& o, const engine::Mesh& mesh, const Vec3& from, const Vec3& to) {
  // Left at full length, not normalised, so that t below is a fraction of the segment: 0 at from,
  // 1 at to.
  const Vec3 dir = to - from;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec3 a = o.transformPoint(mesh.vertices[mesh.indices[i]]);
    const Vec3 e1 = o.transformPoint(mesh.vertices[mesh.indices[i + 1]]) - a;
    const Vec3 e2 = o.transformPoint(mesh.vertices[mesh.indices[i + 2]]) - a;
    const Vec3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // Near zero the segment runs parallel to the triangle or the triangle has no area, and
    // dividing by det would give nonsense. The absolute value lets triangles count from both
    // sides.
    if (std::abs(det) < 1e-12f) continue;
    const Vec3 s = from - a;
    // u and v are the weights of the two edges at the crossing point. It lies inside the triangle
    // when neither is negative and their sum is at most 1.
    const float u = glm::dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) continue;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) / det;
    if (v < 0.0f || u + v > 1.0f) continue;
    const float t = glm::dot(e2, q) / det;
    // A crossing before the start or past the end does not block, nor does one exactly at either
    // end.
    if (t > 0.0f && t < 1.0f) return true;
  }
  return false;
}

TEST(Look, EveryVehiclesTailLampsShowToTheChaseCamera) {
  for (int vehicle = 1; vehicle <= 6; ++vehicle) {
    SCOPED_TRACE(vehicle);
    Level game(1, vehicle, false);
    game.run(2.5);
    const Vec3 eye = game.rt.find("MainCamera")->position();
    SceneObject& car = game.car(vehicle);
    const SceneObject& body = *game.rt.find("Car" + std::to_string(vehicle) + "/Body");
    const engine::Mesh& mesh = *body.get<engine::MeshFilter>()->sharedMesh;
    // The lamps glow red: the rearmost points of each side's lamp are its face.
    for (float side : {-1.0f, 1.0f}) {
      SCOPED_TRACE(side);
      Vec3 face{0.0f};
      int count = 0;
      // The nose points to +z, so the rear is the smallest z. The first pass finds it among this
      // side's red vertices, the second averages those within 0.1 mm of it.
      float rear = 1e9f;
      for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const engine::Vec4& c = mesh.colors[i];
        // A red above 1 is brighter than plain white paint can be, which tells the glowing lamp
        // from red bodywork. The product with side is positive only for vertices on the side being
        // looked at.
        if (c.r > 1.0f && c.g < 0.5f && mesh.vertices[i].x * side > 0.0f) {
          rear = std::min(rear, mesh.vertices[i].z);
        }
      }
      for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const engine::Vec4& c = mesh.colors[i];
        const Vec3& v = mesh.vertices[i];
        if (c.r > 1.0f && c.g < 0.5f && v.x * side > 0.0f && v.z < rear + 1e-4f) {
          face += v;
          ++count;
        }
      }
      // Three points are the least that make a face, and stopping here also keeps the division by
      // count below from meeting a zero.
      ASSERT_GE(count, 3) << "no lamp on this side";
      // A hair behind the face, so the lamp itself does not count.
      const Vec3 lamp = body.transformPoint(face / float(count) - Vec3(0.0f, 0.0f, 0.005f));
      EXPECT_FALSE(blocks(body, mesh, eye, lamp)) << "the body hides the lamp";
      // Wheels are separate objects with their own meshes and transforms, so the body's test does
      // not cover them.
      for (const auto& w : car.get<engine::WheelVisuals>()->wheels) {
        EXPECT_FALSE(blocks(*w, *w->get<engine::MeshFilter>()->sharedMesh, eye, lamp))
            << "a wheel hides the lamp";
      }
    }
  }
}

TEST(Look, TheCountdownCoversNeitherTheVehicleNorTheRoadAhead) {
  struct Window {
    float w, h;
  };
  for (int vehicle : {1, 2, 6}) {
    SCOPED_TRACE(vehicle);
    Level game(1, vehicle, false);
    game.run(2.5);  // "GO", the camera settled
    // Were the counter already gone, the overlap checks would prove nothing.
    ASSERT_TRUE(game.rt.find("HUD/Counter")->activeInHierarchy());
    const SceneObject& camera = *game.rt.find("MainCamera");
    const SceneObject& body = *game.rt.find("Car" + std::to_string(vehicle) + "/Body");
    const engine::Mesh& mesh = *body.get<engine::MeshFilter>()->sharedMesh;
    // Three shapes of window, about 1.78, 1.33 and 1.67 wide to 1 high, because the HUD's layout
    // and the width of the view both depend on the shape.
    for (const Window window : {Window{1280, 720}, Window{1024, 768}, Window{800, 480}}) {
      SCOPED_TRACE(testing::Message() << window.w << "x" << window.h);
      const float half = std::tan(glm::radians(camera.get<engine::Camera>()->fieldOfView * 0.5f));
      // Turns a world point into window pixels, with the origin at the top left and y downward, to
      // match the widget rectangles. The field of view is vertical, so only x is divided by the
      // aspect ratio. A point straight ahead gives x = y = 0 and lands at (640, 360) in a 1280 by
      // 720 window.
      const auto pixel = [&](const Vec3& p) {
        const Vec3 l = camera.inverseTransformPoint(p);
        // The camera looks along +z with +x to the right of the picture.
        const float x = l.x / (l.z * half * window.w / window.h);
        const float y = l.y / (l.z * half);
        return engine::Vec2((1.0f + x) * 0.5f * window.w, (1.0f - y) * 0.5f * window.h);
      };
      std::vector<engine::UiItem> items;
      engine::collectUi(game.rt, engine::uiTransform(window.w, window.h), items);
      const auto counter = std::find_if(items.begin(), items.end(), [](const engine::UiItem& i) {
        return i.widget->object().name() == "Counter";
      });
      ASSERT_NE(counter, items.end());
      const engine::Rect& r = counter->rect;
      // Starts inside out, so that the first vertex sets both corners.
      engine::Vec2 low(1e9f), high(-1e9f);
      for (const Vec3& v : mesh.vertices) {
        low = glm::min(low, pixel(body.transformPoint(v)));
        high = glm::max(high, pixel(body.transformPoint(v)));
      }
      // Two rectangles are apart when one lies wholly beyond the other on at least one side. The
      // box round all projected vertices is larger than the vehicle's outline, so this is the
      // stricter test.
      EXPECT_TRUE(r.x > high.x || r.x + r.w < low.x || r.y > high.y || r.y + r.h < low.y)
          << "over the vehicle";
      const float nose = mesh.bounds().max.z;
      // Samples the ground from the nose to 40 m ahead, 21 rows of three points over a strip 4 m
      // wide.
      for (float ahead = 0.0f; ahead <= 40.0f; ahead += 2.0f) {
        for (float across : {-2.0f, 0.0f, 2.0f}) {
          EXPECT_FALSE(r.contains(pixel(body.transformPoint({across, 0.0f, nose + ahead}))))
              << "over the road " << ahead << " m ahead";
        }
      }
    }
  }
}

TEST(Look, TheHudAndTheResultPanelsKeepBelowTheBanner) {
  Level game(1, 1, false);
  for (const char* path :
       {"HUD/PauseButton", "HUD/ScoreBg", "HUD/ClockBg", "HUD/Counter", "HUD/Controls/Reset"}) {
    const auto* w = game.rt.find(path)->get<engine::Widget>();
    // y counts downward from the top, so a widget at exactly 50 touches the strip without going
    // under it.
    EXPECT_GE(w->rect.y, kBannerStrip) << path;
  }
  EXPECT_EQ(game.rt.find("HUD/ScoreBg/Caption")->get<engine::Label>()->text, "Score");

  game.rt.loadScene(game::scene_names::GameOver);
  game.rt.frame(HeadlessGame::kStep);
  for (const char* path : {"Canvas/Crash", "Canvas/TimeUp", "Canvas/LevelComplete"}) {
    EXPECT_GE(game.rt.find(path)->get<engine::Widget>()->rect.y, kBannerStrip) << path;
  }
}

}  // namespace
}  // namespace gameplaytest
