#pragma once
// The game's sounds, made in code: each clip is a mono buffer of samples in -1..1.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The clips every audio backend knows.
const std::vector<std::string>& clipNames();

// Samples of `clip` at `sampleRate`; empty for an unknown name. The "engine" hum is a loop whose
// end joins its start without a click.
std::vector<float> synthesizeClip(std::string_view clip, int sampleRate);

}  // namespace engine
