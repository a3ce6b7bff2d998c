// Effects play out and end by themselves, their particles go back to the pool, and the game
// behaves the same with the particle system as without it.
#include "engine/particles.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine;

constexpr double kStep = 1.0 / 60.0;

// Builds a scene with one burst emitter and one stream emitter. The scene callback captures this
// and sets burst and trail, so the fixture must stay at its address, and loading S again points
// both at the new emitters.
struct Effects {
  Runtime rt;
  ParticleSystem* system = nullptr;
  ParticleEmitter* burst = nullptr;
  ParticleEmitter* trail = nullptr;

  explicit Effects(bool withSystem, size_t capacity = 256) {
    if (withSystem) {
      system = &rt.addSystem(SystemSlot::Effects, std::make_unique<ParticleSystem>(capacity));
    }
    rt.registerScene("S", [this](Runtime& r) {
      SceneObject& hit = r.createObject("Hit");
      burst = &hit.add<ParticleEmitter>();
      burst->burst = 40;
      burst->lifetime = 0.5f;
      burst->lifetimeSpread = 0.2f;
      burst->hideWhenDone = true;
      // Built inactive, so the burst waits until a test switches the object on.
      hit.setActive(false);
      SceneObject& dust = r.createObject("Dust");
      trail = &dust.add<ParticleEmitter>();
      trail->burst = 0;
      trail->rate = 120.0f;
      trail->emitting = false;
      trail->lifetime = 0.4f;
    });
    rt.startScene("S");
  }
  SceneObject& hit() { return *rt.find("Hit"); }
  // Needs a fixture made with the system, as the pointer stays null otherwise.
  size_t live() const { return system->pool().size(); }
  // Frames until the hit effect has hidden itself.
  int framesUntilHidden() {
    int frames = 0;
    // The cap of 600 frames, ten seconds at kStep, ends the loop if the object never hides.
    while (hit().activeSelf() && frames < 600) {
      rt.frame(kStep);
      ++frames;
    }
    return frames;
  }
};

TEST(Particles, ABurstPlaysOutHidesItsObjectAndReturnsEveryParticle) {
  Effects fx(true);
  const Particle* slots = fx.system->pool().begin();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first showing" : "shown again");
    fx.hit().setActive(true);
    EXPECT_EQ(fx.live(), 40u);
    EXPECT_TRUE(fx.burst->playing());
    fx.rt.frame(kStep);
    EXPECT_GT(fx.system->pool().begin()->age, 0.0f);
    const int frames = fx.framesUntilHidden();
    // The longest a particle may live: 0.5 s and a fifth more.
    EXPECT_NEAR(frames * kStep, 0.6, 2 * kStep);
    EXPECT_EQ(fx.live(), 0u);
    EXPECT_FALSE(fx.burst->playing());
  }
  EXPECT_EQ(fx.system->pool().begin(), slots) << "the pool never reallocates";
}

TEST(Particles, TheEffectsTimingIsTheSameWithoutTheParticleSystem) {
  Effects drawn(true), headless(false);
  drawn.hit().setActive(true);
  headless.hit().setActive(true);
  EXPECT_EQ(drawn.framesUntilHidden(), headless.framesUntilHidden());
}

TEST(Particles, AFullPoolRefusesMoreAndAPauseHoldsTheParticles) {
  Effects fx(true, 30);
  fx.hit().setActive(true);
  EXPECT_EQ(fx.live(), 30u) << "as many as fit";
  fx.rt.setTimeScale(0.0f);
  // Two seconds of frames, well past the 0.6 s a particle can live, so an age that moved would
  // show.
  for (int i = 0; i < 120; ++i) fx.rt.frame(kStep);
  EXPECT_EQ(fx.live(), 30u);
  EXPECT_EQ(fx.system->pool().begin()->age, 0.0f);
  fx.rt.setTimeScale(1.0f);
  fx.framesUntilHidden();
  EXPECT_EQ(fx.live(), 0u);
}

TEST(Particles, AStreamRunsWhileEmittingAndDrainsWhenStopped) {
  Effects fx(true);
  fx.rt.runFor(0.5);
  EXPECT_EQ(fx.live(), 0u) << "nothing while not emitting";
  fx.trail->emitting = true;
  // A second outlasts the 0.4 s lifetime, so births and deaths have evened out; the check allows
  // 12 either side of 120 * 0.4 * 0.85 = 40.8.
  fx.rt.runFor(1.0);
  // 120 a second, each living 0.4 s at most.
  EXPECT_NEAR(double(fx.live()), 120.0 * 0.4 * 0.85, 12.0);
  EXPECT_TRUE(fx.trail->playing());
  fx.trail->emitting = false;
  fx.rt.runFor(0.6);
  EXPECT_EQ(fx.live(), 0u);
  EXPECT_TRUE(fx.rt.find("Dust")->activeSelf()) << "a stream never hides its object";
  fx.rt.loadScene("S");
  // The load waits for the end of the frame, so this is still the old scene's emitter; whatever it
  // emits in that frame must go with the scene.
  fx.trail->emitting = true;
  fx.rt.frame(kStep);
  EXPECT_EQ(fx.live(), 0u) << "a scene load empties the pool";
}

}  // namespace
