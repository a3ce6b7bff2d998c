#include "vehicle/hull_points.hpp"

#include "vehicle/dent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

constexpr size_t kBlock = 64;
constexpr size_t kPart = 16;  // a block is looked at again in four parts before it is scanned

// The largest value of dot(v, axis) over a box, and the smallest.
float supportMax(const engine::Bounds& box, const engine::Vec3& axis) {
  return std::max(box.min.x * axis.x, box.max.x * axis.x) +
         std::max(box.min.y * axis.y, box.max.y * axis.y) +
         std::max(box.min.z * axis.z, box.max.z * axis.z);
}

float supportMin(const engine::Bounds& box, const engine::Vec3& axis) {
  return std::min(box.min.x * axis.x, box.max.x * axis.x) +
         std::min(box.min.y * axis.y, box.max.y * axis.y) +
         std::min(box.min.z * axis.z, box.max.z * axis.z);
}

// Reach of every block along one axis, from the blocks' boxes kept coordinate by coordinate,
// written so the compiler keeps it in vector registers.
void blockReaches(const HullPointPicker::BlockBoxes& boxes, const engine::Vec3& axis,
                  float* __restrict high, float* __restrict low) {
  const float* __restrict lx = boxes.lowX.data();
  const float* __restrict ly = boxes.lowY.data();
  const float* __restrict lz = boxes.lowZ.data();
  const float* __restrict hx = boxes.highX.data();
  const float* __restrict hy = boxes.highY.data();
  const float* __restrict hz = boxes.highZ.data();
  const size_t count = boxes.lowX.size();
  for (size_t b = 0; b < count; ++b) {
    const float x0 = lx[b] * axis.x, x1 = hx[b] * axis.x;
    const float y0 = ly[b] * axis.y, y1 = hy[b] * axis.y;
    const float z0 = lz[b] * axis.z, z1 = hz[b] * axis.z;
    high[b] = (x0 > x1 ? x0 : x1) + (y0 > y1 ? y0 : y1) + (z0 > z1 ? z0 : z1);
    low[b] = (x0 < x1 ? x0 : x1) + (y0 < y1 ? y0 : y1) + (z0 < z1 ? z0 : z1);
  }
}

// Index of the vertex in [begin, end) farthest along `axis` (sign +1) or against it (-1).
void scanBlock(const std::vector<engine::Vec3>& vertices, size_t begin, size_t end,
               const engine::Vec3& axis, float sign, float& best, size_t& bestAt) {
  for (size_t i = begin; i < end; ++i) {
    const float d = sign * glm::dot(vertices[i], axis);
    if (d > best) {
      best = d;
      bestAt = i;
    }
  }
}

}  // namespace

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
      const float y = 1.0f - (static_cast<float>(i) + 0.5f) / static_cast<float>(extra);
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      const float a = golden * static_cast<float>(i);
      axes_.push_back(glm::normalize(engine::Vec3(r * std::cos(a), y, r * std::sin(a))));
    }
    max_.resize(count);
    min_.resize(count);
  }
  const float inf = std::numeric_limits<float>::infinity();
  std::fill(max_.begin(), max_.end(), Extreme{-inf, engine::Vec3(0.0f)});
  std::fill(min_.begin(), min_.end(), Extreme{inf, engine::Vec3(0.0f)});
}

// Blocks of vertices are bounded by boxes; along each axis the block whose box reaches
// farthest is scanned first, and any other block (part by part) only when its box could still
// beat the best vertex found, which is rarely more than a few.
void HullPointPicker::add(const std::vector<engine::Vec3>& vertices, const engine::Mat4& toHull) {
  const size_t n = vertices.size();
  if (n == 0) return;
  const size_t blockCount = (n + kBlock - 1) / kBlock;
  const size_t partCount = (n + kPart - 1) / kPart;
  parts_.resize(partCount);
  for (size_t p = 0; p < partCount; ++p)
    parts_[p] = vertexBounds(vertices, p * kPart, std::min(n, (p + 1) * kPart));
  blocks_.resize(blockCount);
  for (size_t b = 0; b < blockCount; ++b) {
    engine::Bounds box = parts_[b * (kBlock / kPart)];
    for (size_t p = b * (kBlock / kPart) + 1; p < std::min(partCount, (b + 1) * (kBlock / kPart));
         ++p) {
      box.min = glm::min(box.min, parts_[p].min);
      box.max = glm::max(box.max, parts_[p].max);
    }
    blocks_.set(b, box);
  }
  reachHigh_.resize(blockCount);
  reachLow_.resize(blockCount);

  const glm::mat3 linear(toHull);
  const engine::Vec3 shift(toHull[3]);
  const glm::mat3 turn = glm::transpose(linear);
  for (size_t j = 0; j < axes_.size(); ++j) {
    // dot(A v + t, axis) = dot(v, A^T axis) + dot(t, axis): turn the axis, not every vertex.
    const engine::Vec3 axis = turn * axes_[j];
    const float offset = glm::dot(shift, axes_[j]);
    blockReaches(blocks_, axis, reachHigh_.data(), reachLow_.data());
    for (const float sign : {1.0f, -1.0f}) {
      const auto blockReach = [&](size_t b) { return sign > 0.0f ? reachHigh_[b] : -reachLow_[b]; };
      const auto partReach = [&](const engine::Bounds& box) {
        return sign > 0.0f ? supportMax(box, axis) : -supportMin(box, axis);
      };
      size_t first = 0;
      float firstReach = blockReach(0);
      for (size_t b = 1; b < blockCount; ++b) {
        const float r = blockReach(b);
        if (r > firstReach) {
          firstReach = r;
          first = b;
        }
      }
      float best = -std::numeric_limits<float>::infinity();
      size_t bestAt = first * kBlock;
      // The small margin covers rounding in the box reach.
      const auto mayBeat = [&best](float reach) {
        return reach + 1e-5f * (std::abs(best) + 1.0f) >= best;
      };
      const auto visit = [&](size_t b) {
        for (size_t p = b * (kBlock / kPart); p < std::min(partCount, (b + 1) * (kBlock / kPart));
             ++p) {
          if (!mayBeat(partReach(parts_[p]))) continue;
          scanBlock(vertices, p * kPart, std::min(n, (p + 1) * kPart), axis, sign, best, bestAt);
        }
      };
      visit(first);
      for (size_t b = 0; b < blockCount; ++b) {
        if (b != first && mayBeat(blockReach(b))) visit(b);
      }
      const float value = sign * best + offset;
      const engine::Vec3 point(toHull * engine::Vec4(vertices[bestAt], 1.0f));
      if (sign > 0.0f && value > max_[j].value) max_[j] = {value, point};
      if (sign < 0.0f && value < min_[j].value) min_[j] = {value, point};
    }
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
