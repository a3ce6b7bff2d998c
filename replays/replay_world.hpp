#pragma once
// ReplayWorld: a recorded run played again in a game of its own, with its own runtime, scenes,
// physics and in-memory save on stand-in services, driven through the frames the run was
// played in. Nothing of it reaches the game it runs beside: while the world runs a frame the
// handles the scenes' behaviours publish themselves in are the world's, and the game's again
// after. A check plays a world to its end at once; the viewer plays one a frame at a time and
// draws it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "gameplay/replay_driver.hpp"
#include "gameplay/run_files.hpp"

namespace game {

// The run as the world shows it at the frame it has reached.
struct RunView {
  const engine::SceneObject* vehicle = nullptr;
  int32_t vehicleNumber = 0;
  // The level's HUD as the player saw it: the clock left, the score and the speed.
  std::string clock, score, speed;
  bool started = false;        // the countdown has let the vehicle go
  bool finished = false;       // it has reached the finish
  double runSeconds = 0.0;     // from the start line, stopped at the finish
  std::vector<double> splits;  // seconds from the start line to each gate passed
  size_t gates = 0;            // gates of the course
};

class ReplayWorld {
 public:
  // Adds the world's backends (physics, stand-in services) and registers the game's scenes;
  // false when the game's content cannot be read.
  using SetUp = std::function<bool(engine::Runtime&)>;

  // Builds the replay's level with its vehicle, ready to play its first frame; null with
  // `error` set when the replay names no level or vehicle of this game or the content is bad.
  static std::unique_ptr<ReplayWorld> start(std::shared_ptr<const Replay> replay,
                                            const SetUp& setUp, std::string& error);
  ~ReplayWorld();
  ReplayWorld(const ReplayWorld&) = delete;
  ReplayWorld& operator=(const ReplayWorld&) = delete;

  const Replay& replay() const { return *replay_; }
  // The recording's frames, from the scene's first to the one that reached the finish.
  size_t frames() const { return times_.size() - 1; }
  // Frames played so far; the next one to play.
  size_t frame() const { return frame_; }
  bool atEnd() const { return frame_ >= frames(); }
  // Game seconds from the scene's start to the start of frame `i` (to the end at frames()).
  double timeAt(size_t i) const { return times_[std::min(i, frames())]; }
  double duration() const { return times_.back(); }
  // The frame that begins closest to `seconds` of game time.
  size_t frameAt(double seconds) const;
  // Plays the next recorded frame; false (nothing played) once all have been.
  bool step();
  // Plays on until the run reaches the finish or strays past it, as a check does: the run as
  // it played out, or nothing when it did not finish.
  std::optional<Replay> playToEnd();

  RunView view();
  // The world's runtime, to draw (and nothing else: its behaviours run only inside frames).
  engine::Runtime& runtime() { return *rt_; }
  const engine::Runtime& runtime() const { return *rt_; }

  // Runs `f` with the world's published handles in place, for what reads its behaviours.
  template <class F>
  decltype(auto) inside(F&& f) {
    const Inside in(*this);
    return f();
  }

 private:
  class Handles;
  // The world's handles in place for as long as it lives, the game's given back after.
  class Inside {
   public:
    explicit Inside(ReplayWorld& world);
    ~Inside();
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    ReplayWorld& world_;
  };

  explicit ReplayWorld(std::shared_ptr<const Replay> replay);

  std::shared_ptr<const Replay> replay_;
  std::unique_ptr<Handles> handles_;
  std::unique_ptr<engine::Runtime> rt_;
  ReplayDriver* driver_ = nullptr;
  std::vector<double> times_;
  size_t frame_ = 0;
};

}  // namespace game
