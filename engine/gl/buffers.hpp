#pragma once
// Vertex arrays and the buffers they read: made and released as one, and their attributes
// pointed at the bound array buffer. Needs a current OpenGL context.

#include <cstddef>
#include <cstdint>

namespace engine::gl {

// A vertex array with its vertex buffer and, for indexed drawing, its index buffer; all zero
// until made.
struct VertexBuffers {
  uint32_t vao = 0, vbo = 0, ebo = 0;
};

// Makes the names; with `indexed` the index buffer too. Binds nothing.
VertexBuffers makeVertexBuffers(bool indexed);
// Deletes what was made and zeroes the names.
void release(VertexBuffers& buffers);

enum class AttributeType { Float, UnsignedByte };

// Attribute `index` of the bound vertex array: `count` values of `type` from `offsetBytes` into
// each vertex of `strideBytes` in the bound array buffer; `normalized` maps bytes to 0..1.
void vertexAttribute(uint32_t index, int count, AttributeType type, bool normalized,
                     std::size_t strideBytes, std::size_t offsetBytes);
// The same for vertices of `stride` floats: `count` floats from `offset` floats in.
void floatAttribute(uint32_t index, int count, int stride, int offset);

}  // namespace engine::gl
