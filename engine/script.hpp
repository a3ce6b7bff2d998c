#pragma once
// Scripted input for unattended runs (--script FILE): one command a line, run in order, with
// waits in real seconds between them.
//
//   # a comment
//   wait 4.5                      wait before the next command
//   press Canvas/Pause            press a UI button by its object path
//   toggle Canvas/Settings on     set a toggle (on|off)
//   hold up | release up          hold or release a key: up down left right brake handbrake
//                                 back reset pause enter
//   keydown T | keyup T           press or let go a physical key or button by its binding code
//                                 ("T", "Left Shift", "Pad a"): it drives through the bindings,
//                                 or is what a rebinding waits for
//   axis steer -0.5               set a driving axis (steer, throttle, brake) to a value
//   drag Canvas/Orbit 12 -3       drag over an event trigger by (dx, dy) pointer units; the
//                                 drag ends at the next frame
//   type My course                type text, as into a name being entered
//   quit                          end the run

#include <string>
#include <string_view>
#include <vector>

#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"

namespace engine {

struct ScriptCommand {
  enum class Op { Wait, Press, Toggle, Hold, Release, KeyDown, KeyUp, Axis, Drag, Type, Quit };
  Op op;
  std::string path;   // Press, Toggle, Drag; the code of KeyDown, KeyUp
  Key key = Key::Up;  // Hold, Release
  int axis = 0;       // Axis: 0 steer, 1 throttle, 2 brake
  float a = 0.0f;     // Wait seconds, Axis value, Toggle on (1) or off, Drag dx
  float b = 0.0f;     // Drag dy
  int line = 0;
};

// The name a script gives a key ("back", "enter"), or empty when scripts cannot name it.
std::string_view scriptKeyName(Key key);

// Parses a script; throws std::runtime_error "FILE:LINE: what was expected" on bad input.
std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& fileName);
std::vector<ScriptCommand> loadScript(const std::string& path);

// Runs a parsed script in the input phase of each frame.
class ScriptRunner : public System {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  void onInput(Runtime& runtime) override;
  bool finished() const { return next_ >= commands_.size(); }

 private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  double resumeAt_ = 0.0;
  float steer_ = 0.0f, throttle_ = 0.0f, brake_ = 0.0f;
  Ref<EventTrigger> dragging_;
};

}  // namespace engine
