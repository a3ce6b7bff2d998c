/*
 * Synthesizes each clip the app registers at one sample rate and checks its peak, loudness and
 * last sample, then compares the library's names with the list the scenes use.
 */
#include "app/sound_clips.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "names/game_names.hpp"

namespace {

constexpr int kRate = 22050;

TEST(Synth, EveryClipIsAudibleAndInRange) {
  engine::ClipLibrary library;
  app::registerSoundClips(library);
  for (const std::string& name : library.names()) {
    const auto s = library.synthesize(name, kRate);
    ASSERT_FALSE(s.empty()) << name;
    float peak = 0.0f;
    double energy = 0.0;
    for (float v : s) {
      peak = std::max(peak, std::abs(v));
      energy += double(v) * v;
    }
    EXPECT_LE(peak, 1.0f) << name;
    // Root mean square over the whole clip, so one loud spike in a long silence does not pass for
    // sound.
    EXPECT_GT(std::sqrt(energy / double(s.size())), 0.01) << name << " is silent";
    if (name != game::clips::Engine) {
      EXPECT_LT(std::abs(s.back()), 0.01f) << name << " ends in a click";
    }
  }
  EXPECT_TRUE(library.synthesize("no such clip", kRate).empty());
}

// A clip the scenes name but the library lacks would play as silence.
TEST(Synth, EveryClipTheScenesNameIsMade) {
  engine::ClipLibrary library;
  app::registerSoundClips(library);
  const std::vector<std::string> made = library.names();
  // Sets drop order and repeats, and equality fails both for a missing clip and for an extra one.
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()),
            std::set<std::string>(game::clips::kAll.begin(), game::clips::kAll.end()));
}

}  // namespace
