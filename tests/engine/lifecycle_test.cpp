/*
 * Follows objects and components through creation, activation, destruction, lookup, copying and
 * placement under parents. Recorder components write their hooks to a journal, so a test can
 * compare what ran and in what order. Create and enable follow activation directly, while start
 * and the update hooks need a frame to be run. Destruction is asked for at once but takes effect
 * at the end of a frame.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace engine;
using enginetest::addRecorder;
using enginetest::Journal;

namespace {

// Gives tests that build their objects by hand a running scene with nothing in it.
Runtime& startEmpty(Runtime& rt) {
  rt.registerScene("S", [](Runtime&) {});
  rt.startScene("S");
  return rt;
}

}  // namespace

TEST(Lifecycle, ParentDeactivationDisablesAndReactivationEnablesChildren) {
  Journal j;
  Runtime rt;
  startEmpty(rt);
  auto& parent = rt.createObject("Parent");
  auto& child = rt.createObject("Child", &parent);
  addRecorder(child, j, "c");
  // Gets create, enable and start out of the way, so the journal below shows only what the parent
  // causes.
  rt.frame(1.0 / 60.0);
  j.clear();

  parent.setActive(false);
  // The child's own flag stays set; only its state through the parent changes, which is why it
  // comes back without being activated itself.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(j, (Journal{"c.disable"}));
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(j, (Journal{"c.disable"})) << "no hooks run while inactive";

  parent.setActive(true);
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(j, (Journal{"c.disable", "c.enable", "c.fixed", "c.update", "c.late"})) << "started once only";
}

TEST(Lifecycle, ObjectCreatedInactiveIsCreatedWhenFirstActivated) {
  Journal j;
  Runtime rt;
  rt.registerScene("S", [&](Runtime& r) {
    auto& o = r.createObject("Hidden");
    addRecorder(o, j, "h");
    // The create hook has not run yet while the scene is being built, so hiding the object here
    // still holds it back.
    o.setActive(false);
  });
  rt.startScene("S");
  rt.frame(1.0 / 60.0);
  EXPECT_TRUE(j.empty());
  rt.find("Hidden")->setActive(true);
  EXPECT_EQ(j, (Journal{"h.create", "h.enable"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  Journal j;
  Runtime rt;
  rt.registerScene("S", [&](Runtime& r) { addRecorder(r.createObject("O"), j, "o").setEnabled(false); });
  rt.startScene("S");
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(j, (Journal{"o.create"}));
  rt.find("O")->get<enginetest::Recorder>()->setEnabled(true);
  rt.frame(1.0 / 60.0);
  // No fixed hook appears, because start comes after the physics phase of the frame.
  EXPECT_EQ(j, (Journal{"o.create", "o.enable", "o.start", "o.update", "o.late"}));
}

TEST(Lifecycle, WeakHandleEmptiesAtTheEndOfTheFrameOfDestruction) {
  Journal j;
  Runtime rt;
  startEmpty(rt);
  auto& o = rt.createObject("Doomed");
  auto& child = rt.createObject("Child", &o);
  Ref<SceneObject> ref(o);
  // The recorder sits on the child, so this handle shows that destroying a parent takes its
  // children along.
  Ref<enginetest::Recorder> comp(addRecorder(child, j, "c"));
  rt.destroy(o);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  rt.frame(1.0 / 60.0);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  EXPECT_EQ(j.back(), "c.destroy");
  EXPECT_EQ(rt.find("Doomed"), nullptr);
}

TEST(Lifecycle, RemovedComponentGoesAtTheEndOfTheFrame) {
  Journal j;
  Runtime rt;
  startEmpty(rt);
  auto& o = rt.createObject("O");
  auto& r = addRecorder(o, j, "r");
  rt.frame(1.0 / 60.0);
  rt.destroy(r);
  // The component can still be found after the request, until the next frame ends.
  EXPECT_NE(o.get<enginetest::Recorder>(), nullptr);
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(o.get<enginetest::Recorder>(), nullptr);
  EXPECT_EQ(j.back(), "r.destroy");
}

TEST(Lifecycle, TagLookupIsExactCaseSensitiveAndSeesOnlyActiveObjects) {
  Runtime rt;
  startEmpty(rt);
  auto& hidden = rt.createObject("Hidden");
  hidden.setTag("coin");
  hidden.setActive(false);
  // The tagged object is active itself but sits under a group, so switching off the group alone
  // must hide it from the lookup.
  auto& group = rt.createObject("Group");
  auto& shown = rt.createObject("Shown", &group);
  shown.setTag("coin");
  rt.createObject("Upper").setTag("Coin");
  rt.createObject("Longer").setTag("coins");

  EXPECT_EQ(rt.findWithTag("coin"), &shown);
  EXPECT_EQ(rt.findAllWithTag("coin"), std::vector<SceneObject*>{&shown});
  group.setActive(false);
  EXPECT_EQ(rt.findWithTag("coin"), nullptr);
  EXPECT_EQ(rt.findWithTag("COIN"), nullptr);
  EXPECT_EQ(rt.findAllWithTag("Coin").size(), 1u);
}

TEST(Lifecycle, InstantiateCopiesTheTreeWithCloneableComponents) {
  Runtime rt;
  startEmpty(rt);
  auto& src = rt.createObject("Prefab");
  src.setTag("target");
  auto& child = rt.createObject("Part", &src);
  child.setLocalPosition({0, 1, 0});
  child.add<AudioSource>().clip = {"thud"};
  // The position applies to the copied root; the part keeps its local offset (0, 1, 0) and so ends
  // up at (5, 1, 0).
  auto& copy = rt.instantiate(src, {5, 0, 0}, kIdentity);
  EXPECT_EQ(copy.tag(), "target");
  ASSERT_EQ(copy.childCount(), 1u);
  EXPECT_EQ(copy.child(0).get<AudioSource>()->clip.name, "thud");
  EXPECT_NEAR(copy.child(0).position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(copy.child(0).position().y, 1.0f, 1e-5f);
}

TEST(Placement, WorldValuesComeThroughTheParents) {
  Runtime rt;
  startEmpty(rt);
  auto& parent = rt.createObject("P");
  parent.setPosition({10, 0, 0});
  parent.setRotation(fromEuler(0, 90, 0));
  auto& child = rt.createObject("C", &parent);
  child.setLocalPosition({0, 0, 2});  // two ahead of a parent facing +X
  EXPECT_NEAR(child.position().x, 12.0f, 1e-5f);
  EXPECT_NEAR(child.position().z, 0.0f, 1e-5f);
  // This is (0, 0, -3) from the parent in world terms. The parent's turn points its local X along
  // world -Z, so the local x becomes 3.
  child.setPosition({10, 0, -3});
  EXPECT_NEAR(child.localPosition().x, 3.0f, 1e-5f);
  // Detaching keeps the world position, not the local one.
  child.setParent(nullptr);
  EXPECT_NEAR(child.position().z, -3.0f, 1e-5f);
  EXPECT_EQ(child.parent(), nullptr);
}
