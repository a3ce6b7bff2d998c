#pragma once
// Sounds made in code, building blocks for a clip library: each routine returns a mono buffer
// of samples in -1..1 at the given rate, the same on every run.

#include <vector>

namespace engine::synth {

std::vector<float> click(int sampleRate);    // a short tick
std::vector<float> chime(int sampleRate);    // two rising bell tones
std::vector<float> thud(int sampleRate);     // a low knock whose pitch drops
std::vector<float> crash(int sampleRate);    // a burst of noise with metal ringing
std::vector<float> fanfare(int sampleRate);  // four rising brass notes
std::vector<float> coin(int sampleRate);     // a two-note pickup
std::vector<float> splash(int sampleRate);   // a body going into water, with bubbles
std::vector<float> sizzle(int sampleRate);   // a hiss with crackles, dying away
// One second of idle hum whose end joins its start, to loop at any playback speed.
std::vector<float> hum(int sampleRate);

}  // namespace engine::synth
