#pragma once
// A picture a material draws on its mesh: RGBA, 8 bits a channel, rows from v = 0 up, and
// repeating in both directions. Its pixels may come from a generator that runs the first time
// they are asked for, so a texture nobody draws (as in a headless run) costs nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.hpp"

namespace engine {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4

  Bitmap(int w, int h);
  // Channels are clamped to 0..1; coordinates wrap round, as the texture repeats.
  void set(int x, int y, const Color& color);
  Color get(int x, int y) const;
};

class Texture {
 public:
  using Generator = std::function<void(Bitmap&)>;

  Texture(int width, int height, Generator generate = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels; the generator runs first if it has not run yet.
  const Bitmap& image() const;
  bool generated() const { return !generate_; }

  // Writing pixels by hand; ends with markChanged() so backends upload them again.
  Bitmap& edit();
  void markChanged();
  uint64_t version() const { return version_; }

 private:
  int width_;
  int height_;
  // Allocated with the pixels, when they are first asked for.
  mutable Bitmap image_{0, 0};
  mutable Generator generate_;
  uint64_t version_;
};

}  // namespace engine
