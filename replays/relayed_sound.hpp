#pragma once
// RelayedSound: the sound of a replay's world, played through the game's own mixer. Each voice
// the world starts is a voice of the game's, pitched by the viewer's speed (slow motion sounds
// slow) and silent while the viewer holds still or seeks; what it started ends with it.

#include <cstdint>
#include <map>

#include "engine/audio.hpp"

namespace game {

class RelayedSound : public engine::AudioBackend {
 public:
  explicit RelayedSound(engine::Audio& game) : game_(game) {}
  ~RelayedSound() override;
  RelayedSound(const RelayedSound&) = delete;
  RelayedSound& operator=(const RelayedSound&) = delete;

  engine::VoiceId start(const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(engine::VoiceId voice) override;
  bool playing(engine::VoiceId voice) const override;
  void setPitch(engine::VoiceId voice, float pitch) override;
  void setVolume(engine::VoiceId voice, float volume) override;
  // The world's own pause (its level's pause menu) silences it too.
  void setPaused(bool paused) override;

  // Every voice's pitch times `rate`.
  void setRate(float rate);
  // Whether the world is heard at all.
  void setHeard(bool heard);

 private:
  struct Voice {
    float volume;
    float pitch;
  };
  engine::AudioBackend& mixer() const { return game_.backend(); }
  bool audible() const { return heard_ && !paused_; }
  void resend();

  engine::Audio& game_;
  std::map<engine::VoiceId, Voice> voices_;
  float rate_ = 1.0f;
  bool heard_ = true;
  bool paused_ = false;
};

}  // namespace game
