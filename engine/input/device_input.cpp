#include "engine/input/device_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

float axisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return float(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

// Rescales past the dead zone so a small push does not creep and a full push still reads 1.
float deadZone(float v, float zone) {
  const float a = std::abs(v);
  if (a < zone) return 0.0f;
  return std::copysign(std::min(1.0f, (a - zone) / (1.0f - zone)), v);
}

}  // namespace

std::optional<Key> keyForScancode(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
      return Key::Right;
    case SDL_SCANCODE_SPACE:
      return Key::Brake;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return Key::Handbrake;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Back;
    case SDL_SCANCODE_R:
      return Key::Reset;
    case SDL_SCANCODE_P:
      return Key::Pause;
    case SDL_SCANCODE_F11:
      return Key::Fullscreen;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Submit;
    default:
      return std::nullopt;
  }
}

std::optional<Key> keyForControllerButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Brake;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::Handbrake;
    case SDL_CONTROLLER_BUTTON_Y:
      return Key::Reset;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Pause;
    default:
      return std::nullopt;
  }
}

std::optional<Key> secondKeyForControllerButton(int button) {
  if (button == SDL_CONTROLLER_BUTTON_A) return Key::Submit;
  return std::nullopt;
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
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k) {
      keys.set(KeySource::Gamepad, static_cast<Key>(k), false, input);
    }
  }
}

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

bool DeviceInput::handle(const SDL_Event& e, KeySources& keys, Input& input) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      if (auto key = keyForScancode(e.key.keysym.scancode)) {
        press(keyboardHeld_, KeySource::Keyboard, *key, e.type == SDL_KEYDOWN, keys, input);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      for (auto key : {keyForControllerButton(e.cbutton.button),
                       secondKeyForControllerButton(e.cbutton.button)}) {
        if (key)
          press(padHeld_, KeySource::Gamepad, *key, e.type == SDL_CONTROLLERBUTTONDOWN, keys,
                input);
      }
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
  float steer = 0.0f, throttle = 0.0f, brake = 0.0f;
  Vec2 stick{0.0f};
  for (SDL_GameController* pad : pads_) {
    stick.x += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);
    stick.y -= deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_LEFTY), kStickDeadZone);
    steer += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);
    throttle += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), kTriggerDeadZone);
    brake += deadZone(axisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT), kTriggerDeadZone);
  }
  if (!pads_.empty()) input.setStick(glm::clamp(stick, Vec2(-1.0f), Vec2(1.0f)));
  // Only touch the analogue axes while a controller is or was in use, so a script's values
  // are not overwritten every frame.
  const bool active = steer != 0.0f || throttle != 0.0f || brake != 0.0f;
  if (!active && !analogActive_) return;
  analogActive_ = active;
  input.setAnalog(std::clamp(steer, -1.0f, 1.0f), std::clamp(throttle, 0.0f, 1.0f),
                  std::clamp(brake, 0.0f, 1.0f));
}

}  // namespace engine
