#pragma once
// ReplayViewer: watches a recorded run again in a world of its own, drawn in the game's
// window: play and pause, speeds from a quarter to four times, a frame at a time, from the
// start again, and any moment at once. The run is deterministic, so a moment is reached by
// playing the recording forward to it, from where the world is or from the start, with a
// progress bar while that takes long. The HUD shows the run's clock, gates and times as they
// were; the cameras are the level's chase camera, one circling the vehicle, the driver's seat
// and trackside posts along the road.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"
#include "replays/relayed_sound.hpp"
#include "replays/replay_world.hpp"
#include "replays/viewer_cameras.hpp"

namespace game {

class ReplayViewer : public engine::Behaviour {
 public:
  static constexpr std::array<float, 5> kSpeeds = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
  // Left and right jump this far.
  static constexpr double kJumpSeconds = 5.0;
  // A seek plays on for at most this long a frame, so the progress bar moves.
  static constexpr double kSeekBudget = 0.03;

  // How the viewer builds the run's world.
  ReplayWorld::SetUp worldSetUp;
  // The driver's eyes in each vehicle's own space, in garage order.
  std::vector<engine::Vec3> seats;
  // The courses a run may be of: its number, the name the title gives it, and its road for the
  // trackside posts.
  struct Course {
    int32_t number = 0;
    std::string name;
    TrackLine road;
  };
  std::vector<Course> courses;
  // The vehicles' names, in garage order.
  std::vector<std::string> vehicleNames;
  float orbitDistance = 9.0f;
  // The level's objects that belong to its chase camera (the arrow it carries), hidden from the
  // other views.
  std::vector<std::string> chaseOnly;

  engine::Ref<engine::Label> titleText;
  engine::Ref<engine::Label> aboutText;
  engine::Ref<engine::Label> clockText;
  engine::Ref<engine::Label> scoreText;
  engine::Ref<engine::Label> speedText;
  engine::Ref<engine::Label> runTimeText;
  engine::Ref<engine::Label> gatesText;
  engine::Ref<engine::Label> splitsText;
  engine::Ref<engine::Label> recordedText;
  engine::Ref<engine::Label> playSpeedText;
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Button> cameraButton;
  // The seek bar (its event trigger takes presses and drags), and its fill up to the moment.
  engine::Ref<engine::EventTrigger> seekBar;
  engine::Ref<engine::Panel> seekFill;
  // Drags over the picture turn the orbiting camera.
  engine::Ref<engine::EventTrigger> pictureDrag;
  // Shown while a seek takes long, with its bar.
  engine::Ref<engine::SceneObject> busy;
  engine::Ref<engine::Panel> busyFill;
  // Shown in place of the run when it cannot be played, saying why.
  engine::Ref<engine::SceneObject> problem;
  engine::Ref<engine::Label> problemText;
  engine::AudioClip click{"click"};

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  void PlayPause();
  void Faster();
  void Slower();
  void StepFrame();
  void Restart();
  void JumpBack();
  void JumpForward();
  void NextCamera();
  void Back();

  // Plays on to (or back to) the moment `seconds` of game time after the run's scene began.
  void seekTo(double seconds);
  void setCamera(ViewerCamera camera);

  ReplayWorld* world() const { return world_.get(); }
  bool playing() const { return playing_; }
  bool seeking() const { return target_.has_value(); }
  float speed() const { return kSpeeds[speedIndex_]; }
  ViewerCamera camera() const { return camera_; }
  // The trackside cameras of the run's course, as the view uses them.
  const TracksideCameras* trackside() const { return trackside_ ? &*trackside_ : nullptr; }

 private:
  const Course* courseOf(const Replay& replay) const;
  // "Level 3 - Buggy - 45.20 s".
  std::string titleOf(const Replay& replay) const;
  bool startWorld();
  void showProblem(const std::string& text);
  void playOn(double seconds);
  void carryOnSeeking();
  void placeCamera(const RunView& view);
  void showChaseOnly(bool on);
  void showRun(const RunView& view);
  void onSeekBarPressed();
  void onSeekBarDragged();
  void onSeekBarReleased();
  void playClick();

  std::shared_ptr<const Replay> replay_;
  std::string backTo_;
  std::unique_ptr<ReplayWorld> world_;
  RelayedSound* sound_ = nullptr;                // the world's, while it lives
  engine::Ref<engine::SceneObject> viewCamera_;  // the world's object the viewer looks through
  std::optional<TracksideCameras> trackside_;
  bool playing_ = true;
  size_t speedIndex_ = 2;
  ViewerCamera camera_ = ViewerCamera::Chase;
  double due_ = 0.0;  // game seconds of recording waiting to be played
  std::optional<size_t> target_;
  size_t seekFrom_ = 0;
  bool rebuild_ = false;  // the seek goes back: the world starts over first
  std::optional<size_t> dragTarget_;
  bool draggingPicture_ = false;
  float orbitYaw_ = 0.0f;
  float orbitPitch_ = 18.0f;
};

}  // namespace game
