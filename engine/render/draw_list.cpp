#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// How far along the sun the shadow map reaches either side of the ground ahead of the camera.
constexpr float kShadowDepth = 60.0f;

// The six planes of the view volume, pointing inward, from a combined view-projection.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<Vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

bool sphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float radius) {
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
  }
  return true;
}

// How far from `eye` the nearest point is of the box in the world that holds bounds of
// `half` size either side of `centre` (already placed), placed by `model`.
float nearestDistance(const Mat4& model, const Vec3& centre, const Vec3& half, const Vec3& eye) {
  Vec3 extent(0.0f);
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(model[axis])) * half[axis];
  return glm::length(glm::max(glm::abs(eye - centre) - extent, Vec3(0.0f)));
}

}  // namespace

Mat4 viewMatrix(const Vec3& eye, const Quat& rotation) {
  return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -eye);
}

Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fovDegrees, 1.0f, 179.0f)),
                               std::max(aspect, 1e-3f), std::max(nearClip, 1e-4f),
                               std::max(farClip, nearClip + 1e-3f));
}

const Camera* pickCamera(const Runtime& rt) {
  std::vector<Camera*> cameras;
  for (const auto& root : rt.roots()) root->getAllInChildren(cameras);
  const Camera* best = nullptr;
  for (const Camera* c : cameras) {
    if (c->isLive() && (!best || c->depth > best->depth)) best = c;
  }
  return best;
}

RangeShare rangeShare(float from, float to, float distance) {
  RangeShare out;
  const auto half = [](float d) { return d * kCrossoverShare + kCrossoverMetres; };
  if (to > 0.0f) {
    const float h = half(to);
    out.share = std::clamp((to + h - distance) / (2.0f * h), 0.0f, 1.0f);
  }
  if (from > 0.0f && distance < from + half(from)) {
    const float h = half(from);
    out.share = std::min(out.share, std::clamp((distance - (from - h)) / (2.0f * h), 0.0f, 1.0f));
    out.plainer = true;
  }
  return out;
}

void DrawList::begin(const Mat4& viewProj, const RenderSettings& rs, float detailDistance) {
  detailDistance_ = detailDistance;
  draws_.clear();
  casters_.clear();
  planes_ = frustumPlanes(viewProj);
  fogEnd_ = rs.fogEnd > rs.fogStart && rs.fogStart >= 0.0f ? rs.fogEnd : 0.0f;
  shadowHalf_ = 0.0f;
}

// Beyond the end of the fog everything is the fog's colour, the colour of the sky at the
// horizon behind it, so what lies wholly beyond it need not be drawn.
bool DrawList::beforeFogEnd(float distance) const {
  return fogEnd_ <= 0.0f || distance <= fogEnd_;
}

void DrawList::collect(const SceneObject& o, const Vec3& eye, RenderStats& stats) {
  if (!o.activeInHierarchy() || o.destroying()) return;
  const MeshRenderer* renderer = o.get<MeshRenderer>();
  const MeshFilter* filter = o.get<MeshFilter>();
  if (renderer && filter && renderer->isLive() && filter->current() &&
      !filter->current()->indices.empty()) {
    const Mesh* mesh = filter->current();
    const Vec3 scale = o.lossyScale();
    Mat4 model = glm::translate(Mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    model = glm::scale(model, scale);
    const Vec3 center = Vec3(model * Vec4(mesh->bounds().center(), 1.0f));
    const float maxScale = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float radius = glm::length(mesh->bounds().size()) * 0.5f * maxScale;
    // Unlit meshes take no light from the sun, so they have no shadow to look up, nor do those
    // that take none.
    bool inSquare = false;
    if (shadowHalf_ > 0.0f) {
      const Vec3 inLight = Vec3(lightView_ * Vec4(center, 1.0f));
      const float reach = shadowHalf_ + radius;
      inSquare = std::abs(inLight.x) < reach && std::abs(inLight.y) < reach;
    }
    const Draw draw{mesh, renderer, model, glm::distance(center, eye),
                    inSquare && !renderer->unlit && renderer->receiveShadows};
    // Meshes whose bounds were never computed are always drawn.
    const bool noBounds = mesh->bounds().size() == Vec3(0.0f);
    const float nearest =
        noBounds ? 0.0f : nearestDistance(model, center, mesh->bounds().size() * 0.5f, eye);
    const float from = renderer->drawFrom * detailDistance_;
    const float to = renderer->drawTo * detailDistance_;
    const float plainFrom = renderer->plainFrom * detailDistance_;
    const Mesh* plain = plainFrom > 0.0f && !noBounds ? filter->plain() : nullptr;
    const bool inView =
        noBounds || (sphereVisible(planes_, center, radius) && beforeFogEnd(nearest));
    bool drawn = false;
    // Its own mesh up to where the plainer one takes over, and that one from there on.
    const auto add = [&](const Mesh* shown, RangeShare share) {
      if (!inView || share.share <= 0.0f || shown->indices.empty()) return;
      draws_.push_back(draw);
      draws_.back().mesh = shown;
      draws_.back().dither = share.share;
      draws_.back().plainer = share.plainer;
      drawn = true;
    };
    if (noBounds) {
      add(mesh, RangeShare{});
    } else if (plain) {
      add(mesh, rangeShare(from, to > 0.0f ? std::min(to, plainFrom) : plainFrom, nearest));
      add(plain, rangeShare(std::max(from, plainFrom), to, nearest));
    } else {
      add(mesh, rangeShare(from, to, nearest));
    }
    if (!drawn) ++stats.culled;
    // A shadow shows no crossover: the range's own ends hand it from one mesh to the other.
    const bool inRange = noBounds || (nearest >= from && (to <= 0.0f || nearest < to));
    if (inSquare && inRange && renderer->castShadows && !renderer->unlit &&
        renderer->color.a >= 0.999f) {
      casters_.push_back(draw);
      if (renderer->shadowMesh) casters_.back().mesh = renderer->shadowMesh.get();
    }
  }
  for (const auto& child : o.children()) collect(*child, eye, stats);
}

Mat4 DrawList::fitShadow(const RenderSettings& rs, const Camera& camera, const Vec3& sunDir,
                         int mapSize) {
  const SceneObject& co = camera.object();
  Vec3 ahead = co.forward();
  ahead.y = 0.0f;
  ahead = normalizeOrZero(ahead);
  const Vec3 focus = co.position() + ahead * rs.shadowAhead;
  const Quat toSun = lookRotation(sunDir, std::abs(sunDir.y) > 0.99f ? kForward : kUp);
  const Mat4 turn = glm::mat4_cast(glm::conjugate(toSun));
  Vec3 centre = Vec3(turn * Vec4(focus, 1.0f));
  const float half = std::max(1.0f, rs.shadowRadius);
  const float texel = 2.0f * half / float(mapSize);
  centre.x = std::floor(centre.x / texel) * texel;
  centre.y = std::floor(centre.y / texel) * texel;
  lightView_ = glm::translate(Mat4(1.0f), -centre) * turn;
  shadowHalf_ = half;
  return glm::orthoLH_NO(-half, half, -half, half, -kShadowDepth, kShadowDepth) * lightView_;
}

size_t DrawList::order() {
  const auto opaqueEnd = std::partition(
      draws_.begin(), draws_.end(), [](const Draw& d) { return d.renderer->color.a >= 0.999f; });
  std::sort(draws_.begin(), opaqueEnd, [](const Draw& a, const Draw& b) {
    const int orderA = a.renderer->drawOrder, orderB = b.renderer->drawOrder;
    if (orderA != orderB) return orderA < orderB;
    if (a.variant != b.variant) return a.variant < b.variant;
    return a.distance < b.distance;
  });
  std::sort(opaqueEnd, draws_.end(),
            [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
  return size_t(opaqueEnd - draws_.begin());
}

}  // namespace engine
