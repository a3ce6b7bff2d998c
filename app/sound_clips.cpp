/*
 * Ties the game's clip names to the engine synth's generators, which are handed over by name
 * rather than called here; a clip name without a line here gets no sound from this function.
 */
#include "app/sound_clips.hpp"

#include "engine/audio/synth.hpp"
#include "names/game_names.hpp"

namespace app {

void registerSoundClips(engine::ClipLibrary& clips) {
  namespace synth = engine::synth;
  clips.add(game::clips::Click, synth::click);
  clips.add(game::clips::Chime, synth::chime);
  clips.add(game::clips::Thud, synth::thud);
  clips.add(game::clips::Crash, synth::crash);
  clips.add(game::clips::Fanfare, synth::fanfare);
  clips.add(game::clips::Coin, synth::coin);
  clips.add(game::clips::Splash, synth::splash);
  clips.add(game::clips::Sizzle, synth::sizzle);
  clips.add(game::clips::Engine, synth::hum);
}

}  // namespace app
