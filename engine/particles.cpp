/*
 * Keeps short-lived particles in a packed array, moves them once a frame, and lets emitters fill
 * it. An emitter's burst or stream comes to emit(), which asks the system for its share of the
 * count, takes slots from the pool and fills them with random variations. All emitters draw on one
 * random sequence and one carried fraction, so the order in which they emit affects what each
 * gets. The colour helpers estimate what an object looks like, so that debris can match it.
 */
#include "engine/particles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/mesh.hpp"

namespace engine {

ParticlePool::ParticlePool(size_t capacity) : slots_(std::max<size_t>(1, capacity)) {}

// Takes the slot just past the live ones. Use the pointer at once: a later step() may move another
// particle into that slot.
Particle* ParticlePool::spawn() {
  if (live_ == slots_.size()) return nullptr;
  Particle& p = slots_[live_++];
  p = Particle{};
  return &p;
}

void ParticlePool::step(float dt, const Vec3& gravity) {
  if (dt <= 0.0f) return;
  for (size_t i = 0; i < live_;) {
    Particle& p = slots_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live particle takes the place of the dead one: no gaps, no allocation.
      p = slots_[--live_];
      // The index stays, so the particle just moved in is aged and moved in this same step.
      continue;
    }
    p.velocity += gravity * (p.gravity * dt);
    // The floor of zero lets strong drag stop a particle but not turn it round: drag 60 at a dt of
    // 0.02 would give a factor of -0.2.
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
    ++i;
  }
}

namespace {

// The mean of up to about `samples` of `n` values, taken evenly through them.
template <typename At>
Vec3 meanOf(size_t n, size_t samples, At at) {
  // White leaves the caller's colour unchanged when multiplied in.
  if (n == 0) return Vec3(1.0f);
  // Whole steps can read more than `samples` values: 1000 values at 256 samples give a step of 3
  // and 334 reads.
  const size_t step = std::max<size_t>(1, n / samples);
  Vec3 sum(0.0f);
  size_t count = 0;
  for (size_t i = 0; i < n; i += step, ++count) sum += glm::clamp(at(i), Vec3(0.0f), Vec3(1.0f));
  return sum / float(count);
}

// Depth first, the object itself before its children.
const SceneObject* drawn(const SceneObject& o) {
  if (o.get<MeshFilter>() && o.get<MeshRenderer>()) return &o;
  for (const auto& child : o.children()) {
    if (const SceneObject* found = drawn(*child)) return found;
  }
  return nullptr;
}

}  // namespace

bool shownColor(const SceneObject& o, Color& out) {
  const SceneObject* at = drawn(o);
  // A part that draws nothing, such as a prop's collider, shows the colour of the prop.
  const SceneObject* owner = o.parent();
  if (!at && owner && owner->get<MeshFilter>() && owner->get<MeshRenderer>()) at = owner;
  if (!at) return false;
  const MeshRenderer& look = *at->get<MeshRenderer>();
  const Mesh* mesh = at->get<MeshFilter>()->current();
  Vec3 c(look.color);
  // Vertex colours count only when there is one for each vertex.
  if (mesh && mesh->colors.size() == mesh->vertices.size()) {
    c *= meanOf(mesh->colors.size(), 256, [&](size_t i) { return Vec3(mesh->colors[i]); });
  }
  if (look.texture) {
    const Bitmap& image = look.texture->image();
    const size_t pixels = size_t(image.width) * size_t(image.height);
    c *= meanOf(pixels, 256, [&](size_t i) {
      return Vec3(image.get(int(i % size_t(image.width)), int(i / size_t(image.width))));
    });
  }
  out = Color(glm::clamp(c, Vec3(0.0f), Vec3(1.0f)), 1.0f);
  return true;
}

void ParticleSystem::onDraw(Runtime& rt) {
  share_ = std::clamp(rt.quality().settings().particles, 0.0f, 1.0f);
  pool_.step(rt.clock().deltaTime(), gravity);
}

float ParticleSystem::random() {
  // xorshift32: quick, and its own sequence.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the result can reach 0 but not 1.
  return float(state_ >> 8) / float(1u << 24);
}

void ParticleEmitter::takeColorOf(const SceneObject& struck) {
  // Headless nothing is drawn, and the struck mesh need not be built to find its colour.
  if (!runtime().system<ParticleSystem>() || piecesFrom >= palette.size()) return;
  Color shown;
  if (!shownColor(struck, shown)) return;
  // Lighter than the lit surface looks, since nothing lights them, in three shades.
  const Vec3 base = glm::mix(Vec3(shown), Vec3(1.0f), 0.15f);
  constexpr float kShades[] = {1.35f, 1.15f, 1.0f};
  // Only ever shrinks, given the check above, and drops the shades of the previous call, so
  // repeated strikes replace them instead of piling up.
  palette.resize(piecesFrom);
  for (float shade : kShades) palette.emplace_back(glm::min(base * shade, Vec3(1.0f)), 1.0f);
}

void ParticleEmitter::onEnable() {
  play();
}

void ParticleEmitter::play() {
  sinceBurst_ = 0.0f;
  owed_ = 0.0f;
  // Set even when no system exists to draw the burst, so playing() and hideWhenDone keep the same
  // time headless.
  bursting_ = burst > 0;
  emit(burst);
}

bool ParticleEmitter::playing() const {
  if (bursting_) return true;
  return isLive() && emitting && rate > 0.0f;
}

void ParticleEmitter::onUpdate() {
  const float dt = runtime().clock().deltaTime();
  sinceBurst_ += dt;
  if (bursting_ && sinceBurst_ >= longestLife()) bursting_ = false;
  if (emitting && rate > 0.0f) {
    owed_ += rate * dt;
    // Whole particles go now and the fraction waits: rate 30 at a dt of 0.02 owes 0.6, then 1.2,
    // which emits one and keeps 0.2.
    const int count = static_cast<int>(owed_);
    owed_ -= float(count);
    emit(count);
  } else {
    owed_ = 0.0f;
  }
  if (hideWhenDone && !playing()) object().setActive(false);
}

int ParticleSystem::share(int count) {
  if (share_ >= 1.0f) return count;
  // At a share of 0.5, two calls for 3 give 1 and then 2, as the half left by the first is added
  // to the second.
  owed_ += float(count) * share_;
  const int n = static_cast<int>(owed_);
  owed_ -= float(n);
  return n;
}

void ParticleEmitter::emit(int count) {
  if (count <= 0) return;
  auto* system = runtime().system<ParticleSystem>();
  if (!system) return;
  count = system->share(count);
  const SceneObject& o = object();
  const Vec3 origin = o.position();
  const Quat rotation = o.rotation();
  const Vec3 axis = normalizeOrZero(direction) == Vec3(0.0f) ? kUp : normalizeOrZero(direction);
  // Two directions across the axis, to tilt each particle off it.
  const Vec3 side = std::abs(axis.y) < 0.9f ? normalizeOrZero(glm::cross(axis, kUp))
                                            : normalizeOrZero(glm::cross(axis, kRight));
  const Vec3 other = glm::cross(axis, side);
  const float cosSpread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  for (int i = 0; i < count; ++i) {
    Particle* p = system->pool().spawn();
    // With the pool full, the rest of this call's particles are dropped.
    if (!p) return;
    const auto vary = [&](float spreadShare) {
      return 1.0f + spreadShare * (2.0f * system->random() - 1.0f);
    };
    // Uniform over the cap of the sphere within `spread` of the axis.
    const float cosTilt = 1.0f - system->random() * (1.0f - cosSpread);
    // Rounding could bring the difference just below zero, and its root would be NaN.
    const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
    const float turn = kTau * system->random();
    const Vec3 local = axis * cosTilt + (side * std::cos(turn) + other * std::sin(turn)) * sinTilt;
    const Vec3 offset{system->random() - 0.5f, system->random() - 0.5f, system->random() - 0.5f};
    p->position = origin + offset * (2.0f * radius);
    p->velocity = rotation * local * (speed * std::max(0.0f, vary(speedSpread)));
    p->life = std::max(0.02f, lifetime * vary(lifetimeSpread));
    p->gravity = gravity;
    p->drag = drag;
    // One scale for both sizes keeps their ratio.
    const float scale = sizeSpread > 0.0f ? std::max(0.1f, vary(sizeSpread)) : 1.0f;
    p->size = size * scale;
    p->endSize = endSize * scale;
    if (tumble > 0.0f) {
      p->spin = kTau * tumble * (2.0f * system->random() - 1.0f);
      p->phase = kTau * system->random();
    }
    if (palette.empty()) {
      p->color = color;
      p->endColor = endColor;
    } else {
      // The product can round up to the palette's size, hence the cap at the last entry.
      const size_t pick = std::min(palette.size() - 1,
                                   static_cast<size_t>(system->random() * float(palette.size())));
      p->color = palette[pick];
      p->endColor = Color(Vec3(palette[pick]), endColor.a);
    }
  }
}

}  // namespace engine
