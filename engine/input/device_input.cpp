/*
 * Translates SDL keyboard and controller events into binding codes and then into game keys, and
 * sums the controllers' sticks and triggers into analogue axes. handle passes a press or release
 * to pressCode, which looks up the bound keys, counts holders per key and device kind, and reports
 * the result through KeySources. down_ remembers which keys a held code pressed. update reads the
 * axes directly, apart from events, from the controllers that open and close keep in pads_.
 */
#include "engine/input/device_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/bindings.hpp"

namespace engine {

namespace {

constexpr float kTriggerDeadZone = 0.05f;

// SDL axes reach -32768, slightly past -1 here; deadZone caps that at 1 in size.
float axisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return float(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

// Rescales past the dead zone so a small push does not creep and a full push still reads 1.
float deadZone(float v, float zone) {
  const float a = std::abs(v);
  if (a < zone) return 0.0f;
  // With a zone of 0.15, a value of 0.575 gives 0.425 / 0.85 = 0.5.
  return std::copysign(std::min(1.0f, (a - zone) / (1.0f - zone)), v);
}

}  // namespace

std::string keyboardCode(int scancode) {
  // SDL gives an empty name for a scancode it has no name for, and pressCode drops empty codes.
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

std::string padCode(int button) {
  const char* name =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name ? std::string("Pad ") + name : std::string();
}

DeviceInput::DeviceInput() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

DeviceInput::~DeviceInput() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DeviceInput::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  // SDL also announces controllers present at start-up, so one may arrive here twice; listing it
  // twice would double its axes.
  if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
}

void DeviceInput::close(int instanceId, KeySources& keys, Input& input) {
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(instanceId);
  auto it = std::find(pads_.begin(), pads_.end(), pad);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(pad);
  pads_.erase(it);
  // A controller pulled out mid-press must not leave its keys held.
  if (pads_.empty()) {
    padHeld_.fill(0);
    // A code left in down_ would make its next press look like a repeat and be ignored.
    std::erase_if(down_, [](const auto& entry) { return Bindings::isPadCode(entry.first); });
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k) {
      keys.set(KeySource::Gamepad, static_cast<Key>(k), false, input);
    }
  }
}

// Two codes on one key count to 2, so releasing one leaves 1 and the key stays down. The cap at
// 255 keeps the byte from wrapping to 0.
void DeviceInput::press(std::array<uint8_t, size_t(Key::Count)>& held, KeySource source, Key key,
                        bool down, KeySources& keys, Input& input) {
  uint8_t& n = held[static_cast<size_t>(key)];
  if (down) {
    n = uint8_t(std::min(255, n + 1));
  } else if (n > 0) {
    --n;
  }
  keys.set(source, key, n > 0, input);
}

void DeviceInput::pressCode(const std::string& code, bool down, KeySources& keys, Input& input) {
  if (code.empty()) return;
  const bool pad = Bindings::isPadCode(code);
  auto& held = pad ? padHeld_ : keyboardHeld_;
  const KeySource source = pad ? KeySource::Gamepad : KeySource::Keyboard;
  auto it = down_.find(code);
  if (!down) {
    input.noteCode(code, false);
    if (it == down_.end()) return;
    for (Key k : it->second) press(held, source, k, false, keys, input);
    down_.erase(it);
    return;
  }
  if (it != down_.end()) return;
  // During a capture the press goes to Input alone and is not put in down_, so its release frees
  // no key.
  if (input.capturing()) {
    input.pressCode(code, true);
    return;
  }
  input.noteCode(code, true);
  std::vector<Key> bound = input.bindings().keysFor(code);
  for (Key k : bound) press(held, source, k, true, keys, input);
  // The keys are kept with the code so that a release frees these even after a rebind.
  down_.emplace(code, std::move(bound));
}

bool DeviceInput::handle(const SDL_Event& e, KeySources& keys, Input& input) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      pressCode(keyboardCode(e.key.keysym.scancode), e.type == SDL_KEYDOWN, keys, input);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      pressCode(padCode(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, keys, input);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(e.cdevice.which, keys, input);
      return true;
    default:
      return false;
  }
}

void DeviceInput::update(Input& input) {
  const float stickZone = input.stickDeadZone();
  float steer = 0.0f, throttle = 0.0f, brake = 0.0f;
  Vec2 stick{0.0f};
  for (SDL_GameController* pad : pads_) {
    stick.x += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_LEFTX), stickZone);
    // SDL's y axis grows downwards; subtracting makes up positive.
    stick.y -= deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_LEFTY), stickZone);
    steer += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_LEFTX), stickZone);
    throttle += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), kTriggerDeadZone);
    brake += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT), kTriggerDeadZone);
  }
  if (!pads_.empty()) input.setStick(glm::clamp(stick, Vec2(-1.0f), Vec2(1.0f)));
  // Only touch the analogue axes while a controller is or was in use, so a script's values
  // are not overwritten every frame.
  const bool active = steer != 0.0f || throttle != 0.0f || brake != 0.0f;
  if (!active && !analogActive_) return;
  // The first idle frame after use still gets here and writes zeros; later idle frames return
  // above.
  analogActive_ = active;
  input.setAnalog(std::clamp(steer, -1.0f, 1.0f), std::clamp(throttle, 0.0f, 1.0f),
                  std::clamp(brake, 0.0f, 1.0f));
}

}  // namespace engine
