#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3: the whole frame in one buffer, the font atlas as
// a one-channel texture, and plain shapes without any texture lookup, which is most of the
// pixels on a software rasteriser. Needs a current context.

#include <cstdint>

#include "engine/gl/buffers.hpp"
#include "engine/gl/program.hpp"

struct ImDrawData;

namespace engine {

class UiGl {
 public:
  // Texture ids for ImGui's draw commands: plain shapes, and text from the font atlas.
  static inline void* const kShapes = reinterpret_cast<void*>(uintptr_t(1));
  static inline void* const kFont = reinterpret_cast<void*>(uintptr_t(2));

  // Throws, naming the file, when a shader of `shaders` cannot be read, compiled or linked.
  explicit UiGl(const gl::ShaderFolder& shaders);
  ~UiGl();
  UiGl(const UiGl&) = delete;
  UiGl& operator=(const UiGl&) = delete;

  // Replaces the font atlas with these coverage values, one byte a texel.
  void setFont(const unsigned char* alpha, int width, int height);
  void render(const ImDrawData& data, int width, int height);

 private:
  gl::Program shapes_, text_;
  int shapesProjection_ = -1, textProjection_ = -1;
  gl::VertexBuffers buffers_;
  uint32_t font_ = 0;
  long vertexCapacity_ = 0, indexCapacity_ = 0;
};

}  // namespace engine
