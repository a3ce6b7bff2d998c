/*
 * Works out where the replay viewer's cameras stand and how they are turned. The orbit and seat
 * views are computed afresh from their arguments, while TracksideCameras keeps state: its
 * constructor lays posts along the road, and follow() stays with one post, cuts to another or adds
 * one beside the vehicle. The post in use carries over from call to call, so a jump in the replay
 * needs reset() to choose without it.
 */
#include "replays/viewer_cameras.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using engine::Vec3;

// What a view aims at: the middle of the body rather than the ground under it.
constexpr float kAimAbove = 0.8f;

// Drops the height and normalizes; a vertical or zero vector gives zero, which callers test for.
Vec3 level(const Vec3& v) {
  return engine::normalizeOrZero({v.x, 0.0f, v.z});
}

// Expects a level vector: forward (0, 0, 1) gives right (1, 0, 0).
Vec3 rightOf(const Vec3& forward) {
  return {forward.z, 0.0f, -forward.x};
}

}  // namespace

const char* viewerCameraName(ViewerCamera camera) {
  switch (camera) {
    case ViewerCamera::Chase:
      return "Chase";
    case ViewerCamera::Orbit:
      return "Orbit";
    case ViewerCamera::Seat:
      return "Driver's seat";
    case ViewerCamera::Trackside:
      return "Trackside";
  }
  return "";
}

CameraPose lookAt(const Vec3& eye, const Vec3& target, float fieldOfView) {
  CameraPose pose;
  pose.position = eye;
  const Vec3 towards = engine::normalizeOrZero(target - eye);
  // With eye and target at the same point there is no direction, and the pose keeps its default
  // rotation.
  if (towards != Vec3(0.0f)) pose.rotation = engine::lookRotation(towards);
  pose.fieldOfView = fieldOfView;
  return pose;
}

CameraPose orbitPose(const Vec3& target, float yaw, float pitch, float distance) {
  const engine::Quat turn = engine::fromEuler(pitch, yaw, 0.0f);
  CameraPose pose;
  // The same turn places the camera and aims it, so the target stays in the middle at whatever yaw
  // and pitch.
  pose.position = target + turn * Vec3(0.0f, 0.0f, -distance);
  pose.rotation = turn;
  return pose;
}

CameraPose seatPose(const Vec3& position, const engine::Quat& rotation, const Vec3& seat,
                    float lookDown) {
  CameraPose pose;
  pose.position = position + rotation * seat;
  // Multiplied on the right, so the tilt is about the vehicle's own right axis even when it leans
  // or rolls.
  pose.rotation = rotation * engine::angleAxis(lookDown, engine::kRight);
  pose.fieldOfView = 70.0f;
  pose.nearClip = 0.03f;
  return pose;
}

float tracksideFieldOfView(float distance) {
  constexpr float kHalfPicture = 7.0f;  // metres across half the picture at the vehicle
  // At 20 m this gives about 39 degrees. At 10 m it would be 70 and is held to 55, at 75 m about
  // 11 and is held to 12. The floor of 1 m keeps the division sound when the vehicle is at the
  // post.
  const float fov = glm::degrees(2.0f * std::atan(kHalfPicture / std::max(distance, 1.0f)));
  return std::clamp(fov, 12.0f, 55.0f);
}

TracksideCameras::TracksideCameras(const TrackLine& road) {
  const auto& points = road.points;
  float along = 0.0f;
  float next = 0.0f;
  float side = 1.0f;
  // `along` is the road walked before this segment and `next` the distance of the next post, so
  // spacing carries across segments. With points 30 m apart, the first segment gets the post at 0
  // and the second the one at 45, halfway along it; a 100 m segment would get 0, 45 and 90.
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec3 from = points[i - 1], to = points[i];
    const float length = glm::length(to - from);
    const Vec3 forward = level(to - from);
    // A segment with no level direction has no side to stand a post on, and adds nothing to the
    // distance walked.
    if (length <= 0.0f || forward == Vec3(0.0f)) continue;
    while (next <= along + length) {
      const Vec3 at = from + (to - from) * ((next - along) / length);
      posts_.push_back(at + rightOf(forward) * (side * (road.halfWidth + kBeyondEdge)) +
                       engine::kUp * kHeight);
      side = -side;
      next += kSpacing;
    }
    along += length;
  }
  fixed_ = posts_.size();
}

bool TracksideCameras::sees(const Vec3& post, const Vec3& target, const ClearSight& clear) const {
  return glm::length(target - post) <= kRange && clear(post, target);
}

CameraPose TracksideCameras::follow(const Vec3& vehicle, const Vec3& forward,
                                    const ClearSight& clear) {
  const Vec3 target = vehicle + engine::kUp * kAimAbove;
  const auto distance = [&](size_t i) { return glm::length(posts_[i] - target); };
  // The posts in range, nearest first; only those are asked whether they see.
  std::vector<size_t> near;
  for (size_t i = 0; i < posts_.size(); ++i) {
    if (distance(i) <= kRange) near.push_back(i);
  }
  std::sort(near.begin(), near.end(),
            [&](size_t a, size_t b) { return distance(a) < distance(b); });
  std::optional<size_t> nearest;
  for (size_t i : near) {
    if (clear(posts_[i], target)) {
      nearest = i;
      break;
    }
  }
  const bool keep = current_ && sees(posts_[*current_], target, clear);
  // A nearer post must be well nearer before the view cuts, which stops it flickering between two
  // at similar distances: from a post 60 m away, one at 45 m does not take over, but one at 41 m
  // does, being under 0.7 of 60.
  if (!keep) {
    current_ = nearest;
  } else if (nearest && *nearest != *current_ &&
             distance(*nearest) < kCutMargin * distance(*current_)) {
    current_ = nearest;
  }
  if (!current_) {
    // Off the road, out of sight of every post: a post beside the vehicle, to one side and a
    // little behind, or above it where both sides are shut in.
    const Vec3 ahead = level(forward) == Vec3(0.0f) ? engine::kForward : level(forward);
    const Vec3 right = rightOf(ahead);
    const Vec3 up = engine::kUp * kHeight;
    const Vec3 tries[] = {target + right * 12.0f - ahead * 6.0f + up,
                          target - right * 12.0f - ahead * 6.0f + up, target - ahead * 10.0f + up,
                          target + engine::kUp * 15.0f};
    // If all four places are blocked, the first is used anyway, so there is always a view.
    Vec3 chosen = tries[0];
    for (const Vec3& t : tries) {
      if (clear(t, target)) {
        chosen = t;
        break;
      }
    }
    // Kept in the list so later calls can stay with it or return to it; reset() drops it by
    // cutting back to fixed_.
    posts_.push_back(chosen);
    current_ = posts_.size() - 1;
  }
  eye_ = posts_[*current_];
  return lookAt(eye_, target, tracksideFieldOfView(glm::length(target - eye_)));
}

}  // namespace game
