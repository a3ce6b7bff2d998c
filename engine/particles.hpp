#pragma once
// Particles: short-lived coloured points in world space for sparks, debris, confetti and dust.
// The particle system owns one pool of fixed size that is filled and emptied without
// allocating; emitters on scene objects set particles off into it. Particles are only drawn:
// nothing collides with them and nothing the game decides depends on them, and emitters keep
// their own time, so a run without the system (headless) behaves exactly as one with it.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/object.hpp"
#include "engine/runtime.hpp"

namespace engine {

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Color color{1.0f};     // at birth
  Color endColor{1.0f};  // when its life ends
  float size = 0.1f;     // metres across at birth
  float endSize = 0.0f;
  float age = 0.0f;
  float life = 1.0f;     // seconds
  float gravity = 1.0f;  // share of the world's gravity that pulls it
  float drag = 0.0f;     // share of its velocity lost per second
  // A flat piece turning over: radians a second, and where in the turn it started. Edge on it
  // shows narrow and dim, face on wide and catching the light; 0 for a round blob.
  float spin = 0.0f;
  float phase = 0.0f;

  float progress() const { return life > 0.0f ? clamp01(age / life) : 1.0f; }
  float facing() const { return spin == 0.0f ? 1.0f : std::abs(std::cos(phase + spin * age)); }
  Color currentColor() const {
    const Color c = color + (endColor - color) * progress();
    if (spin == 0.0f) return c;
    return Color(Vec3(c) * (0.75f + 0.4f * facing()), c.a);
  }
  float currentSize() const {
    const float s = size + (endSize - size) * progress();
    return spin == 0.0f ? s : s * (0.4f + 0.6f * facing());
  }
};

// The colour `o` shows, near enough for the pieces of it: its renderer's colour times the mean
// of its mesh's vertex colours and of its texture, from `o`, else the first of its children
// that draws a mesh, else its parent (`o` a part of it that draws nothing). False when none
// of them draws.
bool shownColor(const SceneObject& o, Color& out);

class ParticlePool {
 public:
  explicit ParticlePool(size_t capacity);

  // A particle taken from the pool, reset, or nullptr when every one is in use.
  Particle* spawn();
  // Ages and moves the live particles; those past their life go back to the pool.
  void step(float dt, const Vec3& gravity);
  void clear() { live_ = 0; }

  const Particle* begin() const { return slots_.data(); }
  const Particle* end() const { return slots_.data() + live_; }
  size_t size() const { return live_; }
  size_t capacity() const { return slots_.size(); }

 private:
  std::vector<Particle> slots_;  // the live ones first
  size_t live_ = 0;
};

// Steps the particles by the frame's scaled time in the drawing phase, before the renderer
// draws them; a paused game holds them still. A scene load empties the pool.
class ParticleSystem : public System {
 public:
  static constexpr size_t kDefaultCapacity = 4096;
  explicit ParticleSystem(size_t capacity = kDefaultCapacity) : pool_(capacity) {}

  void onDraw(Runtime& rt) override;
  // Each scene's effects start from the same sequence, whatever the scenes before them threw.
  void onSceneLoaded(Runtime&) override {
    pool_.clear();
    state_ = kSeed;
    owed_ = 0.0f;
  }

  ParticlePool& pool() { return pool_; }
  const ParticlePool& pool() const { return pool_; }
  // Random numbers in 0..1 of the effects' own sequence, so effects never shift the game's.
  float random();
  // How many of `count` particles an effect sets off at the quality's share of them; the
  // fractions carry over, so a thin stream still shows.
  int share(int count);

  Vec3 gravity{0.0f, -9.81f, 0.0f};

 private:
  static constexpr uint32_t kSeed = 0x9e3779b9u;
  ParticlePool pool_;
  uint32_t state_ = kSeed;
  float share_ = 1.0f;
  float owed_ = 0.0f;
};

// Sets particles off from its object: a burst each time it is shown, and a stream while
// `emitting` for trails. Directions are in the object's frame; the particles then move on
// their own in the world.
class ParticleEmitter : public Component {
 public:
  int burst = 24;               // particles set off at once when shown
  float rate = 0.0f;            // particles a second while `emitting`
  bool emitting = true;         // the stream; game code turns it on and off
  float lifetime = 0.8f;        // seconds
  float lifetimeSpread = 0.3f;  // share of the lifetime varied at random
  Vec3 direction{0.0f, 1.0f, 0.0f};
  float spread = 45.0f;      // degrees off `direction`, at most
  float speed = 4.0f;        // metres a second
  float speedSpread = 0.5f;  // share of the speed varied at random
  float radius = 0.1f;       // particles start within this distance of the object
  float gravity = 1.0f;
  float drag = 0.5f;
  float size = 0.15f;
  float endSize = 0.05f;
  float sizeSpread = 0.0f;  // share of the size varied at random
  float tumble = 0.0f;      // turns a second, at most, that particles turn over at
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  // Colours picked at random per particle instead of `color` (confetti); the end colour
  // then keeps the picked colour and fades it out.
  std::vector<Color> palette;
  // Debris: the palette's entries from this one on are pieces of what was struck, and
  // takeColorOf() shades them after it. Those before it (sparks) stay as they are.
  size_t piecesFrom = SIZE_MAX;
  // Hides the object once its burst has played out and no stream runs, so that showing it
  // again plays it again.
  bool hideWhenDone = false;

  void onEnable() override;
  void onUpdate() override;

  // Sets the burst off again, from where the object is now.
  void play();
  // True while particles of the last burst may still be alive, or the stream runs.
  bool playing() const;
  // Makes the pieces of the next bursts lighter and darker shades of the colour `struck`
  // shows; keeps them as they are when it shows none. Only where particles are drawn.
  void takeColorOf(const SceneObject& struck);

  GATECRASH_CLONEABLE(ParticleEmitter)

 private:
  void emit(int count);
  float longestLife() const { return lifetime * (1.0f + std::max(0.0f, lifetimeSpread)); }

  float sinceBurst_ = 0.0f;
  float owed_ = 0.0f;
  bool bursting_ = false;
};

}  // namespace engine
