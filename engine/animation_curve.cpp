/*
 * Keeps keys sorted by time and computes the values between them. Constructors given keys, and the
 * factories, go through addKey, which maintains the order that the binary searches need; evaluate
 * has wrapTime bring the time into range, then blends the two keys around it.
 */
#include "engine/animation_curve.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) addKey(k);
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
  return AnimationCurve{{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; with slope 0, addKey then keeps just the second key.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

size_t AnimationCurve::addKey(const Keyframe& key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
  } else {
    it = keys_.insert(it, key);
  }
  return static_cast<size_t>(it - keys_.begin());
}

float AnimationCurve::wrapTime(float time) const {
  const float first = keys_.front().time;
  const float last = keys_.back().time;
  const float span = last - first;
  const bool before = time < first;
  if ((!before && time <= last) || span <= 0.0f) return std::clamp(time, first, last);
  const WrapMode mode = before ? preWrapMode : postWrapMode;
  switch (mode) {
    case WrapMode::Clamp:
      return std::clamp(time, first, last);
    case WrapMode::Loop: {
      float r = std::fmod(time - first, span);
      // fmod keeps the sign of its first argument: with keys from 0 to 4, time -1 gives -1,
      // shifted here to 3.
      if (r < 0.0f) r += span;
      return first + r;
    }
    case WrapMode::PingPong: {
      float r = std::fmod(time - first, 2.0f * span);
      if (r < 0.0f) r += 2.0f * span;
      // The second half of the double span runs backwards: with keys from 0 to 4, time 5 returns
      // 3.
      return first + (r <= span ? r : 2.0f * span - r);
    }
  }
  return std::clamp(time, first, last);
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_.front().value;
  const float t = wrapTime(time);
  // First key strictly after t; the segment runs from the key before it.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float tt, const Keyframe& k) { return tt < k.time; });
  // The last key's own time ends here, as no key lies after it.
  if (next == keys_.end()) return keys_.back().value;
  if (next == keys_.begin()) return keys_.front().value;
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  // An infinite slope must leave before the sums below, which it would turn into infinity or NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are per second but s runs from 0 to 1, hence the factor dt. At s = 0.5 the weights
  // are 0.5, 0.125, 0.5 and -0.125.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
