/*
 * Passes a replay world's sound requests on to the game's mixer and keeps, for each voice it
 * starts, the volume and pitch the world asked for. What the mixer gets is worked out from these,
 * so a change of rate, pause or hearing also reaches voices already sounding.
 */
#include "replays/relayed_sound.hpp"

#include <iterator>

namespace game {

RelayedSound::~RelayedSound() {
  for (const auto& [id, voice] : voices_) mixer().stop(id);
}

engine::VoiceId RelayedSound::start(const std::string& clip, float volume, float pitch, bool loop) {
  // A seek plays many seconds at once: its one-shots are not started at all, its loops silently,
  // so they go on once the world is heard again.
  if (!audible() && !loop) return 0;
  // One-shots end without a stop call, so finished voices are dropped here; otherwise the map
  // would grow all through a run.
  std::erase_if(voices_, [this](const auto& v) { return !mixer().playing(v.first); });
  const engine::VoiceId id = mixer().start(clip, audible() ? volume : 0.0f, pitch * rate_, loop);
  if (id != 0) voices_[id] = {volume, pitch};
  return id;
}

void RelayedSound::stop(engine::VoiceId voice) {
  if (voices_.erase(voice) > 0) mixer().stop(voice);
}

bool RelayedSound::playing(engine::VoiceId voice) const {
  return voices_.count(voice) > 0 && mixer().playing(voice);
}

void RelayedSound::setPitch(engine::VoiceId voice, float pitch) {
  auto v = voices_.find(voice);
  if (v == voices_.end()) return;
  v->second.pitch = pitch;
  mixer().setPitch(voice, pitch * rate_);
}

void RelayedSound::setVolume(engine::VoiceId voice, float volume) {
  auto v = voices_.find(voice);
  if (v == voices_.end()) return;
  v->second.volume = volume;
  mixer().setVolume(voice, audible() ? volume : 0.0f);
}

void RelayedSound::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  resend();
}

void RelayedSound::setRate(float rate) {
  if (rate == rate_) return;
  rate_ = rate;
  resend();
}

void RelayedSound::setHeard(bool heard) {
  if (heard == heard_) return;
  heard_ = heard;
  resend();
}

// Works from the stored values, so changes do not compound: pitch 1.2 goes out as 0.3 at rate
// 0.25, and as 1.2 again at rate 1.
void RelayedSound::resend() {
  for (const auto& [id, v] : voices_) {
    mixer().setVolume(id, audible() ? v.volume : 0.0f);
    mixer().setPitch(id, v.pitch * rate_);
  }
}

}  // namespace game
