#pragma once
// What the menu screens share: one-shot sounds on the component's own object, and opening a
// configured address.

#include <string>
#include <string_view>

#include "engine/audio.hpp"
#include "engine/object.hpp"

namespace game::menus {

using engine::show;

// Plays `clip` once on the audio source of `component`'s object, if it has one.
void playOnce(const engine::Component& component, const engine::AudioClip& clip);

// Opens `address` in the desktop's browser; an address the configuration lacks is logged as
// `what` and skipped.
void openAddress(engine::Runtime& rt, const std::string& address, std::string_view what);

}  // namespace game::menus
