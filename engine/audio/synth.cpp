#include "engine/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine::synth {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// A small deterministic noise source, so every run makes the same sounds.
class Noise {
 public:
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return float(state_ >> 8) / float(1u << 24) * 2.0f - 1.0f;
  }

 private:
  uint32_t state_ = 0x9e3779b9u;
};

std::vector<float> buffer(double seconds, int rate) {
  return std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f);
}

// Adds a sine tone with an exponential decay and a short attack.
void tone(std::vector<float>& out, int rate, double start, double freq, double decay, float amp,
          double length = 1e9) {
  const size_t first = static_cast<size_t>(start * rate);
  const double attack = 0.004;
  for (size_t i = first; i < out.size(); ++i) {
    const double t = double(i - first) / rate;
    if (t > length) break;
    const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
    out[i] += float(amp * env * std::sin(kTau * freq * t));
  }
}

// Fades the last few milliseconds so a one-shot never ends in a click.
void fadeOut(std::vector<float>& out, int rate) {
  const size_t n = std::min(out.size(), static_cast<size_t>(0.01 * rate));
  for (size_t i = 0; i < n; ++i) out[out.size() - 1 - i] *= float(i) / float(n);
}

void normalize(std::vector<float>& out, float peak) {
  float m = 0.0f;
  for (float v : out) m = std::max(m, std::abs(v));
  if (m <= 0.0f) return;
  for (float& v : out) v *= peak / m;
}

}  // namespace

std::vector<float> click(int rate) {
  auto out = buffer(0.04, rate);
  Noise noise;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    out[i] = float(std::exp(-t / 0.006) * (0.7 * std::sin(kTau * 1800.0 * t) + 0.3 * noise.next()));
  }
  normalize(out, 0.6f);
  return out;
}

std::vector<float> chime(int rate) {
  auto out = buffer(0.9, rate);
  tone(out, rate, 0.0, 1318.5, 0.25, 0.5f);  // E6
  tone(out, rate, 0.0, 2637.0, 0.12, 0.15f);
  tone(out, rate, 0.09, 1975.5, 0.3, 0.45f);  // B6
  tone(out, rate, 0.09, 3951.0, 0.12, 0.12f);
  normalize(out, 0.55f);
  fadeOut(out, rate);
  return out;
}

std::vector<float> thud(int rate) {
  auto out = buffer(0.3, rate);
  Noise noise;
  double phase = 0.0, low = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    const double freq = 55.0 + 70.0 * std::exp(-t / 0.04);  // the pitch drops as it lands
    phase += kTau * freq / rate;
    low += (noise.next() - low) * 0.08;
    out[i] = float(std::exp(-t / 0.07) * (std::sin(phase) + 0.6 * low));
  }
  normalize(out, 0.8f);
  fadeOut(out, rate);
  return out;
}

std::vector<float> crash(int rate) {
  auto out = buffer(1.0, rate);
  Noise noise;
  double band = 0.0, low = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    const double n = noise.next();
    low += (n - low) * 0.15;
    band = low - band * 0.2;
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.22);
    out[i] = float(env * (0.8 * band + 0.35 * n * std::exp(-t / 0.05)));
  }
  // Metal ringing on top of the noise.
  for (double f : {412.0, 587.0, 893.0, 1377.0}) tone(out, rate, 0.0, f, 0.18, 0.12f);
  normalize(out, 0.85f);
  fadeOut(out, rate);
  return out;
}

std::vector<float> fanfare(int rate) {
  auto out = buffer(1.6, rate);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k) {
    const double start = 0.14 * k;
    const double len = k == 3 ? 1.3 : 0.16;
    for (int h = 1; h <= 5; h += 2) {  // odd harmonics: a brassy square-ish tone
      tone(out, rate, start, notes[k] * h, k == 3 ? 0.5 : 0.12, 0.45f / float(h), len);
    }
  }
  normalize(out, 0.6f);
  fadeOut(out, rate);
  return out;
}

std::vector<float> coin(int rate) {
  auto out = buffer(0.45, rate);
  tone(out, rate, 0.0, 987.77, 0.05, 0.5f, 0.08);  // B5
  tone(out, rate, 0.07, 1318.5, 0.15, 0.5f);       // E6
  tone(out, rate, 0.07, 2637.0, 0.07, 0.12f);
  normalize(out, 0.5f);
  fadeOut(out, rate);
  return out;
}

std::vector<float> splash(int rate) {
  auto out = buffer(1.2, rate);
  Noise noise;
  double low = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    // The smack of the surface, then water closing over with a darkening rush.
    const double cutoff = 0.05 + 0.45 * std::exp(-t / 0.12);
    low += (noise.next() - low) * cutoff;
    const double env =
        std::min(1.0, t / 0.005) * (0.35 + 0.65 * std::exp(-t / 0.08)) * std::exp(-t / 0.5);
    out[i] = float(env * low);
  }
  // Bubbles rising as it goes under.
  for (int k = 0; k < 6; ++k) {
    const double start = 0.25 + 0.12 * k;
    tone(out, rate, start, 380.0 + 90.0 * ((k * 7) % 5), 0.03, 0.18f, 0.08);
  }
  normalize(out, 0.75f);
  fadeOut(out, rate);
  return out;
}

std::vector<float> sizzle(int rate) {
  auto out = buffer(1.5, rate);
  Noise noise;
  double low = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    const double n = noise.next();
    low += (n - low) * 0.3;
    // Hiss (what the low pass takes away) with crackles, swelling in and dying away.
    const double hiss = n - low;
    const double crackle = noise.next() > 0.995 ? noise.next() * 3.0 : 0.0;
    const double env = std::min(1.0, t / 0.08) * std::exp(-t / 0.7);
    out[i] = float(env * (0.6 * hiss + crackle));
  }
  normalize(out, 0.6f);
  fadeOut(out, rate);
  return out;
}

// Every partial has a whole number of cycles in the loop, so the end joins the start; pitch
// changes come from playing it faster or slower.
std::vector<float> hum(int rate) {
  auto out = buffer(1.0, rate);
  const double base = 40.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    double v = 0.0;
    for (int h = 1; h <= 8; ++h) v += std::sin(kTau * base * h * t + h * 0.7) / (h * 1.3);
    // Firing pulses: the hum throbs at the base rate.
    v *= 0.75 + 0.25 * std::sin(kTau * base * 0.5 * t);
    out[i] = float(v);
  }
  normalize(out, 0.45f);
  return out;
}

}  // namespace engine::synth
