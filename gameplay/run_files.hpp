#pragma once
// What a finished run leaves behind: the ghost (the vehicle's pose at every physics step,
// quantised and deflated) and the replay (the driving input at every physics step, exact),
// each in a checked container that names the game version and the course and vehicle data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.hpp"
#include "engine/math.hpp"

namespace game {

// The build's version (the project's one number); a file of another version is not trusted.
inline constexpr std::string_view kGameVersion = GATECRASH_VERSION;

struct Pose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
};

// The player's reset button lifts the vehicle to `position` before physics step `step`.
struct ResetEvent {
  uint32_t step = 0;
  engine::Vec3 position{0.0f};
  bool operator==(const ResetEvent&) const = default;
};

// Who drove what: checked against the running game before a file is trusted.
struct RunOrigin {
  std::string version{kGameVersion};
  uint64_t dataHash = 0;
  int32_t level = 0;
  int32_t vehicle = 0;
};

// Poses from the first step the player could drive, one per physics step.
struct Ghost {
  RunOrigin origin;
  std::vector<Pose> poses;
};

// One frame of the level scene as it was begun: what the game does between physics steps
// (timed steps, movers that go by the frame) depends on where the frames fell.
struct ReplayFrame {
  int64_t realTicks = 0;  // the frame's real step, in the clock's ticks
  float timeScale = 1.0f;
  bool operator==(const ReplayFrame&) const = default;
};

// Every physics step of the level scene from its first, and every frame up to the one that
// reached the finish, so the run plays back exactly at whatever rate it was played.
struct Replay {
  RunOrigin origin;
  double fixedStep = 1.0 / 60.0;
  uint32_t startStep = 0;        // the step the countdown let go of the vehicle
  uint32_t steps = 0;            // steps from startStep to the finish
  std::vector<uint32_t> splits;  // steps from startStep to each gate
  std::vector<engine::DrivingInput> inputs;
  std::vector<ResetEvent> resets;
  Pose finalPose;
  // Empty in files of the first format, which were played one step a frame.
  std::vector<ReplayFrame> frames;
};

// The steps a replay may hold, and the fixed steps it may be played at (those --frame-dt
// takes): anything outside is not a run of ours.
inline constexpr uint32_t kMaxReplaySteps = 60u * 60u * 60u;
inline constexpr double kMinFixedStep = 1e-4;
inline constexpr double kMaxFixedStep = 1.0;
// A replay of two minutes is some tens of kilobytes; one of the longest runs we keep is a few
// megabytes.
inline constexpr size_t kMaxReplayFileBytes = 16u << 20;

// The pose a ghost stores for `pose`: millimetres and 1/32767 of a quaternion component.
Pose quantisePose(const Pose& pose);

std::string encodeGhost(const Ghost& ghost);
std::string encodeReplay(const Replay& replay);
// The replay file around `payload`, the input data as encodeReplay lays it out before it is
// deflated; the decoder's fuzz target builds files with it that get past the checksum.
std::string wrapReplayPayload(const RunOrigin& origin, std::string_view payload);

// A decoded file, or why it was refused ("truncated", "damaged (checksum)", ...).
template <class T>
struct Decoded {
  std::optional<T> value;
  std::string problem;
};
Decoded<Ghost> decodeGhost(std::string_view bytes);
Decoded<Replay> decodeReplay(std::string_view bytes);

// Why `origin` cannot be trusted by this game with this data, or empty.
std::string originProblem(const RunOrigin& origin, uint64_t currentHash);

// 64-bit FNV-1a, to name the course and vehicle data a run was driven on.
uint64_t dataHash(std::string_view courseText, std::string_view vehicleText);
// 64-bit FNV-1a of a file's bytes: a record names its replay file by it.
uint64_t contentHash(std::string_view bytes);

}  // namespace game
