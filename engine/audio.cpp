/*
 * Carries sounds from scene sources to a backend. A source asks Audio to play; Audio traces the
 * request, scales the volume by master and group, and hands it on for a voice id. The source keeps
 * that id to stop or adjust its one main voice, and 0 means no voice throughout. Later changes to
 * volume or pitch are noticed by polling in the late update.
 */
#include "engine/audio.hpp"

#include <algorithm>

#include "engine/runtime.hpp"
#include "engine/trace.hpp"
#include "engine/trace_kinds.hpp"

namespace engine {

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& entry : synths_) out.push_back(entry.first);
  return out;
}

std::vector<float> ClipLibrary::synthesize(std::string_view name, int sampleRate) const {
  auto it = synths_.find(name);
  return it == synths_.end() ? std::vector<float>{} : it->second(sampleRate);
}

VoiceId RecordingAudioBackend::start(const std::string& clip, float volume, float, bool loop) {
  voices_.push_back({clip, loop, false, volume});
  // The id is the index plus one, so the first voice is 1; entries are never erased, which keeps
  // old ids valid.
  return voices_.size();
}

void RecordingAudioBackend::setVolume(VoiceId voice, float volume) {
  if (voice >= 1 && voice <= voices_.size()) voices_[voice - 1].volume = volume;
}

void RecordingAudioBackend::stop(VoiceId voice) {
  if (voice >= 1 && voice <= voices_.size()) voices_[voice - 1].stopped = true;
}

bool RecordingAudioBackend::playing(VoiceId voice) const {
  if (voice < 1 || voice > voices_.size()) return false;
  const Voice& v = voices_[voice - 1];
  return v.loop && !v.stopped;
}

Audio::Audio(Trace& trace, std::unique_ptr<AudioBackend> backend)
    : trace_(trace), backend_(std::move(backend)) {}

void Audio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  backend_->setPaused(paused);
  trace_.emit(trace_kinds::AudioPause, {{"paused", paused}});
}

VoiceId Audio::play(const AudioClip& clip, const SceneObject* from, float volume, float pitch,
                    bool loop, SoundGroup group) {
  // An empty clip leaves no trace event and starts no voice.
  if (clip.empty()) return 0;
  trace_.emit(trace_kinds::Sound,
              {{"clip", clip.name}, {"object", from ? from->path() : ""}, {"loop", loop}});
  // A volume of 0.5 with master 0.8 and group 0.5 starts at 0.2.
  return backend_->start(clip.name, mixed(group, volume), pitch, loop);
}

void Audio::setMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::setGroupVolume(SoundGroup group, float volume) {
  groups_[size_t(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::onLateUpdate() {
  if (!voice_) return;
  if (pitch != sentPitch_) {
    runtime().audio().backend().setPitch(voice_, pitch);
    sentPitch_ = pitch;
  }
  const float mixed = runtime().audio().mixed(group, volume);
  // Recomputing the mix each time also catches master and group changes, while an unchanged value
  // sends nothing.
  if (mixed != sentVolume_) {
    runtime().audio().backend().setVolume(voice_, mixed);
    sentVolume_ = mixed;
  }
}

void AudioSource::play() {
  // Must come before voice_ is overwritten, or a running loop would lose the only id that can stop
  // it.
  stop();
  sentPitch_ = pitch;
  sentVolume_ = runtime().audio().mixed(group, volume);
  // Passes the raw volume, since Audio::play does the mixing; passing sentVolume_ would apply
  // master and group twice.
  voice_ = runtime().audio().play(clip, &object(), volume, pitch, loop, group);
}

void AudioSource::stop() {
  if (voice_) runtime().audio().backend().stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  return voice_ && runtime().audio().backend().playing(voice_);
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
  // The id is dropped, so neither stop() nor a later volume or pitch change on this source reaches
  // the one-shot.
  runtime().audio().play(oneShot, &object(), volume * volumeScale, pitch, false, group);
}

}  // namespace engine
