/*
 * Feeds hand-built SDL events through the device layer and checks which game keys they hold,
 * without opening a window. An event becomes a code string, the bindings turn that code into zero
 * or more game keys, and the key sources decide when the input's state changes. Each test owns its
 * devices, sources and input, so state carries over only between the events within one test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/bindings.hpp"
#include "engine/input/device_input.hpp"
#include "engine/input/key_sources.hpp"

namespace {

using engine::Key;

TEST(DeviceInput, KeysAndControllerButtonsMapToTheGameKeys) {
  // Two scancodes may share one game key, as W and the up arrow do, so every entry is looked up by
  // itself and must give exactly one key.
  const std::pair<int, Key> keys[] = {
      {SDL_SCANCODE_UP, Key::Up},          {SDL_SCANCODE_W, Key::Up},
      {SDL_SCANCODE_DOWN, Key::Down},      {SDL_SCANCODE_S, Key::Down},
      {SDL_SCANCODE_LEFT, Key::Left},      {SDL_SCANCODE_A, Key::Left},
      {SDL_SCANCODE_RIGHT, Key::Right},    {SDL_SCANCODE_D, Key::Right},
      {SDL_SCANCODE_SPACE, Key::Brake},    {SDL_SCANCODE_ESCAPE, Key::Back},
      {SDL_SCANCODE_R, Key::Reset},        {SDL_SCANCODE_P, Key::Pause},
      {SDL_SCANCODE_F11, Key::Fullscreen}, {SDL_SCANCODE_RETURN, Key::Submit},
      {SDL_SCANCODE_KP_ENTER, Key::Submit}};
  const engine::Bindings bindings = engine::Bindings::defaults();
  const auto keysOf = [&](const std::string& code) { return bindings.keysFor(code); };
  for (const auto& [scancode, key] : keys)
    EXPECT_EQ(keysOf(engine::keyboardCode(scancode)), std::vector<Key>{key}) << scancode;
  // A code with no binding gives an empty list, not a default key.
  EXPECT_TRUE(keysOf(engine::keyboardCode(SDL_SCANCODE_Q)).empty());

  EXPECT_EQ(keysOf(engine::padCode(SDL_CONTROLLER_BUTTON_START)), std::vector<Key>{Key::Pause});
  EXPECT_EQ(keysOf(engine::padCode(SDL_CONTROLLER_BUTTON_B)), std::vector<Key>{Key::Back});
  EXPECT_EQ(keysOf(engine::padCode(SDL_CONTROLLER_BUTTON_DPAD_LEFT)), std::vector<Key>{Key::Left});
  EXPECT_TRUE(keysOf(engine::padCode(SDL_CONTROLLER_BUTTON_LEFTSTICK)).empty());
}

TEST(DeviceInput, KeyboardEventsHoldKeysUntilTheLastSourceLetsGo) {
  engine::DeviceInput devices;
  engine::KeySources keys;
  engine::Input input;
  const auto key = [&](Uint32 type, SDL_Scancode code, bool repeat = false) {
    // Zeroing the event first leaves the fields the test doesn't set at a known value.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    EXPECT_TRUE(devices.handle(e, keys, input));
  };
  key(SDL_KEYDOWN, SDL_SCANCODE_W);
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  EXPECT_TRUE(input.key(Key::Up));
  key(SDL_KEYUP, SDL_SCANCODE_W);
  EXPECT_TRUE(input.key(Key::Up));  // the arrow still holds it
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  EXPECT_FALSE(input.key(Key::Up));

  // Auto-repeat is not a new press.
  key(SDL_KEYDOWN, SDL_SCANCODE_P);
  // Ending the frame clears the first press, so a keyDown seen afterwards could only come from the
  // repeat.
  input.endFrame();
  key(SDL_KEYDOWN, SDL_SCANCODE_P, true);
  EXPECT_FALSE(input.keyDown(Key::Pause));
  EXPECT_TRUE(input.key(Key::Pause));

  // Keys set by a script are left alone by device events for other keys.
  input.setKey(Key::Reset, true);
  key(SDL_KEYUP, SDL_SCANCODE_P);
  EXPECT_TRUE(input.key(Key::Reset));
}

TEST(DeviceInput, ControllerButtonsHoldKeysAndNoControllerLeavesScriptedAxesAlone) {
  engine::DeviceInput devices;
  engine::KeySources keys;
  engine::Input input;
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  devices.handle(e, keys, input);
  EXPECT_TRUE(input.key(Key::Brake));
  EXPECT_TRUE(input.key(Key::Submit)) << "A also presses the focused control in menus";
  // The event still names button A, so changing its type alone makes the matching release.
  e.type = SDL_CONTROLLERBUTTONUP;
  devices.handle(e, keys, input);
  EXPECT_FALSE(input.key(Key::Brake));
  EXPECT_FALSE(input.key(Key::Submit));

  // No controller was connected, so the update must not overwrite these values with a centred
  // stick.
  input.setAnalog(0.5f, 1.0f, 0.0f);
  devices.update(input);
  EXPECT_FLOAT_EQ(input.driving().steer, 0.5f);
  EXPECT_FLOAT_EQ(input.driving().throttle, 1.0f);
}

// A rebinding waits for the next press, which presses nothing; the new key then drives and the
// old one no longer does, and a key held across the change lets go of what it held.
TEST(DeviceInput, ACapturedPressRebindsWithoutPressingAnything) {
  engine::DeviceInput devices;
  engine::KeySources keys;
  engine::Input input;
  const auto key = [&](Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    devices.handle(e, keys, input);
  };
  // W goes down under the old binding and comes up only after the rebinding, so its release can't
  // be resolved through the new table.
  key(SDL_KEYDOWN, SDL_SCANCODE_W);
  input.startCapture();
  // Escape normally presses Back; during a capture it is only recorded by name.
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(input.key(Key::Back));
  const auto captured = input.takeCaptured();
  ASSERT_EQ(captured, "Escape");
  EXPECT_FALSE(input.capturing());
  ASSERT_TRUE(input.bindings().bind(Key::Up, 0, "T"));
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYUP, SDL_SCANCODE_W);
  EXPECT_FALSE(input.key(Key::Up)) << "W let go of the key it held when pressed";

  // A fresh press does use the new table, where W no longer leads to Up.
  key(SDL_KEYDOWN, SDL_SCANCODE_W);
  EXPECT_FALSE(input.key(Key::Up));
  key(SDL_KEYDOWN, SDL_SCANCODE_T);
  EXPECT_TRUE(input.key(Key::Up));
  key(SDL_KEYUP, SDL_SCANCODE_T);
  EXPECT_FALSE(input.key(Key::Up));
}

}  // namespace
