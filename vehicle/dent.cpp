#include "vehicle/dent.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace game {

namespace {

// Vertices are scanned in blocks; a block whose box lies out of range is only measured, and
// a block in range is looked at again in smaller parts before single vertices are tested.
constexpr size_t kBlock = 64;
constexpr size_t kPart = 16;

static_assert(sizeof(engine::Vec3) == 3 * sizeof(float), "vertices are packed floats");

#if defined(__SSE2__)

// A box in SSE lanes x, y, z; the fourth lane carries no meaning.
struct Box {
  __m128 lo;
  __m128 hi;
};

__m128 lanes(const engine::Vec3& v) {
  return _mm_setr_ps(v.x, v.y, v.z, v.z);
}

// Four packed vertices fill three registers as x y z x | y z x y | z x y z; this brings the
// four values of each axis together and keeps the smallest (or largest).
template <__m128 (*Pick)(__m128, __m128)>
__m128 fold(__m128 r0, __m128 r1, __m128 r2) {
  const __m128 b = _mm_shuffle_ps(r1, r1, _MM_SHUFFLE(1, 1, 0, 2));
  const __m128 c = _mm_shuffle_ps(r2, r2, _MM_SHUFFLE(0, 0, 2, 1));
  const __m128 t = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 d = _mm_shuffle_ps(t, r2, _MM_SHUFFLE(3, 3, 2, 0));
  return Pick(Pick(r0, b), Pick(c, d));
}

__m128 pickMin(__m128 a, __m128 b) {
  return _mm_min_ps(a, b);
}
__m128 pickMax(__m128 a, __m128 b) {
  return _mm_max_ps(a, b);
}

// Box of vertices [begin, end), four vertices (twelve floats) at a time.
Box blockBox(const std::vector<engine::Vec3>& vertices, size_t begin, size_t end) {
  Box box{lanes(vertices[begin]), lanes(vertices[begin])};
  size_t i = begin;
  if (end - begin >= 4) {
    const float* f = reinterpret_cast<const float*>(vertices.data() + begin);
    __m128 lo0 = _mm_loadu_ps(f), lo1 = _mm_loadu_ps(f + 4), lo2 = _mm_loadu_ps(f + 8);
    __m128 hi0 = lo0, hi1 = lo1, hi2 = lo2;
    for (i = begin + 4, f += 12; i + 4 <= end; i += 4, f += 12) {
      const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);
      lo0 = _mm_min_ps(lo0, a);
      lo1 = _mm_min_ps(lo1, b);
      lo2 = _mm_min_ps(lo2, c);
      hi0 = _mm_max_ps(hi0, a);
      hi1 = _mm_max_ps(hi1, b);
      hi2 = _mm_max_ps(hi2, c);
    }
    box.lo = _mm_min_ps(box.lo, fold<pickMin>(lo0, lo1, lo2));
    box.hi = _mm_max_ps(box.hi, fold<pickMax>(hi0, hi1, hi2));
  }
  for (; i < end; ++i) {
    box.lo = _mm_min_ps(box.lo, lanes(vertices[i]));
    box.hi = _mm_max_ps(box.hi, lanes(vertices[i]));
  }
  return box;
}

void include(Box& total, const Box& box) {
  total.lo = _mm_min_ps(total.lo, box.lo);
  total.hi = _mm_max_ps(total.hi, box.hi);
}

engine::Bounds toBounds(const Box& box) {
  float lo[4];
  float hi[4];
  _mm_storeu_ps(lo, box.lo);
  _mm_storeu_ps(hi, box.hi);
  return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

// Squared distance from `p` to the box of the scaled vertices, summed in the order a dot
// product sums. It never exceeds the squared distance of any vertex in the box, also in
// float arithmetic, so a box it puts out of range holds no vertex in range.
float scaledBoxDistanceSqr(const Box& box, const engine::Vec3& scale, const engine::Vec3& p) {
  const __m128 s = lanes(scale);
  const __m128 at = lanes(p);
  const __m128 a = _mm_mul_ps(box.lo, s);
  const __m128 b = _mm_mul_ps(box.hi, s);
  const __m128 below = _mm_sub_ps(_mm_min_ps(a, b), at);
  const __m128 above = _mm_sub_ps(at, _mm_max_ps(a, b));
  const __m128 d = _mm_max_ps(_mm_max_ps(below, above), _mm_setzero_ps());
  float sq[4];
  _mm_storeu_ps(sq, _mm_mul_ps(d, d));
  return sq[0] + sq[1] + sq[2];
}

#else

struct Box {
  engine::Vec3 lo;
  engine::Vec3 hi;
};

Box blockBox(const std::vector<engine::Vec3>& vertices, size_t begin, size_t end) {
  Box box{vertices[begin], vertices[begin]};
  for (size_t i = begin + 1; i < end; ++i) {
    box.lo = glm::min(box.lo, vertices[i]);
    box.hi = glm::max(box.hi, vertices[i]);
  }
  return box;
}

void include(Box& total, const Box& box) {
  total.lo = glm::min(total.lo, box.lo);
  total.hi = glm::max(total.hi, box.hi);
}

engine::Bounds toBounds(const Box& box) {
  return {box.lo, box.hi};
}

float scaledBoxDistanceSqr(const Box& box, const engine::Vec3& scale, const engine::Vec3& p) {
  const engine::Vec3 a = box.lo * scale;
  const engine::Vec3 b = box.hi * scale;
  const engine::Vec3 d =
      glm::max(glm::max(glm::min(a, b) - p, p - glm::max(a, b)), engine::Vec3(0.0f));
  return glm::dot(d, d);
}

#endif

engine::Vec3 normalizedOrZero(const engine::Vec3& v) {
  const float sqr = glm::dot(v, v);
  if (sqr <= 1e-10f) return engine::Vec3(0.0f);
  return v * (1.0f / std::sqrt(sqr));
}

struct Push {
  glm::mat3 meshRotation;
  glm::mat3 toBodyFrame;
  glm::mat3 meshToBody;  // toBodyFrame x meshRotation
  engine::Vec3 meshPosition;
  engine::Vec3 bodyPosition;
  engine::Vec3 originPos;
  float inverseRange;
  float blend;
  float amount;

  // `offset` is the scaled vertex minus the impact point, in the mesh's rotated frame, so the
  // world-space push straight away from the impact is meshRotation x offset.
  void apply(engine::Vec3& vertex, const engine::Vec3& scaled, const engine::Vec3& offset,
             float sqr) const {
    const float falloff = 1.0f - engine::clamp01(sqr * inverseRange);
    const float length = amount * falloff;
    if (blend <= 0.0f) {
      vertex += meshToBody * (normalizedOrZero(offset) * length);
      return;
    }
    const engine::Vec3 world = meshPosition + meshRotation * scaled;
    engine::Vec3 inward = bodyPosition - world;
    inward.y = 0.0f;
    const engine::Vec3 dir =
        blend >= 1.0f
            ? normalizedOrZero(inward)
            : engine::normalizeOrZero(engine::slerpVector(world - originPos, inward, blend));
    vertex += toBodyFrame * (dir * length);
  }
};

}  // namespace

// The range test is made in the mesh's rotated frame, where it needs no per-vertex rotation
// and no square root, and only in parts of the mesh whose box reaches the range.
void dentVertices(engine::Mesh& mesh, const DentPlacement& placement, const DentTuning& tuning,
                  const engine::Vec3& originPos, float force) {
  std::vector<engine::Vec3>& vertices = mesh.vertices;
  const size_t n = vertices.size();
  if (n == 0) {
    mesh.setBounds({});
    mesh.markChanged();
    return;
  }
  const engine::Vec3 scale = placement.bodyScale;
  const engine::Vec3 originInMesh =
      glm::inverse(placement.meshRotation) * (originPos - placement.meshPosition);
  const float range = tuning.sqrRange;
  const glm::mat3 meshRotation = glm::mat3_cast(placement.meshRotation);
  const glm::mat3 toBodyFrame = glm::mat3_cast(glm::inverse(placement.bodyRotation));
  const Push push{meshRotation,
                  toBodyFrame,
                  toBodyFrame * meshRotation,
                  placement.meshPosition,
                  placement.bodyPosition,
                  originPos,
                  range > 0.0f ? 1.0f / range : 0.0f,
                  tuning.impactDirManipulator,
                  tuning.maxMoveDelta * force};

  const auto inRange = [&](const Box& box) {
    return scaledBoxDistanceSqr(box, scale, originInMesh) < range;
  };
  // Seeded by the first box measured after its dent, so a vertex pushed inward does not
  // hold the bounds at its old place.
  std::optional<Box> total;
  const auto add = [&total](const Box& box) {
    if (total) {
      include(*total, box);
    } else {
      total = box;
    }
  };
  for (size_t begin = 0; begin < n; begin += kBlock) {
    const size_t end = std::min(n, begin + kBlock);
    const Box box = blockBox(vertices, begin, end);
    if (!inRange(box)) {
      add(box);
      continue;
    }
    for (size_t partBegin = begin; partBegin < end; partBegin += kPart) {
      const size_t partEnd = std::min(end, partBegin + kPart);
      const Box part = blockBox(vertices, partBegin, partEnd);
      if (!inRange(part)) {
        add(part);
        continue;
      }
      bool moved = false;
      for (size_t i = partBegin; i < partEnd; ++i) {
        const engine::Vec3 s = vertices[i] * scale;
        const engine::Vec3 offset = s - originInMesh;
        const float sqr = glm::dot(offset, offset);
        if (sqr < range) {
          push.apply(vertices[i], s, offset, sqr);
          moved = true;
        }
      }
      add(moved ? blockBox(vertices, partBegin, partEnd) : part);
    }
  }
  mesh.setBounds(toBounds(*total));
  mesh.markChanged();
}

engine::Bounds vertexBounds(const std::vector<engine::Vec3>& vertices, size_t begin, size_t end) {
  return toBounds(blockBox(vertices, begin, end));
}

}  // namespace game
