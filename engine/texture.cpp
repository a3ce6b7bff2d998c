/*
 * Holds pixels that are made on first use and repeat in both directions. Callers write through
 * edit() and then call markChanged(), which gives the texture a new version.
 */
#include "engine/texture.hpp"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

// One counter serves all textures, so no two share a version; it is atomic so that this holds
// across threads.
uint64_t nextVersion() {
  static std::atomic<uint64_t> counter{1};
  return counter.fetch_add(1);
}

// Adding 0.5 rounds to the nearest step: 0.5 gives 128.
uint8_t channel(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// In C++ the remainder of a negative number is negative: for size 4, -1 gives -1 and becomes 3.
int wrap(int v, int size) {
  const int m = v % size;
  return m < 0 ? m + size : m;
}

}  // namespace

Bitmap::Bitmap(int w, int h)
    : width(std::max(0, w)),
      height(std::max(0, h)),
      rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255) {}

void Bitmap::set(int x, int y, const Color& color) {
  if (rgba.empty()) return;
  const size_t at = (static_cast<size_t>(wrap(y, height)) * static_cast<size_t>(width) +
                     static_cast<size_t>(wrap(x, width))) *
                    4;
  rgba[at] = channel(color.r);
  rgba[at + 1] = channel(color.g);
  rgba[at + 2] = channel(color.b);
  rgba[at + 3] = channel(color.a);
}

Color Bitmap::get(int x, int y) const {
  if (rgba.empty()) return Color(0.0f);
  const size_t at = (static_cast<size_t>(wrap(y, height)) * static_cast<size_t>(width) +
                     static_cast<size_t>(wrap(x, width))) *
                    4;
  return Color(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]) / 255.0f;
}

Texture::Texture(int width, int height, Generator generate)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      generate_(std::move(generate)),
      version_(nextVersion()) {}

const Bitmap& Texture::image() const {
  if (image_.rgba.empty()) image_ = Bitmap(width_, height_);
  if (generate_) {
    // Cleared before it runs, so a generator that asks for the image again does not start itself
    // over.
    const Generator generate = std::move(generate_);
    generate_ = nullptr;
    generate(image_);
  }
  return image_;
}

Bitmap& Texture::edit() {
  image();
  return image_;
}

void Texture::markChanged() {
  version_ = nextVersion();
}

}  // namespace engine
