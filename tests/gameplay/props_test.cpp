/*
 * Checks how a vehicle's contacts with tagged props turn into score, effects and released bodies,
 * and how two kinds of trigger zone act on props. The fixture builds one scene with the vehicle,
 * three hidden effect objects, a marker prefab and three kinematic "cards" props. Tests add props
 * of their own and send trigger or collision messages directly, so nothing has to be steered into
 * contact. After setup, time advances only in the tests of timers.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/barrel_drop.hpp"
#include "gameplay/football_catcher.hpp"
#include "gameplay/prop_points.hpp"

namespace gameplaytest {
namespace {

using engine::Ref;
using engine::SceneObject;
constexpr double kFrame = 1.0 / 60.0;

class Props : public ::testing::Test {
 protected:
  engine::Runtime rt;
  game::GetPoints* points = nullptr;
  SceneObject* vehicle = nullptr;
  SceneObject *foot = nullptr, *tri = nullptr, *vlc = nullptr, *prefab = nullptr;
  std::vector<SceneObject*> cards;

  void SetUp() override {
    rt.registerScene("Props", [this](engine::Runtime&) {
      foot = &effect("Foot");
      tri = &effect("Tri");
      vlc = &effect("Vlc");
      prefab = &rt.createObject("Marker");
      for (int i = 0; i < 3; ++i) cards.push_back(&prop("Cards" + std::to_string(i), "cards"));
      vehicle = &rt.createObject("Vehicle");
      vehicle->setTag("Player");
      points = &vehicle->add<game::GetPoints>();
      points->foot = foot;
      points->tri = tri;
      points->vlc = vlc;
      points->prefab = prefab;
    });
    rt.startScene("Props");
    rt.frame(kFrame);
  }

  SceneObject& effect(const std::string& name) {
    SceneObject& o = rt.createObject(name);
    o.setActive(false);
    return o;
  }
  // Props start kinematic, so a body that is no longer kinematic shows that the tested component
  // let it go.
  SceneObject& prop(const std::string& name, const std::string& tag) {
    SceneObject& o = rt.createObject(name);
    o.setTag(tag);
    o.add<engine::Rigidbody>().setKinematic(true);
    return o;
  }
  void hit(SceneObject& o) {
    vehicle->sendCollisionEnter(engine::Collision{Ref<SceneObject>(o), {}, {}});
  }
  // The object must carry a Rigidbody, as those made by prop() do.
  static bool released(const SceneObject& o) { return !o.get<engine::Rigidbody>()->isKinematic(); }
};

TEST_F(Props, EachTagScoresOnceWithItsEffectAndIsRetagged) {
  struct Case {
    const char* tag;
    bool byTrigger;
    int score;
    int effect;  // 0 foot, 1 tri, 2 vlc
    bool released;
  };
  const Case cases[] = {
      {"football", true, 10, 0, true},     {"football", false, 10, 0, false},
      {"cards", true, 10, 0, false},       {"bottle", false, 20, 1, false},
      {"vlc", false, 20, 2, false},        {"box", false, 20, 1, false},
      {"pipe", false, 20, 1, false},       {"bottle", true, 0, -1, false},
      {"CheckPoint", false, 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << (c.byTrigger ? " trigger" : " collision"));
    SceneObject* effects[] = {foot, tri, vlc};
    // No frame runs between cases, so an effect shown by the previous row would still be active
    // here.
    for (auto* e : effects) e->setActive(false);
    points->score = 0;
    SceneObject& p = prop("Prop", c.tag);
    // The first scoring contact retags the prop, so the second finds nothing to count: a football
    // stays at 10 instead of reaching 20.
    for (int twice = 0; twice < 2; ++twice) {
      if (c.byTrigger)
        vehicle->sendTriggerEnter(p);
      else
        hit(p);
    }
    EXPECT_EQ(points->score, c.score);
    if (c.score > 0) {
      // Once scored, neither a trigger nor a collision counts it again.
      vehicle->sendTriggerEnter(p);
      hit(p);
      EXPECT_EQ(points->score, c.score);
    }
    // An effect of -1 equals no index, so those rows require all three objects to stay hidden.
    for (int e = 0; e < 3; ++e) EXPECT_EQ(effects[e]->activeSelf(), e == c.effect);
    EXPECT_EQ(released(p), c.released);
    if (c.score > 0) {
      EXPECT_EQ(p.tag(), "Untagged");
    } else {
      EXPECT_EQ(p.tag(), c.tag);
    }
  }
}

TEST_F(Props, ACardReleasesEveryCardsObjectAndThoseStillScore) {
  SceneObject& card = prop("Card", "card");
  vehicle->sendTriggerEnter(card);
  EXPECT_EQ(points->score, 10);
  EXPECT_EQ(card.tag(), "Untagged");
  // The list holds the three "cards" props from the fixture; the touched "card" is not among them.
  ASSERT_EQ(points->footballs.size(), 3u);
  for (auto* c : cards) EXPECT_TRUE(released(*c));
  // Being released leaves the tag in place, so this prop still earns its own 10 on top of the
  // card's 10.
  vehicle->sendTriggerEnter(*cards[1]);
  EXPECT_EQ(points->score, 20);
  EXPECT_TRUE(foot->activeSelf());
}

TEST_F(Props, ATargetHitTwiceInAFrameCountsOnceAndLeavesAMarker) {
  SceneObject& target = prop("Target", "target");
  target.setPosition({4.0f, 0.0f, 9.0f});
  hit(target);
  hit(target);
  EXPECT_EQ(points->score, 20);
  EXPECT_FALSE(target.activeSelf());
  EXPECT_EQ(target.tag(), "Untagged");
  EXPECT_FLOAT_EQ(prefab->position().z, 9.0f);
  // The prefab is itself a root named "Marker", so one hit gives two such roots. Counting the
  // second hit as well would give three.
  size_t markers = 0;
  for (const auto& root : rt.roots()) markers += root->name() == "Marker";
  EXPECT_EQ(markers, 2u);
}

TEST_F(Props, TheFirstEffectTimerHidesEveryEffect) {
  hit(prop("Bottle", "bottle"));
  rt.runFor(0.5, kFrame);
  hit(prop("Vlc", "vlc"));
  EXPECT_TRUE(vlc->activeSelf());
  // This ends 1.05 seconds after the bottle but only 0.55 after the vlc, so it is the bottle's
  // timer that hides the vlc effect early.
  rt.runFor(0.55, kFrame);
  EXPECT_FALSE(vlc->activeSelf());
  EXPECT_FALSE(tri->activeSelf());
}

TEST_F(Props, TheEffectTimerHoldsUnderPause) {
  hit(prop("Pipe", "pipe"));
  rt.setTimeScale(0.0f);
  // Three seconds of frames at time scale 0 must not use up the roughly one-second timer; it runs
  // out only once the scale is 1 again.
  rt.runFor(3.0, kFrame);
  EXPECT_TRUE(tri->activeSelf());
  rt.setTimeScale(1.0f);
  rt.runFor(1.05, kFrame);
  EXPECT_FALSE(tri->activeSelf());
}

TEST_F(Props, ItemsReleaseFootballsOnly) {
  SceneObject& zone = rt.createObject("Zone");
  zone.add<game::items>();
  SceneObject& ball = prop("Football", "football");
  SceneObject& bottle = prop("Bottle", "bottle");
  zone.sendTriggerEnter(bottle);
  zone.sendTriggerEnter(ball);
  EXPECT_TRUE(released(ball));
  EXPECT_FALSE(released(bottle));
  // The zone frees the ball without retagging it, so the vehicle can still score it.
  EXPECT_EQ(ball.tag(), "football");
}

TEST_F(Props, BarrelsDropForThePlayerAndHideSevenRealSecondsAfterTheFirstEntry) {
  SceneObject& zone = rt.createObject("BarrelZone");
  auto& fall = zone.add<game::barrelfall>();
  SceneObject& b1 = prop("Barrel1", "Untagged");
  SceneObject& b2 = prop("Barrel2", "Untagged");
  fall.b1 = &b1;
  fall.b2 = &b2;
  SceneObject& stray = prop("Ball", "ball");
  zone.sendTriggerEnter(stray);
  EXPECT_FALSE(released(b1));
  zone.sendTriggerEnter(*vehicle);
  EXPECT_TRUE(released(b1));
  EXPECT_TRUE(released(b2));
  // The time scale stays 0 to the end of the test, so the barrels can only be hidden by a timer
  // that ignores it.
  rt.setTimeScale(0.0f);
  rt.runFor(3.0, kFrame);
  zone.sendTriggerEnter(*vehicle);
  // The first entry is now 6.9 seconds old, just short of seven; the next 0.2 brings it to 7.1.
  rt.runFor(3.9, kFrame);
  EXPECT_TRUE(b1.activeSelf());
  rt.runFor(0.2, kFrame);
  EXPECT_FALSE(b1.activeSelf());
  EXPECT_FALSE(b2.activeSelf());
  // The second entry came at 3.0 seconds and keeps its own timer, due at 10.0. Showing the barrel
  // again makes that later hide visible by 10.1.
  b1.setActive(true);
  rt.runFor(3.0, kFrame);
  EXPECT_FALSE(b1.activeSelf());
}

}  // namespace
}  // namespace gameplaytest
