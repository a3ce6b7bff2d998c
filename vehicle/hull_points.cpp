#include "vehicle/hull_points.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

void HullPointPicker::reset(int maxPoints) {
  maxPoints = std::max(maxPoints, 6);
  if (maxPoints != preparedFor_) {
    preparedFor_ = maxPoints;
    const size_t count = static_cast<size_t>(maxPoints / 2);
    axes_ = {engine::kRight, engine::kUp, engine::kForward};
    // The rest spread evenly over a half sphere; each axis yields its two extremes.
    const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
    const size_t extra = count - axes_.size();
    for (size_t i = 0; i < extra; ++i) {
      const float yy = 1.0f - (static_cast<float>(i) + 0.5f) / static_cast<float>(extra);
      const float r = std::sqrt(std::max(0.0f, 1.0f - yy * yy));
      const float a = golden * static_cast<float>(i);
      axes_.push_back(glm::normalize(engine::Vec3(r * std::cos(a), yy, r * std::sin(a))));
    }
    bx_.resize(count);
    by_.resize(count);
    bz_.resize(count);
    offset_.resize(count);
    max_.resize(count);
    min_.resize(count);
  }
  const float inf = std::numeric_limits<float>::infinity();
  std::fill(max_.begin(), max_.end(), Extreme{-inf, engine::Vec3(0.0f)});
  std::fill(min_.begin(), min_.end(), Extreme{inf, engine::Vec3(0.0f)});
}

void HullPointPicker::add(const std::vector<engine::Vec3>& vertices, const engine::Mat4& toHull) {
  if (vertices.empty()) return;
  const glm::mat3 linear(toHull);
  const engine::Vec3 shift(toHull[3]);
  const size_t count = axes_.size();
  // dot(A v + t, axis) = dot(v, A^T axis) + dot(t, axis): turn the axes, not every vertex.
  for (size_t j = 0; j < count; ++j) {
    const engine::Vec3 b = glm::transpose(linear) * axes_[j];
    bx_[j] = b.x;
    by_[j] = b.y;
    bz_[j] = b.z;
    offset_[j] = glm::dot(shift, axes_[j]);
  }
  const size_t n = vertices.size();
  for (size_t j = 0; j < count; ++j) {
    const float ax = bx_[j], ay = by_[j], az = bz_[j];
    float hi = -std::numeric_limits<float>::infinity();
    float lo = std::numeric_limits<float>::infinity();
    size_t hiAt = 0, loAt = 0;
    for (size_t i = 0; i < n; ++i) {
      const engine::Vec3& v = vertices[i];
      const float d = v.x * ax + v.y * ay + v.z * az;
      if (d > hi) {
        hi = d;
        hiAt = i;
      }
      if (d < lo) {
        lo = d;
        loAt = i;
      }
    }
    if (hi + offset_[j] > max_[j].value) max_[j] = {hi + offset_[j], engine::Vec3(toHull * engine::Vec4(vertices[hiAt], 1.0f))};
    if (lo + offset_[j] < min_[j].value) min_[j] = {lo + offset_[j], engine::Vec3(toHull * engine::Vec4(vertices[loAt], 1.0f))};
  }
}

void HullPointPicker::points(std::vector<engine::Vec3>& out) const {
  out.clear();
  auto keep = [&out](const Extreme& e) {
    if (!std::isfinite(e.value)) return;
    if (std::find(out.begin(), out.end(), e.point) == out.end()) out.push_back(e.point);
  };
  for (const Extreme& e : max_) keep(e);
  for (const Extreme& e : min_) keep(e);
}

}  // namespace game
