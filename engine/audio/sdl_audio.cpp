/*
 * Mixes synthesised clips into a stereo float stream and feeds it to SDL from the audio callback.
 * openDevice runs on the caller's thread or a background one: it opens the device, builds the
 * mixer at the device's rate, hands over the voices kept so far and only then lets sound start.
 * Game calls take mutex_ first and the device lock second; the callback takes no mutex and relies
 * on the device lock to keep mixer_ and its voices still. Voices point into the mixer's clip map,
 * which does not change after construction.
 */
#include "engine/audio/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {

Mixer::Mixer(int sampleRate, const ClipLibrary& clips) : rate_(sampleRate) {
  for (const std::string& name : clips.names()) clips_[name] = clips.synthesize(name, rate_);
}

Mixer::Voice* Mixer::find(VoiceId voice) {
  for (Voice& v : voices_) {
    if (v.id == voice) return &v;
  }
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId voice) const {
  for (const Voice& v : voices_) {
    if (v.id == voice) return &v;
  }
  return nullptr;
}

VoiceId Mixer::start(const std::string& clip, float volume, float pitch, bool loop) {
  const VoiceId id = nextId_++;
  startAs(id, clip, volume, pitch, loop);
  return id;
}

void Mixer::startAs(VoiceId id, const std::string& clip, float volume, float pitch, bool loop) {
  auto it = clips_.find(clip);
  // An unknown clip still gets a voice id, which simply never plays.
  if (it == clips_.end() || it->second.empty()) return;
  // The pitch floor keeps the position moving forward, so a one-shot gets to its end and the
  // position never turns negative as an index.
  voices_.push_back({id, &it->second, 0.0, std::max(0.0f, volume), std::max(0.01f, pitch), loop});
}

void Mixer::stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool Mixer::playing(VoiceId voice) const {
  return find(voice) != nullptr;
}

void Mixer::setPitch(VoiceId voice, float pitch) {
  if (Voice* v = find(voice)) v->pitch = std::max(0.01f, pitch);
}

void Mixer::setVolume(VoiceId voice, float volume) {
  if (Voice* v = find(voice)) v->volume = std::max(0.0f, volume);
}

void Mixer::mix(float* out, int frames) {
  // The buffer is cleared even when paused, because the device plays whatever it holds; positions
  // stay put, so voices resume where they stopped.
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  if (paused_) return;
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const double len = double(s.size());
    for (int i = 0; i < frames; ++i) {
      if (v.position >= len) {
        if (!v.loop) break;
        // Keeps the overshoot so the loop's timing does not drift: with 100 samples and pitch 1.5,
        // position 99 steps to 100.5 and wraps to 0.5.
        v.position = std::fmod(v.position, len);
      }
      const size_t a = static_cast<size_t>(v.position);
      // The neighbour for linear interpolation: after the last sample a loop blends into its first
      // one and a one-shot holds its last. At position 2.25, between samples of 0.4 and 0.8, the
      // result is 0.5 before volume.
      const size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
      const float frac = float(v.position - double(a));
      const float sample = (s[a] + (s[b] - s[a]) * frac) * v.volume;
      out[2 * i] += sample;
      out[2 * i + 1] += sample;
      v.position += v.pitch;
    }
  }
  // Finished one-shots go after the loop over the voices, as erasing inside it would invalidate
  // the iteration; from then on playing() is false for them. Loops stay until stop().
  std::erase_if(voices_,
                [](const Voice& v) { return !v.loop && v.position >= double(v.samples->size()); });
  // A soft limit keeps several loud voices from clipping harshly.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

namespace {

constexpr int kRate = 44100;

// ALSA prints its own errors to the console when there is no card; look first and go straight
// to the silent driver when there is neither a card nor a sound server to talk to.
bool noSoundCard() {
  const char* server = std::getenv("PULSE_SERVER");
  if (server && *server) return false;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::filesystem::path dir(run);
    std::error_code ec;
    if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
        std::filesystem::exists(dir / "pipewire-0", ec)) {
      return false;
    }
  }
  std::ifstream cards("/proc/asound/cards");
  if (!cards) return true;
  std::string line;
  std::getline(cards, line);
  return line.find("no soundcards") != std::string::npos;
}

uint32_t openSdlDevice(SDL_AudioSpec& have, SDL_AudioCallback cb, void* user) {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = cb;
  want.userdata = user;
  // The last 0 allows no change of format, so SDL converts where the hardware differs and the
  // callback can count on stereo floats. The result is 0 on failure.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(const ClipLibrary& clips,
                                                       std::string& error) {
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(clips));
  backend->openDevice();
  if (backend->device_ == 0) {
    error = backend->error_;
    return nullptr;
  }
  return backend;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::openInBackground(const ClipLibrary& clips) {
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(clips));
  // The thread uses a raw pointer, which stays good because the backend lives on the heap and its
  // destructor joins the thread first.
  backend->opener_ = std::thread([b = backend.get()] {
    b->openDevice();
    // SDL keeps per-thread state (its error text) that only its own threads free at exit.
    SDL_TLSCleanup();
  });
  return backend;
}

void SdlAudioBackend::openDevice() {
  const bool chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
  if (!chosen && noSoundCard()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  // SDL opens a device paused: the mixer is made for the rate it got before sound starts.
  SDL_AudioSpec have{};
  uint32_t device = 0;
  bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (up) device = openSdlDevice(have, &SdlAudioBackend::callback, this);
  // Either step may have failed. SDL reads the driver hint when the subsystem starts, so one that
  // did start is shut down before the second try.
  if (device == 0) {
    if (up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (up) device = openSdlDevice(have, &SdlAudioBackend::callback, this);
  }
  std::unique_ptr<Mixer> mixer;
  std::string error, driver;
  if (device == 0) {
    error = std::string("no audio device could be opened: ") + SDL_GetError();
    if (up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "unknown";
    // Synthesis happens here, before mutex_ is taken, so game calls made meanwhile are not held up
    // by it.
    mixer = std::make_unique<Mixer>(have.freq, clips_);
  }
  {
    // Pending voices move over and open_ turns true in one locked step, so a call either lands in
    // pending_ or reaches the mixer and none falls between. startAs keeps the ids that start() has
    // already given out.
    std::lock_guard lock(mutex_);
    if (device != 0) {
      SDL_LockAudioDevice(device);
      for (const Pending& p : pending_) mixer->startAs(p.id, p.clip, p.volume, p.pitch, p.loop);
      mixer->setPaused(paused_);
      mixer_ = std::move(mixer);
      SDL_UnlockAudioDevice(device);
    }
    pending_.clear();
    device_ = device;
    driver_ = driver;
    error_ = error;
    open_ = true;
  }
  done_.notify_all();
  if (device != 0) SDL_PauseAudioDevice(device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  // The opener writes device_, so it must finish before device_ is tested. Closing the device ends
  // the callbacks before the mixer_ member is destroyed.
  if (opener_.joinable()) opener_.join();
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::opened(std::string& error) const {
  std::lock_guard lock(mutex_);
  error = error_;
  return open_;
}

std::string SdlAudioBackend::driver() const {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return open_; });
  return driver_;
}

SdlAudioBackend::Pending* SdlAudioBackend::pending(VoiceId voice) {
  for (Pending& p : pending_) {
    if (p.id == voice) return &p;
  }
  return nullptr;
}

void SdlAudioBackend::callback(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  if (!backend->mixer_) {
    std::fill(stream, stream + bytes, uint8_t(0));
    return;
  }
  // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
  backend->mixer_->mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

// Until the device is open, calls are kept; after, they go to the mixer under the device's
// lock. With no device at all they go nowhere.
VoiceId SdlAudioBackend::start(const std::string& clip, float volume, float pitch, bool loop) {
  std::lock_guard lock(mutex_);
  // Ids come from the backend's own counter, not the mixer's, because they are needed before a
  // mixer exists.
  const VoiceId id = nextId_++;
  if (!open_) {
    pending_.push_back({id, clip, volume, pitch, loop});
  } else if (mixer_) {
    SDL_LockAudioDevice(device_);
    mixer_->startAs(id, clip, volume, pitch, loop);
    SDL_UnlockAudioDevice(device_);
  }
  return id;
}

void SdlAudioBackend::stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (!open_) {
    std::erase_if(pending_, [voice](const Pending& p) { return p.id == voice; });
  } else if (mixer_) {
    SDL_LockAudioDevice(device_);
    mixer_->stop(voice);
    SDL_UnlockAudioDevice(device_);
  }
}

bool SdlAudioBackend::playing(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  // A kept voice counts as playing, even with an unknown clip name, since names are first checked
  // in startAs.
  if (!open_) return const_cast<SdlAudioBackend*>(this)->pending(voice) != nullptr;
  if (!mixer_) return false;
  SDL_LockAudioDevice(device_);
  const bool on = mixer_->playing(voice);
  SDL_UnlockAudioDevice(device_);
  return on;
}

void SdlAudioBackend::setPitch(VoiceId voice, float pitch) {
  std::lock_guard lock(mutex_);
  if (!open_) {
    if (Pending* p = pending(voice)) p->pitch = pitch;
  } else if (mixer_) {
    SDL_LockAudioDevice(device_);
    mixer_->setPitch(voice, pitch);
    SDL_UnlockAudioDevice(device_);
  }
}

void SdlAudioBackend::setVolume(VoiceId voice, float volume) {
  std::lock_guard lock(mutex_);
  if (!open_) {
    if (Pending* p = pending(voice)) p->volume = volume;
  } else if (mixer_) {
    SDL_LockAudioDevice(device_);
    mixer_->setVolume(voice, volume);
    SDL_UnlockAudioDevice(device_);
  }
}

void SdlAudioBackend::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  // Stored in every state, because openDevice passes it to the new mixer.
  paused_ = paused;
  if (open_ && mixer_) {
    SDL_LockAudioDevice(device_);
    mixer_->setPaused(paused);
    SDL_UnlockAudioDevice(device_);
  }
}

}  // namespace engine
