/*
 * Computes each texture pixel by pixel from hashed integer coordinates, so the same options give
 * the same picture. Each public maker copies its settings into a lambda of (u, v, x, y) and hands
 * it to make(), which wraps it in the callback a Texture is built with. The lambdas blend colours
 * by valueNoise, fractalNoise and cellDistances, whose grid cells wrap at a period. That wrap
 * closes a pattern at the texture's edge only when the period fits the number of cells laid over u
 * and v, as u * 4 does with period 4.
 */
#include "art/procedural_textures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/bit_mix.hpp"

namespace game::art::textures {

namespace {

using engine::Bitmap;
using engine::Color;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

uint32_t hash(uint32_t x) {
  return mixBits(x);
}

// The casts to unsigned keep negative coordinates and overflowing products well defined, since
// unsigned arithmetic wraps.
uint32_t hash(int x, int y, uint32_t seed) {
  return hash(static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
              seed * 0xcb1ab31fu);
}

// The cast rounds towards zero, so negative fractions need one more step down: -0.25 casts to 0
// and gives -1, while 2.75 gives 2 and -3.0 stays -3.
int floorInt(float v) {
  const int i = static_cast<int>(v);
  return v < static_cast<float>(i) ? i - 1 : i;
}

// Keeps the low 24 bits, as many as a float holds exactly. Both 0 and 1 can come out.
float unit(uint32_t h) {
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu);
}

// For a positive period the result lies in 0..period - 1, even for negative v: -1 with period 4 is
// -1 & 3 = 3, and with period 5 the remainder -1 becomes 4.
int wrap(int v, int period) {
  // Periods are powers of two but for odd callers; a mask is much cheaper than a division.
  if ((period & (period - 1)) == 0) return v & (period - 1);
  const int m = v % period;
  return m < 0 ? m + period : m;
}

float smooth(float t) {
  return t * t * (3.0f - 2.0f * t);
}

// a and b must differ, since their distance is the divisor.
float smoothstep(float a, float b, float x) {
  return smooth(std::clamp((x - a) / (b - a), 0.0f, 1.0f));
}

Color mix(const Color& a, const Color& b, float t) {
  return a + (b - a) * t;
}

// Alpha is kept. A factor above 1 brightens and may carry a channel past 1.
Color shade(const Color& c, float factor) {
  return Color(Vec3(c) * factor, c.a);
}

// Runs `pixel(u, v, x, y)` for every pixel, u and v in 0..1.
template <class F>
std::shared_ptr<Texture> make(int size, F pixel) {
  // The callback owns copies of size and pixel, because it can run after make() has returned.
  return std::make_shared<Texture>(size, size, [size, pixel](Bitmap& image) {
    const float inv = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Sampling at pixel centres keeps u and v strictly between 0 and 1: at size 128 they run
        // from 0.0039 to 0.9961. A cell number such as int(u * 4) therefore stays below 4.
        image.set(x, y,
                  pixel((static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv,
                        x, y));
      }
    }
  });
}

// A little per-pixel grain, so flat colour never looks printed.
float grain(int x, int y, uint32_t seed, float amount) {
  // Maps 0..1 to a factor of 1 plus or minus amount: 0.06 gives 0.94 to 1.06.
  return 1.0f + (unit(hash(x, y, seed)) - 0.5f) * 2.0f * amount;
}

Color groundPixel(const GroundOptions& o, float u, float v, int x, int y) {
  const uint32_t s = o.seed;
  switch (o.kind) {
    case Ground::Grass: {
      const float patches = fractalNoise(u * 4.0f, v * 4.0f, 4, 3, s);
      const float blades = valueNoise(u * 64.0f, v * 64.0f, 64, s + 7);
      Color c = mix(o.accent, o.base, smoothstep(0.3f, 0.7f, patches));
      c = shade(c, 0.9f + 0.2f * blades);
      return shade(c, grain(x, y, s, 0.06f));
    }
    case Ground::Sand: {
      const float warp = fractalNoise(u * 4.0f, v * 4.0f, 4, 3, s) * 2.0f;
      // The sine makes 10 whole turns over v and 2 over u, and warp tiles as well, so the ripples
      // meet at the edges. A fractional count would leave a seam.
      const float ripple = 0.5f + 0.5f * std::sin((v * 10.0f + u * 2.0f + warp) * kTau);
      const float patches = fractalNoise(u * 2.0f, v * 2.0f, 2, 3, s + 3);
      Color c = mix(o.base, o.accent, 0.25f * ripple + 0.35f * patches);
      return shade(c, grain(x, y, s, 0.05f));
    }
    case Ground::Snow: {
      const float drift = fractalNoise(u * 4.0f, v * 4.0f, 4, 4, s);
      Color c = mix(o.accent, o.base, 0.4f + 0.6f * drift);
      // Turns about one pixel in 200 white. Seed s + 1 keeps this choice apart from the grain,
      // which hashes the same x and y with s.
      if (unit(hash(x, y, s + 1)) > 0.995f) c = Color(1.0f);
      return shade(c, grain(x, y, s, 0.02f));
    }
    case Ground::Rock: {
      const Vec2 d = cellDistances(u * 6.0f, v * 6.0f, 6, s);
      // The two distances are equal on the border between cells, so their difference is 0 there
      // and grows inwards. That makes crack 0 on the border, where accent shows, and 1 from 0.12
      // on.
      const float crack = smoothstep(0.0f, 0.12f, d.y - d.x);
      const float tone = fractalNoise(u * 8.0f, v * 8.0f, 8, 4, s + 5);
      Color c = shade(o.base, 0.8f + 0.35f * tone);
      c = mix(o.accent, c, crack);
      return shade(c, grain(x, y, s, 0.05f));
    }
    case Ground::Gravel: {
      const float cells = 24.0f;
      const Vec2 d = cellDistances(u * cells, v * cells, 24, s);
      const float gap = smoothstep(0.02f, 0.18f, d.y - d.x);
      const int cx = static_cast<int>(u * cells), cy = static_cast<int>(v * cells);
      const float pebble = unit(hash(cx, cy, s + 9));
      Color c = mix(o.base, o.accent, pebble * 0.7f);
      c = shade(c, 0.7f + 0.3f * gap);
      return shade(c, grain(x, y, s, 0.05f));
    }
    case Ground::Ash: {
      const float tone = fractalNoise(u * 4.0f, v * 4.0f, 4, 5, s);
      const Vec2 d = cellDistances(u * 5.0f, v * 5.0f, 5, s + 2);
      const float crack = smoothstep(0.0f, 0.06f, d.y - d.x);
      Color c = mix(o.accent, o.base, tone);
      c = shade(c, 0.75f + 0.25f * crack);
      return shade(c, grain(x, y, s, 0.08f));
    }
    case Ground::Paving: {
      const float slabs = 4.0f;
      const float fu = u * slabs - std::floor(u * slabs), fv = v * slabs - std::floor(v * slabs);
      // Distance to the nearest slab edge, as a fraction of a slab. At size 256 a slab is 64
      // pixels, so pixel centres lie 0.008, then 0.023 from the edge, and the limit of 0.02
      // darkens one pixel on each side.
      const float joint = std::min(std::min(fu, 1.0f - fu), std::min(fv, 1.0f - fv));
      const int sx = static_cast<int>(u * slabs), sy = static_cast<int>(v * slabs);
      const float stain = fractalNoise(u * 8.0f, v * 8.0f, 8, 3, s);
      Color c = shade(o.base, 0.92f + 0.12f * unit(hash(sx, sy, s)) - 0.1f * stain);
      if (joint < 0.02f) c = o.accent;
      return shade(c, grain(x, y, s, 0.04f));
    }
  }
  // Reached only when kind holds none of the values listed above.
  return o.base;
}

}  // namespace

float valueNoise(float x, float y, int period, uint32_t seed) {
  period = std::max(1, period);
  const int ix = floorInt(x), iy = floorInt(y);
  const float tx = smooth(x - static_cast<float>(ix)), ty = smooth(y - static_cast<float>(iy));
  // Wrapping the corners is what makes the noise periodic: with period 4, x = 3.5 blends corner 3
  // with corner wrap(4) = 0, the one that starts the next repeat.
  const auto at = [&](int i, int j) {
    return unit(hash(wrap(ix + i, period), wrap(iy + j, period), seed));
  };
  const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
  const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
  return a + (b - a) * ty;
}

float fractalNoise(float x, float y, int period, int octaves, uint32_t seed) {
  float sum = 0.0f, weight = 0.0f, amplitude = 1.0f, scale = 1.0f;
  for (int o = 0; o < octaves; ++o) {
    // The period grows with the scale, so the octaves close at the same edge: period 4 becomes 4,
    // 8, 16 cells. A seed for each octave stops them from echoing one another.
    sum += valueNoise(x * scale, y * scale, period * static_cast<int>(scale), seed + uint32_t(o)) *
           amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
    scale *= 2.0f;
  }
  // Dividing by the total weight keeps the result in 0..1; three octaves weigh 1 + 0.5 + 0.25 =
  // 1.75.
  return weight > 0.0f ? sum / weight : 0.0f;
}

Vec2 cellDistances(float x, float y, int period, uint32_t seed) {
  period = std::max(1, period);
  const int ix = floorInt(x), iy = floorInt(y);
  // Larger than any distance in the 3 by 3 block, which stays under 2.7, so both starting values
  // are replaced.
  float nearest = 9.0f, second = 9.0f;
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const int cx = ix + i, cy = iy + j;
      // The hash takes the wrapped cell, but the point is placed from the unwrapped one. A
      // neighbour across the edge thus has the right random offset and still lies next to (x, y).
      const uint32_t h = hash(wrap(cx, period), wrap(cy, period), seed);
      const Vec2 point(static_cast<float>(cx) + 0.15f + 0.7f * unit(h),
                       static_cast<float>(cy) + 0.15f + 0.7f * unit(hash(h)));
      const float d = glm::length(point - Vec2(x, y));
      if (d < nearest) {
        second = nearest;
        nearest = d;
      } else if (d < second) {
        second = d;
      }
    }
  }
  return {nearest, second};
}

std::shared_ptr<Texture> ground(const GroundOptions& options) {
  return make(options.size,
              [o = options](float u, float v, int x, int y) { return groundPixel(o, u, v, x, y); });
}

std::shared_ptr<Texture> road(const RoadTextureOptions& options) {
  return make(options.size, [o = options](float u, float v, int x, int y) {
    using C = RoadColumns;
    const float metres = v * C::kRepeatMetres;
    const float tone = fractalNoise(u * 4.0f, v * 4.0f, 4, 2, o.seed);
    // Columns are tested in rising u, so each test needs only its upper bound.
    if (u < C::kKerbEnd) {
      // Stripes are one metre long. A repeat holds eight, an even number, so the colours still
      // alternate where two repeats meet.
      const bool first = static_cast<int>(std::floor(metres)) % 2 == 0;
      return shade(first ? o.kerbA : o.kerbB, grain(x, y, o.seed, 0.03f));
    }
    if (u < C::kVergeEnd) {
      const Vec2 d = cellDistances(u * 64.0f, v * 64.0f, 64, o.seed + 3);
      return shade(o.verge,
                   (0.8f + 0.2f * smoothstep(0.0f, 0.2f, d.y - d.x)) * grain(x, y, o.seed, 0.06f));
    }
    // Left without grain, because kPlain samples this strip and a tint here would show on the
    // parts that use it.
    if (u < C::kRoadStart) return Color(1.0f);
    const float across = (u - C::kRoadStart) / (C::kRoadEnd - C::kRoadStart);
    // Darker where the wheels run, lighter grain between.
    const float wheels = std::exp(-std::pow((std::abs(across - 0.5f) - 0.25f) / 0.08f, 2.0f));
    // wheels peaks at across = 0.25 and 0.75, the middle of each lane, and darkens the asphalt
    // there by up to 0.06.
    Color c =
        shade(o.asphalt, (0.9f + 0.18f * tone - 0.06f * wheels) * grain(x, y, o.seed + 1, 0.10f));
    const bool edge = (across > 0.025f && across < 0.05f) || (across > 0.95f && across < 0.975f);
    // A repeat is 8 metres, so it holds one dash of 3.5 metres and a gap of 4.5.
    const bool centre = std::abs(across - 0.5f) < 0.012f && std::fmod(metres, 8.0f) < 3.5f;
    if (edge) c = shade(o.lines, 0.95f + 0.05f * tone);
    if (centre) c = shade(o.centreLine, 0.95f + 0.05f * tone);
    return c;
  });
}

std::shared_ptr<Texture> water(const WaterOptions& options) {
  return make(options.size, [o = options](float u, float v, int x, int y) {
    const float swell = fractalNoise(u * 2.0f, v * 2.0f, 2, 2, o.seed);
    // swell bends the waves by up to one cell along u. Sixteen cells over v with period 4 still
    // tile, and make the waves longer along u than along v.
    const float waves = fractalNoise(u * 4.0f + swell, v * 16.0f, 4, 3, o.seed + 1);
    const float crest = smoothstep(0.6f, 0.78f, waves);
    Color c = mix(o.deep, shade(o.deep, 1.25f), swell);
    c = mix(c, o.light, crest * 0.8f);
    if (unit(hash(x, y, o.seed)) > 0.996f) c = mix(c, Color(1.0f), 0.7f);
    return c;
  });
}

std::shared_ptr<Texture> lava(const LavaOptions& options) {
  return make(options.size, [o = options](float u, float v, int x, int y) {
    const Vec2 d = cellDistances(u * 5.0f, v * 5.0f, 5, o.seed);
    const float flow = fractalNoise(u * 4.0f, v * 4.0f, 4, 4, o.seed + 1);
    // 1 on the border between cells, fading to 0 over a width of 0.3 to 0.45 that flow varies.
    const float vein = 1.0f - smoothstep(0.0f, 0.3f + 0.15f * flow, d.y - d.x);
    Color crust = shade(o.crust, 0.6f + 0.7f * flow);
    Color c = mix(crust, o.hot, vein);
    c = mix(c, o.core, smoothstep(0.75f, 1.0f, vein));
    return shade(c, grain(x, y, o.seed, 0.05f));
  });
}

std::shared_ptr<Texture> crate(const Color& wood, const Color& frame, uint32_t seed) {
  return make(128, [=](float u, float v, int x, int y) {
    const float border = 0.11f;
    const bool rim = u < border || u > 1.0f - border || v < border || v > 1.0f - border;
    const bool brace = std::abs(u - v) < border * 0.7f;
    const float grainLine = valueNoise(u * 3.0f, v * 40.0f, 40, seed);
    if (rim || brace) {
      // The brace gets edge 1, so only the rim is bevelled. At 128 pixels the limit of 0.015
      // darkens the outer two.
      const float edge = rim ? std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v)) : 1.0f;
      const float bevel = edge < 0.015f ? 0.6f : 1.0f;
      return shade(frame, (0.85f + 0.2f * grainLine) * bevel * grain(x, y, seed, 0.04f));
    }
    const float plank = v * 4.0f - std::floor(v * 4.0f);
    const int board = static_cast<int>(v * 4.0f);
    const float gap = plank < 0.05f ? 0.45f : 1.0f;
    // Hashing the board number gives each plank one tone over its whole length.
    const float tone = 0.85f + 0.2f * unit(hash(board, 0, seed)) + 0.15f * grainLine;
    return shade(wood, tone * gap * grain(x, y, seed, 0.04f));
  });
}

std::shared_ptr<Texture> facade(const FacadeOptions& options) {
  return make(options.size, [o = options](float u, float v, int x, int y) {
    const float bays = 4.0f;
    const float fu = u * bays - std::floor(u * bays), fv = v * bays - std::floor(v * bays);
    const int bx = static_cast<int>(u * bays), by = static_cast<int>(v * bays);
    Color c = shade(o.wall, grain(x, y, o.seed, 0.04f));
    if (fv < 0.08f) return shade(o.wall, 0.8f);
    const bool window = fu > 0.2f && fu < 0.8f && fv > 0.3f && fv < 0.85f;
    const bool sill = fu > 0.16f && fu < 0.84f && fv > 0.26f && fv <= 0.3f;
    if (sill) return shade(o.wall, 1.12f);
    if (!window) return c;
    // Hashed by bay and storey, so a whole pane agrees. The strict comparison means a share of 0
    // lights none.
    const bool lit = unit(hash(bx, by, o.seed)) < o.lit;
    const Color glass = lit ? o.litGlass : o.glass;
    // A sky reflection across the top of the pane.
    return mix(glass, shade(glass, 1.35f), smoothstep(0.6f, 0.85f, fv) * (lit ? 0.2f : 1.0f));
  });
}

}  // namespace game::art::textures
