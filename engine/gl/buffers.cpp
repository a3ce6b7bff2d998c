/*
 * Creates and deletes the GL names as one set, and describes attributes in bytes, with a shorthand
 * that counts floats.
 */
#include "engine/gl/buffers.hpp"

#include <epoxy/gl.h>

namespace engine::gl {

VertexBuffers makeVertexBuffers(bool indexed) {
  VertexBuffers b;
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  if (indexed) glGenBuffers(1, &b.ebo);
  return b;
}

void release(VertexBuffers& b) {
  if (b.vbo) glDeleteBuffers(1, &b.vbo);
  if (b.ebo) glDeleteBuffers(1, &b.ebo);
  if (b.vao) glDeleteVertexArrays(1, &b.vao);
  // With the names zeroed, a second release deletes nothing.
  b = {};
}

void vertexAttribute(uint32_t index, int count, AttributeType type, bool normalized,
                     std::size_t strideBytes, std::size_t offsetBytes) {
  glEnableVertexAttribArray(index);
  // GL records the array buffer bound at this moment, so the vertex buffer must be bound before
  // the call.
  glVertexAttribPointer(index, count, type == AttributeType::Float ? GL_FLOAT : GL_UNSIGNED_BYTE,
                        normalized ? GL_TRUE : GL_FALSE, GLsizei(strideBytes),
                        reinterpret_cast<void*>(offsetBytes));
}

// A stride of 8 and offset of 3 become 32 and 12 bytes.
void floatAttribute(uint32_t index, int count, int stride, int offset) {
  vertexAttribute(index, count, AttributeType::Float, false, std::size_t(stride) * sizeof(float),
                  std::size_t(offset) * sizeof(float));
}

}  // namespace engine::gl
