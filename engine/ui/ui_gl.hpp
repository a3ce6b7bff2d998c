#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3: the whole frame in one buffer, the font atlas as
// a one-channel texture, and plain shapes without any texture lookup, which is most of the
// pixels on a software rasteriser; pictures are RGBA textures of their own. Needs a current
// context.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gl/buffers.hpp"
#include "engine/gl/program.hpp"

struct ImDrawData;

namespace engine {

class Texture;

class UiGl {
 public:
  // Texture ids for ImGui's draw commands: plain shapes, and text from the font atlas (a
  // picture's id is its Texture's address, which picture() hands out).
  static inline void* const kShapes = reinterpret_cast<void*>(uintptr_t(1));
  static inline void* const kFont = reinterpret_cast<void*>(uintptr_t(2));

  // Throws, naming the file, when a shader of `shaders` cannot be read, compiled or linked.
  explicit UiGl(const gl::ShaderFolder& shaders);
  ~UiGl();
  UiGl(const UiGl&) = delete;
  UiGl& operator=(const UiGl&) = delete;

  // Replaces the font atlas with these coverage values, one byte a texel.
  void setFont(const unsigned char* alpha, int width, int height);
  // The texture id that draws this picture, its pixels uploaded when they are new or changed.
  // A picture no draw command used in a frame is let go after that frame is rendered.
  void* picture(const std::shared_ptr<const Texture>& texture);
  void render(const ImDrawData& data, int width, int height);

 private:
  struct Picture {
    std::shared_ptr<const Texture> texture;
    uint32_t name = 0;
    uint64_t version = 0;
    bool used = false;
  };
  const Picture* findPicture(const void* id) const;
  void releaseUnusedPictures();

  gl::Program shapes_, text_, images_;
  int shapesProjection_ = -1, textProjection_ = -1, imagesProjection_ = -1;
  std::vector<Picture> pictures_;
  gl::VertexBuffers buffers_;
  uint32_t font_ = 0;
  long vertexCapacity_ = 0, indexCapacity_ = 0;
};

}  // namespace engine
