#pragma once
// Where the replay viewer's cameras stand and look: circling the vehicle, in the driver's seat,
// and trackside, at fixed posts along the road that the view cuts between as the vehicle
// passes. The chase view is the level's own camera, as the player saw it.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/math.hpp"

namespace game {

enum class ViewerCamera { Chase, Orbit, Seat, Trackside };
inline constexpr std::array<ViewerCamera, 4> kViewerCameras = {
    ViewerCamera::Chase, ViewerCamera::Orbit, ViewerCamera::Seat, ViewerCamera::Trackside};
// "Chase", "Orbit", "Driver's seat", "Trackside".
const char* viewerCameraName(ViewerCamera camera);

struct CameraPose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
};

// Looking from `eye` at `target`.
CameraPose lookAt(const engine::Vec3& eye, const engine::Vec3& target, float fieldOfView);
// `distance` from `target`, `yaw` degrees round it and `pitch` degrees above it, looking at it.
CameraPose orbitPose(const engine::Vec3& target, float yaw, float pitch, float distance);
// At `seat` in the vehicle's own space, facing its way and tipped `lookDown` degrees down.
CameraPose seatPose(const engine::Vec3& position, const engine::Quat& rotation,
                    const engine::Vec3& seat, float lookDown);

// The road a course's trackside posts stand beside: its centre line (the drawn road's, every
// few metres) and half its width, verges and all.
struct TrackLine {
  std::vector<engine::Vec3> points;
  float halfWidth = 5.0f;
};

// Whether nothing solid stands between two points.
using ClearSight = std::function<bool(const engine::Vec3& from, const engine::Vec3& to)>;

class TracksideCameras {
 public:
  // Posts this far apart along the road, alternately left and right of it, a little beyond its
  // edge and raised above it.
  static constexpr float kSpacing = 45.0f;
  static constexpr float kBeyondEdge = 1.5f;
  static constexpr float kHeight = 4.0f;
  // A post sees the vehicle up to this far; beyond, or with something in the way, another
  // post takes over, or one is set up beside the vehicle where no post sees it.
  static constexpr float kRange = 75.0f;
  // The nearest post takes over once it is this much nearer than the one in use.
  static constexpr float kCutMargin = 0.7f;

  explicit TracksideCameras(const TrackLine& road);
  const std::vector<engine::Vec3>& posts() const { return posts_; }

  // The view of the vehicle at `target` (heading `forward`): from the post in use while it
  // sees it, else from the nearest that does, else from a post set up beside the vehicle.
  CameraPose follow(const engine::Vec3& target, const engine::Vec3& forward,
                    const ClearSight& clear);
  // Where the view stands now.
  const engine::Vec3& eye() const { return eye_; }
  // Forgets the post in use and those set up beside the vehicle: the next view picks afresh
  // (after a seek back, say).
  void reset() {
    posts_.resize(fixed_);
    current_.reset();
  }

 private:
  bool sees(const engine::Vec3& post, const engine::Vec3& target, const ClearSight& clear) const;

  std::vector<engine::Vec3> posts_;
  std::optional<size_t> current_;  // into posts_, which ends with any set up beside the vehicle
  size_t fixed_ = 0;               // posts along the road; the rest were set up later
  engine::Vec3 eye_{0.0f};
};

// A field of view that keeps a vehicle `distance` away at much the same size in the picture.
float tracksideFieldOfView(float distance);

}  // namespace game
