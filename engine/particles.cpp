#include "engine/particles.hpp"

#include <cmath>
#include <numbers>

namespace engine {

ParticlePool::ParticlePool(size_t capacity) : slots_(std::max<size_t>(1, capacity)) {}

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
      continue;
    }
    p.velocity += gravity * (p.gravity * dt);
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
    ++i;
  }
}

void ParticleSystem::onDraw(Runtime& rt) {
  pool_.step(rt.clock().deltaTime(), gravity);
}

float ParticleSystem::random() {
  // xorshift32: quick, and its own sequence.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return float(state_ >> 8) / float(1u << 24);
}

void ParticleEmitter::onEnable() {
  play();
}

void ParticleEmitter::play() {
  sinceBurst_ = 0.0f;
  owed_ = 0.0f;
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
    const int count = static_cast<int>(owed_);
    owed_ -= float(count);
    emit(count);
  } else {
    owed_ = 0.0f;
  }
  if (hideWhenDone && !playing()) object().setActive(false);
}

void ParticleEmitter::emit(int count) {
  if (count <= 0) return;
  auto* system = runtime().system<ParticleSystem>();
  if (!system) return;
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
    if (!p) return;
    const auto vary = [&](float spreadShare) {
      return 1.0f + spreadShare * (2.0f * system->random() - 1.0f);
    };
    // Uniform over the cap of the sphere within `spread` of the axis.
    const float cosTilt = 1.0f - system->random() * (1.0f - cosSpread);
    const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
    const float turn = kTau * system->random();
    const Vec3 local = axis * cosTilt + (side * std::cos(turn) + other * std::sin(turn)) * sinTilt;
    const Vec3 offset{system->random() - 0.5f, system->random() - 0.5f, system->random() - 0.5f};
    p->position = origin + offset * (2.0f * radius);
    p->velocity = rotation * local * (speed * std::max(0.0f, vary(speedSpread)));
    p->life = std::max(0.02f, lifetime * vary(lifetimeSpread));
    p->gravity = gravity;
    p->drag = drag;
    p->size = size;
    p->endSize = endSize;
    if (palette.empty()) {
      p->color = color;
      p->endColor = endColor;
    } else {
      const size_t pick = std::min(palette.size() - 1,
                                   static_cast<size_t>(system->random() * float(palette.size())));
      p->color = palette[pick];
      p->endColor = Color(Vec3(palette[pick]), endColor.a);
    }
  }
}

}  // namespace engine
