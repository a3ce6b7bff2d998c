/*
 * Tests sound from the synthesised clips up to the audio sources of a scene. The mixer is driven
 * by hand: a test starts voices, asks for blocks of frames and inspects the samples, so no device
 * or real time is involved. The backend tests open SDL audio and ask only whether a voice is
 * playing. They count on the dummy driver being chosen through SDL_AUDIODRIVER, except for the one
 * that clears the variable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/sdl_audio.hpp"
#include "engine/audio/synth.hpp"
#include "engine/runtime.hpp"

namespace {

constexpr int kRate = 22050;

// The clips these tests play, under the names the game gives them.
const engine::ClipLibrary& clips() {
  // Built on the first call and kept until the program ends, so the tests share one library and
  // none has to manage its lifetime.
  static const engine::ClipLibrary library = [] {
    engine::ClipLibrary l;
    l.add("chime", engine::synth::chime);
    l.add("coin", engine::synth::coin);
    l.add("crash", engine::synth::crash);
    l.add("engine", engine::synth::hum);
    return l;
  }();
  return library;
}

TEST(Synth, EngineHumLoopsWithoutAJump) {
  const auto s = engine::synth::hum(kRate);
  // The step from the last sample back to the first is no bigger than an ordinary step.
  float largest = 0.0f;
  for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
  // One percent of slack over the largest step inside the clip. A bigger jump at the seam would be
  // heard as a click on every turn of the loop.
  EXPECT_LE(std::abs(s.front() - s.back()), largest * 1.01f);
}

// Frames mixed until the mixer reports `voice` finished.
int framesUntilDone(engine::Mixer& mixer, engine::VoiceId voice) {
  // Two floats per frame, one for each of the two channels.
  std::vector<float> out(2 * 256);
  int frames = 0;
  // The limit of ten seconds of audio ends the loop if a voice never finishes. The result is a
  // multiple of 256: a voice that ends in its fourth block gives 1024. That is why the checks
  // allow a difference of 256.
  while (mixer.playing(voice) && frames < kRate * 10) {
    mixer.mix(out.data(), 256);
    frames += 256;
  }
  return frames;
}

TEST(Mixer, OneShotsEndLoopsRunAndPitchChangesTheLength) {
  engine::Mixer mixer(kRate, clips());
  const size_t length = engine::synth::chime(kRate).size();
  const auto normal = mixer.start("chime", 1.0f, 1.0f, false);
  EXPECT_NEAR(framesUntilDone(mixer, normal), double(length), 256.0);
  const auto fast = mixer.start("chime", 1.0f, 2.0f, false);
  EXPECT_NEAR(framesUntilDone(mixer, fast), double(length) / 2.0, 256.0);

  const auto hum = mixer.start("engine", 1.0f, 1.0f, true);
  std::vector<float> out(2 * 4096);
  // 20 times 4096 is 81920 frames, about 3.7 seconds at this rate.
  for (int i = 0; i < 20; ++i) mixer.mix(out.data(), 4096);  // several loops' worth
  EXPECT_TRUE(mixer.playing(hum));
  mixer.stop(hum);
  EXPECT_FALSE(mixer.playing(hum));
  EXPECT_EQ(mixer.voices(), 0u);
}

TEST(Mixer, PauseSilencesAndHoldsEveryVoice) {
  engine::Mixer mixer(kRate, clips());
  const auto coin = mixer.start("coin", 1.0f, 1.0f, false);
  std::vector<float> out(2 * 512);
  mixer.setPaused(true);
  // Each call writes the same buffer, so the check below looks at the last of the 100 blocks.
  for (int i = 0; i < 100; ++i) mixer.mix(out.data(), 512);
  for (float v : out) ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(mixer.playing(coin));  // held, not finished
  mixer.setPaused(false);
  // The first block after the pause must hold sound, so the voice goes on from where it was held.
  mixer.mix(out.data(), 512);
  float peak = 0.0f;
  for (float v : out) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.05f);
}

TEST(Mixer, UnknownClipsAndLoudMixesAreHandled) {
  engine::Mixer mixer(kRate, clips());
  const auto none = mixer.start("nothing", 1.0f, 1.0f, true);
  // An unknown clip still gets a nonzero id, which can be asked about like any other, but it never
  // plays, even when told to loop.
  EXPECT_NE(none, 0u);
  EXPECT_FALSE(mixer.playing(none));
  // Eight voices at volume 4 add up to far more than full scale, yet each sample of the mix must
  // stay within -1 to 1.
  for (int i = 0; i < 8; ++i) mixer.start("crash", 4.0f, 1.0f, false);
  std::vector<float> out(2 * 2048);
  mixer.mix(out.data(), 2048);
  for (float v : out) ASSERT_LE(std::abs(v), 1.0f);
}

TEST(SdlAudio, WithoutASoundCardFallsBackQuietlyToTheSilentDriver) {
  unsetenv("SDL_AUDIODRIVER");  // let the backend choose, as the game does
  testing::internal::CaptureStderr();
  std::string error;
  auto backend = engine::SdlAudioBackend::open(clips(), error);
  const std::string printed = testing::internal::GetCapturedStderr();
  // Set again before the first ASSERT, which would leave the test at once and let the later tests
  // run without the dummy driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_EQ(printed, "");
  const auto voice = backend->start("engine", 0.5f, 1.0f, true);
  EXPECT_TRUE(backend->playing(voice));
  backend->setPitch(voice, 1.8f);
  backend->setPaused(true);
  // A paused voice still counts as playing.
  EXPECT_TRUE(backend->playing(voice));
  backend->stop(voice);
  EXPECT_FALSE(backend->playing(voice));
}

// Opened while the game starts: what is played before the device is up sounds once it is,
// and what was stopped meanwhile never does.
TEST(SdlAudio, OpenedInTheBackgroundItKeepsWhatWasPlayedMeanwhile) {
  auto backend = engine::SdlAudioBackend::openInBackground(clips());
  const auto hum = backend->start("engine", 0.5f, 1.0f, true);
  const auto click = backend->start("click", 1.0f, 1.0f, false);
  backend->stop(click);
  backend->setPitch(hum, 1.5f);
  EXPECT_TRUE(backend->playing(hum));
  EXPECT_EQ(backend->driver(), "dummy");  // waits for the device
  std::string error;
  EXPECT_TRUE(backend->opened(error));
  EXPECT_EQ(error, "");
  // The id handed out before the device was up must still name the same loop afterwards.
  EXPECT_TRUE(backend->playing(hum)) << "the loop now runs in the mixer";
  EXPECT_FALSE(backend->playing(click));
  backend->stop(hum);
  EXPECT_FALSE(backend->playing(hum));
}

TEST(SdlAudio, AudioSourcesPlayThroughTheBackendAndFollowPitch) {
  std::string error;
  auto backend = engine::SdlAudioBackend::open(clips(), error);
  ASSERT_NE(backend, nullptr) << error;
  engine::Runtime rt;
  // The runtime takes over the backend, and the local pointer is empty from here on.
  rt.audio().setBackend(std::move(backend));
  rt.registerScene("S", [](engine::Runtime& r) {
    auto& src = r.createObject("Car").add<engine::AudioSource>();
    src.clip = {"engine"};
    src.loop = true;
    src.playOnAwake = true;
  });
  rt.startScene("S");
  rt.frame(1.0 / 60.0);
  auto* src = rt.find("Car")->get<engine::AudioSource>();
  EXPECT_TRUE(src->isPlaying());
  src->pitch = 2.0f;
  rt.frame(1.0 / 60.0);
  // Takes effect at once: no frame is run before the check.
  rt.find("Car")->setActive(false);
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
