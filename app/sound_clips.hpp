#pragma once
// The game's sounds, by the names its scenes give them.

#include "engine/audio.hpp"

namespace app {

void registerSoundClips(engine::ClipLibrary& clips);

}  // namespace app
