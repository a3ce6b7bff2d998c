/*
 * Turns script text into a list of commands and plays them back as input. parseScript checks
 * words, counts and ranges up front and throws at the first bad line, so the runner can use the
 * fields without checking them again. ScriptRunner then takes commands in order during the input
 * phase, as many per frame as are due, until a wait puts the next one in the future. Paths are
 * looked up only when a command runs, because the objects may not exist at parse time.
 */
#include "engine/script.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/text_file.hpp"
#include "engine/trace_kinds.hpp"
#include "engine/widgets.hpp"

namespace engine {

namespace {

const std::map<std::string, Key, std::less<>> kKeys = {
    {"up", Key::Up},        {"down", Key::Down},    {"left", Key::Left},
    {"right", Key::Right},  {"brake", Key::Brake},  {"handbrake", Key::Handbrake},
    {"back", Key::Back},    {"reset", Key::Reset},  {"pause", Key::Pause},
    {"enter", Key::Submit}, {"camera", Key::Camera}};

// A finite number: "nan" and "inf" parse, but mean nothing as a wait, an axis or a drag.
bool parseFloat(const std::string& s, float& out) {
  // The whole word has to be used up: "1.5s" fails because parsing stops at the "s". from_chars
  // also takes no leading plus sign, so "+1" is refused.
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

// Searches the table by value. The returned view points into the static table, so it stays valid
// after the call.
std::string_view scriptKeyName(Key key) {
  for (const auto& [name, k] : kKeys) {
    if (k == key) return name;
  }
  return {};
}

std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& fileName) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A "#" starts a comment even inside a word, so no path, code or typed text can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Throws and so never returns; the code after a failed check relies on this, as when the key
    // iterator is dereferenced below.
    auto fail = [&](const std::string& expected) {
      throw std::runtime_error(fileName + ":" + std::to_string(lineNo) + ": " + expected);
    };
    // Counts the words after the command, hence the extra one: "toggle PATH on" has three words
    // for n = 2.
    auto argc = [&](size_t n, const char* usage) {
      if (w.size() != n + 1) fail(std::string("expected \"") + usage + "\"");
    };
    ScriptCommand c{};
    c.line = lineNo;
    const std::string& op = w[0];
    if (op == "wait") {
      argc(1, "wait SECONDS");
      c.op = ScriptCommand::Op::Wait;
      if (!parseFloat(w[1], c.a) || c.a < 0.0f)
        fail("expected a number of seconds of at least 0 after \"wait\"");
    } else if (op == "press") {
      argc(1, "press PATH");
      c.op = ScriptCommand::Op::Press;
      c.path = w[1];
    } else if (op == "toggle") {
      argc(2, "toggle PATH on|off");
      c.op = ScriptCommand::Op::Toggle;
      c.path = w[1];
      if (w[2] != "on" && w[2] != "off") fail("expected \"on\" or \"off\" after the toggle's path");
      c.a = w[2] == "on" ? 1.0f : 0.0f;
    } else if (op == "hold" || op == "release") {
      argc(1, "hold|release KEY");
      c.op = op == "hold" ? ScriptCommand::Op::Hold : ScriptCommand::Op::Release;
      auto it = kKeys.find(w[1]);
      if (it == kKeys.end())
        fail("expected a key (up, down, left, right, brake, handbrake, back, reset, pause, enter)");
      c.key = it->second;
    } else if (op == "keydown" || op == "keyup") {
      if (w.size() < 2) fail("expected \"" + op + " CODE\"");
      c.op = op == "keydown" ? ScriptCommand::Op::KeyDown : ScriptCommand::Op::KeyUp;
      // Codes such as "Left Shift" have spaces: the rest of the line is the code.
      c.path = w[1];
      for (size_t i = 2; i < w.size(); ++i) c.path += " " + w[i];
    } else if (op == "axis") {
      argc(2, "axis steer|throttle|brake VALUE");
      c.op = ScriptCommand::Op::Axis;
      if (w[1] == "steer")
        c.axis = 0;
      else if (w[1] == "throttle")
        c.axis = 1;
      else if (w[1] == "brake")
        c.axis = 2;
      else
        fail("expected an axis name: steer, throttle or brake");
      // parseFloat has already refused NaN, which would slip through both range comparisons.
      if (!parseFloat(w[2], c.a) || c.a < -1.0f || c.a > 1.0f)
        fail("expected an axis value from -1 to 1");
    } else if (op == "drag") {
      argc(3, "drag PATH DX DY");
      c.op = ScriptCommand::Op::Drag;
      c.path = w[1];
      constexpr float kMaxDrag = 10000.0f;
      if (!parseFloat(w[2], c.a) || !parseFloat(w[3], c.b) || std::abs(c.a) > kMaxDrag ||
          std::abs(c.b) > kMaxDrag)
        fail("expected two numbers from -10000 to 10000 after the drag's path");
    } else if (op == "type") {
      if (w.size() < 2) fail("expected \"type TEXT\"");
      c.op = ScriptCommand::Op::Type;
      c.path = w[1];
      // Words are joined again with single spaces, so a run of blanks in the script becomes one.
      for (size_t i = 2; i < w.size(); ++i) c.path += " " + w[i];
    } else if (op == "quit") {
      argc(0, "quit");
      c.op = ScriptCommand::Op::Quit;
    } else {
      fail(
          "expected a command: wait, press, toggle, hold, release, keydown, keyup, axis, drag, "
          "type or quit (found \"" +
          printable(op) + "\")");
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<ScriptCommand> loadScript(const std::string& path) {
  // A script is a few hundred lines; anything this big is not one.
  constexpr size_t kMaxBytes = 1 << 20;
  const TextFile file = readTextFile(path, kMaxBytes);
  if (!file.ok()) throw std::runtime_error(file.error + "; expected a script");
  return parseScript(file.text, path);
}

void ScriptRunner::onInput(Runtime& runtime) {
  // A drag ends a frame after it moved, so behaviours see it under way in their frame step.
  if (EventTrigger* dragged = dragging_.get()) dragged->endDrag();
  // Forgotten here so that a drag is ended once, not again on each later frame.
  dragging_ = nullptr;
  const double now = runtime.clock().realtime();
  // The small tolerance lets a wait end on the intended frame when summed frame times fall a hair
  // short of it.
  while (next_ < commands_.size() && now >= resumeAt_ - 1e-9) {
    // next_ moves on before the command runs, so a press or drag that finds no target is not tried
    // again.
    const ScriptCommand& c = commands_[next_++];
    switch (c.op) {
      case ScriptCommand::Op::Wait:
        // Counted from this frame's time, not from the end of the previous wait, so overruns add
        // up. With frames every 0.25 s, a wait of 0.3 from 0 ends at 0.5, and a second one is due
        // at 0.8 and ends at 1.0. A wait of 0 lets the next command run in the same frame.
        resumeAt_ = now + c.a;
        break;
      case ScriptCommand::Op::Press:
        runtime.press(c.path);
        break;
      case ScriptCommand::Op::Toggle:
        runtime.setToggle(c.path, c.a != 0.0f);
        break;
      case ScriptCommand::Op::Hold:
        runtime.input().setKey(c.key, true);
        break;
      case ScriptCommand::Op::Release:
        runtime.input().setKey(c.key, false);
        break;
      case ScriptCommand::Op::KeyDown:
      case ScriptCommand::Op::KeyUp:
        runtime.input().pressCode(c.path, c.op == ScriptCommand::Op::KeyDown);
        break;
      case ScriptCommand::Op::Axis:
        (c.axis == 0 ? steer_ : c.axis == 1 ? throttle_ : brake_) = c.a;
        // The three axes are sent together, so the runner remembers the others: throttle 1
        // followed by steer -0.5 sends (-0.5, 1, 0).
        runtime.input().setAnalog(steer_, throttle_, brake_);
        break;
      case ScriptCommand::Op::Drag: {
        SceneObject* o = runtime.find(c.path);
        auto* trigger = o ? o->get<EventTrigger>() : nullptr;
        if (!trigger || !trigger->isLive()) {
          runtime.trace().emit(trace_kinds::UiRefused,
                               {{"path", c.path}, {"why", "no live event trigger"}});
          break;
        }
        // Several drags may run in one frame. Repeats on the same trigger continue one drag; a
        // different trigger ends the earlier one first, as dragging_ holds only one.
        if (EventTrigger* earlier = dragging_.get(); earlier && earlier != trigger)
          earlier->endDrag();
        // Added before drag() so that handlers it runs can already read the movement.
        runtime.input().addPointerDelta(c.a, c.b);
        trigger->drag();
        dragging_ = trigger;
        break;
      }
      case ScriptCommand::Op::Type:
        runtime.input().addTyped(c.path);
        break;
      case ScriptCommand::Op::Quit:
        // Only raises a flag: commands due after it still run, and the current frame is completed.
        runtime.quit();
        break;
    }
  }
}

}  // namespace engine
