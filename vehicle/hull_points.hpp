#pragma once
// Picks a bounded set of points whose convex hull stands in for a body's meshes: the extreme
// vertex along each of a fixed set of axes, in both directions. The buffers are kept between
// uses, so picking again for meshes of the same size allocates nothing.

#include "engine/mesh.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

class HullPointPicker {
 public:
  // Prepares for at most `maxPoints` points (at least 6: the extremes along x, y and z).
  void reset(int maxPoints);
  // Considers `vertices` placed into the hull's space by the affine `toHull`.
  void add(const std::vector<engine::Vec3>& vertices, const engine::Mat4& toHull);
  // The distinct extreme points of everything added since reset, in the hull's space.
  void points(std::vector<engine::Vec3>& out) const;
  size_t axisCount() const { return axes_.size(); }

  // Boxes of blocks of vertices, one array per coordinate so they can be read in vectors.
  struct BlockBoxes {
    std::vector<float> lowX, lowY, lowZ, highX, highY, highZ;
    void resize(size_t n) {
      for (auto* v : {&lowX, &lowY, &lowZ, &highX, &highY, &highZ}) v->resize(n);
    }
    void set(size_t i, const engine::Bounds& b) {
      lowX[i] = b.min.x;
      lowY[i] = b.min.y;
      lowZ[i] = b.min.z;
      highX[i] = b.max.x;
      highY[i] = b.max.y;
      highZ[i] = b.max.z;
    }
  };

 private:
  struct Extreme {
    float value;
    engine::Vec3 point;
  };
  std::vector<engine::Vec3> axes_;
  std::vector<Extreme> max_, min_;
  BlockBoxes blocks_;
  std::vector<engine::Bounds> parts_;
  std::vector<float> reachHigh_, reachLow_;
  int preparedFor_ = 0;
};

}  // namespace game
