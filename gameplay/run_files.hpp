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

// Every physics step of the level scene from its first, so the run plays back exactly.
struct Replay {
  RunOrigin origin;
  double fixedStep = 1.0 / 60.0;
  uint32_t startStep = 0;        // the step the countdown let go of the vehicle
  uint32_t steps = 0;            // steps from startStep to the finish
  std::vector<uint32_t> splits;  // steps from startStep to each gate
  std::vector<engine::DrivingInput> inputs;
  std::vector<ResetEvent> resets;
  Pose finalPose;
};

// The pose a ghost stores for `pose`: millimetres and 1/32767 of a quaternion component.
Pose quantisePose(const Pose& pose);

std::string encodeGhost(const Ghost& ghost);
std::string encodeReplay(const Replay& replay);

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

// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace game
