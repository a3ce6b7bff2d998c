#pragma once
// Sound through an SDL2 audio device: the library's clips are mixed in the device's callback,
// one-shots and loops together, each voice with its own volume and pitch (a faster or slower
// playback), under one global pause. With no sound card the silent "dummy" driver is used, so
// the game behaves the same with and without speakers.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.hpp"

namespace engine {

// The mixer on its own, without a device, so it can be driven and checked directly.
class Mixer {
 public:
  // Synthesises every clip of `clips` at `sampleRate`; clips added later are not known.
  Mixer(int sampleRate, const ClipLibrary& clips);
  int sampleRate() const { return rate_; }

  VoiceId start(const std::string& clip, float volume, float pitch, bool loop);
  // The same with an id chosen by the caller, who keeps ids unique.
  void startAs(VoiceId id, const std::string& clip, float volume, float pitch, bool loop);
  void stop(VoiceId voice);
  bool playing(VoiceId voice) const;
  void setPitch(VoiceId voice, float pitch);
  void setVolume(VoiceId voice, float volume);
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  size_t voices() const { return voices_.size(); }

  // Writes `frames` stereo frames (interleaved floats) of the mix; silence while paused.
  void mix(float* out, int frames);

 private:
  struct Voice {
    VoiceId id;
    const std::vector<float>* samples;
    double position;
    float volume;
    float pitch;
    bool loop;
  };
  Voice* find(VoiceId voice);
  const Voice* find(VoiceId voice) const;

  int rate_;
  std::map<std::string, std::vector<float>, std::less<>> clips_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool paused_ = false;
};

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the default device, or the dummy driver when there is none, and waits for it.
  // Returns null with the reason only when SDL audio cannot start at all.
  static std::unique_ptr<SdlAudioBackend> open(const ClipLibrary& clips, std::string& error);
  // Opens it on a thread of its own, so that starting the game does not wait for the device
  // and the clips' synthesis; what is played meanwhile sounds once the device is open. The
  // clips are those of `clips` now.
  static std::unique_ptr<SdlAudioBackend> openInBackground(const ClipLibrary& clips);
  ~SdlAudioBackend() override;

  VoiceId start(const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(VoiceId voice) override;
  bool playing(VoiceId voice) const override;
  void setPitch(VoiceId voice, float pitch) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPaused(bool paused) override;

  // Whether the opening has finished, either way; `error` says why there is no sound.
  bool opened(std::string& error) const;
  // Waits for the opening; the SDL driver in use ("alsa", "pulseaudio", "dummy", ...), or
  // empty when none could be opened.
  std::string driver() const;

 private:
  struct Pending {
    VoiceId id;
    std::string clip;
    float volume, pitch;
    bool loop;
  };
  explicit SdlAudioBackend(const ClipLibrary& clips) : clips_(clips) {}
  static void callback(void* self, uint8_t* stream, int bytes);
  // Runs on the opening thread.
  void openDevice();
  Pending* pending(VoiceId voice);

  // A copy: the opening thread reads it while the game may register more.
  const ClipLibrary clips_;
  uint32_t device_ = 0;
  std::unique_ptr<Mixer> mixer_;
  std::thread opener_;
  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  bool open_ = false;  // the opening has finished
  std::string driver_;
  std::string error_;
  // Until the device is open: voices started, and the pause.
  std::vector<Pending> pending_;
  bool paused_ = false;
  VoiceId nextId_ = 1;
};

}  // namespace engine
