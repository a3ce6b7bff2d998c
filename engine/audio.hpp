#pragma once
// Sound, the logical half: clips named by the sound they stand for, audio sources on scene
// objects, one-shots, and the global pause. A backend turns voices into sound (or records
// them); every play also goes to the event trace.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"

namespace engine {

class Trace;

// A clip is the name of a sound in the clip library. An empty name is no clip.
struct AudioClip {
  std::string name;
  bool empty() const { return name.empty(); }
};

// Mono samples in -1..1 at the given sample rate.
using ClipSynth = std::function<std::vector<float>(int sampleRate)>;

// The clips a run can play, each with the routine that makes its samples. The game registers
// them before sound starts; a backend that makes sound synthesises each at its own rate.
class ClipLibrary {
 public:
  void add(std::string name, ClipSynth synth) { synths_[std::move(name)] = std::move(synth); }
  std::vector<std::string> names() const;
  // Empty for a clip that is not in the library.
  std::vector<float> synthesize(std::string_view name, int sampleRate) const;

 private:
  std::map<std::string, ClipSynth, std::less<>> synths_;
};

using VoiceId = uint64_t;

// The mixer's groups: each voice plays in one, at the group's volume times the master volume.
enum class SoundGroup : uint8_t { Effects, Engine };

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual VoiceId start(const std::string& clip, float volume, float pitch, bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual bool playing(VoiceId voice) const = 0;
  virtual void setPitch(VoiceId voice, float pitch) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual void setPaused(bool paused) = 0;
};

// Headless backend: remembers what was started; one-shots end at once, loops run until stopped.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Voice {
    std::string clip;
    bool loop;
    bool stopped = false;
    float volume = 1.0f;  // as last sent
  };
  VoiceId start(const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(VoiceId voice) override;
  bool playing(VoiceId voice) const override;
  void setPitch(VoiceId, float) override {}
  void setVolume(VoiceId voice, float volume) override;
  void setPaused(bool paused) override { paused_ = paused; }
  const std::vector<Voice>& voices() const { return voices_; }
  bool paused() const { return paused_; }

 private:
  std::vector<Voice> voices_;
  bool paused_ = false;
};

class Audio {
 public:
  Audio(Trace& trace, std::unique_ptr<AudioBackend> backend);
  void setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
  AudioBackend& backend() { return *backend_; }
  ClipLibrary& clips() { return clips_; }

  // The global pause: every voice holds while it is set.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  VoiceId play(const AudioClip& clip, const SceneObject* from, float volume, float pitch, bool loop,
               SoundGroup group = SoundGroup::Effects);

  // Volumes from 0 (silent) to 1. Voices under way follow at their sources' next late update;
  // one-shots keep the volume they started with.
  void setMasterVolume(float volume);
  void setGroupVolume(SoundGroup group, float volume);
  float masterVolume() const { return master_; }
  float groupVolume(SoundGroup group) const { return groups_[size_t(group)]; }
  // What a voice of `group` at `volume` is sent to the backend at.
  float mixed(SoundGroup group, float volume) const {
    return volume * master_ * groupVolume(group);
  }

 private:
  Trace& trace_;
  std::unique_ptr<AudioBackend> backend_;
  ClipLibrary clips_;
  bool paused_ = false;
  float master_ = 1.0f;
  std::array<float, 2> groups_{1.0f, 1.0f};
};

class AudioSource : public Component {
 public:
  AudioClip clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  SoundGroup group = SoundGroup::Effects;

  void onEnable() override;
  void onDisable() override;
  void onLateUpdate() override;

  // Plays `clip` from its start, replacing what this source was playing.
  void play();
  void stop();
  bool isPlaying() const;
  // Plays a clip over whatever the source is playing.
  void playOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);

  GATECRASH_CLONEABLE(AudioSource)

 private:
  VoiceId voice_ = 0;
  float sentPitch_ = 1.0f;
  float sentVolume_ = 1.0f;
};

}  // namespace engine
