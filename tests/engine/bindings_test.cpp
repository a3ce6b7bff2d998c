#include "engine/bindings.hpp"

#include <gtest/gtest.h>

#include "engine/audio.hpp"
#include "engine/runtime.hpp"
#include "engine/script.hpp"

namespace {

using engine::Bindings;
using engine::Key;

struct SwapCase {
  const char* what;
  Key key;
  int slot;
  const char* code;
  // Where the code was, and what it holds afterwards.
  Key other;
  int otherSlot;
  const char* otherAfter;
};

// A code taken from another key swaps with it, within driving or the menus; a code may stand
// for a driving key and a menu key at once (A brakes and presses).
TEST(Bindings, ACodeInUseIsSwappedNeverDuplicated) {
  const SwapCase cases[] = {
      {"throttle takes the brake's Space", Key::Up, 0, "Space", Key::Brake, 0, "W"},
      {"steer left takes the other arrow", Key::Left, 1, "Right", Key::Right, 1, "Left"},
      {"a key's own other slot", Key::Up, 0, "Up", Key::Up, 1, "W"},
      {"the pause button takes the brake's A", Key::Pause, 2, "Pad a", Key::Brake, 2, "Pad start"},
      {"select may share Space with the brake", Key::Submit, 0, "Space", Key::Brake, 0, "Space"},
  };
  for (const auto& c : cases) {
    Bindings b = Bindings::defaults();
    ASSERT_TRUE(b.bind(c.key, c.slot, c.code)) << c.what;
    EXPECT_EQ(b.code(c.key, c.slot), c.code) << c.what;
    EXPECT_EQ(b.code(c.other, c.otherSlot), c.otherAfter) << c.what;
    // No code stands for two keys used in the same place.
    for (const auto& k : engine::kBindableKeys) {
      for (int s = 0; s < Bindings::kSlots; ++s) {
        for (Key holder : b.keysFor(b.code(k.key, s))) {
          if (holder != k.key) {
            EXPECT_FALSE(Bindings::overlap(holder, k.key)) << c.what;
          }
        }
      }
    }
  }
}

TEST(Bindings, ACodeOfTheWrongKindForTheSlotIsRefused) {
  Bindings b = Bindings::defaults();
  EXPECT_FALSE(b.bind(Key::Up, 0, "Pad a"));
  EXPECT_FALSE(b.bind(Key::Up, Bindings::kPadSlot, "T"));
  EXPECT_FALSE(b.bind(Key::Up, 0, ""));
  EXPECT_EQ(b, Bindings::defaults());
}

// A script's keydown goes through the bindings, or to a capture when one waits; a code held
// across a rebinding lets go of the key it held.
TEST(Bindings, ScriptedCodesPressThroughTheBindingsOrGoToTheCapture) {
  engine::Runtime rt;
  rt.addSystem(engine::SystemSlot::Script,
               std::make_unique<engine::ScriptRunner>(engine::parseScript(
                   "keydown Left Shift\nwait 0.1\nkeyup Left Shift\nkeydown T\n", "s.txt")));
  rt.frame(1.0 / 60.0);
  EXPECT_TRUE(rt.input().key(Key::Handbrake));
  rt.input().startCapture();
  rt.runFor(0.2);
  EXPECT_FALSE(rt.input().key(Key::Handbrake));
  EXPECT_EQ(rt.input().takeCaptured(), "T");
  EXPECT_FALSE(rt.input().key(Key::Up));

  rt.input().pressCode("W", true);
  ASSERT_TRUE(rt.input().bindings().bind(Key::Up, 0, "T"));
  rt.input().pressCode("W", false);
  EXPECT_FALSE(rt.input().key(Key::Up));
  rt.input().pressCode("T", true);
  EXPECT_TRUE(rt.input().key(Key::Up));
  EXPECT_THROW(engine::parseScript("keydown\n", "s.txt"), std::runtime_error);
}

// A group at 0 is silent, a loop under way follows its group at once, and the other group and
// the master volume multiply in.
TEST(SoundGroups, AVolumeOfZeroSilencesThatGroupOnly) {
  engine::Runtime rt;
  rt.audio().setBackend(std::make_unique<engine::RecordingAudioBackend>());
  auto& rec = static_cast<engine::RecordingAudioBackend&>(rt.audio().backend());
  engine::SceneObject& car = rt.createObject("Car");
  auto& hum = car.add<engine::AudioSource>();
  hum.clip = {"engine"};
  hum.loop = true;
  hum.group = engine::SoundGroup::Engine;
  hum.volume = 0.8f;
  auto& clicks = rt.createObject("Menu").add<engine::AudioSource>();
  rt.frame(1.0 / 60.0);
  hum.play();
  ASSERT_EQ(rec.voices().size(), 1u);
  EXPECT_FLOAT_EQ(rec.voices()[0].volume, 0.8f);

  rt.audio().setGroupVolume(engine::SoundGroup::Engine, 0.0f);
  rt.frame(1.0 / 60.0);
  EXPECT_FLOAT_EQ(rec.voices()[0].volume, 0.0f);
  clicks.playOneShot({"click"});
  EXPECT_FLOAT_EQ(rec.voices().back().volume, 1.0f);

  rt.audio().setGroupVolume(engine::SoundGroup::Engine, 0.5f);
  rt.audio().setMasterVolume(0.5f);
  rt.frame(1.0 / 60.0);
  EXPECT_FLOAT_EQ(rec.voices()[0].volume, 0.8f * 0.5f * 0.5f);
  clicks.playOneShot({"click"});
  EXPECT_FLOAT_EQ(rec.voices().back().volume, 0.5f);
  rt.audio().setMasterVolume(0.0f);
  clicks.playOneShot({"click"});
  EXPECT_FLOAT_EQ(rec.voices().back().volume, 0.0f);
}

}  // namespace
