#include "app/sound_clips.hpp"

#include "engine/audio/synth.hpp"

namespace app {

void registerSoundClips(engine::ClipLibrary& clips) {
  namespace synth = engine::synth;
  clips.add("click", synth::click);
  clips.add("chime", synth::chime);
  clips.add("thud", synth::thud);
  clips.add("crash", synth::crash);
  clips.add("fanfare", synth::fanfare);
  clips.add("coin", synth::coin);
  clips.add("splash", synth::splash);
  clips.add("sizzle", synth::sizzle);
  clips.add("engine", synth::hum);
}

}  // namespace app
