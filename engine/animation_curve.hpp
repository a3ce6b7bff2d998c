#pragma once
// Animation curves: a value as a function of time, drawn as keys with in and out tangents
// and joined by cubic Hermite segments. Before the first key and after the last the curve
// clamps, loops or ping-pongs, as its wrap modes say.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per second) arriving at and leaving the key; an infinite slope holds the
  // previous key's value up to this key, as a stepped curve does.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A flat curve holding `value` from `t0` to `t1`.
  static AnimationCurve constant(float t0, float t1, float value);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // An S-shaped curve from (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  // The value at `time`; 0 for a curve without keys.
  float evaluate(float time) const;

  // Inserts a key in time order and returns its index; a key at the same time is replaced.
  size_t addKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  size_t length() const { return keys_.size(); }

 private:
  float wrapTime(float time) const;
  std::vector<Keyframe> keys_;
};

}  // namespace engine
